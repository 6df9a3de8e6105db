import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Shell
import Orvane.Account
import Orvane.Desktop

// The account destination: one card per account function. The pages it opens are
// the host's to push.
FocusScope {
    id: hub

    signal profileRequested()
    signal passwordRequested()
    signal usageRequested()
    signal privacyRequested()
    signal signOutRequested()

    implicitHeight: centered.implicitHeight + 16

    function openThemePicker() {
        const dialog = themePicker.createObject(hub)
        dialog.open()
        return dialog
    }
    function openLanguagePicker() {
        const dialog = languagePicker.createObject(hub)
        dialog.open()
        return dialog
    }
    function confirmDeletion() {
        return OrvaneDialogs.showConfirmDialog(hub, qsTr("Delete account"), qsTr("Cancel"),
            qsTr("This will permanently delete your account and all your data within 15 working days. You will be signed out immediately and can't sign in again. This can't be undone."),
            qsTr("Delete your account?"), true).then(function (confirmed) {
                if (confirmed === true)
                    AccountDeletion.requestDelete()
                return confirmed === true
            })
    }

    Connections {
        target: AccountDeletion
        function onFailed(message) {
            Notifications.show(message, "error", qsTr("Delete account"), "bottom")
        }
    }

    CenteredContent {
        id: centered
        anchors.left: parent.left
        anchors.right: parent.right
        maximumWidth: 640

        ColumnLayout {
            spacing: 8

            HubCard {
                objectName: "hubProfile"
                Layout.fillWidth: true
                focus: true
                iconName: "account"
                title: qsTr("Profile")
                subtitle: qsTr("Display name and identity details")
                onClicked: hub.profileRequested()
            }
            HubCard {
                objectName: "hubPassword"
                Layout.fillWidth: true
                iconName: "lock"
                title: qsTr("Change password")
                subtitle: qsTr("Update your login password")
                onClicked: hub.passwordRequested()
            }
            HubCard {
                objectName: "hubUsage"
                Layout.fillWidth: true
                iconName: "bar_chart"
                title: qsTr("Usage")
                subtitle: qsTr("Token usage and rate-limit status")
                onClicked: hub.usageRequested()
            }
            HubCard {
                objectName: "hubTheme"
                Layout.fillWidth: true
                iconName: "palette"
                title: qsTr("Theme")
                subtitle: qsTr("Switch between light, dark, and system")
                onClicked: hub.openThemePicker()
            }
            HubCard {
                objectName: "hubLanguage"
                Layout.fillWidth: true
                iconName: "globe"
                title: qsTr("Language")
                subtitle: qsTr("Choose interface language")
                onClicked: hub.openLanguagePicker()
            }
            HubSwitchCard {
                objectName: "hubDesktopNotifications"
                Layout.fillWidth: true
                iconName: "notifications"
                title: qsTr("Desktop notifications")
                subtitle: qsTr("When the agent finishes or needs you")
                value: DesktopNotifications.enabled
                onChangeRequested: (on) => DesktopNotifications.enabled = on
            }
            HubCard {
                objectName: "hubPrivacy"
                Layout.fillWidth: true
                iconName: "privacy"
                title: qsTr("Privacy & permissions")
                subtitle: qsTr("Policies, data collection, and permissions")
                onClicked: hub.privacyRequested()
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 24 - 8
                Layout.bottomMargin: 24 - 8
                implicitHeight: 1
                color: OrvaneTheme.tokens.hairline
            }
            HubCard {
                objectName: "hubSignOut"
                Layout.fillWidth: true
                iconName: "logout"
                destructive: true
                title: qsTr("Sign out")
                subtitle: qsTr("Disconnect from this device")
                onClicked: hub.signOutRequested()
            }
            HubCard {
                objectName: "hubDelete"
                Layout.fillWidth: true
                iconName: "delete"
                destructive: true
                enabled: !AccountDeletion.busy
                title: qsTr("Delete account")
                subtitle: qsTr("Permanently delete your account and all data")
                onClicked: hub.confirmDeletion()
            }
        }
    }

    Component {
        id: themePicker
        ChoiceDialog {
            objectName: "themePicker"
            title: qsTr("Theme")
            current: ThemeController.mode
            options: [
                { value: 0, label: qsTr("System") },
                { value: 1, label: qsTr("Light") },
                { value: 2, label: qsTr("Dark") }
            ]
            onChosen: (value) => ThemeController.set(value)
            onClosed: destroy()
        }
    }
    Component {
        id: languagePicker
        ChoiceDialog {
            objectName: "languagePicker"
            title: qsTr("Language")
            current: LocaleController.choice
            options: [
                { value: 0, label: qsTr("System default") },
                // Each language by its own name, in both languages.
                { value: 1, label: "English" },
                { value: 2, label: "中文" }
            ]
            onChosen: (value) => LocaleController.set(value)
            onClosed: destroy()
        }
    }
}
