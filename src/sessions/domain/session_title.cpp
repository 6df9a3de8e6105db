/*
 * Picks the chat page's title from a chain of sources, the first usable one winning. The summaries
 * are searched by id on each call and nothing is cached, so a caller must ask again after the list
 * changes.
 */
#include "sessions/domain/session_title.h"

#include <QList>

namespace {

constexpr qsizetype kPromptTitleLength = 40;
const QString kAppName = QStringLiteral("Orvane");

// Counted in characters (code points), so an emoji is never cut in half.
QString shortened(const QString& text)
{
    // Surrogate pairs become one element: 41 emoji are 82 QChars but count as 41, and are cut to
    // 40 plus the ellipsis. Exactly 40 pass whole.
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= kPromptTitleLength)
        return text;
    const QList<uint> head = chars.first(kPromptTitleLength);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(head.constData()), head.size()) + QChar(0x2026);
}

} // namespace

QString resolveSessionTitle(const QString& fallbackTitle, const std::optional<QString>& activeSessionId,
    const std::vector<SessionSummary>& summaries, const QString& wechatTitle)
{
    if (!activeSessionId)
        return fallbackTitle;
    const SessionSummary* found = nullptr;
    for (const SessionSummary& s : summaries) {
        if (s.sessionId == *activeSessionId) {
            found = &s;
            break;
        }
    }
    if (!found)
        return kAppName;
    // Tested before the title, so a WeChat conversation's own title is not used.
    if (found->isWechat())
        return wechatTitle;
    const QString title = found->title.value_or(QString()).trimmed();
    if (!title.isEmpty())
        return title;
    const QString prompt = found->firstPrompt.value_or(QString()).trimmed();
    if (!prompt.isEmpty())
        return shortened(prompt);
    return kAppName;
}
