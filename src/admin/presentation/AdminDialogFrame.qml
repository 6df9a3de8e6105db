import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// A modal dialog of the admin page: title, content of a fixed width, "Cancel" and
// one action that shows progress. Cancel is disabled while submitting.
Popup {
    id: dialog

    property string title
    DialogTitle { popup: dialog; title: dialog.title }
    property real bodyWidth: 360
    property string actionLabel
    property bool actionEnabled: true
    property bool submitting: false
    default property alias body: holder.data
    signal submitRequested()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(bodyWidth + 48, (parent ? parent.width : bodyWidth + 48) - 32)
    modal: true
    focus: true
    padding: 24
    closePolicy: submitting ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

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
            objectName: "adminDialogTitle"
            Layout.fillWidth: true
            text: dialog.title
            textStyle: "headlineSmall"
        }
        ColumnLayout {
            id: holder
            Layout.fillWidth: true
            spacing: 0
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4
            spacing: 8
            OrvaneButton {
                objectName: "adminDialogCancel"
                variant: "text"
                text: qsTr("Cancel")
                enabled: !dialog.submitting
                onClicked: dialog.close()
            }
            LoadingFilledButton {
                objectName: "adminDialogSubmit"
                text: dialog.actionLabel
                loading: dialog.submitting
                enabled: !dialog.submitting && dialog.actionEnabled
                onClicked: dialog.submitRequested()
            }
        }
    }
}
