/*
 * Converts stored transcript entries into chat messages, in their order. Tool entries are built
 * from the fields of their message object; the other known types go through roleFor, textOf and
 * firstImage. Entries with a null message, an unknown type or no text produce no message, so the
 * result can be shorter than the input and must not be matched to it by index.
 */
#include "chat/data/transcript_mapper.h"

#include "core/kernel_api/kernel_api_exception.h"

namespace {

// "tool" is absent because toMessages handles it earlier; an unknown type gives none and its entry
// is skipped.
std::optional<MessageRole> roleFor(const QString& type)
{
    if (type == QLatin1String("user"))
        return MessageRole::user;
    if (type == QLatin1String("assistant"))
        return MessageRole::assistant;
    if (type == QLatin1String("thinking"))
        return MessageRole::thinking;
    if (type == QLatin1String("system"))
        return MessageRole::system;
    return std::nullopt;
}

// Takes the first attachment that has a mime type and non-empty data, passing over incomplete
// ones; later images are not used.
std::optional<ImageAttachment> firstImage(const Json& message)
{
    const Json* list = json::member(message, "attachments");
    if (!list || !list->is_array())
        return std::nullopt;
    for (const Json& element : *list) {
        if (!element.is_object())
            continue;
        auto mime = json::string(element, "mime");
        auto data = json::string(element, "dataBase64");
        if (mime && data && !data->isEmpty())
            return ImageAttachment { *mime, *data };
    }
    return std::nullopt;
}

} // namespace

// Accepts a bare string, a string content or an array of blocks. Blocks of text "a", an image and
// text "b" give "a" and "b" on two lines; other shapes give an empty string.
QString TranscriptMapper::textOf(const Json& message)
{
    if (message.is_string())
        return toQ(message.get<std::string>());
    const Json* content = json::member(message, "content");
    if (!content)
        return {};
    if (content->is_string())
        return toQ(content->get<std::string>());
    if (!content->is_array())
        return {};
    QStringList parts;
    for (const Json& block : *content) {
        if (json::string(block, "type") != QLatin1String("text"))
            continue;
        if (auto text = json::string(block, "text"))
            parts << *text;
    }
    return parts.join(QLatin1Char('\n'));
}

ChatMessageList TranscriptMapper::toMessages(const std::vector<TranscriptEntry>& entries) const
{
    ChatMessageList out;
    out.reserve(entries.size());
    for (const TranscriptEntry& entry : entries) {
        if (entry.message.is_null())
            continue;
        std::optional<QDateTime> createdAt;
        // Milliseconds since the epoch; zero or less leaves the creation time unset.
        if (entry.timestamp > 0)
            createdAt = QDateTime::fromMSecsSinceEpoch(entry.timestamp);

        if (entry.type == QLatin1String("tool")) {
            const Json& m = entry.message;
            // The exception abandons the whole page, including messages already mapped;
            // TranscriptLoader catches it.
            if (!m.is_object())
                throw ContractException(QStringLiteral("transcript: tool entry without an object message"));
            const auto description = json::string(m, "description");
            // A missing isError counts as success. One of the two flags below is therefore set,
            // and a loaded tool row never looks as if it were still running.
            const bool isError = json::boolean(m, "isError").value_or(false);
            out.push_back(makeChatMessage(entry.uuid, MessageRole::tool,
                { .text = description && !description->isEmpty() ? *description : QLatin1String(kToolResultFallback),
                    .createdAt = createdAt,
                    .toolUseId = json::string(m, "tool_use_id"),
                    .toolName = json::string(m, "toolName"),
                    .toolCompleted = !isError,
                    .toolErrored = isError,
                    .visualPackageJson = json::string(m, "visualPackage") }));
            continue;
        }

        const auto role = roleFor(entry.type);
        if (!role)
            continue;
        QString text = textOf(entry.message);
        // Content made up only of blocks other than text ends here and gets no row.
        if (text.isEmpty())
            continue;
        out.push_back(makeChatMessage(entry.uuid, *role,
            { .text = std::move(text), .createdAt = createdAt, .image = firstImage(entry.message) }));
    }
    return out;
}
