// Writes PNG screenshots of views for people to look at: every shot listed in
// shots.json, in each of its window sizes, colour modes and languages. It starts
// the reference kernel on loopback; a shot marked "signedIn" is drawn with a demo
// account signed in to it, every other shot signed out.
//
//   orvane_screens --out DIR [--only TEXT] [--list]

#include "core/webview/web_view_environment.h"
#include "auth/application/auth_controller.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "chat_screen_stages.h"
#include "screen_services.h"
#include "support/kernel_process.h"
#include "support/wait_for.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include "markdown/tex/presentation/tex_image_provider.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

// Runs a nested event loop instead of sleeping, so that QML loading, animations, timers and
// network replies go on during the wait.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Keeps the installed translator alive, since installTranslator does not take ownership. English
// has none and shows the source texts.
struct Language {
    std::unique_ptr<QTranslator> translator;

    void apply(const QString& lang, QQmlEngine& engine)
    {
        // Taken out first in every case, so that going from "zh" to "en" leaves no Chinese texts
        // behind.
        if (translator) {
            QCoreApplication::removeTranslator(translator.get());
            translator.reset();
        }
        if (lang == QLatin1String("zh")) {
            translator = std::make_unique<QTranslator>();
            // A missing file is only reported: the run goes on and the texts from this translator
            // stay in the source language.
            if (!translator->load(QStringLiteral(":/i18n/orvane_zh_CN.qm")))
                std::fprintf(stderr, "[screens] Chinese translation missing\n");
            QCoreApplication::installTranslator(translator.get());
        }
        LocalizationScope::setCurrent(&AppLocalizations::lookupAppLocalizations(lang));
        QLocale::setDefault(QLocale(lang == QLatin1String("zh") ? QStringLiteral("zh_CN") : QStringLiteral("en_US")));
        // Comes last, because it re-evaluates the translated bindings and they should see the new
        // translator, localizations and default locale together.
        engine.retranslate();
    }
};

// Signs the demo account in or out as a shot needs; the first sign-in creates it.
bool ensureSignedIn(AuthController& auth, bool signedIn)
{
    // Chooses between signup and login. It is set by the first success and never cleared, since
    // the account stays on the kernel for the rest of the run.
    static bool created = false;
    // Shots in a row with the same need cost no request: only a change between signed in and
    // signed out does.
    if (auth.isSignedIn() == signedIn)
        return true;
    const QString email = QStringLiteral("ada@example.com");
    const QString password = QStringLiteral("correct horse battery");
    try {
        if (!signedIn) {
            waitForTask(auth.logout());
            return !auth.isSignedIn();
        }
        const bool ok = created ? waitForTask(auth.login(email, password, false))
                                : waitForTask(auth.signup(QStringLiteral("Ada Lovelace"), email, password));
        created = created || ok;
        return ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[screens] sign-in failed: %s\n", e.what());
        return false;
    }
}

} // namespace

