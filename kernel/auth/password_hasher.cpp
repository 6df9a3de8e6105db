/*
 * Hashes and checks passwords with Argon2id through the argon2 library. The encoded text that hash
 * returns carries its own salt and cost settings, so verify needs only that text and the password.
 * Both turn the password into UTF-8 first, and must keep doing it alike or stored hashes stop
 * matching. The constructor hashes one random password, which verifyDummy later checks against.
 */
#include "auth/password_hasher.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <argon2.h>
#include <stdexcept>

namespace {

// The commonly recommended minimum for Argon2id: 19 MiB, two passes, one lane.
constexpr uint32_t kTimeCost = 2;
// In KiB, the unit argon2 takes: 19 * 1024 = 19456. A changed cost affects new hashes only; an old
// one is verified with the settings in its own text.
constexpr uint32_t kMemoryKiB = 19 * 1024;
constexpr uint32_t kLanes = 1;
constexpr size_t kSaltLength = 16;
constexpr size_t kHashLength = 32;

} // namespace

PasswordHasher::PasswordHasher()
{
    QByteArray random(24, Qt::Uninitialized);
    for (char& c : random)
        c = char(QRandomGenerator::system()->bounded(256));
    _dummyHash = hash(QString::fromLatin1(random.toBase64()));
}

QString PasswordHasher::hash(const QString& password) const
{
    const QByteArray pwd = password.toUtf8();
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const size_t encodedLength = argon2_encodedlen(kTimeCost, kMemoryKiB, kLanes, kSaltLength, kHashLength, Argon2_id);
    // argon2_encodedlen counts the terminating NUL, so the text read back below ends there.
    QByteArray encoded(int(encodedLength), '\0');
    const int rc = argon2id_hash_encoded(kTimeCost, kMemoryKiB, kLanes, pwd.constData(), size_t(pwd.size()),
        salt.constData(), kSaltLength, kHashLength, encoded.data(), encodedLength);
    if (rc != ARGON2_OK)
        throw std::runtime_error(std::string("password hashing failed: ") + argon2_error_message(rc));
    return QString::fromLatin1(encoded.constData());
}

bool PasswordHasher::verify(const QString& password, const QString& encoded) const
{
    const QByteArray pwd = password.toUtf8();
    const QByteArray enc = encoded.toLatin1();
    return argon2id_verify(enc.constData(), pwd.constData(), size_t(pwd.size())) == ARGON2_OK;
}

void PasswordHasher::verifyDummy(const QString& password) const { (void)verify(password, _dummyHash); }

bool PasswordHasher::meetsPolicy(const QString& password)
{
    // Counted in characters (code points), not bytes or UTF-16 units.
    const qsizetype length = lengthOf(password);
    return length >= kMinLength && length <= kMaxLength;
}
