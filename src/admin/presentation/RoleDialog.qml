import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Admin

// One of the two roles this screen offers. "Save" waits for a different choice.
AdminDialogFrame {
    id: dialog

    property string identityId
    property string email
    property string currentRole
    // Starts at the current role; none when that is neither offered role.
    property string selection: currentRole === "user" || currentRole === "tenant_admin" ? currentRole : ""

    objectName: "roleDialog"
    title: qsTr("Change role for %1").arg(email)
    bodyWidth: 320
    actionLabel: qsTr("Save")
    actionEnabled: selection.length > 0 && selection !== currentRole
    onSubmitRequested: {
        submitting = true
        AdminController.requestSetRole(identityId, selection)
    }

    Connections {
        target: AdminController
        function onFinished(operation, ok) {
            if (operation !== "role" || !dialog.submitting)
                return
            dialog.submitting = false
            if (ok)
                dialog.close()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: [
                { value: "user", title: qsTr("user"), subtitle: qsTr("Can use the app; no admin access.") },
                { value: "tenant_admin", title: "tenant_admin", subtitle: qsTr("Can manage users in this tenant (this page).") }
            ]
            delegate: RadioDelegate {
                id: choice
                required property var modelData
                objectName: "roleChoice_" + modelData.value
                Layout.fillWidth: true
                checked: dialog.selection === modelData.value
                onClicked: dialog.selection = modelData.value
                contentItem: ColumnLayout {
                    spacing: 2
                    OrvaneText {
                        Layout.fillWidth: true
                        Layout.rightMargin: choice.indicator.width + 8
                        text: choice.modelData.title
                        textStyle: "bodyLarge"
                    }
                    OrvaneText {
                        Layout.fillWidth: true
                        Layout.rightMargin: choice.indicator.width + 8
                        text: choice.modelData.subtitle
                        textStyle: "bodySmall"
                        color: OrvaneTheme.tokens.inkMuted
                    }
                }
            }
        }
    }
}
