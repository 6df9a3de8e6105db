import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// One conversation row: pin mark, title, WeChat badge, first prompt, the time of
// the last activity and the "more" menu. Long press opens the action sheet;
// right click, the menu key and Shift+F10 open the menu.
AbstractButton {
    id: tile

    property string sessionId
    property var title
    property var firstPrompt
    property var channel
    property bool pinned: false
    property string timeLabel

    signal openRequested()
    signal renameRequested()
    signal deleteRequested()
    signal exportRequested()
    signal togglePinRequested()

    readonly property bool isWechat: channel === "wechat"
    readonly property string displayTitle: isWechat ? qsTr("WeChat Channel")
                                         : _present(title) ? title
                                         : _present(firstPrompt) ? firstPrompt : qsTr("(untitled)")
    readonly property string secondLine: _present(firstPrompt) ? firstPrompt : ""

    function _present(value) {
        return value !== undefined && value !== null && String(value).length > 0
    }
    function openMenu(atPointer, x, y) {
        if (atPointer)
            moreMenu.popup(tile, x, y)
        else
            moreMenu.popup(moreButton, 0, moreButton.height)
    }

    objectName: "sessionTile"
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: Math.max(64, body.implicitHeight + 20)
    leftPadding: 14
    rightPadding: 6
    Accessible.role: Accessible.ListItem
    Accessible.name: displayTitle

    onClicked: openRequested()
    onPressAndHold: actionSheet.open()
    Keys.onReturnPressed: openRequested()
    Keys.onEnterPressed: openRequested()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            tile.openMenu(false)
            event.accepted = true
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => tile.openMenu(true, eventPoint.position.x, eventPoint.position.y)
    }

    background: Rectangle {
        radius: 10
        color: tile.down ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.08)
             : tile.hovered ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.04) : "transparent"
        border.width: tile.visualFocus ? 1.5 : 0
        border.color: OrvaneTheme.tokens.accent
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            height: 0.5
            color: OrvaneTheme.tokens.hairline
        }
    }

    contentItem: RowLayout {
        id: body
        spacing: 12

        ColumnLayout {
            // Takes what the time column leaves, however long the texts are.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 3

            // Pin, title and badge; the title is cut with an ellipsis before the badge is.
            Item {
                id: titleRow
                Layout.fillWidth: true
                implicitHeight: titleText.implicitHeight

                OrvaneIcon {
                    id: pinMark
                    objectName: "sessionTilePin"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.pinned
                    name: "pin"
                    size: 14
                    color: OrvaneTheme.tokens.accent
                }
                OrvaneText {
                    id: titleText
                    objectName: "sessionTileTitle"
                    x: pinMark.visible ? pinMark.width + 6 : 0
                    width: Math.max(0, Math.min(implicitWidth, titleRow.width - x - (badge.visible ? badge.width + 6 : 0)))
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.displayTitle
                    textStyle: "titleSmall"
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    id: badge
                    objectName: "sessionTileWechatBadge"
                    x: titleText.x + titleText.width + 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.isWechat
                    implicitWidth: badgeText.implicitWidth + 12
                    implicitHeight: badgeText.implicitHeight + 4
                    radius: height / 2
                    color: OrvaneTheme.alpha(OrvaneTheme.tokens.success, 0.16)
                    OrvaneText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: qsTr("WeChat")
                        textStyle: "labelSmall"
                        font.weight: Font.DemiBold
                        lineHeight: 1
                        wrapMode: Text.NoWrap
                        color: OrvaneTheme.tokens.success
                    }
                }
            }
            OrvaneText {
                objectName: "sessionTileSecondLine"
                Layout.fillWidth: true
                visible: tile.secondLine.length > 0
                text: tile.secondLine
                textStyle: "bodySmall"
                color: OrvaneTheme.tokens.inkMuted
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 0
            OrvaneText {
                objectName: "sessionTileTime"
                Layout.alignment: Qt.AlignRight
                text: tile.timeLabel
                textStyle: "labelSmall"
                color: OrvaneTheme.tokens.inkMuted
                wrapMode: Text.NoWrap
            }
            OrvaneToolbarIconAction {
                id: moreButton
                objectName: "sessionTileMore"
                Layout.alignment: Qt.AlignRight
                implicitWidth: 28
                implicitHeight: 28
                iconName: "more_vert"
                tooltip: qsTr("More")
                focusPolicy: Qt.TabFocus
                onClicked: tile.openMenu(false)
            }
        }
    }

    Menu {
        id: moreMenu
        objectName: "sessionTileMenu"

        SessionMenuItem {
            objectName: "sessionMenuPin"
            text: tile.pinned ? qsTr("Unpin") : qsTr("Pin")
            iconName: tile.pinned ? "pin_outline" : "pin"
            onTriggered: tile.togglePinRequested()
        }
        SessionMenuItem {
            objectName: "sessionMenuRename"
            text: qsTr("Rename")
            iconName: "edit"
            onTriggered: tile.renameRequested()
        }
        SessionMenuItem {
            objectName: "sessionMenuExport"
            text: qsTr("Export…")
            iconName: "download"
            onTriggered: tile.exportRequested()
        }
        SessionMenuItem {
            objectName: "sessionMenuDelete"
            text: qsTr("Delete")
            iconName: "delete"
            danger: true
            onTriggered: tile.deleteRequested()
        }
    }

    SessionActionsSheet {
        id: actionSheet
        onRenameChosen: tile.renameRequested()
        onDeleteChosen: tile.deleteRequested()
        onExportChosen: tile.exportRequested()
    }
}
