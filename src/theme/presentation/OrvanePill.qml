import QtQuick
import Orvane.Theme

// A small rounded tag with bold text.
Rectangle {
    id: pill

    property string text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    radius: 6
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.5)
    gradient: Gradient {
        GradientStop { position: 0; color: OrvaneTheme.tokens.pillTop }
        GradientStop { position: 1; color: OrvaneTheme.tokens.pillBottom }
    }

    OrvaneText {
        id: label
        anchors.centerIn: parent
        text: pill.text
        textStyle: "labelSmall"
        font.weight: Font.Bold
        lineHeight: 1
        wrapMode: Text.NoWrap
        color: OrvaneTheme.readableForeground(OrvaneTheme.tokens.pillBottom)
    }
}
