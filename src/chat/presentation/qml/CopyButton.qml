import QtQuick
import Orvane.Theme
import Orvane.Chat

// Puts the message's text on the clipboard and says "Copied" for two seconds
// after the last tap.
MessageActionButton {
    id: copy

    property string copyText
    property bool copied: false

    objectName: "copyButton"
    iconName: copied ? "check" : "copy"
    label: copied ? qsTr("Copied") : qsTr("Copy")
    tooltip: qsTr("Copy")

    onClicked: {
        ChatActions.copyText(copy.copyText)
        copy.copied = true
        feedback.restart()
    }

    Timer {
        id: feedback
        interval: 2000
        onTriggered: copy.copied = false
    }
}
