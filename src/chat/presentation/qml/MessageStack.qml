import QtQuick
import Orvane.Theme
import Orvane.Markdown
import Orvane.Chat

// The parts of a message that is neither reasoning nor verification, one under
// the other: header, picture, text, actions and footer. The user's sit in a
// filled bubble on the right, the others straight in the row.
Item {
    id: stack

    property var message
    property int repeatCount: 1
    property bool canEdit: false
    signal beginEdit(string messageId)

    readonly property string role: message.role
    readonly property bool isUser: role === "user"
    readonly property bool streaming: message.streaming === true
    readonly property string text: message.text || ""
    readonly property string body: text.length === 0 && streaming ? "..." : text
    // A streaming answer's row is not redrawn per delta: its text comes from the
    // engine's live text straight into the Markdown model.
    readonly property var liveText: streaming && role === "assistant" && ChatController.streamingAnswer
        && ChatController.streamingAnswer.key === message.id ? ChatController.streamingAnswer : null
    readonly property bool hasImage: message.image !== undefined && message.image !== null
    readonly property color foreground: isUser ? OrvaneTheme.scheme.onPrimary
        : role === "assistant" ? OrvaneTheme.tokens.ink
        : role === "system" ? OrvaneTheme.tokens.danger
        : message.toolErrored === true ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.inkMuted

    // The width the row offers, less the 16 px on each side.
    readonly property real _rowWidth: Math.max(0, width - 32)
    readonly property real _maxUserWidth: _rowWidth * 0.78
    readonly property real _contentWidth: isUser
        ? Math.min(_maxUserWidth - 28, Math.max(userMeasure.width, footerLoader.implicitWidth,
                                                 thumbLoader.implicitWidth, 24))
        : _rowWidth

    implicitHeight: frame.height + 12

    // Measures the user's text on one line, so that short messages get a narrow bubble.
    TextMetrics {
        id: userMeasure
        font.pixelSize: 14
        text: stack.isUser ? stack.body.split("\n").reduce((a, b) => a.length >= b.length ? a : b, "") : ""
    }

    Rectangle {
        id: frame
        x: stack.isUser ? stack.width - 16 - width : 16
        y: 6
        width: stack.isUser ? stack._contentWidth + 28 : stack._rowWidth
        height: column.implicitHeight + (stack.isUser ? 20 : 0)
        radius: 10
        color: stack.isUser ? OrvaneTheme.tokens.accent : "transparent"

        Column {
            id: column
            x: stack.isUser ? 14 : 0
            y: stack.isUser ? 10 : 0
            width: stack._contentWidth
            spacing: 0

            // a. header
            Loader {
                active: stack.role === "tool"
                visible: active
                width: parent.width
                sourceComponent: ToolBubble {
                    message: stack.message
                    repeatCount: stack.repeatCount
                    foreground: stack.foreground
                }
            }
            Text {
                visible: stack.role === "system"
                text: qsTr("System")
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 0.4
                color: OrvaneTheme.alpha(stack.foreground, 0.7)
                bottomPadding: 4
            }

            // b. picture
            Loader {
                id: thumbLoader
                active: stack.hasImage
                visible: active
                x: stack.isUser ? parent.width - width : 0
                sourceComponent: MessageImageThumbnail {
                    attachment: stack.message.image
                    tag: "msg-img-" + stack.message.id
                }
            }
            Item {
                visible: stack.hasImage && stack.text.length > 0
                width: 1
                height: 8
            }

            // c. body
            Loader {
                width: parent.width
                visible: stack.body.length > 0
                sourceComponent: stack.role === "assistant" ? answerBody : plainBody
            }

            // d. copy and AI label under a finished answer
            Loader {
                active: stack.role === "assistant" && !stack.streaming && stack.text.length > 0
                visible: active
                sourceComponent: Column {
                    topPadding: 4
                    Row {
                        spacing: 8
                        CopyButton {
                            copyText: stack.text
                            color: OrvaneTheme.alpha(stack.foreground, 0.8)
                        }
                        AiGeneratedLabel {
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }

            // e. the user's footer
            Loader {
                id: footerLoader
                active: stack.isUser
                visible: active
                x: stack.isUser ? parent.width - width : 0
                sourceComponent: UserMessageFooter {
                    message: stack.message
                    canEdit: stack.canEdit
                    foreground: stack.foreground
                    maxWidth: stack._maxUserWidth - 28
                    onBeginEdit: stack.beginEdit(stack.message.id)
                }
            }

            // f. progress and statistics
            Loader {
                active: !stack.isUser
                visible: active
                width: parent.width
                sourceComponent: StreamFooter {
                    message: stack.message
                    live: stack.liveText
                    foreground: stack.foreground
                }
            }

            // g. cancelled
            Text {
                visible: stack.message.cancelled === true
                topPadding: 4
                text: qsTr("Cancelled")
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.italic: true
                color: OrvaneTheme.tokens.inkMuted
            }
        }
    }

    Component {
        id: answerBody
        AnswerText {
            objectName: "answerText"
            markdown: stack.body
            feed: stack.liveText
            color: stack.foreground
        }
    }
    Component {
        id: plainBody
        TextEdit {
            id: plainText
            objectName: "plainBody"
            text: stack.body
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            color: stack.foreground
            selectionColor: OrvaneTheme.alpha(stack.isUser ? OrvaneTheme.scheme.onPrimary : OrvaneTheme.scheme.primary, 0.35)
            selectedTextColor: color

            FindMarks {
                objectName: "findMarks"
                document: plainText.textDocument
            }
        }
    }
}
