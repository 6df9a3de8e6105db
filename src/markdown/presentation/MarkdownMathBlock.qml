import QtQuick
import Orvane.Markdown
import Orvane.Theme

// Display mathematics in its own box. Until formulas are typeset the TeX source
// shows here, centred, and scrolls sideways when wide.
Item {
    id: block

    property string tex
    property real fontSize: 14

    implicitHeight: box.height + 12

    Rectangle {
        id: box
        y: 6
        width: block.width
        height: scroll.implicitHeight + 20
        radius: 8
        color: OrvaneTheme.tokens.surfaceRaised
        border.color: OrvaneTheme.tokens.hairline
        border.width: 1

        MarkdownHScroll {
            id: scroll
            x: 12
            y: 10
            width: parent.width - 24

            TextEdit {
                x: Math.max(0, (scroll.width - implicitWidth) / 2)
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: block.tex
                color: OrvaneTheme.tokens.ink
                font.family: "DejaVu Sans Mono"
                font.pixelSize: block.fontSize * 1.05
                selectionColor: Qt.rgba(0.21, 0.4, 0.84, 0.3)
                selectedTextColor: color
            }
        }
    }
}
