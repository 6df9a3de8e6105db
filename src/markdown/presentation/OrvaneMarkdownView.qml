import QtQuick
import Orvane.Markdown
import Orvane.Theme

// An assistant answer (Markdown with TeX mathematics) as a column of blocks. The
// parsing lives in MarkdownBlocksModel; a growing text redraws only its last blocks.
Item {
    id: view

    property string text
    property color textColor: OrvaneTheme.tokens.ink
    property real fontSize: 14
    // Set while the answer streams: its text then comes from here, not from `text`.
    property alias feed: blocks.feed

    // The whole answer, as written, to the clipboard.
    function copyAll() { blocks.copyAll() }
    // The text the blocks are drawn from (a call, so that nothing copies it per delta).
    function shownText() { return blocks.text }

    implicitWidth: blocks.empty ? 0 : column.implicitWidth
    implicitHeight: blocks.empty ? 0 : column.implicitHeight

    MarkdownBlocksModel {
        id: blocks
        // Trailing white space is dropped by the model.
        text: view.text
        linkColor: OrvaneTheme.scheme.primary
        mutedColor: OrvaneTheme.tokens.inkMuted
        codeBackground: OrvaneTheme.tokens.surfaceRaised
        codeColor: OrvaneTheme.tokens.ink
        textColor: view.textColor
        errorColor: OrvaneTheme.tokens.danger
        basePixelSize: view.fontSize
    }

    Column {
        id: column
        width: view.width
        spacing: 6
        visible: !blocks.empty

        Repeater {
            model: blocks
            delegate: MarkdownBlock {
                required property var block
                width: column.width
                descriptor: block
                textColor: view.textColor
                fontSize: view.fontSize
            }
        }
    }
}
