/*
 * Decodes one JSON text into a typed bridge message, or into nothing. The checks go from the
 * outside in: a JSON object, the id of the expected visual, a known type, and then the fields that
 * type needs.
 */
#include "chat/visuals/domain/bridge_message.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace visuals {

std::optional<BridgeMessage> decodeBridgeMessage(const QString& json, const QString& visualId)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject m = doc.object();
    // The kind is tested apart from the value because toString turns anything that is not a string
    // into an empty text.
    if (!m.value(QLatin1String("visualId")).isString() || m.value(QLatin1String("visualId")).toString() != visualId)
        return std::nullopt;
    const QJsonValue type = m.value(QLatin1String("type"));
    if (!type.isString())
        return std::nullopt;
    const QString t = type.toString();
    const auto isString = [&](const char* key) { return m.value(QLatin1String(key)).isString(); };
    const auto string = [&](const char* key) { return m.value(QLatin1String(key)).toString(); };
    const auto isNumber = [&](const char* key) { return m.value(QLatin1String(key)).isDouble(); };
    const auto number = [&](const char* key) { return m.value(QLatin1String(key)).toDouble(); };

    if (t == QLatin1String("ready"))
        return BridgeReady {};
    // A known type with an unfit field matches no branch and ends as nothing: a height whose value
    // is "300" in quotes is dropped.
    if (t == QLatin1String("height") && isNumber("value"))
        return BridgeHeight { number("value") };
    if (t == QLatin1String("scroll") && isNumber("deltaY"))
        return BridgeScroll { number("deltaY") };
    // Only the name is required; a payload that is absent or not an object becomes an empty
    // object.
    if (t == QLatin1String("event") && isString("name"))
        return BridgeEvent { string("name"), m.value(QLatin1String("payload")).toObject() };
    if (t == QLatin1String("error") && isString("message"))
        return BridgeError { string("message") };
    if (t == QLatin1String("log") && isString("level") && isString("message"))
        return BridgeLog { string("level"), string("message") };
    return std::nullopt;
}

} // namespace visuals
