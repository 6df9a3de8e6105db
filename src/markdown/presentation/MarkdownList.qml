import QtQuick
import Orvane.Markdown
import Orvane.Theme

// A list: one row per item, the marker in a narrow column, the item's first
// paragraph on the marker line and its other blocks below.
Column {
    id: list

    property var items: []
    property color textColor
    property real fontSize: 14

    Repeater {
        model: list.items
        delegate: Item {
            id: row
            required property var modelData
            width: list.width
            implicitHeight: content.implicitHeight + 4
            height: implicitHeight

            OrvaneText {
                y: 2
                width: 22
                text: row.modelData.marker
                color: OrvaneTheme.tokens.inkMuted
                font.pixelSize: list.fontSize
                wrapMode: Text.NoWrap
            }
            Column {
                id: content
                x: 22
                y: 2
                width: row.width - 22
                spacing: 4

                MarkdownText {
                    width: parent.width
                    visible: row.modelData.html.length > 0
                    html: row.modelData.html
                    color: list.textColor
                    fontSize: list.fontSize
                }
                MarkdownNestedBlocks {
                    width: parent.width
                    visible: row.modelData.blocks.length > 0
                    blocks: row.modelData.blocks
                    textColor: list.textColor
                    fontSize: list.fontSize
                }
            }
        }
    }
}
