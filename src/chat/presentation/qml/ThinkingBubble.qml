import QtQuick
import Orvane.Theme
import Orvane.Chat

// The model's reasoning as a dimmed fold: open while it streams, then as the row
// suggests, unless the user opened or closed it. The header's figures are redrawn
// twice a second while it streams.
CollapsibleDimBubble {
    id: thinking

    property var message
    property bool expandedHint: false
    property var override: undefined
    property date now: new Date()

    readonly property bool streaming: message.streaming === true

    objectName: "thinkingBubble"
    expanded: override !== undefined ? override : (streaming ? true : expandedHint)
    headerText: ChatViewLogic.reasoningHeader(qsTr("Reasoning"), message, now)
    hasBody: true
    bodyText: message.text || ""
    cancelled: message.cancelled === true
    onToggled: override = !expanded

    Timer {
        interval: 500
        repeat: true
        running: thinking.streaming
        onTriggered: thinking.now = new Date()
    }
}
