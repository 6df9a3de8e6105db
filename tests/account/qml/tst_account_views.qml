import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Account
import Orvane.Shell
import Orvane.AccountTest
import Orvane.Desktop

Item {
    id: root
    width: 900
    height: 700

    Component {
        id: hubComponent
        AccountHubPage {
            anchors.fill: parent
        }
    }
    Component {
        id: passwordComponent
        PasswordChangePage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "Pickers"
        when: windowShown

        function checkedValues(dialog) {
            const out = []
            for (let i = 0; i < dialog.options.length; ++i) {
                const option = findChild(dialog.contentItem, "choiceOption" + i)
                if (findChild(option, "choiceCheck").visible)
                    out.push(dialog.options[i].value)
            }
            return out
        }
        function current(tag) {
            return tag === "theme" ? ThemeController.mode : LocaleController.choice
        }
        function apply(tag, value) {
            if (tag === "theme")
                ThemeController.set(value)
            else
                LocaleController.set(value)
        }

        function test_picker_data() {
            return [ { tag: "theme" }, { tag: "language" } ]
        }
        function test_picker(data) {
            const hub = createTemporaryObject(hubComponent, root)
            apply(data.tag, 0)

            // The check sits on the current value alone.
            let dialog = data.tag === "theme" ? hub.openThemePicker() : hub.openLanguagePicker()
            tryCompare(dialog, "opened", true)
            compare(checkedValues(dialog), [0])

            // It follows the controller while the dialog is open.
            apply(data.tag, 2)
            compare(checkedValues(dialog), [2])

            // A tap chooses, applies and closes.
            let closings = 0
            dialog.closed.connect(function () { ++closings })
            mouseClick(findChild(dialog.contentItem, "choiceOption1"))
            compare(current(data.tag), 1)
            tryVerify(function () { return closings === 1 })

            // Closing without a choice changes nothing.
            dialog = data.tag === "theme" ? hub.openThemePicker() : hub.openLanguagePicker()
            tryCompare(dialog, "opened", true)
            compare(checkedValues(dialog), [1])
            closings = 0
            dialog.closed.connect(function () { ++closings })
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return closings === 1 })
            compare(current(data.tag), 1)
            apply(data.tag, 0)
        }
    }

    TestCase {
        name: "DesktopNotificationsSwitch"
        when: windowShown

        // The card and its switch both ask for the opposite value and show what the notifier holds.
        function test_switch() {
            const hub = createTemporaryObject(hubComponent, root)
            const card = findChild(hub, "hubDesktopNotifications")
            const toggle = findChild(card, "hubDesktopNotificationsSwitch")
            compare(DesktopNotifications.enabled, true)
            compare(toggle.checked, true)
            mouseClick(card, 40, card.height / 2)
            compare(DesktopNotifications.enabled, false)
            compare(toggle.checked, false)
            mouseClick(toggle)
            compare(DesktopNotifications.enabled, true)
            compare(toggle.checked, true)
            DesktopNotifications.enabled = false
            compare(toggle.checked, false)
            DesktopNotifications.enabled = true
        }
    }

    TestCase {
        name: "AccountDeletion"
        when: windowShown

        // Cancelling the confirmation sends nothing.
        function test_cancelSendsNothing() {
            const hub = createTemporaryObject(hubComponent, root)
            const before = StagedAccount.requestCount()
            let answer = null
            hub.confirmDeletion().then(function (confirmed) { answer = confirmed })
            let cancel = null
            tryVerify(function () { cancel = findChild(hub, "confirmDialogCancel"); return cancel !== null && cancel.visible })
            mouseClick(cancel)
            tryVerify(function () { return answer === false })
            compare(AccountDeletion.busy, false)
            compare(StagedAccount.requestCount(), before)
        }
    }

    TestCase {
        name: "PasswordChangePage"
        when: windowShown

        function field(page, id) {
            return findChild(page, id)
        }

        function test_visibilitySwitches() {
            const page = createTemporaryObject(passwordComponent, root)
            const current = field(page, "currentPassword")
            const next = field(page, "newPassword")
            const confirm = field(page, "confirmPassword")
            for (const f of [current, next, confirm])
                compare(f.echoMode, TextInput.Password)

            // Either eye of the two new fields shows and hides both.
            mouseClick(field(page, "newPasswordToggle"))
            compare(next.echoMode, TextInput.Normal)
            compare(confirm.echoMode, TextInput.Normal)
            compare(current.echoMode, TextInput.Password)
            mouseClick(field(page, "confirmPasswordToggle"))
            compare(next.echoMode, TextInput.Password)
            compare(confirm.echoMode, TextInput.Password)
            mouseClick(field(page, "confirmPasswordToggle"))
            compare(next.echoMode, TextInput.Normal)

            // The current password's eye is its own.
            mouseClick(field(page, "currentPasswordToggle"))
            compare(current.echoMode, TextInput.Normal)
            mouseClick(field(page, "newPasswordToggle"))
            compare(current.echoMode, TextInput.Normal)
            compare(confirm.echoMode, TextInput.Password)
        }

        function test_mismatchSendsNothing() {
            const page = createTemporaryObject(passwordComponent, root)
            field(page, "currentPassword").text = "old"
            field(page, "newPassword").text = "secret one"
            field(page, "confirmPassword").text = "secret one "
            const before = StagedAccount.requestCount()
            mouseClick(findChild(page, "passwordSubmit"))
            compare(page.errorText, "Passwords do not match")
            // A submit would have started at once.
            compare(PasswordChangeController.submitting, false)
            compare(StagedAccount.requestCount(), before)
        }
    }
}
