/*
 * Checks the shell's navigation state, the registration of its services, the window size classes
 * and the formatting of timestamps. The controller tests work on a local ShellController, while
 * the registration test uses the process-wide registry and empties it before and after. The size
 * and timestamp cases are tables of input and expected result. The program has its own main
 * because the timestamp results depend on a time zone set before the tests run.
 */
#include "core/format/format_timestamp.h"
#include "core/layout/window_size_class.h"
#include "core/registry/service_registry.h"
#include "core/prefs/preferences_store.h"
#include "shell/application/locale_controller.h"
#include "shell/application/shell_bindings.h"
#include "shell/application/shell_controller.h"
#include "shell/application/theme_controller.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

class TestShellController : public QObject {
    Q_OBJECT

private slots:
    void startsOnConversationsWithTheSidebarClosed()
    {
        ShellController shell;
        QCOMPARE(shell.destination(), ShellDestination::conversations);
        QVERIFY(!shell.sidebarVisible());
    }

    void selectNotifiesOnlyOnChange()
    {
        ShellController shell;
        QSignalSpy spy(&shell, &ShellController::destinationChanged);
        shell.select(ShellDestination::conversations);
        QCOMPARE(spy.size(), 0);
        shell.select(ShellDestination::wechat);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(shell.destinationIndex(), 2);
        shell.selectIndex(2);
        // Neither 7 nor -1 names a destination, so both are ignored and the selection stays at 2.
        // Together with the repeated 2 they add no signal.
        shell.selectIndex(7);
        shell.selectIndex(-1);
        QCOMPARE(spy.size(), 1);
        shell.selectIndex(1);
        QCOMPARE(shell.destination(), ShellDestination::account);
    }

    void sidebarToggleAndHide()
    {
        ShellController shell;
        QSignalSpy spy(&shell, &ShellController::sidebarVisibleChanged);
        shell.hideSidebar();
        QCOMPARE(spy.size(), 0);
        shell.toggleSidebar();
        QVERIFY(shell.sidebarVisible());
        shell.toggleSidebar();
        QVERIFY(!shell.sidebarVisible());
        shell.toggleSidebar();
        shell.hideSidebar();
        QVERIFY(!shell.sidebarVisible());
        // Three toggles and the last hide each changed the state. The first hide found the sidebar
        // closed and stayed silent.
        QCOMPARE(spy.size(), 4);
    }

    void bindingsRegisterThemeLocaleAndShellLast()
    {
        QTemporaryDir dir;
        // Services left in the registry by something else would break the exact count of three
        // below.
        ServiceRegistry::instance().disposeAll();
        ShellBindings::registerServices(std::make_shared<PreferencesStore>(dir.filePath("p.ini")));
        auto& registry = ServiceRegistry::instance();
        const auto& order = registry.registrationOrder();
        QCOMPARE(order.size(), size_t(3));
        QVERIFY(order[0].contains("ThemeController"));
        QVERIFY(order[1].contains("LocaleController"));
        QVERIFY(order[2].contains("ShellController"));
        QVERIFY(registry.isPermanent<ShellController>());
        QCOMPARE(registry.find<ThemeController>().mode(), AppThemeMode::dark);
        // Runs while the temporary directory still exists, so the services are gone before their
        // preferences file is deleted.
        ServiceRegistry::instance().disposeAll();
    }

    void windowSizeClasses_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("599") << 599.0 << int(WindowSizeClass::compact);
        // Each bound belongs to the wider class: 600 is the first medium width, 840 the first
        // expanded one, and 1200 is already large.
        QTest::newRow("600 is medium") << 600.0 << int(WindowSizeClass::medium);
        QTest::newRow("839.5") << 839.5 << int(WindowSizeClass::medium);
        QTest::newRow("840 is expanded") << 840.0 << int(WindowSizeClass::expanded);
        QTest::newRow("1200 is large") << 1200.0 << int(WindowSizeClass::large);
        // NaN is not less than any bound, so it ends in the widest class and not in compact.
        QTest::newRow("not a number is large") << std::numeric_limits<double>::quiet_NaN() << int(WindowSizeClass::large);
        QTest::newRow("zero") << 0.0 << int(WindowSizeClass::compact);
    }
    void windowSizeClasses()
    {
        QFETCH(double, width);
        QFETCH(int, expected);
        QCOMPARE(int(windowSizeClassFor(width)), expected);
    }

    void windowSizeHelpers()
    {
        const WindowSizeInfo tall { 599, 900 };
        QVERIFY(tall.isCompact());
        QVERIFY(!tall.isShortHeight());
        QVERIFY(!tall.isAtLeastExpanded());
        const WindowSizeInfo wideShort { 900, 599 };
        QVERIFY(wideShort.isExpanded());
        QVERIFY(wideShort.isShortHeight());
        QVERIFY(wideShort.isAtLeastExpanded());
        // The extra parentheses are needed: the macro would otherwise take the comma inside the
        // braces as the end of its argument.
        QVERIFY((WindowSizeInfo { 1400, 900 }).isAtLeastExpanded());
        QVERIFY((WindowSizeInfo { 700, 900 }).isMedium());
    }

    void formatTimestamps_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        // Text that cannot be read as a date-time comes back unchanged, so the user sees the
        // original and not a blank.
        QTest::newRow("not a date") << "yesterday" << "yesterday";
        QTest::newRow("date only is not a date-time") << "2026-13-45" << "2026-13-45";
        // The test runs with TZ=Asia/Shanghai (UTC+8, no daylight saving).
        QTest::newRow("UTC to local") << "2026-03-01T20:30:00Z" << "2026-03-02 04:30";
        // Seconds are cut off, not rounded: 08:05:59.999 UTC becomes 16:05, not 16:06.
        QTest::newRow("with milliseconds") << "2026-03-01T08:05:59.999Z" << "2026-03-01 16:05";
        // 08:05 at two hours behind UTC is 10:05 UTC, which is 18:05 in the test's zone.
        QTest::newRow("offset") << "2026-03-01T08:05:00-02:00" << "2026-03-01 18:05";
        QTest::newRow("no zone is local") << "2026-03-01T08:05:00" << "2026-03-01 08:05";
    }
    void formatTimestamps()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(formatTimestamp(input), expected);
    }
};

// The zone is set before the application object and the first conversion, as a zone already read
// might be kept.
int main(int argc, char* argv[])
{
    // A fixed zone makes the local wall-clock times above exact.
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    TestShellController test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell_controller.moc"
