#pragma once

#include <QList>
#include <QString>

// The password lengths the kernel accepts, in characters (code points, not bytes or
// UTF-16 units). The client states them and stops a longer password before sending.
namespace passwordPolicy {

constexpr int kMinLength = 8;
constexpr int kMaxLength = 1024;

inline qsizetype lengthOf(const QString& password) { return password.toUcs4().size(); }
inline bool tooLong(const QString& password) { return lengthOf(password) > kMaxLength; }

} // namespace passwordPolicy
