import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Shell
import Orvane.Views

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: shellComponent
        ShellPage {
            anchors.fill: parent
        }
    }

    Component {
        id: sizedShellComponent
        ShellPage { }
    }

    // Present in the real window too; it must not swallow clicks meant for the shell.
    TransientNotificationLayer { }

    SignalSpy {
        id: routeSpy
        signalName: "openRoute"
    }
    SignalSpy {
        id: logoutSpy
        signalName: "logoutRequested"
    }

    TestCase {
        name: "Shell"
        when: windowShown

        function init() {
            ShellController.hideSidebar()
            ShellController.selectIndex(0)
            Notifications.clear()
        }

        function openShell(role) {
            const shell = createTemporaryObject(shellComponent, root, { role: role })
            verify(shell)
            routeSpy.target = shell
            logoutSpy.target = shell
            routeSpy.clear()
            logoutSpy.clear()
            return shell
        }

        function openSidebar(shell) {
            mouseClick(findChild(shell, "shellSidebarToggle"))
            verify(ShellController.sidebarVisible)
            const drawer = findChild(shell, "shellDrawer")
            tryVerify(() => drawer.enabled, 2000)
            tryVerify(() => findChild(shell, "sidebarDestination0").activeFocus
                          || findChild(shell, "sidebarDestination1").activeFocus
                          || findChild(shell, "sidebarDestination2").activeFocus, 2000)
        }

        function test_choosingADestinationClosesTheSidebar() {
            const shell = openShell("user")
            openSidebar(shell)
            mouseClick(findChild(shell, "sidebarDestination1"))
            compare(ShellController.destinationIndex, 1)
            verify(!ShellController.sidebarVisible)
            compare(shell.title, "Account")
        }

        function test_adminEntryFollowsTheRole_data() {
            return [
                { tag: "user", role: "user", shown: false },
                { tag: "unknown role", role: "", shown: false },
                { tag: "tenant_admin", role: "tenant_admin", shown: true },
                { tag: "super_admin", role: "super_admin", shown: true }
            ]
        }
        function test_adminEntryFollowsTheRole(data) {
            const shell = openShell(data.role)
            openSidebar(shell)
            compare(findChild(shell, "sidebarAdmin").visible, data.shown)
        }

        function test_adminEntryClosesTheSidebarAndAsksForTheRoute() {
            const shell = openShell("tenant_admin")
            openSidebar(shell)
            mouseClick(findChild(shell, "sidebarAdmin"))
            verify(!ShellController.sidebarVisible)
            compare(routeSpy.count, 1)
            compare(routeSpy.signalArguments[0][0], "/admin")
            compare(ShellController.destinationIndex, 0)
        }

        function test_logoutClosesTheSidebarAndAsksForLogout() {
            const shell = openShell("user")
            openSidebar(shell)
            mouseClick(findChild(shell, "sidebarLogout"))
            verify(!ShellController.sidebarVisible)
            compare(logoutSpy.count, 1)
        }

        function test_escapeClosesTheSidebar() {
            const shell = openShell("user")
            openSidebar(shell)
            keyClick(Qt.Key_Escape)
            verify(!ShellController.sidebarVisible)
        }

        function test_tapOutsideClosesTheSidebar() {
            const shell = openShell("user")
            openSidebar(shell)
            mouseClick(shell, shell.width - 40, shell.height - 40)
            verify(!ShellController.sidebarVisible)
            compare(ShellController.destinationIndex, 0)
        }

        function test_keyboardMovesThroughTheSidebar() {
            const shell = openShell("tenant_admin")
            openSidebar(shell)
            verify(findChild(shell, "sidebarDestination0").activeFocus)
            keyClick(Qt.Key_Tab)
            verify(findChild(shell, "sidebarDestination1").activeFocus)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            compare(ShellController.destinationIndex, 2)
            verify(!ShellController.sidebarVisible)
        }

        function test_drawerWidth_data() {
            return [
                { tag: "500 wide: 86 % clamped to 280", width: 500, expected: 280 },
                { tag: "320 wide: 86 %", width: 320, expected: 320 * 0.86 },
                { tag: "wide window: the given 220", width: 1000, expected: 220 }
            ]
        }
        function test_drawerWidth(data) {
            const shell = createTemporaryObject(sizedShellComponent, root, { width: data.width, height: 600 })
            mouseClick(findChild(shell, "shellSidebarToggle"))
            const drawer = findChild(shell, "shellDrawer")
            tryVerify(() => drawer.enabled)
            fuzzyCompare(drawer.width, data.expected, 0.01)
        }

        function test_toggleShowsHideWhileOpen() {
            const shell = openShell("user")
            const toggle = findChild(shell, "shellSidebarToggle")
            compare(toggle.tooltip, "Show navigation")
            compare(toggle.iconName, "menu")
            openSidebar(shell)
            compare(toggle.tooltip, "Hide navigation")
            compare(toggle.iconName, "menu_open")
        }

        function test_destinationsWithoutScreensSayNotAvailable() {
            const shell = openShell("user")
            const line = findChild(shell, "notAvailableLine")
            verify(line)
            compare(line.text, "Not available yet.")
        }

        function test_notificationsShowAndDismiss() {
            Notifications.show("Profile updated", "success", "", "bottom", 60000)
            compare(Notifications.count, 1)
            const overlay = root.Overlay.overlay
            // The toast's close button is the only toolbar action in the layer.
            let close = null
            tryVerify(() => {
                close = findCloseButton(overlay)
                return close !== null
            })
            mouseClick(close)
            compare(Notifications.count, 0)
        }

        function findCloseButton(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.iconName === "close" && child.visible)
                    return child
                const found = findCloseButton(child)
                if (found)
                    return found
            }
            return null
        }
    }
}
