import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Chat
import Orvane.ChatTest

Item {
    id: root
    width: 900
    height: 700

    Component {
        id: pageComponent
        ChatPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ChatPage"
        when: windowShown

        function openPage(sessionId) {
            const before = ChatController.activeSessionId
            const page = createTemporaryObject(pageComponent, root, { sessionId: sessionId || "" })
            verify(page)
            tryVerify(() => ChatController.activeSessionId !== undefined && ChatController.activeSessionId !== before)
            return page
        }
        function listOf(page) { return findChild(page, "chatMessageList") }
        function viewOf(page) { return findChild(page, "messageListView") }
        function jumpOf(page) { return findChild(page, "jumpToLatest") }

        // A page whose list overflows, pinned to its newest row.
        function filledPage() {
            const page = openPage("")
            ChatRig.fill(40)
            tryVerify(() => viewOf(page).count === 40)
            page._jumpToLatest()
            tryVerify(() => Math.abs(listOf(page).offset) < 1, 2000)
            verify(page.pinned)
            return page
        }

        function test_newConversationWithoutOrWithEmptyArgument() {
            const page = openPage("")
            compare(ChatRig.lastSentType(), "start_session")
            compare(page.title, "New conversation")
            verify(findChild(page, "chatMessageList").visible)
            compare(viewOf(page).count, 0)
            page.sessionTitle = "Quarterly plan"
            compare(page.title, "Quarterly plan")
        }

        function test_unpinsBeyond120AndIsNotPulledBackWhileStreaming() {
            const page = filledPage()
            const view = viewOf(page)
            verify(!jumpOf(page).visible)

            view.contentY -= 100
            verify(page.pinned, "100 px away is still pinned")
            view.contentY -= 21
            verify(!page.pinned, "offset " + listOf(page).offset)
            verify(jumpOf(page).visible)

            const heldAt = view.contentY
            ChatRig.setStreaming(true)
            for (let i = 0; i < 30; ++i)
                ChatRig.deliver("content_delta", JSON.stringify({ delta: "Streaming line " + i + "\n" }))
            wait(50)
            compare(view.contentY, heldAt)
            verify(!page.pinned)

            // Back within reach: the list follows the stream again.
            view.contentY = view.originY + view.contentHeight - view.height - 60
            verify(page.pinned)
            for (let j = 0; j < 20; ++j)
                ChatRig.deliver("content_delta", JSON.stringify({ delta: "More " + j + "\n" }))
            tryVerify(() => Math.abs(listOf(page).offset) < 1)
            ChatRig.deliver("message_stop", "{}")
            verify(!ChatController.isStreaming)
        }

        // The answer's row is not redrawn per delta, yet the drawn answer and its
        // character count follow the stream, and the finished row holds it all.
        function test_streamedAnswerIsDrawnAsItGrows() {
            const page = openPage("")
            ChatRig.setStreaming(true)
            ChatRig.deliver("content_delta", JSON.stringify({ delta: "# Live\n\nfirst" }))
            tryVerify(() => findChild(page, "answerText") !== null)
            const answer = findChild(page, "answerText")
            const height = answer.height
            let expected = "# Live\n\nfirst"
            for (let i = 0; i < 12; ++i) {
                const delta = "\n\n- item " + i
                expected += delta
                ChatRig.deliver("content_delta", JSON.stringify({ delta: delta }))
            }
            compare(answer.shownText(), expected)
            tryVerify(() => answer.height > height + 100)
            // Counted as the deltas arrive, not at the footer's next tick.
            const progress = findChild(page, "streamProgress")
            verify(progress.text.indexOf(expected.length + " chars") >= 0, progress.text)

            ChatRig.deliver("content_delta", JSON.stringify({ delta: " end" }))
            ChatRig.deliver("message_stop", "{}")
            verify(!ChatController.isStreaming)
            const finished = findChild(page, "answerText")
            compare(finished.shownText(), expected + " end")
            compare(finished.markdown, expected + " end")
        }

        function test_jumpButtonBringsBackTheNewestRow() {
            const page = filledPage()
            const view = viewOf(page)
            view.contentY = view.originY
            verify(!page.pinned)
            mouseClick(jumpOf(page))
            verify(page.pinned)
            tryVerify(() => Math.abs(listOf(page).offset) < 1)
            verify(!jumpOf(page).visible)
        }

        function test_jumpButtonHiddenWhileEditing() {
            const page = filledPage()
            viewOf(page).contentY = viewOf(page).originY
            verify(jumpOf(page).visible)
            ChatActions.beginEdit("f0")
            verify(page.editing)
            verify(!jumpOf(page).visible)
            ChatActions.cancelEdit()
            verify(jumpOf(page).visible)
        }

        function test_olderHistoryLoadsOncePerApproach() {
            ChatRig.serveHistory(30, 10)
            const page = openPage("hist-" + Date.now())
            tryCompare(ChatController.messages, "count", 30, 5000)
            const view = viewOf(page)
            tryVerify(() => Math.abs(listOf(page).offset) < 1)
            const before = ChatRig.olderRequests
            view.contentY = view.originY + 250
            verify(ChatController.isLoadingOlder)
            view.contentY = view.originY + 100
            view.contentY = view.originY
            tryVerify(() => !ChatController.isLoadingOlder && ChatController.messages.count === 40, 5000)
            compare(ChatRig.olderRequests, before + 1)
            // No older page is left: reaching the top again asks for nothing.
            view.contentY = view.originY + 400
            view.contentY = view.originY
            wait(50)
            compare(ChatRig.olderRequests, before + 1)
        }

        function test_editKeepsTheDraft() {
            const page = openPage("")
            ChatRig.fill(2)
            tryVerify(() => viewOf(page).count === 2)
            const composer = findChild(page, "composer")
            composer.text = "half a thought"

            ChatActions.beginEdit("f0")
            compare(composer.text, "Entry 0 with a line of text that fills the row")
            compare(findChild(page, "composerField").cursorPosition, composer.text.length)
            ChatActions.cancelEdit()
            compare(composer.text, "half a thought")

            // Editing the last user message sends at once and gives the draft back.
            ChatActions.beginEdit("f0")
            composer.text = "Entry zero, edited"
            const sent = ChatRig.sentCount
            page._send(null)
            compare(ChatRig.sentCount, sent + 1)
            compare(ChatRig.lastSentType(), "edit_user_message")
            compare(composer.text, "half a thought")
            verify(!page.editing)
            ChatRig.deliver("message_stop", "{}")
        }

        function test_editWithLaterMessagesAsksFirst() {
            const page = openPage("")
            ChatRig.fill(4)
            tryVerify(() => viewOf(page).count === 4)
            const composer = findChild(page, "composer")
            composer.text = "draft"
            ChatActions.beginEdit("f0")
            compare(ChatActions.laterUserMessageCount("f0"), 1)
            composer.text = "changed"
            const sent = ChatRig.sentCount
            page._send(null)
            wait(100)
            // Dismissing the question leaves the edit open and the text as it was.
            keyClick(Qt.Key_Escape)
            wait(100)
            compare(ChatRig.sentCount, sent)
            verify(page.editing)
            compare(composer.text, "changed")
            ChatActions.cancelEdit()
            compare(composer.text, "draft")
        }

        function test_sendClearsTheComposerAndIgnoresBlankText() {
            const page = openPage("")
            const composer = findChild(page, "composer")
            const sent = ChatRig.sentCount
            composer.text = "   \n "
            page._send(null)
            compare(ChatRig.sentCount, sent)
            compare(composer.text, "   \n ")
            composer.text = "  hello  "
            findChild(page, "composerField").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(ChatRig.sentCount, sent + 1)
            compare(ChatRig.lastSentType(), "user_input")
            compare(composer.text, "")
            tryVerify(() => ChatController.isStreaming)
            ChatRig.deliver("message_stop", "{}")
        }

        function test_shiftEnterBreaksTheLine() {
            const page = openPage("")
            const field = findChild(page, "composerField")
            field.forceActiveFocus()
            const sent = ChatRig.sentCount
            keyClick("a")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            keyClick("b")
            compare(field.text, "a\nb")
            compare(ChatRig.sentCount, sent)
        }

        function test_connectivityBanner_data() {
            return [
                { tag: "connecting", state: "connecting", error: "", text: "Reconnecting…", retry: false },
                { tag: "refreshing", state: "refreshingAuth", error: "", text: "Refreshing session…", retry: false },
                { tag: "expired", state: "error", error: "auth_rejected:revoked", text: "Session expired. Please sign in again.", retry: false },
                { tag: "no token", state: "error", error: "no_token", text: "Connection lost. Tap retry.", retry: true },
                { tag: "other", state: "error", error: "timeout", text: "Can't reach the server. Tap retry.", retry: true },
            ]
        }
        function test_connectivityBanner(data) {
            const page = openPage("")
            const banner = findChild(page, "connectivityBanner")
            verify(!banner.visible)
            ChatRig.publish(data.state, data.error)
            verify(banner.visible)
            compare(findChild(banner, "bannerMessage").text, data.text)
            compare(findChild(banner, "bannerRetry").visible, data.retry)
            ChatRig.publish("authed", "")
            verify(!banner.visible)
        }

        function test_todoToggleFollowsTheList() {
            const page = openPage("")
            const toggle = findChild(page, "todoToggle")
            const panel = findChild(page, "todoPanel")
            verify(!toggle.visible)
            ChatRig.deliver("todo_update", JSON.stringify({ todos: [
                { content: "Read", status: "completed", activeForm: "Reading" },
                { content: "Test", status: "in_progress", activeForm: "Testing" }] }))
            verify(toggle.visible)
            compare(toggle.tooltip, "Show todos (2)")
            verify(!panel.visible)
            mouseClick(toggle)
            verify(panel.visible)
            compare(toggle.tooltip, "Hide todos")
            ChatRig.deliver("todo_update", JSON.stringify({ todos: [] }))
            verify(!toggle.visible)
            verify(!panel.visible)
            ChatRig.deliver("todo_update", JSON.stringify({ todos: [{ content: "Again" }] }))
            verify(panel.visible)
        }
    }
}
