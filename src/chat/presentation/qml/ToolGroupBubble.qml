import QtQuick
import Orvane.Theme
import Orvane.Chat
import Orvane.Views

// A run of consecutive tool calls of a live turn, as one fold: its state, its
// title and, open, each call (identical consecutive ones merged with a count).
Item {
    id: group

    property var messages: []
    property bool initiallyExpanded: true
    property var override: undefined

    readonly property bool expanded: override !== undefined ? override : initiallyExpanded
    readonly property var status: ChatViewLogic.toolGroupStatus(messages)
    readonly property color muted: OrvaneTheme.tokens.inkMuted

    objectName: "toolGroupBubble"
    implicitHeight: column.implicitHeight + 6

    Column {
        id: column
        y: 3
        width: parent.width

        FoldHeader {
            objectName: "toolGroupHeader"
            pill: true
            maxWidth: group.width
            horizontalInset: 8
            verticalInset: 5
            trailingChevron: true
            flexibleLabel: true
            labelElide: Text.ElideRight
            expanded: group.expanded
            label: ChatViewLogic.toolGroupTitle(group.messages, qsTr("Tool"), qsTr("tried"))
            labelPixelSize: 11
            labelWeight: Font.DemiBold
            labelColor: group.muted
            leadingMark: Component {
                Item {
                    width: 14
                    height: 14
                    SpinnerArc {
                        anchors.centerIn: parent
                        visible: group.status.running
                        width: 13
                        height: 13
                        stroke: 1.5
                        color: group.muted
                    }
                    OrvaneIcon {
                        anchors.fill: parent
                        visible: !group.status.running
                        name: group.status.failed ? "error_outline" : "success"
                        size: 14
                        color: group.muted
                    }
                }
            }
            onClicked: group.override = !group.expanded
        }

        Repeater {
            model: group.expanded ? ChatViewLogic.groupSameTool(group.messages) : []
            delegate: MessageBubble {
                required property var modelData
                width: column.width
                message: modelData.message
                repeatCount: modelData.count
                expandedHint: false
            }
        }
    }
}
