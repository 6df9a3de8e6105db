import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// An account hub entry that is an on/off setting: icon, title, subtitle and a
// switch. A tap anywhere on the card asks for the opposite value.
AbstractButton {
    id: card

    property string iconName
    property string title
    property string subtitle
    property bool value: false
    signal changeRequested(bool value)

    implicitHeight: row.implicitHeight + 28
    leftPadding: 16
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checked: value
    onClicked: changeRequested(!value)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 12
        color: card.hovered || card.visualFocus ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.05)
                                                : OrvaneTheme.alpha(OrvaneTheme.tokens.surfaceRaised, OrvaneTheme.dark ? 0.6 : 0.7)
        border.width: 1
        border.color: card.visualFocus ? OrvaneTheme.tokens.accent : OrvaneTheme.tokens.hairline
    }

    contentItem: RowLayout {
        id: row
        spacing: 14

        OrvaneIcon {
            name: card.iconName
            size: 22
            color: OrvaneTheme.tokens.accent
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            OrvaneText {
                Layout.fillWidth: true
                text: card.title
                textStyle: "titleMedium"
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            OrvaneText {
                Layout.fillWidth: true
                text: card.subtitle
                textStyle: "bodySmall"
                color: OrvaneTheme.tokens.inkMuted
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
        Switch {
            objectName: card.objectName + "Switch"
            // Shows the value; the card takes the tap so that both ask the same way.
            checked: card.value
            focusPolicy: Qt.NoFocus
            // No text of its own: the card's title names it.
            contentItem: Item { }
            onToggled: {
                checked = Qt.binding(() => card.value)
                card.changeRequested(!card.value)
            }
        }
    }
}
