import QtQuick
import Orvane.Theme
import Orvane.Visuals

// One message of the conversation, drawn by its role: the user's as a filled
// bubble on the right, answers as text, tool calls and system notes as small
// labelled blocks, reasoning and verification as dimmed folds. A message that
// carries a visual package is drawn as that visual alone.
Item {
    id: bubble

    // The message as the models give it (a map of its fields).
    property var message
    property bool expandedHint: false
    property int repeatCount: 1
    // Offers "Edit" on the user's own messages.
    property bool canEdit: false
    signal beginEdit(string messageId)
    // Find's marks in the texts below belong to this message.
    readonly property string findMessageId: message && message.id ? message.id : ""

    readonly property string role: message ? message.role : ""
    // The package's JSON text when the message is drawn as a visual, else "".
    readonly property string visualPackageText: role.length === 0 || role === "thinking" || role === "verify" ? ""
        : VisualRuntime.packageTextOf(message.visualPackageJson, message.text || "")

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        width: bubble.width
        sourceComponent: bubble.role === "thinking" ? thinking
            : bubble.role === "verify" ? verify
            : bubble.visualPackageText.length > 0 ? visual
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
        id: visual
        Item {
            implicitHeight: inline.implicitHeight + 12
            InteractiveVisualInline {
                id: inline
                x: 16
                y: 6
                width: parent.width - 32
                packageText: bubble.visualPackageText
            }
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
