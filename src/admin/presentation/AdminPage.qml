import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Admin

// The tenant's identities with their actions. The server decides what each role
// may do; the page only keeps the signed-in user from their own role and account.
OrvanePageFrame {
    id: page

    objectName: "adminPage"
    title: qsTr("Admin")
    scrollable: false

    // The signed-in identity; no row is the own row while it is empty.
    property string ownIdentityId

    // The drawn row of one identity in list order, or null.
    function rowAt(index) {
        return list.itemAtIndex(index)
    }
    function refresh() {
        AdminController.requestLoad()
    }
    function openCreate() {
        const dialog = createDialog.createObject(page)
        dialog.open()
        return dialog
    }
    function openReset(identityId, email) {
        const dialog = resetDialog.createObject(page, { identityId: identityId, email: email })
        dialog.open()
        return dialog
    }
    function openRole(identityId, email, role) {
        const dialog = roleDialog.createObject(page, { identityId: identityId, email: email, currentRole: role })
        dialog.open()
        return dialog
    }
    function confirmDelete(identityId, email) {
        return OrvaneDialogs.showConfirmDialog(page, qsTr("Delete"), qsTr("Cancel"),
            qsTr("This permanently deletes %1. Their data is removed; this cannot be undone.").arg(email),
            qsTr("Delete account?"), true).then(function (confirmed) {
                if (confirmed === true)
                    AdminController.requestDeleteIdentity(identityId)
                return confirmed === true
            })
    }

    Component.onCompleted: Qt.callLater(refresh)
    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        onActivated: page.refresh()
    }

    Item {
        BusyIndicator {
            objectName: "adminSpinner"
            anchors.centerIn: parent
            visible: running
            running: AdminController.loading && AdminController.identities.count === 0
        }

        CenteredContent {
            anchors.fill: parent
            maximumWidth: 640
            visible: !(AdminController.loading && AdminController.identities.count === 0)

            ListView {
                id: list
                objectName: "adminList"
                height: parent ? parent.height : 0
                clip: true
                spacing: 8
                topMargin: 8
                bottomMargin: 88
                leftMargin: 16
                rightMargin: 16
                boundsBehavior: Flickable.DragOverBounds
                model: AdminController.identities
                // Pull down past the top to reload.
                onDragEnded: if (contentY < -topMargin - 64) page.refresh()
                header: Item {
                    width: list.width - 32
                    height: AdminController.error.length > 0 ? errorBar.implicitHeight + 8 : 0
                    AdminErrorBar {
                        id: errorBar
                        objectName: "adminErrorBar"
                        width: parent.width
                        visible: AdminController.error.length > 0
                        text: AdminController.error
                        onCloseRequested: AdminController.clearError()
                    }
                }
                delegate: IdentityRow {
                    id: identityRow
                    required property var model
                    readonly property string identityId: model.identityId
                    width: list.width - 32
                    title: model.title
                    email: model.email
                    role: model.role
                    lastLoginAt: model.lastLoginAt
                    isOwn: page.ownIdentityId.length > 0 && identityId === page.ownIdentityId
                    onResetRequested: page.openReset(identityId, email)
                    onRoleRequested: page.openRole(identityId, email, role)
                    onDeleteRequested: page.confirmDelete(identityId, email)
                }
            }
        }

        RoundButton {
            id: addButton
            objectName: "adminCreate"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            width: 56
            height: 56
            Accessible.name: qsTr("New user")
            onClicked: page.openCreate()
            background: Rectangle {
                radius: width / 2
                color: OrvaneTheme.scheme.primaryContainer
                border.width: addButton.visualFocus ? 2 : 0
                border.color: OrvaneTheme.tokens.accent
            }
            contentItem: Item {
                OrvaneIcon {
                    anchors.centerIn: parent
                    name: "add"
                    size: 24
                    color: OrvaneTheme.scheme.onPrimaryContainer
                }
            }
            OrvaneToolTip {
                visible: addButton.hovered
                text: qsTr("New user")
                delay: 500
            }
        }
    }

    Component {
        id: createDialog
        CreateUserDialog {
            onClosed: destroy()
        }
    }
    Component {
        id: resetDialog
        ResetPasswordDialog {
            onClosed: destroy()
        }
    }
    Component {
        id: roleDialog
        RoleDialog {
            onClosed: destroy()
        }
    }
}
