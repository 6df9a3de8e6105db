/*
 * Scans the raw arguments for a help or version request and builds the text to print. It needs
 * only the argument list and the app's identity.
 */
#include "desktop/application/startup_options.h"

#include "desktop/domain/app_identity.h"

QString appUsageText()
{
    return QStringLiteral(
        "Usage: orvane [--server URL] [--ca-cert FILE]\n"
        "\n"
        "Orvane desktop: conversations with your organisation's agent.\n"
        "Starting it while it already runs brings the running window to the front.\n"
        "\n"
        "Options:\n"
        "  --server URL     Development: talk to the kernel at URL for this run\n"
        "                   (refused while Orvane already runs).\n"
        "  --ca-cert FILE   Development: also trust the certificate authority in FILE (PEM).\n"
        "  -h, --help       Show this text.\n"
        "  -v, --version    Show the version.\n");
}

// Unknown arguments are passed over here without an error. For example, `--server --help` yields
// nothing, because --help stands in the place of the URL, while `--server URL --help` yields the
// usage text.
std::optional<EarlyAnswer> earlyAnswer(const QStringList& arguments)
{
    bool help = false;
    bool version = false;
    // arguments[0] is the program; a value after --server or --ca-cert is not an option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // By convention, what follows a bare -- is not an option.
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--server") || arg == QLatin1String("--ca-cert")) {
            ++i;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help") || arg == QLatin1String("-?"))
            help = true;
        else if (arg == QLatin1String("-v") || arg == QLatin1String("--version"))
            version = true;
    }
    // Both flags are collected first, so help wins over version in either order: `-v -h` prints
    // the usage text.
    if (help)
        return EarlyAnswer { appUsageText(), 0 };
    if (version)
        return EarlyAnswer { appIdentity::displayName() + QLatin1Char(' ') + appIdentity::version() + QLatin1Char('\n'), 0 };
    return std::nullopt;
}
