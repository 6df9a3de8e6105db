#pragma once

#include "core/registry/lifecycle.h"
#include "privacy/data/consent_store.h"
#include "privacy/domain/policy_config.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

// Shows the permission consent sheet for a capability and yields true for "Allow".
using PermissionSheetPresenter = std::function<QCoro::Task<bool>(ConsentPermission)>;

class ConsentController : public QObject, public Lifecycle {
    Q_OBJECT
    // Null until loaded, then the accepted version (0 when never accepted).
    Q_PROPERTY(QVariant acceptedVersion READ acceptedVersionValue NOTIFY acceptedVersionChanged)
    Q_PROPERTY(bool needsConsent READ needsConsent NOTIFY acceptedVersionChanged)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
public:
    ConsentController(std::unique_ptr<ConsentStore> store, PolicyConfig policy, QObject* parent = nullptr);

    std::optional<int> acceptedVersion() const { return _acceptedVersion; }
    QVariant acceptedVersionValue() const { return _acceptedVersion ? QVariant(*_acceptedVersion) : QVariant(); }
    bool needsConsent() const { return _acceptedVersion != currentPolicyVersion; }
    const PolicyConfig& policy() const { return _policy; }
    QString privacyUrl() const { return _policy.privacyUrl; }
    QString termsUrl() const { return _policy.termsUrl; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void withdraw();

    std::optional<PermDecision> permDecision(ConsentPermission p) const { return _store->permDecision(p); }
    void setPermDecision(ConsentPermission p, PermDecision d) { _store->setPermDecision(p, d); }

    // For the privacy hub's switches, by the permission's name ("mic", "camera", "photos"):
    // "granted", "denied", or "" when not asked yet or the name is unknown.
    Q_INVOKABLE QString decisionFor(const QString& permission) const;
    // Stores granted or denied; the operating system's permissions stay as they are.
    Q_INVOKABLE void setGranted(const QString& permission, bool granted);

    // Shows the permission sheet; start-up routes it to the window's sheet host.
    void setPermissionSheetPresenter(PermissionSheetPresenter presenter) { _presentSheet = std::move(presenter); }
    // Whether the sheet can be shown at all (a window hosts it); when it cannot, the
    // answer is false and nothing is stored, as for a view that has gone.
    void setPermissionSheetAvailable(std::function<bool()> available) { _sheetAvailable = std::move(available); }

    // Whether the capability may be used; asks once and remembers the answer.
    // isViewMounted tells whether the asking view is still on screen.
    QCoro::Task<bool> ensurePermissionConsent(ConsentPermission permission, std::function<bool()> isViewMounted);

signals:
    void acceptedVersionChanged();

private:
    void _setAccepted(std::optional<int> version);

    std::unique_ptr<ConsentStore> _store;
    PolicyConfig _policy;
    std::optional<int> _acceptedVersion;
    PermissionSheetPresenter _presentSheet;
    std::function<bool()> _sheetAvailable;
};
