import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// A labelled, filled text input. `field` is the TextField itself.
ColumnLayout {
    id: root

    property string label
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias field: input
    // Room at the right end of the input for a trailing control.
    property real trailingSpace: 0
    default property alias trailing: trailingHolder.data
    signal accepted()

    spacing: 6

    OrvaneText {
        Layout.fillWidth: true
        visible: root.label.length > 0
        text: root.label
        textStyle: "labelMedium"
        color: input.activeFocus ? OrvaneTheme.tokens.ink : OrvaneTheme.tokens.inkMuted
    }

    TextField {
        id: input
        Layout.fillWidth: true
        leftPadding: 14
        rightPadding: 14 + root.trailingSpace
        topPadding: 12
        bottomPadding: 12
        color: OrvaneTheme.tokens.ink
        placeholderTextColor: OrvaneTheme.tokens.inkMuted
        selectionColor: OrvaneTheme.scheme.primary
        selectedTextColor: OrvaneTheme.scheme.onPrimary
        font.pixelSize: 14
        Accessible.name: root.label
        onAccepted: root.accepted()

        background: Rectangle {
            implicitHeight: 44
            radius: 8
            color: OrvaneTheme.components.inputFill
            border.width: input.activeFocus ? 1.4 : 1
            border.color: input.activeFocus ? OrvaneTheme.components.inputBorderFocused
                        : input.enabled ? OrvaneTheme.components.inputBorderEnabled
                                        : OrvaneTheme.components.inputBorderIdle
        }

        Item {
            id: trailingHolder
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: root.trailingSpace
            height: parent.height
        }
    }
}
