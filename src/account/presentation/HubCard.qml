import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// One entry of the account hub: icon, title, one-line subtitle and, unless it is
// destructive, a chevron. The whole card takes the tap.
AbstractButton {
    id: card

    property string iconName
    property string title
    property string subtitle
    property bool destructive: false

    readonly property color _tone: destructive ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.ink

    implicitHeight: row.implicitHeight + 28
    leftPadding: 16
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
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
            color: card.destructive ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.accent
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            OrvaneText {
                Layout.fillWidth: true
                text: card.title
                textStyle: "titleMedium"
                color: card._tone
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
        OrvaneIcon {
            visible: !card.destructive
            name: "chevron_right"
            size: 18
            color: OrvaneTheme.tokens.inkMuted
        }
    }
}
