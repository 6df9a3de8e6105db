import QtQuick
import Orvane.Theme

// One message of the conversation, drawn by its role: the user's as a filled
// bubble on the right, answers as text, tool calls and system notes as small
// labelled blocks, reasoning and verification as dimmed folds.
Item {
    id: bubble

    // The message as the models give it (a map of its fields).
    property var message
    property bool expandedHint: false
    property int repeatCount: 1
    // Offers "Edit" on the user's own messages.
    property bool canEdit: false
    signal beginEdit(string messageId)

    readonly property string role: message ? message.role : ""

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        width: bubble.width
        sourceComponent: bubble.role === "thinking" ? thinking
            : bubble.role === "verify" ? verify
            : bubble.role.length > 0 ? standard : null
    }

    Component {
        id: thinking
        ThinkingBubble {
            message: bubble.message
            expandedHint: bubble.expandedHint
        }
    }
    Component {
        id: verify
        VerifyBubble {
            message: bubble.message
            expandedHint: bubble.expandedHint
        }
    }
    Component {
        id: standard
        MessageStack {
            message: bubble.message
            repeatCount: bubble.repeatCount
            canEdit: bubble.canEdit
            onBeginEdit: (messageId) => bubble.beginEdit(messageId)
        }
    }
}
