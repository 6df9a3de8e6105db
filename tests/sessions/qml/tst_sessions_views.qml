import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Sessions
import Orvane.Views
import Orvane.SessionsTest

Item {
    id: root
    width: 900
    height: 700

    Component {
        id: tileComponent
        SessionListTile {
            width: 600
        }
    }

    Component {
        id: contentComponent
        SessionsListContent {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SessionListTile"
        when: windowShown

        function test_titleRules_data() {
            return [
                { tag: "title wins", props: { title: "  Plans", firstPrompt: "hi" }, title: "  Plans", second: "hi" },
                { tag: "prompt without title", props: { title: null, firstPrompt: "hello" }, title: "hello", second: "hello" },
                { tag: "empty title falls through", props: { title: "", firstPrompt: "hello" }, title: "hello", second: "hello" },
                { tag: "untitled", props: { title: null, firstPrompt: null }, title: "(untitled)", second: "" },
                { tag: "wechat", props: { title: "Named", firstPrompt: "p", channel: "wechat" }, title: "WeChat Channel", second: "p", badge: true },
                { tag: "long prompt not shortened", props: { title: null, firstPrompt: "x".repeat(80) }, title: "x".repeat(80), second: "x".repeat(80) },
            ]
        }
        function test_titleRules(data) {
            const tile = createTemporaryObject(tileComponent, root, data.props)
            verify(tile)
            compare(findChild(tile, "sessionTileTitle").text, data.title)
            const second = findChild(tile, "sessionTileSecondLine")
            compare(second.visible, data.second.length > 0)
            compare(second.text, data.second)
            compare(findChild(tile, "sessionTileWechatBadge").visible, data.badge === true)
            compare(findChild(tile, "sessionTilePin").visible, false)
        }
        function test_pinnedMarkAndTime() {
            const tile = createTemporaryObject(tileComponent, root, { title: "t", pinned: true, timeLabel: "3/7 09:05" })
            verify(findChild(tile, "sessionTilePin").visible)
            compare(findChild(tile, "sessionTileTime").text, "3/7 09:05")
        }
        function test_keyboard() {
            const tile = createTemporaryObject(tileComponent, root, { title: "t" })
            const opened = createTemporaryObject(signalSpyComponent, root, { target: tile, signalName: "openRequested" })
            tile.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(opened.count, 1)
            keyClick(Qt.Key_F10, Qt.ShiftModifier)
            const menu = findChild(tile, "sessionTileMenu")
            tryVerify(() => menu.opened)
            menu.close()
        }
    }

    // How the chat page binds its title.
    Text {
        id: titleProbe
        text: SessionsController.revision >= 0
              ? SessionsController.resolveTitle("New conversation", "s2", "WeChat Channel") : ""
    }

    Component {
        id: signalSpyComponent
        SignalSpy { }
    }

    TestCase {
        name: "SessionsListContent"
        when: windowShown

        function test_rowsAndRename() {
            const content = createTemporaryObject(contentComponent, root)
            const list = findChild(content, "sessionsList")
            tryCompare(list, "count", 3)
            tryVerify(() => list.itemAtIndex(0) !== null)
            const first = list.itemAtIndex(0)
            compare(findChild(first, "sessionTileTitle").text, "  Spaced title")

            // A blank Save renames nothing.
            const patchesBefore = StagedSessions.patchCount()
            content.rename("s2", "Old")
            let field = null
            tryVerify(() => (field = findChild(Overlay.overlay, "renameSessionField")) && field.field.activeFocus)
            compare(field.text, "Old")
            field.text = "   "
            mouseClick(findChild(Overlay.overlay, "renameSessionSave"))
            wait(50)
            compare(StagedSessions.patchCount(), patchesBefore)

            // A real one is trimmed.
            tryVerify(() => findChild(Overlay.overlay, "renameSessionField") === null)
            content.rename("s2", "")
            tryVerify(() => (field = findChild(Overlay.overlay, "renameSessionField")) && field.field.activeFocus)
            compare(field.text, "")
            field.text = "  Weather  "
            mouseClick(findChild(Overlay.overlay, "renameSessionSave"))
            tryVerify(() => StagedSessions.patchCount() === patchesBefore + 1)
            compare(JSON.parse(StagedSessions.lastBody()).title, "Weather")
            tryCompare(findChild(list.itemAtIndex(1), "sessionTileTitle"), "text", "Weather")
            compare(titleProbe.text, "Weather")
        }

        function test_openRoutes() {
            const content = createTemporaryObject(contentComponent, root)
            const routes = createTemporaryObject(signalSpyComponent, root, { target: content, signalName: "openRoute" })
            const list = findChild(content, "sessionsList")
            tryVerify(() => list.count === 3 && list.itemAtIndex(2) !== null)
            mouseClick(list.itemAtIndex(2), 40, 20)
            compare(routes.count, 1)
            compare(routes.signalArguments[0][0], "/chat")
            compare(routes.signalArguments[0][1].sessionId, "s3")
            mouseClick(findChild(content, "sessionsAddButton"))
            compare(routes.count, 2)
            compare(Object.keys(routes.signalArguments[1][1]).length, 0)
        }

        // With rows shown the error state stays hidden; a failed rename is told in a notification.
        function test_failureWithRowsIsTold() {
            const content = createTemporaryObject(contentComponent, root)
            const list = findChild(content, "sessionsList")
            tryVerify(() => list.count === 3)
            Notifications.clear()
            StagedSessions.failMethod("PATCH", 500)
            SessionsController.requestRename("s1", "Refused")
            tryVerify(() => SessionsController.errorText.length > 0)
            StagedSessions.failMethod("PATCH", 0)
            compare(Notifications.count, 1)
            verify(findChild(content, "sessionsError") === null || !findChild(content, "sessionsError").visible)
            Notifications.clear()
        }

        // Runs last: it changes what the staged server answers.
        function test_states() {
            // A failed first load with nothing loaded: only the text.
            StagedSessions.hideRows(true)
            const content = createTemporaryObject(contentComponent, root)
            tryVerify(() => SessionsController.items.count === 0 && !SessionsController.isLoading)
            StagedSessions.failList(503)
            content.refresh()
            const error = findChild(content, "sessionsError")
            tryVerify(() => error.visible && error.text.length > 0)
            verify(!findChild(content, "sessionsList").visible)
            verify(!findChild(content, "sessionsEmpty").visible)
            verify(!findChild(content, "sessionsAddButton").visible)

            // Nothing to show: the empty state with its button.
            StagedSessions.failList(0)
            content.refresh()
            tryVerify(() => findChild(content, "sessionsEmpty").visible)
            verify(!error.visible)
            const routes = createTemporaryObject(signalSpyComponent, root, { target: content, signalName: "openRoute" })
            mouseClick(findChild(content, "sessionsStartButton"))
            compare(routes.count, 1)

            // While the first page is on its way: an empty list, not the empty state.
            StagedSessions.slowFirstPage(5)
            content.refresh()
            verify(SessionsController.isLoading)
            verify(findChild(content, "sessionsList").visible)
            verify(!findChild(content, "sessionsEmpty").visible)
            tryVerify(() => !SessionsController.isLoading, 10000)
            verify(findChild(content, "sessionsEmpty").visible)
            StagedSessions.slowFirstPage(0)
            StagedSessions.hideRows(false)
        }
    }
}
