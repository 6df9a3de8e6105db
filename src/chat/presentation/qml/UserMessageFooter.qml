import QtQuick
import Orvane.Theme
import Orvane.Chat

// Under the user's message: "Edit", "Copy" and the time it was sent, scaled down
// (never up) when the bubble is narrower than the row.
Item {
    id: footer

    property var message
    property bool canEdit: false
    property color foreground: OrvaneTheme.scheme.onPrimary
    property real maxWidth: 10000
    signal beginEdit()

    readonly property string sentAt: message.createdAt ? ChatViewLogic.formatBubbleTimestamp(message.createdAt) : ""
    readonly property real _scale: row.implicitWidth > maxWidth && row.implicitWidth > 0 ? maxWidth / row.implicitWidth : 1

    implicitWidth: row.implicitWidth * _scale
    implicitHeight: (row.implicitHeight + 4) * _scale

    Row {
        id: row
        y: 4
        spacing: 8
        scale: footer._scale
        transformOrigin: Item.TopLeft

        MessageActionButton {
            objectName: "editButton"
            visible: footer.canEdit
            iconName: "edit"
            label: qsTr("Edit")
            tooltip: qsTr("Edit")
            color: OrvaneTheme.alpha(footer.foreground, 0.8)
            onClicked: footer.beginEdit()
        }
        CopyButton {
            copyText: footer.message.text || ""
            color: OrvaneTheme.alpha(footer.foreground, 0.8)
        }
        Text {
            objectName: "user-bubble-time"
            anchors.verticalCenter: parent.verticalCenter
            visible: footer.sentAt.length > 0
            text: footer.sentAt
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: OrvaneTheme.alpha(footer.foreground, 0.6)
        }
    }
}
