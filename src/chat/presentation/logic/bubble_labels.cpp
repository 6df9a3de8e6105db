/*
 * Builds the labels from a message and a moment supplied by the caller; nothing here reads the
 * clock or keeps state. Functions that may have nothing to show return nullopt, and the caller
 * decides how to draw that. The progress, stats and reasoning texts share the same second and
 * token arithmetic, and the reasoning header reuses the completed stats.
 */
#include "chat/presentation/logic/bubble_labels.h"

#include <algorithm>
#include <cmath>

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Whole seconds between two moments, the fraction dropped; a clock set back
// while a message streamed counts as no time at all rather than negative time.
qint64 wholeSeconds(const QDateTime& from, const QDateTime& to) { return std::max<qint64>(0, from.msecsTo(to) / 1000); }

// Estimates one token per three characters, rounded to nearest: 10 characters give 3, 11 give 4.
// Dividing as double matters, since integer division would turn 11 into 3.
qint64 approxTokens(qint64 chars) { return std::llround(double(chars) / 3.0); }

} // namespace

QString formatBubbleTimestamp(const QDateTime& time, const QDateTime& now)
{
    // Converted before the dates are compared, because a moment near midnight can fall on another
    // day in local time. The test is on calendar days, not elapsed hours: a message from 23:59
    // gets its date two minutes later.
    const QDateTime t = time.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString hm = twoDigits(t.time().hour()) + QLatin1Char(':') + twoDigits(t.time().minute());
    const QDate d = t.date();
    if (d == today)
        return hm;
    const QString md = twoDigits(d.month()) + QLatin1Char('-') + twoDigits(d.day()) + QLatin1Char(' ') + hm;
    if (d.year() == today.year())
        return md;
    return QString::number(d.year()) + QLatin1Char('-') + md;
}

std::optional<QString> streamingProgressLabel(const ChatMessage& message, const QDateTime& now)
{
    if (!message.streaming || !message.streamStartedAt)
        return std::nullopt;
    return streamingProgressLabel(*message.streamStartedAt, now, message.text.size());
}

std::optional<QString> streamingProgressLabel(const QDateTime& startedAt, const QDateTime& now, qsizetype length)
{
    // The live label passes its start straight from the view, so an unset date can reach this
    // point.
    if (!startedAt.isValid())
        return std::nullopt;
    const qint64 s = wholeSeconds(startedAt, now);
    const qint64 c = std::max<qsizetype>(0, length);
    // Either value is enough to show the label: 5 characters within the first second read "0s · 5
    // chars · ~2 tok".
    if (s <= 0 && c <= 0)
        return std::nullopt;
    return QStringLiteral("%1s · %2 chars · ~%3 tok").arg(s).arg(c).arg(approxTokens(c));
}

std::optional<QString> completedStatsLabel(const ChatMessage& message)
{
    if (message.streaming || !message.streamStartedAt || !message.streamEndedAt)
        return std::nullopt;
    // One of the two counts suffices, and the missing one is left out. With 4 s, 100 in and 50 out
    // the result is "4s · 100 in · 50 out · 12.5 tok/s".
    if (!message.promptTokens && !message.completionTokens)
        return std::nullopt;
    const qint64 s = wholeSeconds(*message.streamStartedAt, *message.streamEndedAt);
    QStringList parts { QString::number(s) + QLatin1Char('s') };
    if (message.promptTokens)
        parts << QString::number(*message.promptTokens) + QStringLiteral(" in");
    if (message.completionTokens) {
        parts << QString::number(*message.completionTokens) + QStringLiteral(" out");
        // Under a second there is no meaningful rate (and nothing to divide by).
        if (s > 0)
            parts << QString::number(double(*message.completionTokens) / double(s), 'f', 1) + QStringLiteral(" tok/s");
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> finishedClockLabel(const ChatMessage& message, const QDateTime& now)
{
    if (message.streaming)
        return std::nullopt;
    if (message.streamEndedAt)
        return formatBubbleTimestamp(*message.streamEndedAt, now);
    // Fallback for messages that carry no stream end.
    if (message.createdAt)
        return formatBubbleTimestamp(*message.createdAt, now);
    return std::nullopt;
}

QString reasoningHeader(const QString& label, const ChatMessage& message, const QDateTime& now)
{
    const qint64 c = message.text.size();
    const qint64 t = approxTokens(c);
    if (message.streaming) {
        // Without a start there is no duration to show, so the seconds are left out rather than
        // printed as 0.
        if (!message.streamStartedAt)
            return QStringLiteral("%1  (%2 chars · ~%3 tok, streaming…)").arg(label).arg(c).arg(t);
        const qint64 s = wholeSeconds(*message.streamStartedAt, now);
        return QStringLiteral("%1  (%2s · %3 chars · ~%4 tok, streaming…)").arg(label).arg(s).arg(c).arg(t);
    }
    if (const std::optional<QString> stats = completedStatsLabel(message))
        return label + QStringLiteral("  (") + *stats + QLatin1Char(')');
    // Reached when a finished message lacks stream times or token counts; the length is then all
    // there is to report.
    return QStringLiteral("%1  (%2 chars)").arg(label).arg(c);
}

// A "revise" verdict shows its deficiency, or ↻ when that is empty. Any action other than "revise"
// or "pass" reads as still verifying.
QString verifyHeader(const QString& verified, const QString& verifying, const ChatMessage& message)
{
    const QString action = message.verdictAction.value_or(QString());
    if (action == QLatin1String("revise")) {
        const QString deficiency = message.verdictDeficiency.value_or(QString());
        return deficiency.isEmpty() ? verified + QStringLiteral("  ↻") : verified + QStringLiteral("  — ") + deficiency;
    }
    if (action == QLatin1String("pass"))
        return verified + QStringLiteral("  ✓");
    return verifying + QStringLiteral("…");
}
