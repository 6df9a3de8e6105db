import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Account

// The user's own profile: identity details to read and the display name to edit.
OrvanePageFrame {
    id: page

    objectName: "profilePage"
    title: qsTr("Profile")
    scrollable: true

    function save() {
        ProfileController.requestUpdateDisplayName(nameField.text.trim())
    }

    Connections {
        target: ProfileController
        function onLoaded() {
            nameField.text = ProfileController.displayName
        }
        function onSaved(ok) {
            if (ok)
                Notifications.show(qsTr("Profile updated"), "success", "", "bottom", 2000)
        }
    }
    Component.onCompleted: Qt.callLater(ProfileController.requestLoad)

    CenteredContent {
        maximumWidth: 640

        Item {
            implicitHeight: body.implicitHeight + 40

            BusyIndicator {
                objectName: "profileSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 40
                visible: running
                running: ProfileController.loading && !ProfileController.hasProfile
            }
            OrvaneText {
                objectName: "profileEmpty"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 20
                y: 40
                horizontalAlignment: Text.AlignHCenter
                visible: !ProfileController.hasProfile && !ProfileController.loading
                text: ProfileController.error.length > 0 ? ProfileController.error : qsTr("No identity")
                color: OrvaneTheme.tokens.danger
            }

            ColumnLayout {
                id: body
                visible: ProfileController.hasProfile
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 16

                ReadOnlyField {
                    Layout.fillWidth: true
                    objectName: "profileAccount"
                    label: qsTr("Account")
                    value: ProfileController.email
                }
                ReadOnlyField {
                    Layout.fillWidth: true
                    objectName: "profileRole"
                    label: qsTr("Role")
                    // As the server sent it, untranslated.
                    value: ProfileController.role
                }
                ReadOnlyField {
                    Layout.fillWidth: true
                    objectName: "profileTenant"
                    visible: ProfileController.tenantSlug.length > 0
                    label: qsTr("Tenant")
                    value: ProfileController.tenantSlug
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    OrvaneText {
                        Layout.fillWidth: true
                        text: qsTr("Display name")
                        textStyle: "labelMedium"
                        color: OrvaneTheme.tokens.inkMuted
                    }
                    OrvaneTextField {
                        id: nameField
                        Layout.fillWidth: true
                        field.objectName: "profileDisplayName"
                        onAccepted: if (!ProfileController.saving) page.save()
                    }
                }
                ErrorDisplayBox {
                    Layout.fillWidth: true
                    objectName: "profileError"
                    fixedHeight: 24
                    text: ProfileController.error
                }
                LoadingFilledButton {
                    objectName: "profileSave"
                    text: qsTr("Save")
                    loading: ProfileController.saving
                    onClicked: page.save()
                }
            }
        }
    }
}
