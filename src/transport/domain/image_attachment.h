#pragma once

#include "core/json/json.h"

#include <QString>

// One image sent with a user message (and kept on it): its type and its bytes
// in standard Base64.
struct ImageAttachment {
    QString mime; // e.g. "image/jpeg"
    QString dataBase64;

    Json toJson() const;
    bool operator==(const ImageAttachment&) const = default;
};
