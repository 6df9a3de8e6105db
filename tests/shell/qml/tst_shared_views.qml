import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Orvane.Shell
import Orvane.Views
import Orvane.Updates
import Orvane.Theme

Item {
    id: root
    width: 900
    height: 640

    Component {
        id: shellComponent
        ShellPage {
            anchors.fill: parent
        }
    }
    Component {
        id: toggleComponent
        PreferenceToggle {
            identifier: "rememberMe"
            label: "Remember me"
        }
    }
    Component {
        id: toggleRowComponent
        RowLayout {
            spacing: 12
            property alias first: first
            property alias second: second
            PreferenceToggle { id: first; label: "Remember me" }
            PreferenceToggle { id: second; label: "Auto-login" }
        }
    }
    Component {
        id: textButtonComponent
        OrvaneButton {
            variant: "text"
            text: "Privacy Policy"
        }
    }
    Component {
        id: passwordComponent
        PasswordTextField {
            width: 300
            label: "Password"
            identifier: "loginPassword"
            visibilityToggleIdentifier: "loginPasswordVisibilityToggle"
        }
    }
    Component {
        id: loadingComponent
        LoadingFilledButton {
            text: "Login"
        }
    }

    Component {
        id: responsiveComponent
        ResponsiveBuilder { }
    }
    Component {
        id: bannerComponent
        UpdateBanner { width: 400 }
    }
    Component {
        id: spyComponent
        SignalSpy { }
    }

    TestCase {
        name: "SharedViews"
        when: windowShown

        property var result

        function init() {
            ShellController.hideSidebar()
            result = "pending"
        }

        function overlay() {
            return root.Overlay.overlay
        }

        function showDialog(context) {
            OrvaneDialogs.showConfirmDialog(context, "Delete", "Cancel", "Really?", "Delete it?", true)
                .then((value) => { result = value })
            let confirm = null
            tryVerify(() => {
                confirm = findChild(overlay(), "confirmDialogConfirm")
                return confirm !== null && confirm.visible
            })
            return confirm
        }

        function test_confirmDialogYields_data() {
            return [
                { tag: "confirm", button: "confirmDialogConfirm", expected: true },
                { tag: "cancel", button: "confirmDialogCancel", expected: false }
            ]
        }
        function test_confirmDialogYields(data) {
            showDialog(root)
            compare(findChild(overlay(), "confirmDialogTitle").text, "Delete it?")
            compare(findChild(overlay(), "confirmDialogMessage").text, "Really?")
            mouseClick(findChild(overlay(), data.button))
            tryCompare(this, "result", data.expected)
        }

        function test_escapeDismissesTheDialogWithNothing() {
            showDialog(root)
            keyClick(Qt.Key_Escape)
            tryVerify(() => result !== "pending")
            compare(result, undefined)
            tryVerify(() => findChild(overlay(), "confirmDialogConfirm") === null)
        }

        function test_escapeClosesTheDialogBeforeTheSidebar() {
            const shell = createTemporaryObject(shellComponent, root)
            mouseClick(findChild(shell, "shellSidebarToggle"))
            tryVerify(() => findChild(shell, "sidebarDestination0").activeFocus)
            showDialog(shell)
            keyClick(Qt.Key_Escape)
            tryVerify(() => result !== "pending")
            verify(ShellController.sidebarVisible)
            keyClick(Qt.Key_Escape)
            verify(!ShellController.sidebarVisible)
        }

        function test_preferenceToggleAsksForTheOppositeValue() {
            const toggle = createTemporaryObject(toggleComponent, root, { value: true })
            const spy = createTemporaryObject(spyComponent, root, { target: toggle, signalName: "changeRequested" })
            mouseClick(toggle, toggle.width - 4, toggle.height / 2)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], false)
            compare(toggle.value, true) // the owner decides
            toggle.value = false
            toggle.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(spy.count, 2)
            compare(spy.signalArguments[1][0], true)
        }

        function test_passwordFieldHidesUntilToggled() {
            const field = createTemporaryObject(passwordComponent, root)
            const input = findChild(field, "loginPassword")
            const toggle = findChild(field, "loginPasswordVisibilityToggle")
            compare(input.echoMode, TextInput.Password)
            compare(toggle.tip, "Show password")
            mouseClick(toggle)
            compare(input.echoMode, TextInput.Normal)
            compare(toggle.tip, "Hide password")
        }

        function test_sizeClassesOfTheWindowAndOfAnArea() {
            // The test window takes the root's size: 900 x 640.
            compare(root.WindowSize.windowSizeName, "expanded")
            verify(root.WindowSize.isAtLeastExpanded)
            verify(!root.WindowSize.isShortHeight)
            const area = createTemporaryObject(responsiveComponent, root, { width: 599, height: 100 })
            compare(area.sizeClassName, "compact")
            area.width = 600
            compare(area.sizeClassName, "medium")
            area.width = 1200
            compare(area.sizeClassName, "large")
        }

        function test_updateBannerTakesNoRoom() {
            const banner = createTemporaryObject(bannerComponent, root)
            compare(banner.height, 0)
            compare(banner.implicitHeight, 0)
            verify(!banner.visible)
        }

        function test_loadingButtonIsDisabledAndSpins() {
            const button = createTemporaryObject(loadingComponent, root)
            verify(button.enabled)
            button.loading = true
            verify(!button.enabled)
            verify(findChild(button, "loadingSpinner").visible)
        }

        function test_togglesInARowTakeTheirLabelsRoom() {
            const row = createTemporaryObject(toggleRowComponent, root)
            waitForRendering(row)
            for (const toggle of [row.first, row.second])
                verify(toggle.width >= toggle.implicitWidth && toggle.implicitWidth > 60, toggle.label)
            verify(row.first.x + row.first.width <= row.second.x)
        }

        function test_buttonsFollowTheColourMode() {
            const button = createTemporaryObject(textButtonComponent, root)
            const wasDark = OrvaneTheme.dark
            OrvaneTheme.dark = false
            const light = Qt.color(button.foreground)
            verify(Qt.colorEqual(light, OrvaneTheme.tokens.ink))
            // The button existed before the switch: its look must follow without a hover or focus change.
            OrvaneTheme.dark = true
            const dark = Qt.color(button.foreground)
            const darkInk = Qt.color(OrvaneTheme.tokens.ink)
            OrvaneTheme.dark = wasDark
            verify(Qt.colorEqual(dark, darkInk))
            verify(!Qt.colorEqual(light, dark))
        }
    }
}
