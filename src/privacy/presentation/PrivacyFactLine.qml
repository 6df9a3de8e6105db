import QtQuick
import QtQuick.Layouts
import Orvane.Theme

// One labelled line of a privacy list card.
RowLayout {
    property string label
    property string value

    Layout.fillWidth: true
    spacing: 8
    OrvaneText {
        Layout.alignment: Qt.AlignTop
        text: parent.label
        textStyle: "bodyMedium"
        color: OrvaneTheme.tokens.inkMuted
    }
    OrvaneText {
        Layout.fillWidth: true
        text: parent.value
        textStyle: "bodyMedium"
        wrapMode: Text.Wrap
    }
}
