// Frame times of the chat page while the reference kernel streams a long answer into
// it, measured in the real app under the current display. Prints figures; never
// fails on a time. The kernel sends pieces of about five characters, one per pace:
// 10 ms is a fast model, 1 ms a stress far beyond any model.
//   scripts/with-keyring bench_chat_frames [KILOBYTES=32] [PACE_MS=10]
// (under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" scripts/with-keyring ...)
#include "bench_figures.h"
#include "support/kernel_process.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int kilobytes = args.size() > 1 ? args[1].toInt() : 32;
    const int paceMs = args.size() > 2 ? args[2].toInt() : 10;
    if (kilobytes < 1 || kilobytes > 8192 || paceMs < 0) {
        std::fprintf(stderr, "usage: bench_chat_frames [KILOBYTES 1..8192] [PACE_MS]\n");
        return 2;
    }
    qputenv("ORVANE_BIN_DIR", QCoreApplication::applicationDirPath().toUtf8());

    KernelProcess kernel;
    if (!kernel.start({ "--pace-ms", QString::number(paceMs) })) {
        std::fprintf(stderr, "the kernel did not start: %s\n", qPrintable(kernel.error()));
        return 1;
    }
    const QString email = QStringLiteral("bench@example.com"), password = QStringLiteral("bench-pass-1234");
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(kernel.url().toString() + "/v1/auth/signup"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = net.post(request, QJsonDocument(QJsonObject { { "email", email }, { "password", password } }).toJson());
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!done.wait(10000) || reply->error() != QNetworkReply::NoError) {
        std::fprintf(stderr, "sign-up failed: %s\n", qPrintable(reply->errorString()));
        return 1;
    }

    QTemporaryDir home;
    QProcess probe;
    QProcessEnvironment env = bench::probeEnvironment(home);
    env.insert("ORVANE_PROBE_EMAIL", email);
    env.insert("ORVANE_PROBE_PASSWORD", password);
    env.insert("ORVANE_PROBE_MESSAGE", QStringLiteral("#long %1").arg(kilobytes));
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    std::printf("chat page frames while %d KB stream in (kernel pace %d ms)\n", kilobytes, paceMs);
    std::fflush(stdout);
    // ORVANE_BENCH_WRAP="perf record -g -o /tmp/frames.data" runs the app under a profiler.
    const bool started = bench::runProbe(probe,
        { QCoreApplication::applicationDirPath() + "/orvane_frame_probe", "--server", kernel.url().toString() },
        [](const QByteArray& line) {
            if (line.startsWith("[probe] "))
                std::printf("  %s\n", line.mid(8).constData());
            else if (qEnvironmentVariableIsSet("ORVANE_BENCH_VERBOSE"))
                std::printf("  (app) %s\n", line.constData());
        });
    if (!started)
        return 1;
    kernel.stop();
    return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : 1;
}
