#pragma once

#include "core/kernel_api/kernel_api_exception.h"

#include <QString>

// What the auth controller logs and reports for a failed call.
namespace authCodes {

inline const QString kUnknownCode = QStringLiteral("kernel_api.unknown");

// The envelope's machine code, or the placeholder for a failure without one.
inline QString codeOf(const KernelApiException& e) { return e.envelope() ? e.envelope()->code : kUnknownCode; }

} // namespace authCodes
