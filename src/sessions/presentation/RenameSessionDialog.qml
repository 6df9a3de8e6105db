import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// Asks for a conversation's new title: one field, focused and pre-filled. Save
// reports the trimmed text; Cancel, Escape and a click outside report nothing.
Popup {
    id: dialog

    property string initialText
    // Called once with the trimmed text, or undefined.
    property var onResult: null

    property var _result: undefined
    property bool _reported: false

    function save() {
        _result = field.text.trim()
        close()
    }
    function _report() {
        if (_reported)
            return
        _reported = true
        if (typeof onResult === "function")
            onResult(_result)
    }

    objectName: "renameSessionDialog"
    DialogTitle { popup: dialog; title: qsTr("Rename conversation") }
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: {
        field.text = initialText
        field.field.selectAll()
        field.field.forceActiveFocus()
    }
    onClosed: _report()
    Component.onDestruction: _report()

    Overlay.modal: Rectangle {
        color: OrvaneTheme.scheme.scrim
    }

    background: Rectangle {
        radius: 10
        color: OrvaneTheme.components.dialogFill
        border.width: 1
        border.color: OrvaneTheme.tokens.hairline
    }

    contentItem: ColumnLayout {
        spacing: 16

        OrvaneText {
            Layout.fillWidth: true
            text: qsTr("Rename conversation")
            textStyle: "headlineSmall"
        }
        OrvaneTextField {
            id: field
            objectName: "renameSessionField"
            field.Accessible.name: qsTr("Conversation title")
            Layout.fillWidth: true
            onAccepted: dialog.save()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            spacing: 8
            OrvaneButton {
                objectName: "renameSessionCancel"
                variant: "text"
                text: qsTr("Cancel")
                onClicked: dialog.close()
            }
            OrvaneButton {
                objectName: "renameSessionSave"
                variant: "filled"
                text: qsTr("Save")
                onClicked: dialog.save()
            }
        }
    }
}
