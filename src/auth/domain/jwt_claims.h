#pragma once

#include "auth/domain/identity.h"

#include <QString>
#include <optional>

// The claims of an access token, read without checking its signature; used only to
// build a stand-in identity when the server cannot be asked who we are.
struct JwtClaims {
    QString sub; // identity id
    QString tid; // tenant id
    QString role;

    // Never throws: anything malformed yields nothing.
    static std::optional<JwtClaims> tryDecode(const QString& token);
    Identity toTransientIdentity() const;

    static QString _padBase64Url(const QString& text);

    bool operator==(const JwtClaims&) const = default;
};
