/*
 * Keeps the current localization in one file-level pointer, null until first set and never deleted
 * here.
 */
#include "l10n/localization_scope.h"

namespace {
const AppLocalizations* g_current = nullptr;
}

void LocalizationScope::setCurrent(const AppLocalizations* localizations) { g_current = localizations; }
const AppLocalizations* LocalizationScope::current() { return g_current; }
const AppLocalizations* currentLocalizations() { return g_current; }
