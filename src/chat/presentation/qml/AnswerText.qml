import QtQuick
import Orvane.Markdown
import Orvane.Theme

// An answer's text, rendered as Markdown with its formulas. The place where answers
// are drawn; it takes the text, the size and the colour, and nothing else.
OrvaneMarkdownView {
    id: answer

    property string markdown
    property color color: OrvaneTheme.tokens.ink

    // Passed as it is: the model drops the trailing blank lines between streamed pieces.
    text: markdown
    textColor: color
    fontSize: 14
}
