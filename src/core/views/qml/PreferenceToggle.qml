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
    // Worked out from the parts, not from the content row, whose label width
    // follows the width this toggle is given.
    implicitWidth: box.width + contentRow.spacing + labelText.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(box.height, labelText.implicitHeight) + topPadding + bottomPadding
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
        id: contentRow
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
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, row.availableWidth - box.width - contentRow.spacing))
            text: row.label
            textStyle: "bodyMedium"
            lineHeight: 1
        }
    }
}
