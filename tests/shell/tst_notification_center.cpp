/*
 * Exercises the notification list as an item model: show adds a row and returns an id, dismiss
 * removes the row with that id, and rows also leave when their time is up or when their edge is
 * full. A model tester watches the changes in each test. Durations of 60000 ms keep a row from
 * expiring while a test runs.
 */
#include "core/views/notification_center.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

class TestNotificationCenter : public QObject {
    Q_OBJECT

    static QString textAt(const NotificationCenter& c, int row)
    {
        return c.data(c.index(row), NotificationCenter::TextRole).toString();
    }

private slots:
    void showsNormalizesAndDismisses()
    {
        NotificationCenter center;
        QAbstractItemModelTester tester(&center, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int a = center.show("Saved", "success", "", "bottom", 60000);
        const int b = center.show("Careful", "shouting", "Title", "middle", 60000);
        QCOMPARE(center.count(), 2);
        // An unknown kind falls back to info and an unknown position to bottom, so a caller's typo
        // still shows a message.
        QCOMPARE(center.data(center.index(1), NotificationCenter::KindRole).toString(), QStringLiteral("info"));
        QCOMPARE(center.data(center.index(1), NotificationCenter::PositionRole).toString(), QStringLiteral("bottom"));
        QCOMPARE(center.data(center.index(1), NotificationCenter::TitleRole).toString(), QStringLiteral("Title"));
        QVERIFY(a != b);
        center.dismiss(a);
        QCOMPARE(center.count(), 1);
        QCOMPARE(textAt(center, 0), QStringLiteral("Careful"));
        // Dismissing an id twice must not take away the row that has moved up into its place.
        center.dismiss(a); // already gone
        QCOMPARE(center.count(), 1);
        center.clear();
        QCOMPARE(center.count(), 0);
    }

    void expiresAfterItsDuration()
    {
        NotificationCenter center;
        QAbstractItemModelTester tester(&center, QAbstractItemModelTester::FailureReportingMode::QtTest);
        center.show("Brief", "info", "", "top", 50);
        center.show("Longer", "info", "", "top", 60000);
        QCOMPARE(center.count(), 2);
        // Runs the event loop while it waits, which the expiry needs, and gives up after two
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(center.count(), 1, 2000);
        QCOMPARE(textAt(center, 0), QStringLiteral("Longer"));
    }

    void eachEdgeKeepsOnlyTheNewestFew()
    {
        NotificationCenter center;
        QAbstractItemModelTester tester(&center, QAbstractItemModelTester::FailureReportingMode::QtTest);
        center.show("top", "info", "", "top", 60000);
        for (int i = 1; i <= NotificationCenter::kMaxVisible + 1; ++i)
            center.show(QString::number(i), "info", "", "bottom", 60000);
        // The limit counts per edge. With a limit of 3, messages 1 to 4 go to the bottom, 1 is
        // dropped, and top, 2, 3 and 4 remain. The top message is the oldest but does not count
        // against the bottom ones.
        QCOMPARE(center.count(), NotificationCenter::kMaxVisible + 1);
        QCOMPARE(textAt(center, 0), QStringLiteral("top"));
        QCOMPARE(textAt(center, 1), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notification_center.moc"
