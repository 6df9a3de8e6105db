#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

// Everything the kernel can be told at start. Each flag may also come from the
// environment variable ORVANE_KERNEL_<FLAG> (upper case, '-' as '_'); a flag wins.
struct KernelOptions {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = 8787;
    QString dataDir;
    QString tlsCert;
    QString tlsKey;

    int accessTtlSeconds = 900;
    qint64 refreshTtlSeconds = 30LL * 24 * 3600;
    qint64 deletionGraceSeconds = 30LL * 24 * 3600;
    int throttleWindowSeconds = 60;
    qint64 dayTokenLimit = 2'000'000;
    qint64 monthTokenLimit = 20'000'000;

    // Demo agent pace: milliseconds between two streamed pieces.
    int paceMs = 25;

    // WeChat linking simulation.
    int wechatStepMs = 1500;
    int wechatAutoScanMs = 4000; // < 0: a code is scanned only through its link
    int wechatQrTtlMs = 120'000;

    // Fault injection, for tests. 0 means off.
    int faultDropAfter = 0;
    int faultStallAfter = 0;
    int faultMalformedEvery = 0;
    int faultUnknownEvery = 0;
    int faultRejectAuth = 0;
    int faultCloseOnAuth = 0;
    int faultUtf16Pieces = 0;
    int faultCloseCode = 0; // with faultCloseOnAuth: close with this code instead of dropping

    // An OpenAI-compatible model answers messages that start with no scenario keyword.
    // The key comes only from ORVANE_KERNEL_MODEL_API_KEY: never a flag, never logged or stored.
    QString modelUrl;            // base URL, e.g. http://127.0.0.1:8080/v1; empty: the demo agent answers
    QString modelName;
    QString modelApiKey;
    QString modelCaFile;         // extra authorities for an HTTPS model server
    int modelConnectTimeoutMs = 10'000;  // until the server's response head
    int modelIdleTimeoutMs = 60'000;     // longest silence inside a streamed answer
    int modelAnswerTimeoutMs = 300'000;  // one model call as a whole
    int modelToolRounds = 4;             // model calls after tool results, per answer

    // One line per HTTP request on standard error (method, path, status), for tests that count calls.
    int logRequests = 0;

    bool tls() const { return !tlsCert.isEmpty(); }
    bool modelConfigured() const { return !modelUrl.isEmpty(); }
};

struct ParsedOptions {
    std::optional<KernelOptions> options;
    QString error;   // set when the command line is unusable
    bool helpShown = false;
};

// Parses the arguments (including argv[0]) and the process environment.
ParsedOptions parseKernelOptions(const QStringList& arguments);

// The text printed by --help.
QString kernelHelpText();
