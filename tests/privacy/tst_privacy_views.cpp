/*
 * Runs the QML tests of the privacy views against a consent controller over a temporary
 * preferences file. Setup builds one PrivacyRig before the QML engine exists, registers its
 * controller and its sheet requests as singletons, and then hands the rig to the tests as the
 * context property "rig". A test calls ask(), answers the sheet in the window, and reads result()
 * and stored(). One rig serves the whole run, so an answer stored by one test is still there for
 * the next unless store() clears it.
 */
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"
#include "privacy/application/permission_sheet_requests.h"
#include "shell/application/shell_bindings.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

// A consent controller over fresh preferences whose sheet requests go to the window.
class PrivacyRig : public QObject {
    Q_OBJECT
public:
    // Must stay the first member: prefs takes its path from it, and since members are destroyed in
    // reverse order the directory outlives the objects that use the file in it.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath("prefs.ini"));
    PermissionSheetRequests sheets;
    std::unique_ptr<ConsentController> consent;
    // -1 while a request is open, else 0 or 1.
    int lastResult = -1;

    PrivacyRig()
    {
        consent = std::make_unique<ConsentController>(ConsentStore::open(prefs), PolicyConfig::fromBuild());
        consent->setPermissionSheetPresenter([this](ConsentPermission p) { return sheets.present(p); });
        consent->load();
    }

    // Runs ensurePermissionConsent as a caller would; the answer lands in result().
    Q_INVOKABLE void ask(const QString& permission)
    {
        // Reset before the task starts, because the task may finish before this call returns; a 0
        // or 1 from an earlier request would otherwise pass for the new answer.
        lastResult = -1;
        // The rig and the permission are parameters, not captures: a coroutine copies parameters
        // into its frame, while captures die with this temporary lambda at the end of the
        // statement. The returned task is dropped; a QCoro task starts at once and runs on without
        // its handle.
        [](PrivacyRig* rig, ConsentPermission p) -> QCoro::Task<void> {
            const bool allowed = co_await rig->consent->ensurePermissionConsent(p, [] { return true; });
            rig->lastResult = allowed ? 1 : 0;
        }(this, *consentPermissionFromName(permission));
    }
    Q_INVOKABLE int result() const { return lastResult; }
    Q_INVOKABLE QString stored(const QString& permission) const
    {
        return prefs->getString(QStringLiteral("orvane.consent.perm.") + permission).value_or(QString());
    }
    Q_INVOKABLE void store(const QString& permission, const QString& text)
    {
        // Empty text means no entry: the key is removed, and stored() then gives an empty string.
        if (text.isEmpty())
            prefs->remove(QStringLiteral("orvane.consent.perm.") + permission);
        else
            prefs->setString(QStringLiteral("orvane.consent.perm.") + permission, text);
    }
};

class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivacyRig> _rig;

public slots:
    void applicationAvailable()
    {
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        _rig = std::make_unique<PrivacyRig>();
        ShellBindings::registerServices(_rig->prefs);
        const char* uri = "Orvane.Services";
        qmlRegisterSingletonInstance(uri, 1, 0, "ConsentController", _rig->consent.get());
        qmlRegisterSingletonInstance(uri, 1, 0, "PermissionSheetRequests", &_rig->sheets);
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("rig"), _rig.get());
    }
    void cleanupTestCase()
    {
        // Registered services go first, while the rig still holds its consent controller and its
        // share of the preferences.
        ServiceRegistry::instance().disposeAll();
        _rig.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_privacy_views, Setup)

#include "tst_privacy_views.moc"
