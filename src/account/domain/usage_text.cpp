/*
 * Builds the short texts of a usage card from plain values and keeps no state. Counts are split
 * into digits and regrouped, and the token label reuses that grouping for a quota. Reset times go
 * from text to a date, then to a millisecond distance from the caller's clock, and finally to the
 * two units that matter, or to minutes alone in the last hour.
 */
#include "account/domain/usage_text.h"

namespace {

// Tries the second ISO format only when the first gives no valid date; nothing means that neither
// could read the text.
std::optional<QDateTime> parseDateTime(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace

QString UsageText::_fmt(qint64 value)
{
    // Through the unsigned magnitude: the most negative value has no positive twin.
    const bool negative = value < 0;
    // Subtracting in quint64 wraps modulo 2^64, so -5 gives 5 and the lowest qint64 gives
    // 9223372036854775808 without signed overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to be written. For "1234567" the commas fall before index 1 (6
        // left) and index 4 (3 left); i > 0 prevents a leading comma in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString UsageText::unitText(std::optional<qint64> limit)
{
    if (!limit)
        return QStringLiteral("tokens");
    return QStringLiteral(" / ") + _fmt(*limit) + QStringLiteral(" tokens");
}

QString UsageText::_resetText(const std::optional<QString>& resetAt, const QDateTime& now,
    const AppLocalizations* l10n)
{
    if (!resetAt)
        return pickText(l10n, QStringLiteral("Unlimited"), QStringLiteral("无限制"));
    // Unreadable text is not dropped: it is shown to the user exactly as received.
    const std::optional<QDateTime> at = parseDateTime(*resetAt);
    if (!at)
        return pickText(l10n, QStringLiteral("Resets at ") + *resetAt, QStringLiteral("将于 ") + *resetAt + QStringLiteral(" 重置"));
    const qint64 leftMs = now.msecsTo(*at);
    // Tested before the division, which truncates toward zero and would turn -1 ms into 0 minutes.
    // Exactly 0 ms still counts as pending and reads "0m".
    if (leftMs < 0)
        return pickText(l10n, QStringLiteral("Already reset"), QStringLiteral("已重置"));
    const qint64 minutesLeft = leftMs / 60000;
    const qint64 hoursLeft = minutesLeft / 60;
    const qint64 daysLeft = hoursLeft / 24;
    const QString d = QString::number(daysLeft);
    // The hours beyond whole days. With 93,780,000 ms left there are 1563 minutes, 26 hours and 1
    // day, so this is 2 and the text reads "Resets in 1d 2h"; the 3 minutes are dropped.
    const QString h = QString::number(hoursLeft - 24 * daysLeft);
    const QString hh = QString::number(hoursLeft);
    if (daysLeft >= 1)
        return pickText(l10n, QStringLiteral("Resets in ") + d + QStringLiteral("d ") + h + QStringLiteral("h"),
            d + QStringLiteral(" 天 ") + h + QStringLiteral(" 小时后重置"));
    if (hoursLeft < 1) {
        const QString m = QString::number(minutesLeft);
        return pickText(l10n, QStringLiteral("Resets in ") + m + QStringLiteral("m"), m + QStringLiteral(" 分钟后重置"));
    }
    // Minutes beyond whole hours: 125 minutes give 2 hours and 5 here.
    const QString m = QString::number(minutesLeft - 60 * hoursLeft);
    return pickText(l10n, QStringLiteral("Resets in ") + hh + QStringLiteral("h ") + m + QStringLiteral("m"),
        hh + QStringLiteral(" 小时 ") + m + QStringLiteral(" 分钟后重置"));
}
