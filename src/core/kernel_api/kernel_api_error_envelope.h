#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>

// The error body of a failed request, reduced to its machine code and message.
struct KernelApiErrorEnvelope {
    QString code;
    QString message;

    static std::optional<KernelApiErrorEnvelope> tryParse(const Json& value);
    QString toString() const;
};
