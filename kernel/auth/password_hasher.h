#pragma once

#include <QList>
#include <QString>

// Argon2id password hashes in the library's encoded form ($argon2id$v=19$m=...,t=...,p=...$salt$hash).
class PasswordHasher {
public:
    PasswordHasher();

    QString hash(const QString& password) const;
    bool verify(const QString& password, const QString& encoded) const;
    // Spends the same effort as a verify, for unknown e-mails, so timing does not tell them apart.
    void verifyDummy(const QString& password) const;

    // The password policy shared by sign-up, password change and administration.
    static bool meetsPolicy(const QString& password);
    // In characters (code points), as the policy counts them.
    static qsizetype lengthOf(const QString& password) { return password.toUcs4().size(); }
    static constexpr int kMinLength = 8;
    static constexpr int kMaxLength = 1024;

private:
    QString _dummyHash;
};
