#pragma once

#include "l10n/app_localizations.h"

#include <QString>
#include <exception>

// The one place that turns a failed kernel call into a sentence for the user.
QString humanizeKernelError(const std::exception& error, const AppLocalizations* localizations);
QString humanizeKernelError(std::exception_ptr error, const AppLocalizations* localizations);
