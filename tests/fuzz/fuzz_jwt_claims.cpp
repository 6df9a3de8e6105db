#include "auth/domain/jwt_claims.h"
#include "fuzz_input.h"

#include <QByteArray>

// An access token is read without checking its signature, so any text may reach
// the claims reader. The first byte picks raw text or a well-formed token around
// arbitrary payload bytes (which reaches the JSON reading).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QString token;
    if (data[0] & 1) {
        const QByteArray payload = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))
                                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
    } else {
        token = fuzzText(data + 1, size - 1);
    }
    if (const auto claims = JwtClaims::tryDecode(token)) {
        const Identity identity = claims->toTransientIdentity();
        (void)identity.toJson().dump();
    }
    (void)JwtClaims::_padBase64Url(token);
    return 0;
}
