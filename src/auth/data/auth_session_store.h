#pragma once

#include <QString>
#include <memory>
#include <optional>

class PreferencesStore;

// The two login preferences: the e-mail to prefill and the auto-login switch.
// Every read goes to the preferences store; write failures throw PreferencesError.
class AuthSessionStore {
public:
    static constexpr const char* kRememberedEmailKey = "orvane.auth.remembered_email.v1";
    static constexpr const char* kAutoLoginKey = "orvane.auth.auto_login.v1";

    explicit AuthSessionStore(std::shared_ptr<PreferencesStore> prefs);

    // True when nothing is stored.
    bool readAutoLogin() const;
    void writeAutoLogin(bool value);

    // Nothing when none is stored or the stored text is empty.
    std::optional<QString> readRememberedEmail() const;
    // Nothing or an empty text removes the key; an empty text is never stored.
    void writeRememberedEmail(const std::optional<QString>& email);

private:
    std::shared_ptr<PreferencesStore> _prefs;
};
