#include "transport/domain/server_event.h"

#include <QString>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>

// Any bytes as a frame: the decoder must return (an event or nothing) without
// crashing, leaking or tripping the sanitizers, whatever the kernel sends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*>(data);
    const std::string_view bytes(chars, size);

    const std::optional<ServerEvent> fromBytes = decodeServerEvent(bytes);
    if (fromBytes) {
        (void)sessionIdOf(*fromBytes);
        if (const auto* status = std::get_if<McpStatusEvent>(&*fromBytes))
            (void)status->toJson().dump();
    }

    // The transport hands the decoder a QString. For valid UTF-8 both entry points
    // must agree exactly.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(chars, static_cast<qsizetype>(size)));
    const std::optional<ServerEvent> fromText = decodeServerEvent(text);
    if (!utf8.hasError() && fromText != fromBytes)
        __builtin_trap();
    return 0;
}
