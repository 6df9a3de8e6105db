import QtQuick
import QtQuick.Controls
import Orvane.Theme
import Orvane.Chat

// The conversation's rows, newest at the bottom. Offsets are measured from the
// newest edge: 0 is the bottom, maxOffset the top of the loaded history. Only the
// rows in view are made, and each row keeps its own state for as long as its key
// lives (the model keeps rows whose key survives a change).
Item {
    id: root

    // Whether the page follows new content.
    property bool pinned: true
    // The open find's results, or null: rows with matches are tinted, the current
    // one outlined and unfolded.
    property var finder: null
    // The model's own count: the view's follows only once it has laid out.
    readonly property int rows: list.model ? list.model.count : 0
    readonly property bool attached: rows > 0
    readonly property alias view: list
    signal scrolled(real offset, real maxOffset)
    signal pinRequested()
    signal beginEdit(string messageId)

    readonly property real offset: list.originY + list.contentHeight - list.contentY - list.height
    readonly property real maxOffset: Math.max(0, list.contentHeight - list.height)

    function jumpToNewest() {
        list.forceLayout()
        list.positionViewAtEnd()
    }

    function showRow(row) {
        list.forceLayout()
        list.positionViewAtIndex(row, ListView.Center)
    }

    // While an answer streams, every growth is followed when the page is pinned.
    function _rebuilt() {
        if (ChatController.isStreaming && root.pinned)
            root.pinRequested()
    }

    ChatEmptyState {
        anchors.fill: parent
        visible: root.rows === 0
    }

    ListView {
        id: list
        objectName: "messageListView"
        anchors.fill: parent
        visible: root.rows > 0
        clip: true
        model: ChatController.displayItems
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 600

        // Worked out here: the handler may run before the bindings above have caught up.
        onContentYChanged: root.scrolled(originY + contentHeight - contentY - height, Math.max(0, contentHeight - height))
        onContentHeightChanged: root._rebuilt()
        onCountChanged: root._rebuilt()

        ScrollBar.vertical: ScrollBar { }

        delegate: Loader {
            id: row
            required property string key
            required property string kind
            required property var message
            required property var messages
            required property bool expandedHint
            required property bool runInitiallyExpanded

            readonly property int findHits: root.finder ? (root.finder.revision, root.finder.rowMatches(key)) : 0
            readonly property bool findCurrent: root.finder !== null && root.finder.currentKey === key

            // Opens the fold that hides the current match.
            function _unfold() {
                if (!findCurrent || !item)
                    return
                if (kind === "working")
                    item.expanded = true
                else if (kind === "toolRun")
                    item.override = true
            }
            onFindCurrentChanged: _unfold()
            onLoaded: _unfold()

            Rectangle {
                objectName: "findHighlight"
                z: -1
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                visible: row.findHits > 0
                radius: 8
                color: OrvaneTheme.alpha(OrvaneTheme.scheme.primary, row.findCurrent ? 0.14 : 0.06)
                border.width: row.findCurrent ? 2 : 0
                border.color: OrvaneTheme.scheme.primary
            }

            width: ListView.view.width
            sourceComponent: kind === "working" ? workingRow : kind === "toolRun" ? toolRunRow : messageRow

            Component {
                id: messageRow
                MessageBubble {
                    message: row.message
                    expandedHint: row.expandedHint || row.findCurrent
                    canEdit: true
                    onBeginEdit: (messageId) => root.beginEdit(messageId)
                }
            }
            Component {
                id: toolRunRow
                ToolGroupBubble {
                    messages: row.messages
                    initiallyExpanded: row.runInitiallyExpanded
                }
            }
            Component {
                id: workingRow
                WorkingFoldBubble {
                    messages: row.messages
                }
            }
        }
    }
}
