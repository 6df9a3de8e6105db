import QtQuick
import Orvane.Markdown
import QtQuick.Controls.impl
import Orvane.Theme

// "Copy" / "Copied" with its icon; the same label in both languages.
Rectangle {
    id: button

    property bool copied: false
    signal clicked()

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 8
    radius: 4
    color: area.containsMouse ? OrvaneTheme.alpha(OrvaneTheme.tokens.inkMuted, 0.12) : "transparent"

    Row {
        id: row
        anchors.centerIn: parent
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
            anchors.verticalCenter: parent.verticalCenter
            text: button.copied ? "Copied" : "Copy"
            textStyle: "labelSmall"
            color: OrvaneTheme.tokens.inkMuted
            font.letterSpacing: 0.3
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
