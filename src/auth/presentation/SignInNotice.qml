import QtQuick
import QtQuick.Layouts
import Orvane.Theme

// A message above the sign-in form (why the user was signed out, or that the server
// cannot be reached), with an optional action. Hidden while it has no text.
Rectangle {
    id: notice

    property string text
    property string actionLabel
    property string actionIdentifier
    property color tint: OrvaneTheme.tokens.danger
    signal actionTriggered()

    visible: text.length > 0
    implicitHeight: visible ? column.implicitHeight + 2 * column.anchors.margins : 0
    radius: 10
    color: OrvaneTheme.alpha(tint, 0.10)
    border.width: 1
    border.color: OrvaneTheme.alpha(tint, 0.35)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 4

        OrvaneText {
            objectName: "signInNoticeText"
            Layout.fillWidth: true
            text: notice.text
            textFormat: Text.PlainText
            textStyle: "bodySmall"
            wrapMode: Text.Wrap
        }
        OrvaneButton {
            objectName: notice.actionIdentifier
            visible: notice.actionLabel.length > 0
            Layout.alignment: Qt.AlignLeft
            variant: "text"
            text: notice.actionLabel
            onClicked: notice.actionTriggered()
        }
    }
}
