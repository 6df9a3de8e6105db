import QtQuick
import Orvane.Markdown
import Orvane.Theme

// A code block: the language as a label, a copy button, the code unwrapped in a
// sideways scroller, coloured when its language is known.
Item {
    id: block

    property string code
    property string language
    property real fontSize: 14
    property bool copied: false

    implicitHeight: box.height + 8

    function copy() {
        MarkdownActions.copyText(block.code)
        block.copied = true
        resetTimer.restart()
    }

    Timer {
        id: resetTimer
        interval: 2000
        onTriggered: block.copied = false
    }

    Rectangle {
        id: box
        y: 4
        width: block.width
        height: header.height + scroll.implicitHeight + 12
        radius: 8
        color: OrvaneTheme.tokens.surfaceRaised
        border.color: OrvaneTheme.tokens.hairline
        border.width: 1

        Item {
            id: header
            x: 12
            width: parent.width - 16
            height: copyButton.implicitHeight + 8

            OrvaneText {
                anchors.verticalCenter: parent.verticalCenter
                visible: block.language.length > 0
                text: block.language
                textStyle: "labelSmall"
                color: OrvaneTheme.tokens.inkMuted
                font.letterSpacing: 0.4
                wrapMode: Text.NoWrap
            }
            MarkdownCopyButton {
                id: copyButton
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                copied: block.copied
                onClicked: block.copy()
            }
        }

        MarkdownHScroll {
            id: scroll
            x: 12
            y: header.height
            width: parent.width - 24

            TextEdit {
                id: codeText
                objectName: "codeText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: block.code
                color: OrvaneTheme.tokens.ink
                font.family: "DejaVu Sans Mono"
                font.pixelSize: Math.round(block.fontSize * 0.92)
                selectionColor: Qt.rgba(0.21, 0.4, 0.84, 0.3)
                selectedTextColor: color

                FindMarks {
                    objectName: "findMarks"
                    document: codeText.textDocument
                }
                CodeHighlight {
                    objectName: "codeHighlight"
                    document: codeText.textDocument
                    code: block.code
                    language: block.language
                    colors: ({
                        keyword: OrvaneTheme.tokens.ink,
                        function: OrvaneTheme.scheme.primary,
                        type: OrvaneTheme.tokens.warning,
                        meta: OrvaneTheme.tokens.warning,
                        string: OrvaneTheme.tokens.success,
                        number: OrvaneTheme.tokens.danger,
                        comment: OrvaneTheme.tokens.inkMuted,
                        variable: OrvaneTheme.tokens.ink
                    })
                }
            }
        }
    }
}
