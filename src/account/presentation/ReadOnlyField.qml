import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// A label above a value that can be selected and copied but not edited.
ColumnLayout {
    id: field

    property string label
    property string value

    spacing: 2

    OrvaneText {
        Layout.fillWidth: true
        text: field.label
        textStyle: "labelMedium"
        color: OrvaneTheme.tokens.inkMuted
    }
    TextEdit {
        objectName: "readOnlyValue"
        Layout.fillWidth: true
        text: field.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: OrvaneTheme.tokens.ink
        selectionColor: OrvaneTheme.tokens.accentSoft
        font.pixelSize: OrvaneTheme.textStyle("bodyLarge").pixelSize
    }
}
