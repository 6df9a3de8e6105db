/*
 * Reads the kernel's settings from the environment and the command line, and writes the help text.
 * One table, flags(), drives all three: each entry has a name, its help and a function that checks
 * a text and stores it in KernelOptions. parseKernelOptions applies the environment first, then
 * the arguments, and last checks the rules that involve the finished set. The first bad value ends
 * parsing with an error, and the options read so far are discarded.
 */
#include "kernel_options.h"

#include <QProcessEnvironment>
#include <QUrl>
#include <functional>

namespace {

struct Flag {
    const char* name;
    const char* valueName; // nullptr: a switch without value
    const char* help;
    // Stores the value and returns true, or returns false to refuse it. The parser then reports
    // the name of the flag or variable, without the value.
    std::function<bool(KernelOptions&, const QString&)> apply;
};

// Both bounds are included and blanks around the number are ignored. A text that is empty, not a
// number or too big for 64 bits is refused, and `out` is then left untouched.
bool readInt(const QString& text, qint64 min, qint64 max, qint64& out)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

// Makes the apply function for a numeric field; T is deduced from the member pointer, so fields of
// different integer types can share it. The bounds must fit T, since the cast would otherwise cut
// the number without notice. For access-ttl the range ends at 7 * 24 * 3600 = 604800: that value
// is accepted and 604801 refused.
template <class T>
std::function<bool(KernelOptions&, const QString&)> intField(T KernelOptions::*field, qint64 min, qint64 max)
{
    return [field, min, max](KernelOptions& o, const QString& v) {
        qint64 n = 0;
        if (!readInt(v, min, max, n))
            return false;
        o.*field = static_cast<T>(n);
        return true;
    };
}

bool applyListen(KernelOptions& o, const QString& v)
{
    // The last colon separates the port, because an IPv6 address has colons of its own:
    // "[::1]:8787" splits into "[::1]" and "8787", and the brackets are then removed. A position
    // of 0 or -1 means that the host or the colon is missing.
    const int colon = v.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = v.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    // Only address literals are parsed and no name is looked up, so "localhost" needs its own
    // case. It stands for the IPv4 loopback address.
    if (host == QLatin1String("localhost"))
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return false;
    qint64 port = 0;
    if (!readInt(v.mid(colon + 1), 0, 65535, port))
        return false;
    // Host and port are stored only once both have been accepted, so a refused value changes
    // neither.
    o.host = address;
    o.port = static_cast<quint16>(port);
    return true;
}

bool applyModelUrl(KernelOptions& o, const QString& v)
{
    const QUrl url(v.trimmed(), QUrl::StrictMode);
    // Only http and https with a host are accepted. A user name or password inside the URL is
    // refused; the key has its own environment variable.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || !url.userInfo().isEmpty())
        return false;
    QString text = url.toString(QUrl::StripTrailingSlash);
    o.modelUrl = text;
    return true;
}

// A new entry here is enough to give an option its flag, its environment variable and its help
// text; the order is that of the help output. The list is static, so the parser can keep a pointer
// to an entry. Some entries store the value before they test it for being empty, which works
// because a refusal throws the whole set away.
const QList<Flag>& flags()
{
    static const QList<Flag> all = {
        { "listen", "HOST:PORT", "Address to serve HTTP and the WebSocket on (default 127.0.0.1:8787; port 0 picks a free one).",
            applyListen },
        { "data", "DIR", "Folder for the database and the token-signing secret (required; created when missing).",
            [](KernelOptions& o, const QString& v) { o.dataDir = v; return !v.isEmpty(); } },
        { "tls-cert", "PEM", "Certificate chain: serve HTTPS and WSS on the same port.",
            [](KernelOptions& o, const QString& v) { o.tlsCert = v; return !v.isEmpty(); } },
        { "tls-key", "PEM", "Private key of the certificate.",
            [](KernelOptions& o, const QString& v) { o.tlsKey = v; return !v.isEmpty(); } },
        { "access-ttl", "SECONDS", "Lifetime of an access token (default 900).",
            intField(&KernelOptions::accessTtlSeconds, 1, 7 * 24 * 3600) },
        { "deletion-grace", "SECONDS", "How long a deleted account can still be restored (default 30 days).",
            intField(&KernelOptions::deletionGraceSeconds, 0, 365LL * 24 * 3600) },
        { "throttle-window", "SECONDS", "Window of the failed-login throttle: five failures lock the e-mail for it (default 60).",
            intField(&KernelOptions::throttleWindowSeconds, 1, 3600) },
        { "day-token-limit", "TOKENS", "Daily token quota per identity (default 2000000).",
            intField(&KernelOptions::dayTokenLimit, 1, 1'000'000'000'000LL) },
        { "month-token-limit", "TOKENS", "Monthly token quota per identity (default 20000000).",
            intField(&KernelOptions::monthTokenLimit, 1, 1'000'000'000'000LL) },
        { "log-requests", "0|1", "Print one line per HTTP request (method, path and status, never a body) to standard error.",
            intField(&KernelOptions::logRequests, 0, 1) },
        { "pace-ms", "MS", "Demo agent: milliseconds between streamed pieces (default 25; tests use 0).",
            intField(&KernelOptions::paceMs, 0, 10'000) },
        { "wechat-step-ms", "MS", "WeChat linking: delay between status steps (default 1500; 0 = at once).",
            intField(&KernelOptions::wechatStepMs, 0, 600'000) },
        { "wechat-autoscan-ms", "MS", "WeChat linking: pretend a phone scans the code after MS (default 4000; -1 = only by opening the code's link).",
            intField(&KernelOptions::wechatAutoScanMs, -1, 3'600'000) },
        { "wechat-qr-ttl-ms", "MS", "WeChat linking: an unscanned code expires after MS (default 120000).",
            intField(&KernelOptions::wechatQrTtlMs, 1, 3'600'000) },
        { "model-url", "URL", "Base URL of an OpenAI-compatible API (e.g. http://127.0.0.1:8080/v1): it answers every message that starts with no scenario keyword. The key is read from ORVANE_KERNEL_MODEL_API_KEY only.",
            applyModelUrl },
        { "model", "NAME", "Model name sent with each request to the model server.",
            [](KernelOptions& o, const QString& v) { o.modelName = v; return true; } },
        { "model-ca-file", "PEM", "Authorities to trust, beyond the system's, for an HTTPS model server.",
            [](KernelOptions& o, const QString& v) { o.modelCaFile = v; return !v.isEmpty(); } },
        { "model-connect-timeout-ms", "MS", "Model server: longest wait for the response head (default 10000).",
            intField(&KernelOptions::modelConnectTimeoutMs, 1, 600'000) },
        { "model-idle-timeout-ms", "MS", "Model server: longest silence inside a streamed answer (default 60000).",
            intField(&KernelOptions::modelIdleTimeoutMs, 1, 3'600'000) },
        { "model-answer-timeout-ms", "MS", "Model server: time limit of one answer, counting the model's time only (default 300000).",
            intField(&KernelOptions::modelAnswerTimeoutMs, 1, 24 * 3'600'000) },
        { "model-tool-rounds", "N", "Model server: how many times one answer may call the model again with tool results (default 4).",
            intField(&KernelOptions::modelToolRounds, 0, 32) },
        { "fault-drop-after", "N", "Test fault: drop each socket after it received N events of an answer.",
            intField(&KernelOptions::faultDropAfter, 0, 1'000'000) },
        { "fault-stall-after", "N", "Test fault: every answer stops sending after N events (until cancelled).",
            intField(&KernelOptions::faultStallAfter, 0, 1'000'000) },
        { "fault-malformed-every", "N", "Test fault: before every Nth event of an answer send two malformed frames (not JSON; a delta without text).",
            intField(&KernelOptions::faultMalformedEvery, 0, 1'000'000) },
        { "fault-unknown-every", "N", "Test fault: before every Nth event of an answer send an event of an unknown type.",
            intField(&KernelOptions::faultUnknownEvery, 0, 1'000'000) },
        { "fault-reject-auth", "K", "Test fault: answer the next K socket auth frames with error invalid_token.",
            intField(&KernelOptions::faultRejectAuth, 0, 1'000'000) },
        { "fault-close-on-auth", "K", "Test fault: close the socket when the next K auth frames arrive.",
            intField(&KernelOptions::faultCloseOnAuth, 0, 1'000'000) },
        { "fault-utf16-pieces", "N", "Test fault: stream answers, reasoning and verifier texts in pieces of N UTF-16 code units, cutting characters in two (a half travels as a lone \\uXXXX escape).",
            intField(&KernelOptions::faultUtf16Pieces, 0, 1'000'000) },
        { "fault-close-code", "CODE", "Test fault: with fault-close-on-auth, end the socket with a closing frame of this code (4000-4999) and a reason instead of dropping it.",
            intField(&KernelOptions::faultCloseCode, 4000, 4999) },
    };
    return all;
}

// "model-url" becomes ORVANE_KERNEL_MODEL_URL. Renaming a flag therefore renames its variable too.
QString envName(const char* flag)
{
    return QStringLiteral("ORVANE_KERNEL_") + QString::fromLatin1(flag).toUpper().replace(QLatin1Char('-'), QLatin1Char('_'));
}

} // namespace

QString kernelHelpText()
{
    QString text = QStringLiteral(
        "Usage: orvane-kernel --listen HOST:PORT --data DIR [--tls-cert PEM --tls-key PEM] [options]\n\n"
        "The Orvane reference kernel: JSON HTTP API under /v1/, WebSocket at /ws, a scripted demo agent.\n"
        "Once ready it prints \"orvane-kernel listening on URL\". SIGTERM or SIGINT stops it.\n\n"
        "Options (each also read from the environment variable shown):\n");
    // Three lines per option: the flag with its value name, the description, and the variable that
    // envName derives, the same one the parser reads.
    for (const Flag& f : flags()) {
        QString head = QStringLiteral("  --") + QString::fromLatin1(f.name);
        if (f.valueName)
            head += QLatin1Char(' ') + QString::fromLatin1(f.valueName);
        text += head + QLatin1Char('\n');
        text += QStringLiteral("      ") + QString::fromLatin1(f.help) + QLatin1Char('\n');
        text += QStringLiteral("      env ") + envName(f.name) + QLatin1Char('\n');
    }
    // --help is handled by the parser itself and is not in the table, so it is listed by hand
    // here.
    text += QStringLiteral(
        "  --help\n      This text.\n\n"
        "Secrets: the token-signing key is generated into DIR/token_secret (mode 0600) on first start,\n"
        "or taken from ORVANE_KERNEL_TOKEN_SECRET (at least 32 bytes, hex or Base64). Nothing secret is built in.\n"
        "The model server's key is read from ORVANE_KERNEL_MODEL_API_KEY (sent as a bearer token, never written anywhere).\n");
    return text;
}

ParsedOptions parseKernelOptions(const QStringList& arguments)
{
    ParsedOptions result;
    // Filled step by step and copied into the result only at the very end. When an error is
    // reported, result.options still has its initial state.
    KernelOptions options;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // Environment first, so flags override it.
    for (const Flag& f : flags()) {
        const QString name = envName(f.name);
        // A variable that is set but empty counts as given, so an empty number or folder is an
        // error and does not fall back to the default.
        if (!env.contains(name))
            continue;
        if (!f.apply(options, env.value(name))) {
            result.error = QStringLiteral("invalid value in %1").arg(name);
            return result;
        }
    }

    // Starts at 1 because the first argument is the program's name. When a flag is repeated, the
    // last one wins, since each simply stores over the one before.
    for (int i = 1; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        // Takes effect when it is reached: a bad variable or a bad argument before it is reported
        // instead, and whatever follows it is not looked at.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.helpShown = true;
            return result;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            result.error = QStringLiteral("unexpected argument: %1").arg(arg);
            return result;
        }
        QString value;
        bool hasInlineValue = false;
        // Splits at the first "=", so the value may contain more of them: --model=a=b gives the
        // name "model" and the value "a=b".
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasInlineValue = true;
        }
        const QString name = arg.mid(2);
        const Flag* flag = nullptr;
        for (const Flag& f : flags())
            if (name == QLatin1String(f.name))
                flag = &f;
        if (!flag) {
            result.error = QStringLiteral("unknown option: --%1").arg(name);
            return result;
        }
        if (!hasInlineValue) {
            if (i + 1 >= arguments.size()) {
                result.error = QStringLiteral("--%1 needs a value").arg(name);
                return result;
            }
            // The next argument is taken whatever it looks like, which lets --wechat-autoscan-ms
            // -1 work. Advancing i keeps the loop from reading the value as a flag.
            value = arguments[++i];
        }
        if (!flag->apply(options, value)) {
            result.error = QStringLiteral("invalid value for --%1").arg(name);
            return result;
        }
    }

    // Has no entry in the table, so no flag can set it and the key stays out of the command line.
    // It is empty when the variable is not set.
    options.modelApiKey = env.value(QStringLiteral("ORVANE_KERNEL_MODEL_API_KEY"));
    // Checked only now because the folder may come from either source.
    if (options.dataDir.isEmpty()) {
        result.error = QStringLiteral("--data DIR is required");
        return result;
    }
    // True when exactly one of the two is given. Both together or neither pass, and one may come
    // from the environment and the other from a flag.
    if (options.tlsCert.isEmpty() != options.tlsKey.isEmpty()) {
        result.error = QStringLiteral("--tls-cert and --tls-key go together");
        return result;
    }
    result.options = options;
    return result;
}
