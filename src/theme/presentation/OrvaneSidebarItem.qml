import QtQuick
import QtQuick.Controls
import Orvane.Theme

// One navigation entry: icon and label; the selected one sits on a raised gradient.
AbstractButton {
    id: item

    property string iconName
    property string label
    property bool selected: false

    readonly property bool _dark: OrvaneTheme.dark
    readonly property var _t: OrvaneTheme.tokens
    readonly property color _fg: selected ? _t.ink : OrvaneTheme.alpha(_t.inkMuted, _dark ? 0.92 : 1)

    text: label
    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        DiagonalFill {
            anchors.fill: parent
            visible: item.selected
            radius: 10
            startColor: item._dark ? "#D42A3040" : OrvaneTheme.alpha("white", 0.84)
            middleColor: item._dark ? "#C5232937" : OrvaneTheme.alpha(item._t.surfaceRaised, 0.76)
            endColor: OrvaneTheme.alpha(OrvaneTheme.scheme.primaryContainer, item._dark ? 0.32 : 0.58)
            borderColor: OrvaneTheme.alpha("white", item._dark ? 0.08 : 0.58)
            borderWidth: 1
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            visible: !item.selected && (item.hovered || item.pressed)
            color: OrvaneTheme.alpha(item._t.ink, item.pressed ? 0.08 : 0.05)
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            visible: item.visualFocus
            border.width: 2
            border.color: OrvaneTheme.scheme.primary
        }
    }

    contentItem: Row {
        spacing: 10
        OrvaneIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: item.iconName
            size: 18
            color: item._fg
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            text: item.label
            textStyle: "titleSmall"
            font.weight: item.selected ? 700 : 600
            lineHeight: 1
            color: item._fg
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            width: Math.min(implicitWidth, item.availableWidth - 28)
        }
    }
}
