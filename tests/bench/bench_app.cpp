// The figures measured inside the real app against the reference kernel on
// loopback: starts the kernel, signs a user up, seeds what the run needs and starts
// orvane_app_bench_probe under the current display (run it under xvfb-run and
// scripts/with-keyring). Prints figures; never fails on one.
//   bench_app open [MESSAGES=1000]   memory at the shell and with a long conversation
//                                    scrolled through; time to open it
//   bench_app stream [KB=20]         per delta and per frame on the UI thread, KB and 2 x KB
//   bench_app soak [ANSWERS=200]     memory while answers pile up in one conversation
//   bench_app text [KB=20]           prints the streamed answer (for the web comparison)
// ORVANE_BENCH_BARE_PRIVATE_KB (from bench_startup) turns memory into "above a bare window".
#include "agent/scenario_texts.h"
#include "bench_figures.h"
#include "store/conversation_store.h"
#include "store/data_dir.h"
#include "store/database.h"
#include "store/identity_store.h"
#include "support/kernel_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {

const QString kEmail = QStringLiteral("bench@example.com");
const QString kPassword = QStringLiteral("bench-pass-1234");

bool signUp(const QUrl& kernel)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(kernel.toString() + "/v1/auth/signup"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = net.post(request, QJsonDocument(QJsonObject { { "email", kEmail }, { "password", kPassword } }).toJson());
    QSignalSpy done(reply, &QNetworkReply::finished);
    const bool ok = done.wait(15000) && reply->error() == QNetworkReply::NoError;
    if (!ok)
        std::fprintf(stderr, "sign-up failed: %s\n", qPrintable(reply->errorString()));
    reply->deleteLater();
    return ok;
}

// One conversation of `messages` entries, questions and answers in turn, written
// straight into the kernel's store: streaming a thousand answers would take minutes.
bool seedConversation(const QString& dataDir, int messages)
{
    try {
        Database db;
        db.open(DataDir(dataDir).databasePath());
        IdentityStore identities(db);
        const auto who = identities.byEmail(kEmail);
        if (!who)
            return false;
        ConversationStore conversations(db);
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(messages) * 60'000;
        conversations.create(id, who->id, who->tenantId, {}, start);
        const QString showcase = scenario_texts::markdownShowcase();
        for (int i = 0; i < messages; ++i) {
            const qint64 at = start + qint64(i) * 60'000;
            if (i % 2 == 0) {
                conversations.append(id, QStringLiteral("user"),
                    Json { { "role", "user" }, { "content", toStd(QStringLiteral("Question %1: how does the retry work?").arg(i / 2)) } }, at);
                continue;
            }
            // Mostly short answers with a formula and code, now and then the full showcase.
            const QString answer = i % 20 == 1 ? showcase
                : QStringLiteral("Answer %1. The delay doubles each time, $d_n = d_0 \\cdot 2^n$, up to a cap:\n\n"
                                 "```cpp\nauto delay = std::min(cap, base << attempt);\n```\n\n"
                                 "- the **first** retry waits %1 ms\n- later ones wait longer\n").arg(i);
            conversations.append(id, QStringLiteral("assistant"), Json { { "role", "assistant" }, { "content", toStd(answer) } }, at);
        }
        conversations.setTitle(id, QStringLiteral("Long conversation"));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seeding failed: %s\n", e.what());
        return false;
    }
}

// Runs the probe to its end; its "@value NAME NUMBER" lines come back as a map.
QMap<QString, double> runProbe(const QUrl& kernel, const QMap<QString, QString>& probeEnv)
{
    QTemporaryDir home;
    QProcess probe;
    QProcessEnvironment env = bench::probeEnvironment(home);
    env.insert("ORVANE_PROBE_EMAIL", kEmail);
    env.insert("ORVANE_PROBE_PASSWORD", kPassword);
    for (auto it = probeEnv.begin(); it != probeEnv.end(); ++it)
        env.insert(it.key(), it.value());
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    QMap<QString, double> values;
    const bool started = bench::runProbe(probe,
        { QCoreApplication::applicationDirPath() + "/orvane_app_bench_probe", "--server", kernel.toString() },
        [&values](const QByteArray& line) {
            if (line.startsWith("[probe] @value ")) {
                const QList<QByteArray> parts = line.mid(15).split(' ');
                values.insert(QString::fromUtf8(parts.value(0)), parts.value(1).toDouble());
                std::printf("  %s\n", line.mid(8).constData()); // kept when a later step fails
            } else if (line.startsWith("[probe] ") || qEnvironmentVariableIsSet("ORVANE_BENCH_VERBOSE")) {
                std::printf("  %s\n", line.constData());
            }
        });
    if (!started)
        return values;
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        values.insert(QStringLiteral("failed"), 1);
    return values;
}

