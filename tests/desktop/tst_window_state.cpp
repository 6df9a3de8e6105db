/*
 * Checks that a window's geometry and maximised flag pass from one WindowStateKeeper to another
 * through stored preferences. Each test builds a keeper over a store and a QWindow, lets it save
 * or plants a value in the store, then restores and compares the window with what was expected.
 * The ini file in a temporary directory is the only state the tests share, and it is removed
 * before each of them.
 */
#include "core/prefs/preferences_store.h"
#include "desktop/application/window_state_keeper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

// The window state written at the end of one run and applied at the start of the next.
class TestWindowState : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Each call makes a separate store on the same path, so the keeper that saves and the one that
    // restores share no store object, as in two runs.
    std::shared_ptr<PreferencesStore> prefs()
    {
        return std::make_shared<PreferencesStore>(_dir.filePath(QStringLiteral("p.ini")));
    }

private slots:
    void init() { QFile::remove(_dir.filePath(QStringLiteral("p.ini"))); }

    void nothingSavedKeepsTheWindowsOwn()
    {
        QWindow window;
        window.resize(640, 480);
        WindowStateKeeper keeper(prefs(), &window);
        keeper.restore();
        QCOMPARE(window.size(), QSize(640, 480));
        QVERIFY(!keeper.saved());
    }

    void geometryComesBack()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Offsets from the available area keep the rectangle on the screen: an origin of (0, 25)
        // gives (30, 65). A fixed position might fall outside it and be dropped on restore.
        const QRect placed(screen.x() + 30, screen.y() + 40, 500, 360);
        {
            QWindow window;
            window.setGeometry(placed);
            WindowStateKeeper keeper(prefs(), &window);
            keeper.save();
        }
        QWindow next;
        next.resize(200, 100);
        WindowStateKeeper keeper(prefs(), &next);
        keeper.restore();
        QCOMPARE(next.geometry(), placed);
        QCOMPARE(next.windowStates(), Qt::WindowNoState);
    }

    void maximisedKeepsTheNormalGeometryUnderneath()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect normal(screen.x() + 10, screen.y() + 20, 420, 300);
        QWindow window;
        window.setGeometry(normal);
        WindowStateKeeper keeper(prefs(), &window);
        // The state changes before the geometry, so the full-screen rectangle arrives when the
        // window already counts as maximised and must not replace the normal one.
        window.setWindowStates(Qt::WindowMaximized);
        window.setGeometry(screen); // what the window manager does on maximising
        keeper.save();
        const std::optional<SavedWindowState> saved = keeper.saved();
        QVERIFY(saved);
        QCOMPARE(saved->normal, normal);
        QVERIFY(saved->maximized);

        QWindow next;
        WindowStateKeeper again(prefs(), &next);
        again.restore();
        QVERIFY(next.windowStates().testFlag(Qt::WindowMaximized));
    }

    void offScreenPositionIsDropped()
    {
        auto store = prefs();
        // The stored form is x,y,width,height. Size and position are judged apart: 400x300 is
        // applied while the window stays at its own (50, 60).
        store->setString(WindowStateKeeper::kGeometryKey, QStringLiteral("-5000,-5000,400,300"));
        QWindow window;
        window.setGeometry(50, 60, 200, 100);
        WindowStateKeeper keeper(store, &window);
        keeper.restore();
        QCOMPARE(window.size(), QSize(400, 300));
        QCOMPARE(window.position(), QPoint(50, 60));
    }

    void brokenValueIsIgnored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not numbers") << "a,b,c,d";
        QTest::newRow("three parts") << "1,2,3";
        // Four valid numbers, but a width of 0 makes the whole value unusable.
        QTest::newRow("zero size") << "0,0,0,100";
    }
    void brokenValueIsIgnored()
    {
        QFETCH(QString, stored);
        auto store = prefs();
        store->setString(WindowStateKeeper::kGeometryKey, stored);
        QWindow window;
        window.resize(300, 200);
        WindowStateKeeper keeper(store, &window);
        QVERIFY(!keeper.saved());
        keeper.restore();
        QCOMPARE(window.size(), QSize(300, 200));
    }
};

// QWindow and QScreen need a GUI application object, which this main creates.
QTEST_MAIN(TestWindowState)
#include "tst_window_state.moc"
