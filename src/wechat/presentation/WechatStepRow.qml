import QtQuick
import QtQuick.Layouts
import Orvane.Theme

// A numbered step: a small rounded badge with the number, then the text.
RowLayout {
    property int number
    property string text

    Layout.fillWidth: true
    spacing: 10

    Rectangle {
        Layout.alignment: Qt.AlignTop
        implicitWidth: 22
        implicitHeight: 22
        radius: 7
        color: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.10)
        OrvaneText {
            anchors.centerIn: parent
            text: parent.parent.number
            textStyle: "labelMedium"
            color: OrvaneTheme.tokens.ink
            lineHeight: 1
        }
    }
    OrvaneText {
        Layout.fillWidth: true
        text: parent.text
        textStyle: "bodyMedium"
        wrapMode: Text.Wrap
    }
}