qint64 bareKb() { return qEnvironmentVariable("ORVANE_BENCH_BARE_PRIVATE_KB").toLongLong(); }

// "X MB private, Y MB above the bare window" against a budget above the bare window.
void memoryFigure(const QString& name, double privateKb, double pssKb, double budgetMb)
{
    const qint64 bare = bareKb();
    if (bare <= 0) {
        bench::figure(name, bench::mb(privateKb) + " private, PSS " + bench::mb(pssKb));
        return;
    }
    const double above = privateKb - double(bare);
    bench::figure(name + " - bare window",
        QStringLiteral("%1 - %2 = %3 (PSS %4)").arg(bench::mb(privateKb), bench::mb(double(bare)), bench::mb(above), bench::mb(pssKb)),
        QStringLiteral("<= %1 MB").arg(budgetMb), above <= budgetMb * 1024);
}

int openConversation(KernelProcess& kernel, int messages)
{
    // The store is written while the kernel is down, so that nothing else holds it.
    kernel.stop();
    if (!seedConversation(kernel.dataDir(), messages) || !kernel.restart()) {
        std::fprintf(stderr, "could not seed the conversation: %s\n", qPrintable(kernel.error()));
        return 1;
    }
    const auto v = runProbe(kernel.url(), { { "ORVANE_PROBE_MODE", "open" }, { "ORVANE_PROBE_EXPECT", QString::number(messages) } });
    if (v.contains("failed") || !v.contains("long_conversation_private_kb"))
        return 1;
    memoryFigure("2 signed-in shell private memory", v["shell_private_kb"], v["shell_pss_kb"], 30);
    const int loaded = int(v["loaded_messages"]);
    memoryFigure(QStringLiteral("2 %1 messages scrolled through").arg(loaded), v["long_conversation_private_kb"],
        v["long_conversation_pss_kb"], 80);
    if (v.contains("long_conversation_rest_private_kb")) {
        const QString after = v.contains("tex_unloaded_after_ms")
            ? QStringLiteral(", formulas' engine let go %1 s later").arg(v["tex_unloaded_after_ms"] / 1000, 0, 'f', 0)
            : QString();
        memoryFigure(QStringLiteral("2 %1 messages, at rest%2").arg(loaded).arg(after), v["long_conversation_rest_private_kb"],
            v["long_conversation_rest_pss_kb"], 80);
    }
    bench::figure("5 open a conversation: tap to its first drawn page",
        QStringLiteral("%1 ms (%2 messages)").arg(v["open_ms"], 0, 'f', 0).arg(int(v["open_messages"])));
    return 0;
}

