import QtQuick
import Orvane.Theme

// What an empty conversation shows.
Item {
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12

        OrvaneIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "chat_bubble"
            size: 64
            color: OrvaneTheme.tokens.subtle
        }
        OrvaneText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "titleMedium"
            color: OrvaneTheme.tokens.subtle
            text: qsTr("Ask anything to get started")
        }
        OrvaneText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.subtle
            text: qsTr("Type a message below to begin your conversation")
        }
    }
}
