import QtQuick
import Orvane.Markdown
import Orvane.Theme

// A fenced interactive visual, shown as a card with the fence's text until visuals
// are drawn in answers.
Rectangle {
    id: card

    property string code
    property real fontSize: 14

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: OrvaneTheme.tokens.surfaceRaised
    border.color: OrvaneTheme.tokens.hairline
    border.width: 1

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8

        OrvaneText {
            width: parent.width
            text: qsTr("Interactive visuals are not shown here yet.")
            textStyle: "titleSmall"
            font.weight: 600
        }
        MarkdownHScroll {
            width: parent.width
            TextEdit {
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: card.code
                color: OrvaneTheme.tokens.inkMuted
                font.family: "DejaVu Sans Mono"
                font.pixelSize: Math.round(card.fontSize * 0.85)
            }
        }
    }
}
