/*
 * Prepares the data folder and supplies the token secret, taken from the environment first, then
 * from a file, and generated if neither exists. Both sources pass through the same decoder and
 * length check. Call ensure() before creating the secret or opening the database, since neither
 * step creates a missing folder.
 */
#include "store/data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <stdexcept>

namespace {

constexpr int kSecretBytes = 32;

// Tries hex, then standard Base64, then the URL-safe alphabet. Hex must come first because hex
// digits are also valid Base64: 64 of them mean 32 bytes here, but would decode to 48 as Base64.
// Undecodable text gives an empty array, which fails the callers' length check.
QByteArray decodeSecret(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    static const QByteArray hexDigits = "0123456789abcdefABCDEF";
    bool isHex = !trimmed.isEmpty() && trimmed.size() % 2 == 0;
    for (char c : trimmed)
        isHex = isHex && hexDigits.contains(c);
    if (isHex)
        return QByteArray::fromHex(trimmed);
    auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded)
        return *decoded;
    decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

} // namespace

DataDir::DataDir(QString path)
    : _path(std::move(path))
{
}

void DataDir::ensure() const
{
    QDir dir(_path);
    if (!dir.exists() && !QDir().mkpath(_path))
        throw std::runtime_error("cannot create data folder");
    // Applied to an existing folder as well, not just to a new one.
    QFile::setPermissions(_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString DataDir::databasePath() const { return QDir(_path).filePath(QStringLiteral("kernel.sqlite3")); }

QByteArray DataDir::loadOrCreateTokenSecret() const
{
    const QByteArray fromEnv = qgetenv("ORVANE_KERNEL_TOKEN_SECRET");
    if (!fromEnv.isEmpty()) {
        const QByteArray secret = decodeSecret(fromEnv);
        if (secret.size() < kSecretBytes)
            throw std::runtime_error("ORVANE_KERNEL_TOKEN_SECRET must hold at least 32 bytes (hex or Base64)");
        return secret;
    }

    const QString path = QDir(_path).filePath(QStringLiteral("token_secret"));
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the token secret");
        const QByteArray secret = decodeSecret(file.readAll());
        // A damaged file is an error rather than a reason to generate a new key, which would
        // silently replace the old one.
        if (secret.size() < kSecretBytes)
            throw std::runtime_error("the token secret file is damaged");
        // Tighten the mode in case someone loosened it.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return secret;
    }

    // The generator fills whole 32-bit words, so the size must stay a multiple of 4; 32 bytes are
    // 8 words.
    QByteArray secret(kSecretBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(secret.data()),
        reinterpret_cast<quint32*>(secret.data() + secret.size()));
    // QSaveFile replaces the target only on commit, so an interrupted write leaves no partial
    // secret. Earlier write errors also make commit() fail.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the token secret");
    out.write(secret.toHex());
    out.write("\n");
    if (!out.commit())
        throw std::runtime_error("cannot write the token secret");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return secret;
}
