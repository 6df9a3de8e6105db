#include "app/app_main.h"
#include "app/bootstrap_di.h"
#include "app/local_only_network.h"
#include "app/language_switcher.h"
#include "app/qml_services.h"
#include "chat/application/app_lifecycle_source.h"
#include "chat/application/lifecycle_reconnector.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/tls_trust.h"
#include "core/logging/debug_print.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "core/webview/web_view_environment.h"
#include "desktop/application/desktop_notifier.h"
#include "desktop/application/single_instance.h"
#include "desktop/application/startup_options.h"
#include "desktop/application/window_state_keeper.h"
#include "desktop/domain/app_identity.h"
#include "markdown/tex/presentation/tex_image_provider.h"
#include "markdown/tex/tex_script_engine.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"
#include "privacy/data/consent_store.h"
#include "shell/application/locale_controller.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <QElapsedTimer>
#include <QPointer>

namespace {

// Depth-first search that skips an invisible item together with its subtree, so a page that is
// loaded but hidden does not count. A null item gives false.
bool showsItemNamed(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem* child) { return showsItemNamed(child, name); });
}

// For the start-up benchmark: one line on the first frame that shows the sign-in page.
// The time is taken and the line written where the frame is swapped, on the render
// thread: a queued signal would wait for whatever the GUI thread does after the first
// frame. The item tree is read while the render thread synchronises, when the GUI
// thread waits for it.
void watchFirstSignInFrame(QObject* root, const QElapsedTimer& sinceStart)
{
    auto* window = qobject_cast<QQuickWindow*>(root);
    if (!window)
        return;
    struct Watch {
        std::atomic<bool> showsLogin = false;
        std::atomic<bool> done = false;
    };
    auto watch = std::make_shared<Watch>();
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [window, watch] {
        if (!watch->showsLogin && !watch->done)
            watch->showsLogin = showsItemNamed(window->contentItem(), QStringLiteral("loginPage"));
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [watch, sinceStart] {
        if (!watch->showsLogin || watch->done.exchange(true))
            return;
        // Written from here too: the line's arrival is what the benchmark times from
        // outside, and the GUI thread may be busy with what follows the first frame.
        debugPrint(QStringLiteral("[orvane] first sign-in frame after %1 ms").arg(sinceStart.elapsed()));
    }, Qt::DirectConnection);
}

void raiseWindow(QWindow* window)
{
    if (!window)
        return;
    // Clears only the minimized bit, so a window that was maximized before being minimized comes
    // back maximized.
    if (window->windowStates().testFlag(Qt::WindowMinimized))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

bool windowInFront(QWindow* window)
{
    return window && window->isVisible() && window->isActive() && window->visibility() != QWindow::Minimized;
}

// Qt Quick sizes the texture atlas of small images after the window: 2048 x 1024 px
// (8 MB) for a window of 1280 x 800, four times that on a HiDPI screen. The app's
// icons fill a small part of 512 x 512; a larger picture gets a texture of its own
// anyway. A size set in the environment stays.
void limitTextureAtlas()
{
    for (const char* name : { "QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT" }) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
    }
}

} // namespace

