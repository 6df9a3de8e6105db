import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Sessions
import Orvane.Export

// The conversations destination: the list with its states, pull-to-refresh (and
// F5 / Ctrl+R), paging near the end, the row actions and the new-conversation button.
// Opening a conversation asks the host for the "/chat" route.
FocusScope {
    id: content

    // name "/chat"; args { sessionId } to open one, {} for a new conversation.
    signal openRoute(string name, var args)

    readonly property bool _hasRows: SessionsController.items.count > 0
    readonly property bool _showError: SessionsController.errorText.length > 0 && !_hasRows
    readonly property bool _showEmpty: !_hasRows && !SessionsController.isLoading && !_showError
    property bool _loadedOnce: false

    function refresh() {
        SessionsController.requestLoadInitial()
    }
    function openSession(id) {
        openRoute("/chat", { sessionId: id })
    }
    function newConversation() {
        openRoute("/chat", {})
    }
    function rename(id, currentTitle) {
        const dialog = renameDialog.createObject(content, { initialText: currentTitle || "" })
        dialog.onResult = function (text) {
            if (text !== undefined && text.length > 0)
                SessionsController.requestRename(id, text)
            dialog.destroy()
        }
        dialog.open()
    }
    function confirmDelete(id) {
        OrvaneDialogs.showConfirmDialog(content, qsTr("Delete"), qsTr("Cancel"), qsTr("This cannot be undone."),
                                        qsTr("Delete conversation?"), true).then(function (confirmed) {
            if (confirmed === true)
                SessionsController.requestSoftDelete(id)
        })
    }
    function _maybeLoadMore() {
        if (!list.visible || !SessionsController.hasMore)
            return
        const remaining = list.contentHeight - (list.contentY - list.originY) - list.height
        if (remaining < 200)
            SessionsController.requestLoadMore()
    }

    // The first load waits for the first frame, so the frame appears at once.
    Connections {
        target: content.Window.window
        enabled: !content._loadedOnce
        function onFrameSwapped() {
            content._loadedOnce = true
            content.refresh()
        }
    }

    // A first page shorter than the view leaves nothing to scroll: ask for more when a load ends.
    Connections {
        target: SessionsController
        function onIsLoadingChanged() {
            if (!SessionsController.isLoading)
                content._maybeLoadMore()
        }
        // With rows on screen the error state is hidden, so a failed pin, rename, delete
        // or next page is told in a notification instead of failing silently.
        function onErrorTextChanged() {
            if (SessionsController.errorText.length > 0 && content._hasRows)
                Notifications.show(SessionsController.errorText, "error", "", "bottom")
        }
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: content.visible && !content._showError
        onActivated: content.refresh()
    }

    Component {
        id: renameDialog
        RenameSessionDialog { }
    }

    OrvaneText {
        objectName: "sessionsError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        visible: content._showError
        horizontalAlignment: Text.AlignHCenter
        text: SessionsController.errorText
        textStyle: "bodyLarge"
        color: OrvaneTheme.tokens.inkMuted
    }

    ColumnLayout {
        objectName: "sessionsEmpty"
        anchors.centerIn: parent
        visible: content._showEmpty
        spacing: 16
        OrvaneText {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("No conversations yet.")
            textStyle: "bodyLarge"
            color: OrvaneTheme.tokens.inkMuted
        }
        OrvaneButton {
            objectName: "sessionsStartButton"
            Layout.alignment: Qt.AlignHCenter
            variant: "filled"
            iconName: "add"
            text: qsTr("Start a conversation")
            onClicked: content.newConversation()
        }
    }

    ListView {
        id: list
        objectName: "sessionsList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 760)
        visible: !content._showError && !content._showEmpty
        focus: true
        clip: true
        model: SessionsController.items
        spacing: 2
        keyNavigationEnabled: true
        boundsBehavior: Flickable.DragOverBounds
        currentIndex: -1
        ScrollBar.vertical: ScrollBar { }

        footer: Item {
            width: list.width
            height: 88
        }

        // Pulled down past this and let go: reload.
        readonly property real _pullDistance: 64
        property bool _armed: false
        onVerticalOvershootChanged: if (dragging && verticalOvershoot < -_pullDistance) _armed = true
        onDraggingChanged: {
            if (!dragging && _armed) {
                _armed = false
                content.refresh()
            }
        }
        onContentYChanged: content._maybeLoadMore()
        onContentHeightChanged: content._maybeLoadMore()
        onHeightChanged: content._maybeLoadMore()

        delegate: SessionListTile {
            required property int index
            required property var model

            sessionId: model.sessionId
            title: model.title
            firstPrompt: model.firstPrompt
            channel: model.channel
            pinned: model.pinned
            timeLabel: model.timeLabel
            width: ListView.view.width
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
            onOpenRequested: content.openSession(sessionId)
            onTogglePinRequested: SessionsController.requestSetPinned(sessionId, !pinned)
            onRenameRequested: content.rename(sessionId, title)
            onDeleteRequested: content.confirmDelete(sessionId)
            onExportRequested: exportDialog.openFor(sessionId, title ? title : (firstPrompt ? firstPrompt : ""))
        }
    }

    // Shown while a pull is armed and while rows already on screen are reloaded;
    // it floats over the list so the rows never shift when it comes and goes.
    BusyIndicator {
        objectName: "sessionsRefreshing"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 4
        width: 28
        height: 28
        running: list.visible && (list._armed || (SessionsController.isLoading && content._hasRows))
        visible: running
    }

    OrvaneButton {
        id: addButton
        objectName: "sessionsAddButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: list.visible
        variant: "filled"
        iconName: "add"
        implicitWidth: 56
        implicitHeight: 56
        leftPadding: 16
        rightPadding: 16
        Accessible.name: qsTr("New conversation")
        onClicked: content.newConversation()
        OrvaneToolTip {
            visible: addButton.hovered || addButton.visualFocus
            text: qsTr("New conversation")
            delay: 500
        }
    }

    ConversationExportDialog {
        id: exportDialog
    }
}
