import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Orvane.Markdown
import Orvane.Theme

// "Copy" / "Copied" with its icon; the same label in both languages. A button that
// Tab reaches and Space or Enter presses, like the other actions under a message.
AbstractButton {
    id: button

    property bool copied: false

    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 4
        color: button.hovered || button.pressed ? OrvaneTheme.alpha(OrvaneTheme.tokens.inkMuted, 0.12) : "transparent"
        border.width: button.visualFocus ? 1.5 : 0
        border.color: OrvaneTheme.tokens.accent
    }

    contentItem: Row {
        spacing: 4

        IconImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            sourceSize: Qt.size(14, 14)
            source: button.copied ? "qrc:/Orvane/Theme/icons/check.svg" : "qrc:/Orvane/Markdown/icons/copy.svg"
            color: OrvaneTheme.tokens.inkMuted
        }
        OrvaneText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: button.copied ? "Copied" : "Copy"
            textStyle: "labelSmall"
            color: OrvaneTheme.tokens.inkMuted
            font.letterSpacing: 0.3
        }
    }
}
