import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// The long-press sheet of a conversation row: Rename, Export and Delete.
Drawer {
    id: sheet

    signal renameChosen()
    signal deleteChosen()
    signal exportChosen()

    objectName: "sessionActionsSheet"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    parent: Overlay.overlay
    modal: true
    padding: 8
    topPadding: 12
    bottomPadding: 16

    background: Rectangle {
        color: OrvaneTheme.components.dialogFill
        radius: 16
        border.width: 1
        border.color: OrvaneTheme.tokens.hairline
        // Square off the bottom corners against the window edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            width: 36
            height: 4
            radius: 2
            color: OrvaneTheme.tokens.hairline
        }
        Repeater {
            model: [
                { key: "rename", icon: "edit", label: qsTr("Rename"), danger: false },
                { key: "export", icon: "download", label: qsTr("Export…"), danger: false },
                { key: "delete", icon: "delete", label: qsTr("Delete"), danger: true }
            ]
            delegate: ItemDelegate {
                required property var modelData
                objectName: "sessionSheet_" + modelData.key
                Layout.fillWidth: true
                Layout.maximumWidth: 760
                Layout.alignment: Qt.AlignHCenter
                text: modelData.label
                contentItem: RowLayout {
                    spacing: 16
                    OrvaneIcon {
                        name: modelData.icon
                        size: 20
                        color: modelData.danger ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.ink
                    }
                    OrvaneText {
                        Layout.fillWidth: true
                        text: modelData.label
                        textStyle: "bodyLarge"
                        color: modelData.danger ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.ink
                    }
                }
                onClicked: {
                    sheet.close()
                    if (modelData.key === "rename")
                        sheet.renameChosen()
                    else if (modelData.key === "export")
                        sheet.exportChosen()
                    else
                        sheet.deleteChosen()
                }
            }
        }
    }
}
