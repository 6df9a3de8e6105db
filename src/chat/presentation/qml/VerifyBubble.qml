import QtQuick
import Orvane.Theme
import Orvane.Chat

// The verifier's note as a dimmed fold headed by its verdict.
CollapsibleDimBubble {
    id: verify

    property var message
    property bool expandedHint: false
    property var override: undefined

    objectName: "verifyBubble"
    expanded: override !== undefined ? override : (message.streaming === true ? true : expandedHint)
    headerText: ChatViewLogic.verifyHeader(qsTr("Verified"), qsTr("Verifying"), message)
    hasBody: (message.text || "").length > 0
    bodyText: message.text || ""
    flexibleHeader: true
    headerElide: Text.ElideRight
    onToggled: override = !expanded
}
