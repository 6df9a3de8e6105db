import QtQuick
import Orvane.Theme

// Short text in a fully rounded pill of the given colour.
Rectangle {
    id: badge

    property string text
    property string textStyle: "labelMedium"
    property color textColor: OrvaneTheme.readableForeground(color)
    property real horizontalPadding: 8
    property real verticalPadding: 3
    // For a size or weight outside the named styles.
    property alias font: label.font

    color: OrvaneTheme.tokens.accent
    radius: height / 2
    implicitWidth: label.implicitWidth + 2 * horizontalPadding
    implicitHeight: label.implicitHeight + 2 * verticalPadding

    OrvaneText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textStyle: badge.textStyle
        color: badge.textColor
        lineHeight: 1
        wrapMode: Text.NoWrap
    }
}
