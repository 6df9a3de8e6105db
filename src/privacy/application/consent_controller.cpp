/*
 * Manages consent to the policy and to single permissions, with ConsentStore as the lasting
 * record. The accepted version is mirrored in _acceptedVersion and signalled through
 * _setAccepted(), while permission decisions are read from the store on each call.
 */
#include "privacy/application/consent_controller.h"

ConsentController::ConsentController(std::unique_ptr<ConsentStore> store, PolicyConfig policy, QObject* parent)
    : QObject(parent)
    , _store(std::move(store))
    , _policy(std::move(policy))
{
}

void ConsentController::_setAccepted(std::optional<int> version)
{
    if (_acceptedVersion == version)
        return;
    _acceptedVersion = version;
    emit acceptedVersionChanged();
}

void ConsentController::load() { _setAccepted(_store->acceptedPolicyVersion()); }

void ConsentController::accept()
{
    // The store is written first, so listeners to the signal find the acceptance saved.
    _store->setAccepted();
    _setAccepted(currentPolicyVersion);
}

void ConsentController::withdraw()
{
    _store->clearConsent();
    // Zero is a value here and compares as different from an empty optional.
    _setAccepted(0);
}

QString ConsentController::decisionFor(const QString& permission) const
{
    // An unknown permission name gives the same empty text as a permission not decided yet.
    const auto p = consentPermissionFromName(permission);
    const auto d = p ? _store->permDecision(*p) : std::nullopt;
    return d ? permDecisionName(*d) : QString();
}

void ConsentController::setGranted(const QString& permission, bool granted)
{
    if (const auto p = consentPermissionFromName(permission))
        _store->setPermDecision(*p, granted ? PermDecision::granted : PermDecision::denied);
}

QCoro::Task<bool> ConsentController::ensurePermissionConsent(ConsentPermission permission, std::function<bool()> isViewMounted)
{
    // An earlier answer is final here, denied as well as granted: the sheet is not shown again.
    if (auto stored = _store->permDecision(permission))
        co_return *stored == PermDecision::granted;
    // This return and the next store nothing, so the question can still be asked later. A callback
    // that isn't set does not block.
    if (isViewMounted && !isViewMounted())
        co_return false;
    if (_sheetAvailable && !_sheetAvailable())
        co_return false;
    bool allowed = false;
    if (_presentSheet)
        allowed = co_await _presentSheet(permission);
    // Runs after the sheet has closed, so the controller must stay alive while the task is
    // suspended.
    _store->setPermDecision(permission, allowed ? PermDecision::granted : PermDecision::denied);
    co_return allowed;
}
