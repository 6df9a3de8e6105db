import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// A simple dialog of options: the current one carries a check mark, a tap closes
// the dialog with that option. Closing it otherwise chooses nothing.
Popup {
    id: dialog

    property string title
    DialogTitle { popup: dialog; title: dialog.title }
    // [{ value, label }]
    property var options: []
    // Bound to the controller's value: the check follows it while open.
    property int current: -1
    signal chosen(int value)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(320, (parent ? parent.width : 320) - 48)
    modal: true
    focus: true
    padding: 0
    topPadding: 20
    bottomPadding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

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
        spacing: 4
        OrvaneText {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 8
            objectName: "choiceDialogTitle"
            text: dialog.title
            textStyle: "headlineSmall"
        }
        Repeater {
            model: dialog.options
            delegate: ItemDelegate {
                id: option
                required property var modelData
                required property int index
                readonly property bool isCurrent: modelData.value === dialog.current
                objectName: "choiceOption" + index
                Layout.fillWidth: true
                focus: index === 0
                leftPadding: 24
                rightPadding: 24
                onClicked: {
                    dialog.chosen(modelData.value)
                    dialog.close()
                }
                contentItem: RowLayout {
                    spacing: 14
                    Item {
                        implicitWidth: 20
                        implicitHeight: 20
                        OrvaneIcon {
                            objectName: "choiceCheck"
                            anchors.fill: parent
                            visible: option.isCurrent
                            name: "check"
                            size: 20
                            color: OrvaneTheme.tokens.accent
                        }
                    }
                    OrvaneText {
                        Layout.fillWidth: true
                        text: option.modelData.label
                        textStyle: "bodyLarge"
                    }
                }
            }
        }
    }
}
