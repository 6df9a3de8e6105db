/*
 * Translates consent state to and from plain preference entries: an integer for the accepted
 * policy version and one text per permission. A missing entry means not accepted or not asked yet.
 */
#include "privacy/data/consent_store.h"

#include "core/prefs/preferences_store.h"

ConsentStore::ConsentStore(std::shared_ptr<PreferencesStore> prefs)
    : _prefs(std::move(prefs))
{
}

std::unique_ptr<ConsentStore> ConsentStore::open(std::shared_ptr<PreferencesStore> prefs)
{
    return std::make_unique<ConsentStore>(std::move(prefs));
}

int ConsentStore::acceptedPolicyVersion() const
{
    // No entry gives 0, which differs from currentPolicyVersion.
    return static_cast<int>(_prefs->getInt(QLatin1String(kAcceptedKey)).value_or(0));
}

void ConsentStore::setAccepted() { _prefs->setInt(QLatin1String(kAcceptedKey), currentPolicyVersion); }

void ConsentStore::clearConsent()
{
    _prefs->remove(QLatin1String(kAcceptedKey));
    // Removing the key, rather than writing "denied", makes permDecision return nullopt again.
    for (ConsentPermission p : allConsentPermissions())
        _prefs->remove(permissionKey(p));
}

std::optional<PermDecision> ConsentStore::permDecision(ConsentPermission p) const
{
    auto stored = _prefs->getString(permissionKey(p));
    if (!stored)
        return std::nullopt;
    // Any stored text other than exactly "granted" counts as a refusal.
    return *stored == QLatin1String("granted") ? PermDecision::granted : PermDecision::denied;
}

void ConsentStore::setPermDecision(ConsentPermission p, PermDecision d)
{
    _prefs->setString(permissionKey(p), permDecisionName(d));
}
