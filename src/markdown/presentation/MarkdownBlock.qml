import QtQuick
import Orvane.Markdown
import Orvane.Visuals

// One block of an answer, drawn by the view for its kind.
Loader {
    id: loader

    property var descriptor: ({})
    property color textColor
    property real fontSize: 14

    readonly property string kind: descriptor && descriptor.kind ? descriptor.kind : ""

    visible: kind.length > 0
    height: visible && item ? item.implicitHeight : 0

    sourceComponent: {
        switch (kind) {
        case "paragraph": return paragraphView
        case "heading": return headingView
        case "text": return plainView
        case "mathBlock": return mathView
        case "code": return codeView
        case "visual": return visualView
        case "list": return listView
        case "quote": return quoteView
        case "rule": return ruleView
        case "table": return tableView
        }
        return null
    }

    Component {
        id: paragraphView
        MarkdownText { html: loader.descriptor.html; color: loader.textColor; fontSize: loader.fontSize }
    }
    Component {
        id: headingView
        MarkdownHeading {
            html: loader.descriptor.html
            level: loader.descriptor.level
            color: loader.textColor
            baseSize: loader.fontSize
        }
    }
    Component {
        id: plainView
        MarkdownPlainText { text: loader.descriptor.text; color: loader.textColor; font.pixelSize: loader.fontSize }
    }
    Component {
        id: mathView
        MarkdownMathBlock { tex: loader.descriptor.tex; fontSize: loader.fontSize }
    }
    Component {
        id: codeView
        MarkdownCodeBlock { code: loader.descriptor.code; language: loader.descriptor.language; fontSize: loader.fontSize }
    }
    Component {
        id: visualView
        InteractiveVisualInline {
            packageText: loader.descriptor.code
            legacy: loader.descriptor.language === "html-url"
        }
    }
    Component {
        id: listView
        MarkdownList { items: loader.descriptor.items; textColor: loader.textColor; fontSize: loader.fontSize }
    }
    Component {
        id: quoteView
        MarkdownQuote { blocks: loader.descriptor.blocks; fontSize: loader.fontSize }
    }
    Component {
        id: ruleView
        MarkdownRule { }
    }
    Component {
        id: tableView
        MarkdownTable { table: loader.descriptor; textColor: loader.textColor; fontSize: loader.fontSize }
    }
}
