/*
 * Keeps the login preferences under fixed keys in a shared preferences store, with no copy of its
 * own that could go stale.
 */
#include "auth/data/auth_session_store.h"

#include "core/prefs/preferences_store.h"

AuthSessionStore::AuthSessionStore(std::shared_ptr<PreferencesStore> prefs)
    : _prefs(std::move(prefs))
{
}

bool AuthSessionStore::readAutoLogin() const
{
    // The default only replaces a missing value; a stored false stays false.
    return _prefs->getBool(QString::fromLatin1(kAutoLoginKey)).value_or(true);
}

void AuthSessionStore::writeAutoLogin(bool value)
{
    _prefs->setBool(QString::fromLatin1(kAutoLoginKey), value);
}

std::optional<QString> AuthSessionStore::readRememberedEmail() const
{
    auto email = _prefs->getString(QString::fromLatin1(kRememberedEmailKey));
    if (!email || email->isEmpty())
        return std::nullopt;
    return email;
}

void AuthSessionStore::writeRememberedEmail(const std::optional<QString>& email)
{
    // Signing in without remembering passes nothing, which erases an address saved earlier.
    if (email && !email->isEmpty())
        _prefs->setString(QString::fromLatin1(kRememberedEmailKey), *email);
    else
        _prefs->remove(QString::fromLatin1(kRememberedEmailKey));
}
