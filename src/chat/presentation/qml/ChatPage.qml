import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Chat
import Orvane.Views
import Orvane.Keys
import Orvane.Export
import Orvane.Markdown

// The conversation screen of the route "/chat". Everything it draws comes from the
// chat controller's open conversation; the page itself keeps only the scroll pin,
// the to-do panel toggle and the draft stashed while a message is edited.
OrvaneDesktopScaffold {
    id: page

    // The conversation to continue; empty starts a new one.
    property string sessionId
    // The conversation's title as the host resolves it; empty while it has none.
    property string sessionTitle
    signal back()

    property bool pinned: true
    property bool showTodos: false
    property var stashedDraft: null

    readonly property bool editing: ChatController.editingMessageId !== undefined
                                    && ChatController.editingMessageId !== null
    readonly property var permissionRequest: ChatController.activePermissionRequest === undefined
                                             ? null : ChatController.activePermissionRequest
    readonly property var questionRequest: ChatController.activeQuestionRequest === undefined
                                           ? null : ChatController.activeQuestionRequest
    readonly property int todoCount: ChatController.todos ? ChatController.todos.count : 0
    readonly property var banner: ChatViewLogic.connectivityBanner(ChatController.liveState,
                                                                   ChatController.transportLastError)

    // The open conversation once it has an id (a new one gets its id with the first message).
    readonly property string _exportId: ChatController.activeSessionId ? String(ChatController.activeSessionId) : ""

    title: sessionTitle.length > 0 ? sessionTitle : qsTr("New conversation")

    leadingActions: [
        OrvaneToolbarIconAction {
            objectName: "chatBack"
            iconName: "arrow_back"
            tooltip: qsTr("Back to conversations")
            onClicked: page.back()
        }
    ]
    trailingActions: [
        OrvaneToolbarIconAction {
            objectName: "chatExport"
            visible: page._exportId.length > 0
            iconName: "download"
            tooltip: qsTr("Export conversation")
            onClicked: chatExportDialog.openFor(page._exportId, page.sessionTitle)
        },
        OrvaneToolbarIconAction {
            objectName: "todoToggle"
            visible: page.todoCount > 0
            iconName: "checklist"
            tooltip: page.showTodos ? qsTr("Hide todos") : qsTr("Show todos (%1)").arg(page.todoCount)
            onClicked: page.showTodos = !page.showTodos
        }
    ]

    Keys.onEscapePressed: (event) => {
        if (page.editing) {
            ChatActions.cancelEdit()
        } else {
            page.back()
        }
        event.accepted = true
    }

    // ---- operations

    function _pinToBottom() {
        if (!page.pinned)
            return
        pinStep.restart()
    }

    // One pending pin at a time; it runs once the change that asked for it is in.
    Timer {
        id: pinStep
        interval: 0
        onTriggered: page._pinStep()
    }

    // Runs once the change that asked for it has been applied; the layout is
    // brought up to date first so that the end is the real end.
    function _pinStep() {
        if (!page.pinned || !messageList.attached)
            return
        messageList.jumpToNewest()
    }

    function _jumpToLatest() {
        pinned = true
        _pinToBottom()
    }

    function _onScroll(offset, maxOffset) {
        if (!ChatController.isLoadingOlder && offset >= maxOffset - 300)
            ChatActions.loadOlderTranscript()
        const nowPinned = !isNaN(offset) && offset <= 120
        if (nowPinned !== pinned)
            pinned = nowPinned
    }

    function _onVisualHeightChanged() {
        _pinToBottom()
    }

    function _confirmDiscard(n) {
        return OrvaneDialogs.showConfirmDialog(page, qsTr("Save"), qsTr("Cancel"),
            qsTr("This removes %1 later messages and regenerates from here.").arg(n),
            qsTr("Edit and regenerate?")).then((result) => result === true)
    }

    function _send(image) {
        const text = composer.text.trim()
        if (!ChatViewLogic.composerHasSendableContent(text, image !== undefined && image !== null))
            return
        if (!page.editing) {
            composer.text = ""
            ChatActions.sendUserMessage(text, image || null)
            pinned = true
            _pinToBottom()
            return
        }
        const submit = function () {
            ChatActions.submitEdit(text)
            page.pinned = true
            page._pinToBottom()
        }
        const n = ChatActions.laterUserMessageCount(ChatController.editingMessageId)
        if (n > 0) {
            _confirmDiscard(n).then((confirmed) => {
                if (confirmed)
                    submit()
            })
        } else {
            submit()
        }
    }

    function _onEditModeChanged() {
        if (page.editing) {
            stashedDraft = composer.text
            const text = ChatActions.messageTextById(ChatController.editingMessageId)
            composer.text = (text === undefined || text === null) ? "" : text
            composer.moveCaretToEnd()
        } else {
            composer.text = stashedDraft === null ? "" : stashedDraft
            stashedDraft = null
        }
    }

    Connections {
        target: ChatController
        function onEditingMessageIdChanged() { page._onEditModeChanged() }
    }
    Connections {
        target: ChatActions
        function onSessionResumed(id) {
            if (id !== page.sessionId)
                return
            page.pinned = true
            page._pinToBottom()
        }
    }

    // The draft of this conversation comes back when the page does.
    function _restoreDraft() {
        const d = ComposerDrafts.load(page.sessionId)
        composer.text = d.text
        if (d.dataBase64.length > 0)
            composer._setPending({ mime: d.mime, dataBase64: d.dataBase64 }, d.name)
        composer.moveCaretToEnd()
    }
    function _keepDraft() {
        const image = composer.pendingAttachment
        ComposerDrafts.save(page.sessionId, {
            text: page.editing ? (stashedDraft === null ? "" : stashedDraft) : composer.text,
            mime: image ? image.mime : "",
            dataBase64: image ? image.dataBase64 : "",
            name: image ? composer.pendingName : ""
        })
    }
    Component.onCompleted: _restoreDraft()
    Component.onDestruction: _keepDraft()

    // Opens the conversation once the page has been drawn.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            if (page.sessionId.length > 0)
                ChatActions.resumeSession(page.sessionId)
            else
                ChatActions.startNewSession()
        }
    }

    // ---- shortcuts and find

    Binding {
        target: KeyboardShortcuts
        property: "stopAvailable"
        value: page.visible && ChatController.isStreaming
    }
    Connections {
        target: KeyboardShortcuts
        function onStopRequested() {
            if (page.visible)
                ChatActions.cancel()
        }
        function onFindRequested() {
            if (page.visible)
                findBar.open()
        }
    }
    Connections {
        target: findBar.finder
        function onCurrentChanged() { page._showMatch() }
    }
    // The drawn texts mark the query's words; closing the bar takes every mark away.
    Binding {
        target: FindHighlights
        property: "query"
        value: findBar.visible && page.visible ? findBar.finder.query : ""
    }
    Binding {
        target: FindHighlights
        property: "currentMessageId"
        value: findBar.finder.currentMessageId
    }
    Binding {
        target: FindHighlights
        property: "currentOccurrence"
        value: findBar.finder.currentOccurrence
    }
    Binding {
        target: FindHighlights
        property: "markColor"
        value: OrvaneTheme.alpha(OrvaneTheme.tokens.warning, OrvaneTheme.dark ? 0.35 : 0.28)
    }
    Binding {
        target: FindHighlights
        property: "currentColor"
        value: OrvaneTheme.alpha(OrvaneTheme.tokens.warning, OrvaneTheme.dark ? 0.95 : 0.7)
    }
    Binding {
        target: FindHighlights
        property: "currentTextColor"
        // Dark text on the bright mark: light text on it would lose its contrast.
        value: OrvaneTheme.dark ? OrvaneTheme.scheme.surface : "transparent"
    }
    // Brings the current match into view; the list stops following new content.
    function _showMatch() {
        const row = findBar.finder.currentRow
        if (row < 0 || !findBar.visible)
            return
        page.pinned = false
        messageList.showRow(row)
    }

    // ---- body

    Item {
        id: body
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ChatConnectivityBanner {
                objectName: "connectivityBanner"
                Layout.fillWidth: true
                visible: page.banner.kind !== undefined
                kind: page.banner.kind || ""
                error: page.banner.error === true
                canRetry: page.banner.retry === true
                onRetry: ChatActions.reconnectFromTerminal()
            }

            ProgressBar {
                objectName: "olderLoadingBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 2
                visible: ChatController.isLoadingOlder
                indeterminate: true
            }

            FindBar {
                id: findBar
                Layout.fillWidth: true
                model: ChatController.displayItems
                liveText: ChatController.streamingAnswer
                loadingOlder: ChatController.isLoadingOlder
                onLoadOlderRequested: ChatActions.loadOlderTranscript()
            }

            TodoList {
                objectName: "todoPanel"
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                visible: page.showTodos && page.todoCount > 0
                model: ChatController.todos
            }

            VisualHeightChangeScope {
                Layout.fillWidth: true
                Layout.fillHeight: true
                onVisualHeightChanged: page._onVisualHeightChanged()

                ChatMessageList {
                    id: messageList
                    objectName: "chatMessageList"
                    anchors.fill: parent
                    pinned: page.pinned
                    finder: findBar.visible ? findBar.finder : null
                    onScrolled: (offset, maxOffset) => page._onScroll(offset, maxOffset)
                    onPinRequested: page._pinToBottom()
                    onBeginEdit: (messageId) => ChatActions.beginEdit(messageId)
                }
            }

            ComplianceDisclaimerBar {
                Layout.fillWidth: true
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: composer.implicitHeight + 1
                Rectangle {
                    width: parent.width
                    height: 1
                    color: OrvaneTheme.tokens.hairline
                }
                ComposerBox {
                    id: composer
                    objectName: "composer"
                    y: 1
                    width: parent.width
                    focus: true
                    isStreaming: ChatController.isStreaming
                    editing: page.editing
                    editingText: page.editing ? (ChatActions.messageTextById(ChatController.editingMessageId) || "") : ""
                    onSendRequested: (image) => page._send(image)
                    onStopRequested: ChatActions.cancel()
                    onCancelEditRequested: ChatActions.cancelEdit()
                }
            }
        }

        JumpToLatestButton {
            objectName: "jumpToLatest"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 96
            visible: !page.pinned && ChatController.messages.count > 0 && !page.editing
            onClicked: page._jumpToLatest()
        }

        // The tool approval dialog; the question layer lies above it.
        Item {
            objectName: "approvalLayer"
            anchors.fill: parent
            Loader {
                anchors.fill: parent
                active: page.permissionRequest !== null
                sourceComponent: ToolApprovalModal {
                    objectName: "toolApprovalModal"
                    readonly property var request: page.permissionRequest
                    toolName: request ? request.toolName : ""
                    agentId: request && request.agentId ? request.agentId : ""
                    inputText: request ? ChatActions.permissionInputText(qsTr("(no input)")) : ""
                    onDecided: (decision, persistAs) => {
                        if (request)
                            ChatActions.respondPermission(request.requestId, decision, persistAs)
                    }
                }
            }
        }
        Item {
            objectName: "questionLayer"
            anchors.fill: parent
            Loader {
                anchors.fill: parent
                active: page.questionRequest !== null
                sourceComponent: QuestionModal {
                    objectName: "questionModal"
                    readonly property var request: page.questionRequest
                    questions: request ? request.questions : []
                    onSubmitted: (answers) => ChatActions.respondQuestion(request.requestId, answers)
                    onSkipped: ChatActions.respondQuestion(request.requestId, [])
                }
            }
        }
    }

    ConversationExportDialog {
        id: chatExportDialog
    }
}
