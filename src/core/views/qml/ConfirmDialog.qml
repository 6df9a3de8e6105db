import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// A modal alert with a title, a message and two actions: cancel (false) and
// confirm (true). Dismissing it otherwise (Escape, a click outside) yields undefined.
Popup {
    id: dialog

    property string title
    property string message
    property string confirmLabel
    property string cancelLabel
    property bool isDestructive: false
    // Called once with true, false or undefined.
    property var onResult: null
    signal finished(var result)

    property var _result: undefined
    property bool _reported: false

    DialogTitle { popup: dialog; title: dialog.title }
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function close_(result) {
        _result = result
        close()
    }

    function _report() {
        if (_reported)
            return
        _reported = true
        if (typeof onResult === "function")
            onResult(_result)
        finished(_result)
    }

    // Where the keyboard was before the dialog; it goes back there afterwards.
    property Item _returnFocus: null

    onAboutToShow: _returnFocus = parent && parent.Window ? parent.Window.activeFocusItem : null
    onOpened: cancelButton.forceActiveFocus()
    onClosed: {
        if (_returnFocus)
            _returnFocus.forceActiveFocus()
        _report()
    }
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
            objectName: "confirmDialogTitle"
            text: dialog.title
            textStyle: "headlineSmall"
            visible: text.length > 0
        }
        OrvaneText {
            Layout.fillWidth: true
            objectName: "confirmDialogMessage"
            text: dialog.message
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.inkMuted
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            spacing: 8

            OrvaneButton {
                id: cancelButton
                objectName: "confirmDialogCancel"
                variant: "text"
                text: dialog.cancelLabel
                onClicked: dialog.close_(false)
            }
            OrvaneButton {
                id: confirmButton
                objectName: "confirmDialogConfirm"
                variant: dialog.isDestructive ? "filled" : "text"
                text: dialog.confirmLabel
                tint: dialog.isDestructive ? (OrvaneTheme.scheme.errorContainer.a > 0 ? OrvaneTheme.scheme.errorContainer
                                                                                       : OrvaneTheme.scheme.error)
                                           : "transparent"
                tintForeground: OrvaneTheme.scheme.errorContainer.a > 0 ? OrvaneTheme.scheme.onErrorContainer
                                                                         : OrvaneTheme.scheme.onError
                onClicked: dialog.close_(true)
            }
        }
    }
}
