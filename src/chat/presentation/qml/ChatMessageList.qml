import QtQuick
import QtQuick.Controls
import Orvane.Theme
import Orvane.Chat
import Orvane.Markdown

// The conversation's rows, newest at the bottom. Offsets are measured from the
// newest edge: 0 is the bottom, maxOffset the top of the loaded history. Only the
// rows in view are made, and each row keeps its own state for as long as its key
// lives (the model keeps rows whose key survives a change).
Item {
    id: root

    // Whether the page follows new content.
    property bool pinned: true
    // The open find's results, or null. The texts mark the words themselves; the
    // current match's row is unfolded, and outlined only when its match is not drawn
    // (inside a fold that stays closed, say).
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
        root._placedItem = null
        list.forceLayout()
        list.positionViewAtIndex(row, ListView.Center)
    }

    // A long message: its row in view is not enough, the match itself has to be. The
    // rows above may still settle (a table measures its columns, a formula arrives), so
    // the match is kept in view for a moment, or until the list is moved by hand.
    property Item _placedItem: null
    property rect _placedRect
    property double _placedAt: 0
    Connections {
        target: FindHighlights
        enabled: root.finder !== null
        function onCurrentPlaced(item, rect) {
            root._placedItem = item
            root._placedRect = rect
            root._placedAt = Date.now()
            root._keepPlacedInView()
        }
    }
    onFinderChanged: _placedItem = null
    function _keepPlacedInView() {
        const item = root._placedItem
        if (!item || !root.finder || list.moving || Date.now() - root._placedAt > 1500)
            return
        const rect = root._placedRect
        // Rows move in the list's own layout pass: place the match against where they will be.
        list.forceLayout()
        const top = item.mapToItem(list.contentItem, rect.x, rect.y).y
        const margin = 24
        if (top >= list.contentY + margin && top + rect.height <= list.contentY + list.height - margin)
            return
        const lowest = list.originY
        const highest = list.originY + Math.max(0, list.contentHeight - list.height)
        list.contentY = Math.max(lowest, Math.min(highest, top - list.height / 3))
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
        onContentHeightChanged: {
            root._rebuilt()
            root._keepPlacedInView()
        }
        onMovementStarted: root._placedItem = null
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
                visible: row.findCurrent && !FindHighlights.currentDrawn
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: OrvaneTheme.tokens.warning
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
