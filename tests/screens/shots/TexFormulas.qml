import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Tex

// Formulas drawn by TexFormula in the theme's ink: display formulas in a grid, and
// inline formulas sitting on the baseline of the text around them.
OrvaneScaffoldBackground {
    id: page
    anchors.fill: parent

    readonly property color ink: OrvaneTheme.tokens.ink
    readonly property color muted: OrvaneTheme.tokens.inkMuted

    component Sample: ColumnLayout {
        property alias label: caption.text
        property alias tex: formula.tex
        spacing: 6
        Text {
            id: caption
            textFormat: Text.PlainText
            color: page.muted
            font.pixelSize: 12
        }
        TexFormula {
            id: formula
            display: true
            pixelSize: 16
            color: page.ink
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 22

        GridLayout {
            columns: 3
            columnSpacing: 40
            rowSpacing: 22
            Sample { label: "Fraction"; tex: "\\frac{n(n+1)}{2} = \\sum_{k=1}^{n} k" }
            Sample { label: "Integral"; tex: "\\int_{-\\infty}^{\\infty} e^{-x^2}\\,dx = \\sqrt{\\pi}" }
            Sample { label: "Matrix"; tex: "A = \\begin{bmatrix} a_{11} & a_{12} & a_{13} \\\\ a_{21} & a_{22} & a_{23} \\\\ a_{31} & a_{32} & a_{33} \\end{bmatrix}" }
            Sample { label: "Cases"; tex: "|x| = \\begin{cases} x & x \\ge 0 \\\\ -x & \\text{otherwise} \\end{cases}" }
            Sample { label: "Tall delimiters"; tex: "\\left( \\frac{\\frac{a}{b} + \\frac{c}{d}}{\\frac{e}{f}} \\right) \\left[ \\sum_{i=1}^{n} \\frac{1}{i^2} \\right]" }
            Sample { label: "Text with CJK"; tex: "\\text{面积 } S = \\pi r^2 \\quad \\text{(圆)}" }
            Sample { label: "Long arrow and braces"; tex: "\\underbrace{a + b + c}_{\\text{three}} \\xrightarrow{\\text{sum}} s" }
            Sample { label: "Table rules"; tex: "\\begin{array}{c|c} x & f(x) \\\\ \\hline 0 & 1 \\\\ 1 & e \\end{array}" }
            Sample { label: "Tag"; tex: "E = mc^2 \\tag{1}" }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: [
                    { text: "Inline, on the baseline: the roots of " },
                    { tex: "ax^2 + bx + c = 0" },
                    { text: " are " },
                    { tex: "x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}" },
                    { text: ", and " },
                    { tex: "\\alpha_{ij}^{2}" },
                    { text: " has sub- and superscripts." }
                ]
                delegate: Item {
                    required property var modelData
                    width: modelData.tex ? formula.implicitWidth : label.implicitWidth
                    height: Math.max(label.implicitHeight, formula.implicitHeight)
                    // Both children hang from a shared baseline 24 px down.
                    Text {
                        id: label
                        visible: !modelData.tex
                        text: modelData.text || ""
                        textFormat: Text.PlainText
                        color: page.ink
                        font.pixelSize: 16
                        y: 24 - baselineOffset
                    }
                    TexFormula {
                        id: formula
                        tex: modelData.tex || ""
                        pixelSize: 16
                        color: page.ink
                        y: 24 - baselineOffset
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
