import QtQuick
import Orvane.Theme
import Orvane.Chat

// A finished turn's reasoning, verification and tool calls folded into one
// summary line; open, it lists them (reasoning and verification unfolded, runs of
// identical calls merged).
Item {
    id: fold

    property var messages: []
    property bool expanded: false

    readonly property bool failed: messages.some((m) => m.toolErrored === true)
    readonly property color muted: OrvaneTheme.tokens.inkMuted

    objectName: "workingFoldBubble"
    implicitHeight: column.implicitHeight + 6

    Column {
        id: column
        y: 3
        width: parent.width

        FoldHeader {
            objectName: "workingFoldHeader"
            pill: true
            maxWidth: fold.width
            horizontalInset: 8
            verticalInset: 5
            trailingChevron: true
            flexibleLabel: true
            labelElide: Text.ElideRight
            expanded: fold.expanded
            label: ChatViewLogic.workingFoldTitle(fold.messages, qsTr("Reasoning"), qsTr("Tool"), qsTr("Verified"),
                                                  qsTr("tried"))
            labelPixelSize: 11
            labelWeight: Font.DemiBold
            labelColor: fold.muted
            leadingMark: Component {
                OrvaneIcon {
                    name: fold.failed ? "error_outline" : "success"
                    size: 14
                    color: fold.muted
                }
            }
            onClicked: fold.expanded = !fold.expanded
        }

        Repeater {
            model: fold.expanded ? ChatViewLogic.workingFoldEntries(fold.messages) : []
            delegate: MessageBubble {
                required property var modelData
                width: column.width
                message: modelData.message
                repeatCount: modelData.count
                expandedHint: modelData.expandedHint
            }
        }
    }
}
