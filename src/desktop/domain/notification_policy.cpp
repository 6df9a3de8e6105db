/*
 * Decides whether to notify and prepares the body text, shortened to one line or escaped for
 * servers that read markup.
 */
#include "desktop/domain/notification_policy.h"

#include <QStringList>
#include <QTextBoundaryFinder>

bool notificationPolicy::shouldNotify(bool enabled, bool windowActive)
{
    return enabled && !windowActive;
}

QString notificationPolicy::answerPreview(const QString& answer, int limit)
{
    QString line;
    const QStringList lines = answer.split(QLatin1Char('\n'));
    for (const QString& candidate : lines) {
        line = candidate.trimmed();
        if (!line.isEmpty())
            break;
    }
    if (limit <= 0 || line.isEmpty())
        return {};

    // Cut between grapheme clusters so that no emoji or accent is split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    int clusters = 0;
    qsizetype keepUpTo = 0; // end of the first limit-1 clusters
    while (finder.toNextBoundary() != -1) {
        ++clusters;
        // With limit 3, "abcd" sets keepUpTo after "ab"; the fourth cluster then exceeds the limit
        // and the result is "ab…". With limit 1 keepUpTo stays 0 and only the ellipsis is left.
        if (clusters == limit - 1)
            keepUpTo = finder.position();
        if (clusters > limit)
            return line.left(keepUpTo).trimmed() + QChar(0x2026);
    }
    return line;
}

QString notificationPolicy::escapeBodyMarkup(const QString& text)
{
    return text.toHtmlEscaped();
}
