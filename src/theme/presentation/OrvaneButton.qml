import QtQuick
import QtQuick.Controls
import Orvane.Theme

// A button on the liquid surface. variant: "filled", "outlined", "text" or "icon".
// Set `tint` (with `tintForeground`) for a coloured filled button such as a destructive action.
Button {
    id: button

    property string variant: "filled"
    property string iconName
    property color tint: "transparent"
    property color tintForeground: "white"
    property color foreground: background.look.foreground

    readonly property bool _icon: variant === "icon"

    focusPolicy: Qt.StrongFocus
    // Bound here too: the control fills in its own name only when accessibility
    // was on as it was made.
    Accessible.name: text
    hoverEnabled: true
    flat: true
    leftPadding: _icon ? 8 : variant === "filled" ? 18 : variant === "outlined" ? 16 : 12
    rightPadding: leftPadding
    topPadding: _icon ? 8 : variant === "filled" ? 12 : variant === "outlined" ? 11 : 10
    bottomPadding: topPadding
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    implicitWidth: Math.max(_icon ? 36 : 64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: LiquidButtonSurface {
        variant: button.variant
        hovered: button.hovered
        focused: button.visualFocus
        pressed: button.down
        disabled: !button.enabled
        tint: button.tint
    }

    // The label stays centred when the button is stretched wider than its content.
    contentItem: Item {
        implicitWidth: labelRow.implicitWidth
        implicitHeight: labelRow.implicitHeight

        Row {
            id: labelRow
            anchors.centerIn: parent
            spacing: 8
            OrvaneIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconName.length > 0
                name: button.iconName
                size: 18
                color: button.tint.a > 0 ? button.tintForeground : button.foreground
            }
            OrvaneText {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.text.length > 0
                text: button.text
                textStyle: "labelLarge"
                font.weight: 600
                lineHeight: 1
                wrapMode: Text.NoWrap
                color: button.tint.a > 0 ? button.tintForeground : button.foreground
            }
        }
    }
}
