#pragma once

#include <QByteArray>
#include <QString>

// The kernel's data folder: the database file and the token-signing secret.
class DataDir {
public:
    explicit DataDir(QString path);

    // Creates the folder (mode 0700) when missing; throws std::runtime_error when it cannot.
    void ensure() const;
    QString databasePath() const;

    // The HMAC key: ORVANE_KERNEL_TOKEN_SECRET when set, else DIR/token_secret,
    // generated (32 random bytes, mode 0600) on first start. Throws on an unusable secret.
    QByteArray loadOrCreateTokenSecret() const;

private:
    QString _path;
};
