/*
 * Rebuilds a request's message list from the stored conversation: one system line, then the newest
 * user and assistant entries in stored order. Other entry types are dropped before the cap is
 * applied, so they take none of its places.
 */
#include "model/model_history.h"

#include "store/conversation_store.h"

#include <QLocale>

namespace {

// The newest entries only: a long conversation must not outgrow any model's window by itself.
constexpr int kMaxEntries = 100;

// Without attachments the content is a plain string; with them it is an array of parts, the text
// first if there is any.
Json userContent(const Json& message)
{
    const QString text = json::string(message, "content").value_or(QString());
    const Json* attachments = json::member(message, "attachments");
    if (!attachments || !attachments->is_array() || attachments->empty())
        return Json(toStd(text));
    Json parts = Json::array();
    if (!text.isEmpty())
        parts.push_back(Json { { "type", "text" }, { "text", toStd(text) } });
    for (const Json& a : *attachments) {
        const auto mime = json::string(a, "mime");
        const auto data = json::string(a, "dataBase64");
        // An attachment lacking its type or data is skipped, and the others still go out.
        if (!mime || !data)
            continue;
        Json image = Json::object();
        image["type"] = "image_url";
        // Both values are filled in by one arg() call, so a "%2" inside the first is not taken for
        // a placeholder.
        image["image_url"] = Json { { "url", toStd(QStringLiteral("data:%1;base64,%2").arg(*mime, *data)) } };
        parts.push_back(image);
    }
    return parts;
}

} // namespace

// "de" adds "Reply in German (de_DE)." A name QLocale does not know becomes the C locale and adds
// nothing.
QString modelSystemLine(const QString& locale)
{
    QString line = QStringLiteral("You are the assistant in the Orvane app. Answer in Markdown.");
    if (!locale.isEmpty()) {
        const QLocale l(locale);
        if (l.language() != QLocale::C)
            line += QStringLiteral(" Reply in %1 (%2).").arg(QLocale::languageToString(l.language()), l.name());
    }
    return line;
}

Json modelHistory(ConversationStore& conversations, const QString& conversationId, const QString& locale)
{
    Json messages = Json::array();
    messages.push_back(Json { { "role", "system" }, { "content", toStd(modelSystemLine(locale)) } });
    QList<TranscriptEntryRow> entries = conversations.allEntries(conversationId);
    // Holds pointers into entries, which must stay unchanged until the last loop is done.
    QList<const TranscriptEntryRow*> kept;
    for (const TranscriptEntryRow& e : entries)
        if (e.type == QLatin1String("user") || e.type == QLatin1String("assistant"))
            kept.append(&e);
    // Of 130 entries the first 30 go; with the system line at most 101 messages are sent.
    if (kept.size() > kMaxEntries)
        kept = kept.mid(kept.size() - kMaxEntries);
    for (const TranscriptEntryRow* e : kept) {
        Json m = Json::object();
        m["role"] = toStd(e->type);
        if (e->type == QLatin1String("user")) {
            m["content"] = userContent(e->message);
        } else {
            const QString text = json::string(e->message, "content").value_or(QString());
            // Skipped after the cap, so an assistant entry without text still uses one of the 100
            // places.
            if (text.isEmpty())
                continue;
            m["content"] = toStd(text);
        }
        messages.push_back(std::move(m));
    }
    return messages;
}
