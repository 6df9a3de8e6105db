/*
 * Checks that the QML modules the app relies on are installed, from three sides: a screen is run
 * against a toolkit copy that lacks one module, every view in the app's resources is compiled, and
 * the toolkit's on-demand modules have their imports looked up on disk. The services the views use
 * are registered once in the setup, and each test then builds its own engine through
 * _prepareEngine. The test with the incomplete toolkit has to come first, because QML code loaded
 * earlier would hide the missing module.
 */
#include "app/app_test_support.h"
#include "app/bootstrap_di.h"
#include "app/local_only_network.h"
#include "app/qml_services.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "onboarding/data/workspace_store.h"
#include "privacy/data/consent_store.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the dotted names in file order, repeats included: "import QtQuick.Controls as C" gives
// "QtQuick.Controls". Imports of a quoted folder or script give nothing, since the name must begin
// with a letter.
QStringList importedModules(const QString& qmlSource)
{
    static const QRegularExpression importLine(QStringLiteral("^\\s*import\\s+([A-Za-z][\\w.]*)"),
        QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = importLine.globalMatch(qmlSource); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// A file that can't be opened reads as empty, so it counts as having no imports.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The paths begin with ":/", so a caller puts "qrc" in front to make a URL. Sorting keeps the
// order of reported failures stable.
QStringList appQmlFiles()
{
    QStringList files;
    for (QDirIterator it(QStringLiteral(":/Orvane"), { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    files.sort();
    return files;
}

// A copy of the toolkit's QML folder (as links) without one module.
bool mirrorWithout(const QString& from, const QString& to, const QStringList& removed)
{
    QDir(to).mkpath(QStringLiteral("."));
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // `removed` is the module's path, one folder per element. For Qt, labs, folderlistmodel,
        // the folders Qt and labs are made for real and their other entries linked, and
        // folderlistmodel is left out. Linking Qt whole would bring the module back in.
        if (!removed.isEmpty() && entry.fileName() == removed.first()) {
            if (removed.size() > 1 && !mirrorWithout(entry.filePath(), target, removed.mid(1)))
                return false;
            continue;
        }
        // An existing target makes the link fail, so `to` must be a fresh folder.
        if (!QFile::link(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

// Every view of the app loads with what the setup installs, including the parts of
// the toolkit that are only loaded when a control opens (the file dialog's own QML).
class TestQmlImports : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    std::shared_ptr<PreferencesStore> _prefs;
    // The engine doesn't own its factory, so this is a member and outlives the engines made inside
    // the tests.
    LocalOnlyNetworkAccessManagerFactory _network;

    // Call it before the engine loads anything: the factory has to be in place before the engine
    // makes its first network manager.
    void _prepareEngine(QQmlEngine& engine)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setNetworkAccessManagerFactory(&_network);
    }

private slots:
    void initTestCase()
    {
        _prefs = std::make_shared<PreferencesStore>(_dir.filePath("prefs.ini"));
        auto workspaces = WorkspaceStore::open(_prefs);
        const QString server = QStringLiteral("http://127.0.0.1:9");
        // Must come before bootstrapDi, which is handed the workspace store by move and leaves the
        // local pointer empty.
        ensureLockedWorkspace(*workspaces, server);
        bootstrapDi(ConsentStore::open(_prefs), server, std::move(workspaces), _prefs);
        registerQmlServices(server);
    }

    // Runs first: no file dialog code may be loaded in this process before it.
    void scanSurvivesAFileDialogThatCannotLoad()
    {
        const QString qtQml = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
        const QString mirror = _dir.filePath("qml-without-folderlistmodel");
        QVERIFY(mirrorWithout(qtQml, mirror, { "Qt", "labs", "folderlistmodel" }));

        QQmlEngine engine;
        // Replaces the default list, so the installed toolkit, which still has the module, is not
        // searched. _prepareEngine comes after it because this call would drop the path it adds.
        engine.setImportPathList({ mirror, QStringLiteral("qrc:/qt-project.org/imports") });
        _prepareEngine(engine);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Orvane/Onboarding/OnboardingScreen.qml")));
        // The screen itself must load without the module; only opening the dialog may fail.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(800, 700);
        std::unique_ptr<QQuickItem> screen(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(screen);
        screen->setParentItem(window.contentItem());
        screen->setSize(QSizeF(800, 700));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QQuickItem* scan = findItem(screen.get(), "serverScanButton");
        QVERIFY(scan);
        QTest::mouseClick(&window, Qt::LeftButton, {}, scan->mapToScene(QPointF(scan->width() / 2, scan->height() / 2)).toPoint());
        // Polled, because the problem may be reported only after the click has returned.
        QTRY_COMPARE(screen->property("scanProblem").toString(), QStringLiteral("noDialog"));
        QQuickItem* message = findItem(screen.get(), "scanError");
        QVERIFY(message && message->isVisible());
        QVERIFY(message->property("text").toString().contains("can't open"));
    }

    void everyAppViewLoads()
    {
        QQmlEngine engine;
        _prepareEngine(engine);
        const QStringList files = appQmlFiles();
        // Guards against an empty or partial list, with which the loop below would pass without
        // checking much.
        QVERIFY(files.contains(QStringLiteral(":/Orvane/App/OrvaneApp.qml")));
        QStringList failures;
        for (const QString& file : files) {
            // The views are compiled but not created, which is enough to resolve their imports.
            // Errors are gathered so that one run names every view that fails.
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + file));
            QTRY_VERIFY(!component.isLoading());
            if (component.isError())
                failures << component.errorString().trimmed();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }

    // A module such as QtQuick.Dialogs loads its implementation modules (lower-case
    // names: quickimpl, impl) only when a control needs them, and a missing import of
    // theirs then fails at run time. Each of their imports must be installed.
    void modulesLoadedOnDemandAreInstalled()
    {
        QQmlEngine engine;
        _prepareEngine(engine);
        // Only real folders count, so a module found just in the resources is not taken as
        // installed.
        QStringList paths;
        for (const QString& path : engine.importPathList())
            if (!path.startsWith(QLatin1String("qrc:")) && !path.startsWith(QLatin1Char(':')) && QFileInfo(path).isDir())
                paths << path;
        // Turns a module name into its folder: QtQuick.Dialogs is looked for as
        // QtQuick/Dialogs/qmldir under each path, and the first match wins. An empty result means
        // not installed.
        const auto moduleDir = [&](const QString& uri) -> QString {
            for (const QString& path : paths) {
                const QString dir = path + QLatin1Char('/') + QString(uri).replace(QLatin1Char('.'), QLatin1Char('/'));
                if (QFileInfo::exists(dir + QStringLiteral("/qmldir")))
                    return dir;
            }
            return {};
        };

        // The app's own modules are left out, as they live in the resources and have no folder on
        // disk.
        QSet<QString> appImports;
        for (const QString& file : appQmlFiles())
            for (const QString& uri : importedModules(readAll(file)))
                if (!uri.startsWith(QLatin1String("Orvane.")))
                    appImports.insert(uri);
        QVERIFY(appImports.contains(QStringLiteral("QtQuick.Dialogs")));

        QStringList missing;
        QSet<QString> reported;
        QSet<QString> checked;
        for (const QString& uri : appImports) {
            const QString dir = moduleDir(uri);
            // With no folder there is nothing below it to scan, so the module is reported and
            // skipped.
            if (dir.isEmpty()) {
                missing << uri + QStringLiteral(" (imported by the app)");
                continue;
            }
            // Only direct subfolders are taken as implementation modules, and only with a
            // lower-case first letter and a qmldir, so quickimpl under QtQuick.Dialogs qualifies.
            for (const QFileInfo& sub : QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (!sub.fileName().front().isLower() || !QFileInfo::exists(sub.filePath() + QStringLiteral("/qmldir")))
                    continue;
                const QString implUri = uri + QLatin1Char('.') + sub.fileName();
                if (checked.contains(implUri))
                    continue;
                checked.insert(implUri);
                // Goes into subfolders too, so files kept deeper in the module are read as well.
                for (QDirIterator it(sub.filePath(), { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
                     it.hasNext();) {
                    const QString qml = it.next();
                    // Each missing import is reported once, with the first file found to need it.
                    // The comma expression in the condition records the name and then yields true.
                    for (const QString& imported : importedModules(readAll(qml)))
                        if (moduleDir(imported).isEmpty() && !reported.contains(imported) && (reported.insert(imported), true))
                            missing << QStringLiteral("%1 (imported by %2, which %3 loads on demand)")
                                           .arg(imported, QDir(dir).relativeFilePath(qml), uri);
                }
            }
        }
        // Shows that the scan reached a known implementation module; had it found none, the empty
        // `missing` list would prove nothing.
        QVERIFY(checked.contains(QStringLiteral("QtQuick.Dialogs.quickimpl")));
        QVERIFY2(missing.isEmpty(), qPrintable("not installed: " + missing.join("; ")));
    }

    void cleanupTestCase()
    {
        // Runs inside qExec, so the services are disposed of while the application object in main
        // still exists.
        ServiceRegistry::instance().disposeAll();
    }
};

int main(int argc, char* argv[])
{
    // The style must be chosen before any QML that imports the controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    TestQmlImports test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qml_imports.moc"
