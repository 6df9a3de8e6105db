/*
 * Starts the QML tests of the shell with the real update and shell services in the registry and
 * preferences in a temporary directory.
 */
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "shell/application/shell_bindings.h"
#include "updates/application/updates_bindings.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

// Registers the shell's services once for the QML test cases and makes the
// static QML modules importable.
class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;

public slots:
    // Qt Quick Test calls this before it creates a QML engine. The style has to be chosen before
    // the first Controls import, since later changes have no effect.
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        UpdatesBindings::registerServices();
        ShellBindings::registerServices(std::make_shared<PreferencesStore>(_dir.filePath(QStringLiteral("prefs.ini"))));
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_shell_views, Setup)

#include "tst_shell_views.moc"
