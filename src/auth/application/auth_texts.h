#pragma once

#include "l10n/app_localizations.h"

#include <QString>
#include <optional>

// The sentences the auth controller shows for the kernel's machine codes, in both
// languages, so that a Chinese screen never shows the server's English words.
namespace authTexts {

// A refused sign-in or sign-up; nothing for a code without a sentence of its own.
std::optional<QString> forErrorCode(const QString& code, const AppLocalizations& l);

// Why a sign-in ended at the server (a rejected refresh): always a sentence.
QString sessionEnded(const QString& code, const AppLocalizations& l);

} // namespace authTexts
