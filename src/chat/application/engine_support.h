#pragma once

#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QString>
#include <functional>

// Collaborators shared by the chat engine's services, injectable for tests.
using UuidGenerator = std::function<QString()>;
using Clock = std::function<QDateTime()>;

// A random version-4 UUID in its canonical text form, without braces.
QString newUuid();

// The localization to use, or English when no view is mounted.
inline const AppLocalizations& textsOf(const LocalizationsProvider& l10n)
{
    const AppLocalizations* current = l10n ? l10n() : nullptr;
    return current ? *current : AppLocalizations::english();
}
