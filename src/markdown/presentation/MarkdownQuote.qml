import QtQuick
import Orvane.Markdown
import Orvane.Theme

// A quotation: its blocks in the muted colour behind a bar on the left.
Item {
    id: quote

    property var blocks: []
    property real fontSize: 14

    implicitHeight: inner.implicitHeight + 12 + 8

    Rectangle {
        y: 4
        width: 3
        height: parent.height - 8
        color: OrvaneTheme.tokens.hairline
    }
    MarkdownNestedBlocks {
        id: inner
        x: 15
        y: 10
        width: quote.width - 27
        blocks: quote.blocks
        textColor: OrvaneTheme.tokens.inkMuted
        fontSize: quote.fontSize
    }
}
