// What orvane-cli spends per streamed kilobyte must not grow with the answer's
// length. callgrind counts the instructions run by the chat engine's event signal
// (the engine applying a delta and the command line printing it) for a short and a
// long answer of the reference kernel; instruction counts, unlike times, are stable
// on a busy machine.
#include "support/callgrind_count.h"
#include "cli_e2e_support.h"

#include <QStandardPaths>
#include <QTemporaryDir>

class TestCliStreamCost : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    KernelHttp _http;
    TestAccount _account;
    QString _valgrind;
    QTemporaryDir _dir;

    qint64 _instructions(int kilobytes)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_EMAIL"), _account.email);
        env.insert(QStringLiteral("ORVANE_PASSWORD"), _account.password);
        QByteArray printed;
        const qint64 count = callgrindInstructions(_valgrind,
            _dir.filePath(QStringLiteral("callgrind.%1").arg(kilobytes)), QStringLiteral("*ChatTransport::serverEvent*"),
            cliPath(),
            { QStringLiteral("--server"), _kernel.url().toString(), QStringLiteral("chat"), QStringLiteral("--timeout"),
                QStringLiteral("1200"), QStringLiteral("#long %1").arg(kilobytes) },
            1500000, env, &printed);
        // The whole answer must have arrived, or the count says nothing.
        return printed.size() < kilobytes * 1000 ? -1 : count;
    }

private slots:
    void initTestCase()
    {
        _valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
        QVERIFY2(!_valgrind.isEmpty(), "valgrind is not installed (scripts/setup installs it)");
        QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
        QVERIFY(_dir.isValid());
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        _account = signUp(_http, uniqueEmail(QStringLiteral("cost")));
        QVERIFY(!_account.id.isEmpty());
    }

    void costPerKilobyteIsFlat()
    {
        const qint64 small = _instructions(10);
        const qint64 large = _instructions(100);
        QVERIFY(small > 0);
        QVERIFY(large > 0);
        const double perKbSmall = double(small) / 10;
        const double perKbLarge = double(large) / 100;
        qInfo("instructions per streamed KB: %.0f for a 10 KB answer, %.0f for a 100 KB answer (ratio %.2f)", perKbSmall,
            perKbLarge, perKbLarge / perKbSmall);
        QVERIFY2(perKbLarge < 2 * perKbSmall, "a kilobyte of a long answer costs twice what it costs in a short one, or more");
    }

    void cleanupTestCase() { QVERIFY(_kernel.stop()); }
};

QTEST_GUILESS_MAIN(TestCliStreamCost)
#include "tst_cli_stream_cost.moc"
