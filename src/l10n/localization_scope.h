#pragma once

#include "l10n/app_localizations.h"

// Which localization the mounted root view uses. The root view sets it whenever the
// effective language changes; controllers read it through currentLocalizations().
class LocalizationScope {
public:
    static void setCurrent(const AppLocalizations* localizations);
    static const AppLocalizations* current();
};

const AppLocalizations* currentLocalizations();
