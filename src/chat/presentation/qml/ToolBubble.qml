import QtQuick
import Orvane.Theme
import Orvane.Views

// The header of a tool entry: its state mark, "Tool", "· tried" after a failure,
// the repeat badge, and while the call runs, what it is doing.
Column {
    id: header

    property var message
    property int repeatCount: 1
    property color foreground: OrvaneTheme.tokens.inkMuted

    readonly property bool running: message.toolErrored !== true && message.toolCompleted !== true
    readonly property color _label: OrvaneTheme.alpha(foreground, 0.7)

    spacing: 0

    Row {
        spacing: 0
        height: Math.max(14, badge.visible ? badge.height : 0)

        Item {
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            SpinnerArc {
                objectName: "toolRunningMark"
                anchors.fill: parent
                visible: header.running
                stroke: 1.5
                color: header.foreground
                Accessible.role: Accessible.Animation
                Accessible.name: qsTr("Tool running")
            }
            OrvaneIcon {
                anchors.fill: parent
                visible: !header.running
                size: 14
                name: header.message.toolErrored === true ? "error_outline" : "success"
                color: header.message.toolErrored === true ? OrvaneTheme.tokens.inkMuted : OrvaneTheme.tokens.success
            }
        }
        Item { width: 4; height: 1 }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Tool")
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
            color: header._label
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: header.message.toolErrored === true
            leftPadding: 4
            text: "· " + qsTr("tried")
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
            color: OrvaneTheme.alpha(header.foreground, 0.55)
        }
        Item { width: 6; height: 1; visible: badge.visible }
        Rectangle {
            id: badge
            objectName: "repeatBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: header.repeatCount > 1
            width: badgeText.implicitWidth + 10
            height: badgeText.implicitHeight + 2
            radius: 8
            color: OrvaneTheme.alpha(header.foreground, 0.12)
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: "×" + header.repeatCount
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.bold: true
                color: OrvaneTheme.alpha(header.foreground, 0.9)
            }
        }
    }
    Item { width: 1; height: 4 }
    Loader {
        width: parent.width
        active: header.running && !!header.message.toolName && !!header.message.toolInput
                && !!header.message.toolDoing
        visible: active
        sourceComponent: Column {
            ToolDoingSubline {
                width: parent.width
                doing: header.message.toolDoing
                color: header.foreground
            }
            Item { width: 1; height: 4 }
        }
    }
}
