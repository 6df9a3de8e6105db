/*
 * Checks how log calls become text and where that text goes. The sink receives a numeric severity
 * and the plain line, while the error stream receives a prefixed copy for warnings and errors and
 * nothing for info. Tests that need the output route both callbacks into one Captured, log, and
 * then compare what arrived.
 */
#include "core/logging/orvane_logger.h"

#include <QtTest>

class TestOrvaneLogger : public QObject {
    Q_OBJECT

    struct Captured {
        QList<QPair<int, QString>> channel;
        QStringList stderrLines;
    };

    // Both callbacks keep a reference to c, so nothing may be logged through the logger once c is
    // gone.
    static void capture(OrvaneLogger& logger, Captured& c)
    {
        logger.setSink([&c](int severity, const QString& source, const QString& line) {
            // A mismatch returns from the lambda alone: the line is not appended, and the size
            // check in lineForms then fails as well.
            QCOMPARE(source, QStringLiteral("orvane"));
            c.channel.append({ severity, line });
        });
        logger.setErrorStream([&c](const QString& text) { c.stderrLines << text; });
    }

private slots:
    void lineForms_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("channelLine");
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("stderrLine");
        // An empty last column means that no line at all may reach the error stream, not that an
        // empty one is expected.
        QTest::newRow("info with fields") << 0 << "auth.refresh_ok identity=i1 ok=true delay=3540" << 800 << "";
        QTest::newRow("warn") << 1 << "auth.refresh_ok identity=i1 ok=true delay=3540" << 900 << "[WARN] auth.refresh_ok identity=i1 ok=true delay=3540";
        QTest::newRow("error") << 2 << "auth.refresh_ok identity=i1 ok=true delay=3540" << 1000 << "[ERROR] auth.refresh_ok identity=i1 ok=true delay=3540";
    }
    void lineForms()
    {
        QFETCH(int, level);
        QFETCH(QString, channelLine);
        QFETCH(int, severity);
        QFETCH(QString, stderrLine);
        OrvaneLogger logger;
        Captured c;
        capture(logger, c);
        const LogFields fields { { "identity", "i1" }, { "ok", true }, { "delay", 3540 } };
        if (level == 0)
            logger.info("auth.refresh_ok", fields);
        else if (level == 1)
            logger.warn("auth.refresh_ok", fields);
        else
            logger.error("auth.refresh_ok", fields);
        QCOMPARE(c.channel.size(), 1);
        QCOMPARE(c.channel[0].first, severity);
        QCOMPARE(c.channel[0].second, channelLine);
        QCOMPARE(c.stderrLines, stderrLine.isEmpty() ? QStringList {} : QStringList { stderrLine });
    }

    void emptyFieldsGiveBareName()
    {
        OrvaneLogger logger;
        Captured c;
        capture(logger, c);
        logger.info("auth.logout", {});
        logger.info("auth.logout");
        // value() yields a default pair when a line is missing, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(c.channel.value(0).second, QStringLiteral("auth.logout"));
        QCOMPARE(c.channel.value(1).second, QStringLiteral("auth.logout"));
    }

    void fieldOrderIsTheCallersAndNullsPrint()
    {
        // The keys are deliberately unsorted, so a sorted container would put a before z and fail.
        // An invalid QVariant prints as null, and a value with a blank gets no quotes.
        QCOMPARE(OrvaneLogger::renderLine("e", { { "z", 1 }, { "a", QVariant() }, { "m", "x y" } }), QStringLiteral("e z=1 a=null m=x y"));
    }

    void rootStartsAtInfo() { QCOMPARE(OrvaneLogger::root().minimum(), LogLevel::info); }
};

QTEST_GUILESS_MAIN(TestOrvaneLogger)
#include "tst_orvane_logger.moc"
