/*
 * Converts a JSON tree into nested QVariants by recursion, one call level for each level of
 * nesting.
 */
#include "chat/application/json_variant.h"

#include <QVariantList>
#include <QVariantMap>

QVariant jsonToVariant(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        QVariantMap map;
        // QVariantMap sorts by key, so the member order of the object is lost here.
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(toQ(it.key()), jsonToVariant(it.value()));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(value.size()));
        for (const Json& element : value)
            list << jsonToVariant(element);
        return list;
    }
    case Json::value_t::string: return toQ(value.get<std::string>());
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return QVariant::fromValue(value.get<qint64>());
    // Unsigned numbers keep their own type, as values above the qint64 maximum would not fit the
    // case above.
    case Json::value_t::number_unsigned: return QVariant::fromValue(value.get<quint64>());
    case Json::value_t::number_float: return value.get<double>();
    default: return {};
    }
}
