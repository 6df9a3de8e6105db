import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// The investment disclaimer under the conversation, with the full text in a sheet.
Item {
    id: bar
    objectName: "compliance-disclaimer-bar"

    implicitHeight: row.implicitHeight + 4

    Rectangle {
        width: parent.width
        height: 1
        color: OrvaneTheme.tokens.hairline
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        y: 2
        spacing: 4

        OrvaneText {
            Layout.fillWidth: true
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.inkMuted
            text: qsTr("Investing carries risk · For reference only, not investment advice")
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        AbstractButton {
            id: infoButton
            objectName: "disclaimerInfo"
            implicitWidth: 26
            implicitHeight: 26
            Accessible.name: qsTr("Show full disclaimer")
            contentItem: Item {
                OrvaneIcon {
                    anchors.centerIn: parent
                    name: "info"
                    size: 16
                    color: OrvaneTheme.tokens.subtle
                }
            }
            OrvaneToolTip {
                visible: infoButton.hovered
                delay: 500
                text: qsTr("Show full disclaimer")
            }
            onClicked: sheet.open()
        }
    }

    Drawer {
        id: sheet
        objectName: "compliance-disclaimer-expanded"
        parent: Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: sheetColumn.implicitHeight + 48
        modal: true
        background: Rectangle {
            color: OrvaneTheme.components.dialogFill
            radius: 16
            Rectangle {
                width: parent.width
                height: parent.radius
                anchors.bottom: parent.bottom
                color: parent.color
            }
        }

        Column {
            id: sheetColumn
            x: 24
            y: 24
            width: sheet.width - 48
            spacing: 12
            OrvaneText {
                width: parent.width
                textStyle: "bodyMedium"
                text: qsTr("Investing carries risk; enter the market with caution.")
            }
            OrvaneText {
                width: parent.width
                textStyle: "bodyMedium"
                text: qsTr("This app is for reference only and does not constitute any investment advice.")
            }
        }
    }
}
