#include "fuzz_input.h"
#include "ws/frame_fields.h"

// Any WebSocket text frame reaching the kernel, read the way its dispatcher reads
// one: parsed without throwing, then each member reader either answers or refuses
// with FrameError, and the attachments check holds its limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const Json frame = json::parseOutside(text.toStdString()).value;
    if (frame.is_discarded())
        return 0;
    (void)json::string(frame, "type");
    QString sid;
    try {
        sid = sessionIdOf(frame);
        if (!isUuid(sid))
            __builtin_trap();
    } catch (const FrameError&) {
    }
    for (const char* key : { "token", "text", "afterUuid", "messageId", "targetId", "newId", "newText", "locale", "requestId",
             "decision", "persistAs", "botId" }) {
        try {
            (void)requiredString(frame, key, sid);
        } catch (const FrameError&) {
        }
        try {
            (void)optionalString(frame, key, sid);
        } catch (const FrameError&) {
        }
    }
    try {
        QString mime;
        qint64 bytes = -1;
        const Json attachments = validatedAttachments(frame, sid, mime, bytes);
        if (bytes > 5 * 1024 * 1024)
            __builtin_trap();
        (void)attachments.dump();
    } catch (const FrameError&) {
    }
    (void)errorEvent(QStringLiteral("invalid_frame"), text.left(64), sid).dump();
    return 0;
}
