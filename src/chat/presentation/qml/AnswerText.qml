import QtQuick
import Orvane.Theme

// An answer's text: selectable, drawn plain. The place where answers are
// rendered; it takes the text, the size and the colour, and nothing else.
TextEdit {
    id: answer

    property string markdown

    // Trailing blank lines only separate pieces of a streamed answer.
    text: markdown.replace(/\s+$/, "")
    textFormat: TextEdit.PlainText
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    font.pixelSize: 14
    color: OrvaneTheme.tokens.ink
    selectionColor: OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.35)
    selectedTextColor: color
}