int runOrvaneApp(int argc, char* argv[], const std::function<void(QQmlApplicationEngine&)>& afterLoad)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Help and version need no display, so they are answered before Qt starts.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<EarlyAnswer> answer = earlyAnswer(arguments)) {
        std::fputs(answer->text.toLocal8Bit().constData(), stdout);
        return answer->exitCode;
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Before the first JS engine of the process: formulas nest deeply.
    TexScriptEngine::raiseScriptCallDepth();
    // What the web engine needs before the application exists. The engine itself is
    // not linked: its QML module loads it with the first web view.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    limitTextureAtlas();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Orvane"));
    QGuiApplication::setApplicationName(QStringLiteral("orvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane"));
    QGuiApplication::setApplicationVersion(appIdentity::version());
    QGuiApplication::setDesktopFileName(appIdentity::applicationId());

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Orvane desktop"));
    cli.addHelpOption();
    QCommandLineOption serverOption(QStringLiteral("server"),
        QStringLiteral("Development: talk to the kernel at URL for this run."), QStringLiteral("URL"));
    QCommandLineOption caOption(QStringLiteral("ca-cert"),
        QStringLiteral("Development: also trust the certificate authority in FILE (PEM)."), QStringLiteral("FILE"));
    cli.addOption(serverOption);
    cli.addOption(caOption);
    cli.process(app);

    if (cli.isSet(caOption)) {
        const QString error = addTrustedCaFile(cli.value(caOption));
        if (!error.isEmpty()) {
            debugPrint(QStringLiteral("[orvane] ") + error);
            return 2;
        }
    }

    // One window per user: a second start brings the first one up and ends.
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.isRunning()) {
        if (cli.isSet(serverOption)) {
            std::fputs("orvane: Orvane is already running; --server only applies to a new start. "
                       "Quit the running Orvane first.\n", stderr);
            return 2;
        }
        if (instance.sendToRunning(SingleInstance::kRaise)) {
            debugPrint(QStringLiteral("[orvane] already running; brought its window to the front"));
            return 0;
        }
        std::fputs("orvane: Orvane is already running but does not answer.\n", stderr);
        return 1;
    }
    instance.listen();

    webViewEnvironment::_initWindowsWebViewEnvironment();

    auto prefs = PreferencesStore::openDefault();
    auto workspaceStore = WorkspaceStore::open(prefs);
    auto consentStore = ConsentStore::open(prefs);

    QString lockedBaseUrl = ServerCatalog::canonicalize(ServerCatalog::urlForCode(QStringLiteral("tarsel")).value());
    if (cli.isSet(serverOption))
        lockedBaseUrl = KernelApiConfig::normalizeServerUrl(cli.value(serverOption));

    ensureLockedWorkspace(*workspaceStore, lockedBaseUrl);
    bootstrapDi(std::move(consentStore), lockedBaseUrl, std::move(workspaceStore), prefs);

    LocalOnlyNetworkAccessManagerFactory localOnlyNetwork; // outlives the engine
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setNetworkAccessManagerFactory(&localOnlyNetwork);
    registerQmlServices(cli.isSet(serverOption) ? lockedBaseUrl : QString());
    registerTexImageProvider(engine);
    LanguageSwitcher language(ServiceRegistry::instance().find<LocaleController>(), engine);
    language.apply();

    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Orvane/App/OrvaneApp.qml")));
    std::unique_ptr<WindowStateKeeper> windowState;
    if (!engine.rootObjects().isEmpty()) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        // The size and place of the last run; written again when the app ends.
        windowState = std::make_unique<WindowStateKeeper>(prefs, window);
        windowState->restore();
        QObject::connect(&app, &QCoreApplication::aboutToQuit, windowState.get(), &WindowStateKeeper::save);
        QObject::connect(&instance, &SingleInstance::messageReceived, window, [window](const QByteArray& message) {
            if (message != SingleInstance::kRaise)
                return;
            raiseWindow(window);
            debugPrint(QStringLiteral("[orvane] raised the window for another start"));
        });
        auto& notifier = ServiceRegistry::instance().find<DesktopNotifier>();
        notifier.setWindowActive([window = QPointer<QQuickWindow>(window)] { return windowInFront(window); });
        QObject::connect(&notifier, &DesktopNotifier::conversationRequested, window, [window] { raiseWindow(window); });
        // Minimising only deactivates the application on X11; the window says when it is hidden.
        ServiceRegistry::instance().find<LifecycleReconnector>().source()->watchWindow(engine.rootObjects().first());
        if (qEnvironmentVariableIsSet("ORVANE_STARTUP_MARKER"))
            watchFirstSignInFrame(engine.rootObjects().first(), sinceStart);
        if (afterLoad)
            afterLoad(engine);
    }

    const int code = QGuiApplication::exec();
    ServiceRegistry::instance().disposeAll();
    return code;
}
