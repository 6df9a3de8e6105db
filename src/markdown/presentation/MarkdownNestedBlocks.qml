import QtQuick
import Orvane.Markdown

// Blocks inside a list item or a quotation. The block view is loaded by address,
// since a block may hold blocks again.
Column {
    id: nested

    property var blocks: []
    property color textColor
    property real fontSize: 14

    spacing: 6

    Repeater {
        model: nested.blocks
        delegate: Loader {
            required property var modelData
            width: nested.width
            source: Qt.resolvedUrl("MarkdownBlock.qml")
            onLoaded: {
                item.width = Qt.binding(() => width)
                item.descriptor = Qt.binding(() => modelData)
                item.textColor = Qt.binding(() => nested.textColor)
                item.fontSize = Qt.binding(() => nested.fontSize)
            }
            height: item ? item.height : 0
        }
    }
}
