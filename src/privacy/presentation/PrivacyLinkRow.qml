import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// A row that opens another page: icon, label and a trailing chevron.
ItemDelegate {
    id: row

    property string iconName
    property string label

    Layout.fillWidth: true
    leftPadding: 12
    rightPadding: 12
    topPadding: 12
    bottomPadding: 12
    // Reached by Tab like every other row that opens a page.
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 10
        color: row.down ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.08)
             : row.hovered || row.visualFocus ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.04) : "transparent"
        border.width: row.visualFocus ? 1.5 : 0
        border.color: OrvaneTheme.tokens.accent
    }

    contentItem: RowLayout {
        spacing: 14
        OrvaneIcon {
            name: row.iconName
            size: 20
            color: OrvaneTheme.tokens.inkMuted
        }
        OrvaneText {
            Layout.fillWidth: true
            text: row.label
            textStyle: "bodyLarge"
            lineHeight: 1
            elide: Text.ElideRight
        }
        OrvaneIcon {
            name: "chevron_down"
            rotation: -90
            size: 18
            color: OrvaneTheme.tokens.inkMuted
        }
    }
}
