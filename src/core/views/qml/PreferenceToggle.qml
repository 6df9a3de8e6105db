import QtQuick
import QtQuick.Controls
import Orvane.Theme

// A compact checkbox with its label. A tap anywhere on the row asks for the opposite value.
AbstractButton {
    id: row

    property string identifier
    property bool value: false
    property string label
    signal changeRequested(bool value)

    objectName: identifier
    focusPolicy: Qt.StrongFocus
    leftPadding: 4
    rightPadding: 4
    topPadding: 6
    bottomPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: value

    onClicked: changeRequested(!value)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: OrvaneTheme.scheme.primary
    }

    contentItem: Row {
        spacing: 10

        Rectangle {
            id: box
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 7
            color: row.value ? OrvaneTheme.scheme.primary : "transparent"
            border.width: 1.2
            border.color: row.value ? OrvaneTheme.scheme.primary : OrvaneTheme.tokens.inkMuted
            OrvaneIcon {
                anchors.centerIn: parent
                visible: row.value
                name: "check"
                size: 14
                color: OrvaneTheme.scheme.onPrimary
            }
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.availableWidth - box.width - 10)
            text: row.label
            textStyle: "bodyMedium"
            lineHeight: 1
        }
    }
}
