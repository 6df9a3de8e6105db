// The cost of a streamed delta must not depend on how long the answer already is.
// Instruction counts under callgrind are stable on a busy machine, unlike times:
// the same 1,000 deltas appended 10 KB and 1 MB into an answer are counted.

#include "support/callgrind_count.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestStreamCost : public QObject {
    Q_OBJECT

    QString _valgrind;
    QString _probe;
    QTemporaryDir _dir;

    // Instructions spent in the probe's 1,000 deltas after an answer of `kilobytes`.
    qint64 _instructions(int kilobytes)
    {
        return callgrindInstructions(_valgrind, _dir.filePath(QStringLiteral("callgrind.%1").arg(kilobytes)),
            QStringLiteral("*appendDeltas*"), _probe, { QString::number(kilobytes) }, 600000);
    }

private slots:
    void initTestCase()
    {
        _valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
        QVERIFY2(!_valgrind.isEmpty(), "valgrind is not installed (scripts/setup installs it)");
        _probe = qEnvironmentVariable("ORVANE_BIN_DIR") + QStringLiteral("/tests/stream_cost_probe");
        QVERIFY2(QFileInfo(_probe).isExecutable(), qPrintable(_probe));
        QVERIFY(_dir.isValid());
    }

    void deltaCostIsFlatFrom10KbTo1Mb()
    {
        const qint64 near = _instructions(10);
        const qint64 far = _instructions(1024);
        qInfo("1,000 deltas: %lld instructions at 10 KB, %lld at 1 MB (ratio %.2f)", near, far, double(far) / double(near));
        QVERIFY(near > 0);
        QVERIFY(far > 0);
        QVERIFY2(far < 2 * near, "appending at 1 MB costs twice what it costs at 10 KB or more");
    }
};

QTEST_GUILESS_MAIN(TestStreamCost)
#include "tst_stream_cost.moc"
