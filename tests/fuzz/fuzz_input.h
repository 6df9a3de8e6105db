#pragma once

#include "core/json/json.h"
#include "core/json/outside_json.h"

#include <QString>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The raw input as the bytes of a body or frame.
inline std::string_view fuzzBytes(const uint8_t* data, size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The input parsed as JSON the way the client parses bodies: without throwing, and
// refused when nested too deep.
inline std::optional<Json> fuzzJson(const uint8_t* data, size_t size)
{
    json::ParsedJson parsed = json::parseOutside(fuzzBytes(data, size));
    if (!parsed.ok())
        return std::nullopt;
    return std::move(parsed.value);
}

// The input decoded as UTF-8 (invalid sequences become replacement characters).
inline QString fuzzText(const uint8_t* data, size_t size)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return utf8.decode(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}
