import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// One identity: name or e-mail with its chips, the e-mail under a name, the last
// sign-in, and a menu of actions. On the signed-in user's own row the role and
// delete entries are disabled.
Rectangle {
    id: row

    property string title
    property string email
    property string role
    property string lastLoginAt
    property bool isOwn: false

    signal resetRequested()
    signal roleRequested()
    signal deleteRequested()

    function openMenu() {
        menu.popup(menuButton, 0, menuButton.height)
    }

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: OrvaneTheme.alpha(OrvaneTheme.tokens.surfaceRaised, OrvaneTheme.dark ? 0.6 : 0.75)
    border.width: 1
    border.color: OrvaneTheme.tokens.hairline

    ColumnLayout {
        id: column
        x: 16
        width: parent.width - 16 - 48
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        RowLayout {
            id: titleRow
            Layout.fillWidth: true
            spacing: 8
            OrvaneText {
                objectName: "identityTitle"
                // As wide as its text, narrower (cut) when the chips need the room.
                Layout.preferredWidth: Math.max(0, Math.min(implicitWidth, column.width - roleChip.implicitWidth - 8
                    - (selfChip.visible ? selfChip.implicitWidth + 8 : 0)))
                text: row.title
                textStyle: "titleSmall"
                wrapMode: Text.NoWrap
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            RoleChip {
                id: roleChip
                objectName: "roleChip"
                role: row.role
            }
            SelfChip {
                id: selfChip
                objectName: "selfChip"
                visible: row.isOwn
            }
            Item {
                Layout.fillWidth: true
            }
        }
        OrvaneText {
            objectName: "identityEmail"
            Layout.fillWidth: true
            visible: row.title !== row.email
            text: row.email
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.inkMuted
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        OrvaneText {
            objectName: "identityLastLogin"
            Layout.fillWidth: true
            visible: row.lastLoginAt.length > 0
            text: qsTr("Last login: ") + OrvaneFormat.formatTimestamp(row.lastLoginAt)
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.inkMuted
            opacity: 0.7
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }

    OrvaneToolbarIconAction {
        id: menuButton
        objectName: "identityMenuButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        iconName: "more_vert"
        tooltip: qsTr("More")
        onClicked: row.openMenu()
    }

    Menu {
        id: menu
        objectName: "identityMenu"

        AdminMenuItem {
            objectName: "menuReset"
            text: qsTr("Reset password")
            iconName: "key"
            onTriggered: row.resetRequested()
        }
        AdminMenuItem {
            objectName: "menuRole"
            text: qsTr("Change role")
            iconName: "admin"
            enabled: !row.isOwn
            disabledHint: qsTr("You can't change your own role")
            onTriggered: row.roleRequested()
        }
        AdminMenuItem {
            objectName: "menuDelete"
            text: qsTr("Delete")
            iconName: "delete"
            danger: true
            enabled: !row.isOwn
            disabledHint: qsTr("You can't delete your own account")
            onTriggered: row.deleteRequested()
        }
    }
}
