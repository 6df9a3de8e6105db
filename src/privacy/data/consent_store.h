/*
 * Declares the consent storage, which keeps no copy of the values itself and goes to the shared
 * preferences for each read and write.
 */
#pragma once

#include "privacy/domain/consent_permission.h"

#include <memory>
#include <optional>

class PreferencesStore;

// The accepted policy version and the per-capability decisions.
class ConsentStore {
public:
    // Changing this text would orphan the value already saved under it, and acceptance would read
    // as 0.
    static constexpr const char* kAcceptedKey = "orvane.consent.accepted_policy_version";
    // The camera permission, for example, gives "orvane.consent.perm.camera".
    static QString permissionKey(ConsentPermission p) { return QStringLiteral("orvane.consent.perm.") + consentPermissionName(p); }

    explicit ConsentStore(std::shared_ptr<PreferencesStore> prefs);
    static std::unique_ptr<ConsentStore> open(std::shared_ptr<PreferencesStore> prefs);

    int acceptedPolicyVersion() const;
    void setAccepted();
    void clearConsent();
    std::optional<PermDecision> permDecision(ConsentPermission p) const;
    void setPermDecision(ConsentPermission p, PermDecision d);

private:
    std::shared_ptr<PreferencesStore> _prefs;
};