int streamAnswers(KernelProcess& kernel, int kilobytes)
{
    auto runOne = [&](int kb) {
        return runProbe(kernel.url(), { { "ORVANE_PROBE_MODE", "stream" }, { "ORVANE_PROBE_MESSAGE", QStringLiteral("#long %1 mixed").arg(kb) } });
    };
    const auto v = runOne(kilobytes);
    if (v.contains("failed") || !v.contains("ui_cpu_ms"))
        return 1;
    // The thread's CPU clock holds even when other work takes the cores; per-delta
    // times by the wall clock would measure the machine's load.
    // A delta's cost is the thread's CPU time from it to the next delta, with its share
    // of layout and frames.
    bench::figure(QStringLiteral("3 %1 KB in %2 deltas: UI thread CPU per delta, median / p99 / worst").arg(kilobytes).arg(int(v["deltas"])),
        QStringLiteral("%1 / %2 / %3 ms").arg(v["delta_median_cpu_ms"], 0, 'f', 2).arg(v["delta_p99_cpu_ms"], 0, 'f', 2)
            .arg(v["delta_worst_cpu_ms"], 0, 'f', 1),
        QStringLiteral("p99 <= 4 ms"), v["delta_p99_cpu_ms"] <= 4.0);
    bench::figure(QStringLiteral("3 UI thread CPU per delta (mean)"), QStringLiteral("%1 ms").arg(v["delta_mean_cpu_ms"], 0, 'f', 2));
    bench::figure(QStringLiteral("3 frames: UI thread held by the sync, over 16.7 ms / over 33 ms / worst"),
        QStringLiteral("%1 of %2 / %3 / %4 ms").arg(int(v["sync_over_16_7"])).arg(int(v["frames"])).arg(int(v["sync_over_33"]))
            .arg(v["sync_worst_ms"], 0, 'f', 1),
        QStringLiteral("none over 33 ms"), v["sync_over_33"] == 0);
    bench::figure(QStringLiteral("3 UI thread CPU for the answer"),
        QStringLiteral("%1 ms over %2 s of streaming").arg(v["ui_cpu_ms"], 0, 'f', 0).arg(v["wall_ms"] / 1000, 0, 'f', 1));
    std::printf("@value app_stream_private_kb %.0f\n@value app_stream_ui_cpu_ms %.0f\n", v["streamed_private_kb"], v["ui_cpu_ms"]);
    std::fflush(stdout);

    const auto twice = runOne(kilobytes * 2);
    if (twice.contains("failed") || !twice.contains("ui_cpu_ms"))
        return 1;
    const double ratio = twice["ui_cpu_ms"] / v["ui_cpu_ms"];
    bench::figure(QStringLiteral("3 UI thread CPU, %1 KB / %2 KB").arg(kilobytes * 2).arg(kilobytes),
        QStringLiteral("%1 ms / %2 ms = %3").arg(twice["ui_cpu_ms"], 0, 'f', 0).arg(v["ui_cpu_ms"], 0, 'f', 0).arg(ratio, 0, 'f', 2),
        QStringLiteral("<= 2.2"), ratio <= 2.2);
    return 0;
}

int soakAnswers(KernelProcess& kernel, int answers)
{
    const auto v = runProbe(kernel.url(), { { "ORVANE_PROBE_MODE", "soak" }, { "ORVANE_PROBE_ANSWERS", QString::number(answers) } });
    const QString last = QStringLiteral("soak_%1").arg(answers);
    if (v.contains("failed") || !v.contains(last + "_private_kb"))
        return 1;
    QStringList at;
    for (int n : { 20, 100, answers })
        if (v.contains(QStringLiteral("soak_%1_private_kb").arg(n)))
            at << QStringLiteral("%1: %2").arg(n).arg(bench::mb(v[QStringLiteral("soak_%1_private_kb").arg(n)]));
    bench::figure(QStringLiteral("7 soak: private memory after N answers"), at.join(QStringLiteral(", ")));
    if (answers > 100 && v.contains("soak_100_private_kb")) {
        const double growth = v[last + "_private_kb"] - v["soak_100_private_kb"];
        const double textKb = (v[last + "_text_chars"] - v["soak_100_text_chars"]) * 2 / 1024;
        bench::figure(QStringLiteral("7 soak: growth from 100 to %1 answers beyond the text").arg(answers),
            QStringLiteral("%1 - %2 text = %3").arg(bench::mb(growth), bench::mb(textKb), bench::mb(growth - textKb)),
            QStringLiteral("<= 15 MB"), growth - textKb <= 15 * 1024);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int n = args.value(2).toInt();
    qputenv("ORVANE_BIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    if (mode == QLatin1String("text")) {
        // The streamed answer itself, for the same stream in a web page.
        std::fputs(scenario_texts::mixedLongAnswer(n > 0 ? n : 20).toUtf8().constData(), stdout);
        return 0;
    }

    KernelProcess kernel;
    const QString pace = mode == QLatin1String("stream") ? QStringLiteral("10") : QStringLiteral("0");
    if (!kernel.start({ "--pace-ms", pace })) {
        std::fprintf(stderr, "the kernel did not start: %s\n", qPrintable(kernel.error()));
        return 1;
    }
    if (!signUp(kernel.url()))
        return 1;
    int status = 2;
    if (mode == QLatin1String("open"))
        status = openConversation(kernel, n > 0 ? n : 1000);
    else if (mode == QLatin1String("stream"))
        status = streamAnswers(kernel, n > 0 ? n : 20);
    else if (mode == QLatin1String("soak"))
        status = soakAnswers(kernel, n > 0 ? n : 200);
    else
        std::fprintf(stderr, "usage: bench_app open|stream|soak [N]\n");
    kernel.stop();
    return status;
}
