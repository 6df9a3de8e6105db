#pragma once

#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The words and numbers of a usage card. Without a localization the texts are English.
struct UsageText {
    // Decimal digits grouped in threes with ",": 1234567 reads "1,234,567".
    static QString _fmt(qint64 value);

    // What follows the used amount: " / 2,000 tokens" against a quota, otherwise
    // "tokens" (the same word in both languages).
    static QString unitText(std::optional<qint64> limit);

    // When the period restarts, counted from `now`; parts are truncated, never rounded.
    static QString _resetText(const std::optional<QString>& resetAt, const QDateTime& now,
        const AppLocalizations* l10n);
};
