// orvane-cli: the chat and the conversation list from a terminal, over the same
// services as the desktop app. No display, no keyring.

#include "cli/cli_options.h"
#include "cli/cli_render.h"
#include "cli/cli_runner.h"
#include "cli/headless_services.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/tls_trust.h"
#include "core/prefs/preferences_store.h"
#include "markdown/tex/tex_script_engine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

int usageError(const QString& reason)
{
    std::fprintf(stderr, "orvane-cli: %s\nRun 'orvane-cli --help' for usage.\n", reason.toUtf8().constData());
    return CliExit::usage;
}

QCoro::Task<void> runAndQuit(CliRunner* runner, QString email, QString password)
{
    int code = CliExit::failure;
    try {
        code = co_await runner->run(std::move(email), std::move(password));
    } catch (...) {
        std::fprintf(stderr, "orvane-cli: unexpected failure\n");
    }
    QCoreApplication::exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-cli"));

    const CliParseResult parsed = parseCliArguments(app.arguments().mid(1));
    if (std::holds_alternative<CliHelpRequested>(parsed)) {
        std::fputs(cliUsageText().toUtf8().constData(), stdout);
        return CliExit::ok;
    }
    if (const auto* error = std::get_if<CliUsageError>(&parsed))
        return usageError(error->reason);
    const CliOptions options = std::get<CliOptions>(parsed);
    if (options.command == QLatin1String("export") && options.format == QLatin1String("html"))
        TexScriptEngine::raiseScriptCallDepth();
    if (options.command == QLatin1String("render"))
        return runRenderCommand(options);

    // Credentials come only from the environment, so that they stay out of the process list.
    const QString email = qEnvironmentVariable("ORVANE_EMAIL");
    QString password = qEnvironmentVariable("ORVANE_PASSWORD");
    if (email.trimmed().isEmpty() || password.isEmpty())
        return usageError(QStringLiteral("set ORVANE_EMAIL and ORVANE_PASSWORD to sign in"));

    if (options.caCertFile) {
        const QString error = addTrustedCaFile(*options.caCertFile);
        if (!error.isEmpty())
            return usageError(error);
    }

    // This run's preferences live in a private folder that goes away with it: the
    // client leaves nothing behind and never touches the desktop app's settings.
    QTemporaryDir prefsDir;
    if (!prefsDir.isValid()) {
        std::fprintf(stderr, "orvane-cli: cannot create a temporary folder\n");
        return CliExit::failure;
    }
    auto prefs = std::make_shared<PreferencesStore>(prefsDir.filePath(QStringLiteral("orvane.ini")));

    KernelApiConfig config = KernelApiConfig::fromBuild();
    if (options.server)
        config = config.copyWith(KernelApiConfig::normalizeServerUrl(*options.server));

    const HeadlessServices services = registerHeadlessServices(config, prefs);
    CliRunner runner(services, options);
    QTimer::singleShot(0, &app, [&runner, email, &password] {
        runAndQuit(&runner, email, password);
        password.fill(QLatin1Char(' '));
    });
    return app.exec();
}
