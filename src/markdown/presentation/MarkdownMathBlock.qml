import QtQuick
import Orvane.Markdown
import Orvane.Tex
import Orvane.Theme

// Display mathematics in its own box, centred, scrolling sideways when wide. The TeX
// source stands in while the formula is typeset; a formula TeX rejects shows as
// "$$source$$" in the error colour.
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

            Item {
                implicitWidth: formula.ready ? formula.implicitWidth : source.implicitWidth
                implicitHeight: formula.ready ? formula.implicitHeight : source.implicitHeight
                width: implicitWidth
                height: implicitHeight
                x: Math.max(0, (scroll.width - implicitWidth) / 2)

                TexFormula {
                    id: formula
                    objectName: "markdownMathFormula"
                    tex: block.tex
                    display: true
                    pixelSize: block.fontSize * 1.05
                    color: OrvaneTheme.tokens.ink
                    visible: ready
                }

                TextEdit {
                    id: source
                    objectName: "markdownMathSource"
                    visible: !formula.ready
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    text: formula.failed ? "$$" + block.tex + "$$" : block.tex
                    color: formula.failed ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.ink
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: block.fontSize * 1.05
                    selectionColor: Qt.rgba(0.21, 0.4, 0.84, 0.3)
                    selectedTextColor: color
                }
            }
        }
    }
}