// Reads the shot list, starts the kernel, registers the services, loads the host window and then
// draws each combination in turn. Returns 0 on success, 2 when shots.json cannot be read and 1 for
// other failures.
int main(int argc, char* argv[])
{
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The visuals in answers are web views: the engine must be set up before the app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    webViewEnvironment::_initWindowsWebViewEnvironment();
    QGuiApplication::setApplicationName(QStringLiteral("orvane-screens"));

    QCommandLineParser cli;
    cli.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the PNGs."), QStringLiteral("DIR"),
        QStringLiteral("screens"));
    QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("Only shots whose name contains TEXT."),
        QStringLiteral("TEXT"));
    QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the shots and stop."));
    cli.addOptions({ outOption, onlyOption, listOption });
    cli.process(app);

    const QDir screensDir(QStringLiteral(ORVANE_SCREENS_DIR));
    QFile shotsFile(screensDir.filePath(QStringLiteral("shots.json")));
    if (!shotsFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "[screens] cannot read %s\n", qPrintable(shotsFile.fileName()));
        return 2;
    }
    // Malformed JSON or a missing "shots" key gives an empty array, not an error here; the run
    // then ends with "no shot matched".
    const QJsonArray shots = QJsonDocument::fromJson(shotsFile.readAll()).object().value(QStringLiteral("shots")).toArray();

    // Only a default: a value set by the caller wins. It is set before the kernel starts.
    if (qEnvironmentVariableIsEmpty("ORVANE_BIN_DIR"))
        qputenv("ORVANE_BIN_DIR", QCoreApplication::applicationDirPath().toLocal8Bit());
    KernelProcess kernel;
    // With --list no kernel is started, which is why the loop below also skips signing in and
    // staging.
    if (!cli.isSet(listOption) && !kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("15") })) {
        std::fprintf(stderr, "[screens] the reference kernel did not start: %s\n", qPrintable(kernel.error()));
        return 1;
    }

    // Deleted with its contents when main returns, so each run starts with empty preferences.
    QTemporaryDir home;
    auto prefs = std::make_shared<PreferencesStore>(home.filePath(QStringLiteral("screens.ini")));
    // Has to precede engine.load, so that the QML singletons exist when the views import them.
    AuthController& auth = registerScreenServices(prefs, kernel.url().toString());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    registerTexImageProvider(engine);
    engine.load(QUrl::fromLocalFile(screensDir.filePath(QStringLiteral("ScreenHost.qml"))));
    if (engine.rootObjects().isEmpty())
        return 1;
    // The root object has to be a window: the loop resizes it, sets its "shotSource" and "dark"
    // properties and grabs its picture.
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    Language language;

    const QDir out(cli.value(outOption));
    QDir().mkpath(out.path());
    int written = 0;
    for (const QJsonValue& value : shots) {
        const QJsonObject shot = value.toObject();
        const QString name = shot.value(QStringLiteral("name")).toString();
        // The match is case-sensitive: "--only Chat" does not pick a shot named "chat-empty".
        if (cli.isSet(onlyOption) && !name.contains(cli.value(onlyOption)))
            continue;
        const QUrl source = QUrl::fromLocalFile(screensDir.filePath(shot.value(QStringLiteral("qml")).toString()));
        const QJsonArray sizes = shot.value(QStringLiteral("sizes")).toArray({ QJsonArray { 1280, 800 } });
        // Sizes, themes and languages multiply: a shot that names two sizes and leaves these two
        // keys out gives 2 x 2 x 2 = 8 images.
        const QJsonArray themes = shot.value(QStringLiteral("themes")).toArray({ QStringLiteral("dark"), QStringLiteral("light") });
        const QJsonArray langs = shot.value(QStringLiteral("languages")).toArray({ QStringLiteral("en"), QStringLiteral("zh") });
        const int settleMs = shot.value(QStringLiteral("settleMs")).toInt(700);
        const bool signedIn = shot.value(QStringLiteral("signedIn")).toBool(false);
        const QString stage = shot.value(QStringLiteral("authStage")).toString();
        // Set for every shot, so a shot without the key goes back to the rows instead of
        // inheriting the previous shot's stage.
        stageSessions(shot.value(QStringLiteral("sessions")).toString());
        const QString chatStage = shot.value(QStringLiteral("chatStage")).toString();
        if (!cli.isSet(listOption) && !ensureSignedIn(auth, signedIn)) {
            std::fprintf(stderr, "[screens] could not sign %s for %s\n", signedIn ? "in" : "out", qPrintable(name));
            return 1;
        }
        for (const QJsonValue& size : sizes) {
            for (const QJsonValue& theme : themes) {
                for (const QJsonValue& lang : langs) {
                    const int w = size.toArray().at(0).toInt();
                    const int h = size.toArray().at(1).toInt();
                    // For example "chat-1280x800-dark-en.png" for a shot named "chat".
                    const QString file = QStringLiteral("%1-%2x%3-%4-%5.png")
                                             .arg(name).arg(w).arg(h).arg(theme.toString(), lang.toString());
                    if (cli.isSet(listOption)) {
                        std::printf("%s\n", qPrintable(file));
                        continue;
                    }
                    // Unloads the view and gives the event loop 50 ms to clear it away, so that
                    // the next one is built afresh with the new size, colours and language.
                    window->setProperty("shotSource", QUrl());
                    wait(50);
                    window->resize(w, h);
                    window->setProperty("dark", theme.toString() == QLatin1String("dark"));
                    language.apply(lang.toString(), engine);
                    // After the language, because the stage's texts are made in the current one,
                    // and before the view is loaded, so that it opens on the finished state.
                    stageAuth(stage);
                    // A stage that was not reached is reported, but the image is still taken and
                    // the run goes on.
                    if (!stageChat(chatStage, kernel.processId()))
                        std::fprintf(stderr, "[screens] %s did not reach its moment\n", qPrintable(name));
                    window->setProperty("shotSource", source);
                    wait(settleMs);
                    // Taken while a live chat stage still holds the kernel, so the picture shows
                    // the staged moment however long the view took to settle.
                    const QImage image = window->grabWindow();
                    if (image.isNull() || !image.save(out.filePath(file))) {
                        std::fprintf(stderr, "[screens] could not write %s\n", qPrintable(file));
                        return 1;
                    }
                    std::printf("%s\n", qPrintable(out.filePath(file)));
                    ++written;
                    window->setProperty("shotSource", QUrl());
                    // Lets a held kernel go on before unstageAuth waits for a logout, and before
                    // the next stage needs the kernel's answers.
                    unstageChat(chatStage);
                    unstageAuth(stage);
                }
            }
        }
    }
    // The view goes before the services are disposed of, since it is built on their controllers.
    window->setProperty("shotSource", QUrl());
    ServiceRegistry::instance().disposeAll();
    // A --list run writes nothing by design, so it is exempt; otherwise zero images most likely
    // means a misspelt --only.
    if (!cli.isSet(listOption) && written == 0) {
        std::fprintf(stderr, "[screens] no shot matched\n");
        return 1;
    }
    return 0;
}
