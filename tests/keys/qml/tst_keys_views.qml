import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Chat
import Orvane.Keys
import Orvane.Markdown
import Orvane.ChatTest
import Orvane.KeysTest

Item {
    id: root
    width: 1000
    height: 700

    property var opened: []
    property int newCount: 0
    property int accountCount: 0
    property string active: ""

    AppKeys {
        id: keys
        signedIn: true
        activeSessionId: root.active
        onOpenConversation: (id) => root.opened.push(id)
        onNewConversation: root.newCount++
        onAccountHubRequested: root.accountCount++
    }

    TextField {
        id: field
        x: 10
        y: 10
        width: 300
    }
    Item {
        id: plain
        property int escapes: 0
        Keys.onEscapePressed: escapes++
    }

    Component {
        id: spyComponent
        SignalSpy { }
    }
    Component {
        id: pageComponent
        ChatPage {
            anchors.fill: parent
        }
    }

    readonly property var signalNames: ["sheetRequested", "newConversationRequested", "quickSwitcherRequested",
        "findRequested", "stopRequested", "copyLastAnswerRequested", "previousConversationRequested",
        "nextConversationRequested", "accountHubRequested"]

    TestCase {
        name: "Keys"
        when: windowShown

        property var spies: ({})

        function init() {
            spies = {}
            for (const name of root.signalNames)
                spies[name] = createTemporaryObject(spyComponent, root, { target: KeyboardShortcuts, signalName: name })
            plain.escapes = 0
            plain.forceActiveFocus()
        }
        function cleanup() {
            KeyboardShortcuts.stopAvailable = false
            keys.sheet.close()
            keys.switcher.close()
            tryVerify(() => !keys.sheet.visible && !keys.switcher.visible)
        }
        function fired() {
            let total = 0
            for (const name of root.signalNames)
                total += spies[name].count
            return total
        }

        function test_eachShortcut_data() {
            return [
                { tag: "ctrl+/", key: Qt.Key_Slash, mods: Qt.ControlModifier, signal: "sheetRequested" },
                { tag: "f1", key: Qt.Key_F1, mods: Qt.NoModifier, signal: "sheetRequested" },
                { tag: "ctrl+n", key: Qt.Key_N, mods: Qt.ControlModifier, signal: "newConversationRequested" },
                { tag: "ctrl+k", key: Qt.Key_K, mods: Qt.ControlModifier, signal: "quickSwitcherRequested" },
                { tag: "ctrl+f", key: Qt.Key_F, mods: Qt.ControlModifier, signal: "findRequested" },
                { tag: "escape while streaming", key: Qt.Key_Escape, mods: Qt.NoModifier, signal: "stopRequested", stop: true },
                { tag: "ctrl+shift+c", key: Qt.Key_C, mods: Qt.ControlModifier | Qt.ShiftModifier, signal: "copyLastAnswerRequested" },
                { tag: "alt+up", key: Qt.Key_Up, mods: Qt.AltModifier, signal: "previousConversationRequested" },
                { tag: "alt+down", key: Qt.Key_Down, mods: Qt.AltModifier, signal: "nextConversationRequested" },
                { tag: "ctrl+,", key: Qt.Key_Comma, mods: Qt.ControlModifier, signal: "accountHubRequested" },
            ]
        }
        function test_eachShortcut(data) {
            KeyboardShortcuts.stopAvailable = data.stop === true
            keyClick(data.key, data.mods)
            compare(spies[data.signal].count, 1)
            compare(fired(), 1)
            // The same from inside a text field.
            field.forceActiveFocus()
            keys.sheet.close()
            keys.switcher.close()
            tryVerify(() => !keys.sheet.visible && !keys.switcher.visible)
            keyClick(data.key, data.mods)
            compare(spies[data.signal].count, 2)
        }

        function test_composingHoldsEveryShortcut() {
            field.text = ""
            field.forceActiveFocus()
            KeyboardShortcuts.stopAvailable = true
            // The composition goes on while the keys arrive (the field may drop it on a key it uses).
            const held = [[Qt.Key_N, Qt.ControlModifier], [Qt.Key_K, Qt.ControlModifier], [Qt.Key_Slash, Qt.ControlModifier],
                          [Qt.Key_Escape, Qt.NoModifier], [Qt.Key_Down, Qt.AltModifier], [Qt.Key_F1, Qt.NoModifier]]
            for (const [key, mods] of held) {
                KeysRig.compose(field, "ni")
                compare(field.preeditText, "ni")
                keyClick(key, mods)
                compare(fired(), 0, "key " + key)
            }
            verify(!keys.switcher.visible && !keys.sheet.visible)
            KeysRig.compose(field, "")
            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(spies.newConversationRequested.count, 1)
        }

        function test_textFieldKeepsItsKeys() {
            field.text = "hello world"
            field.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(field.selectedText, "hello world")
            KeysRig.setClipboardText("")
            keyClick(Qt.Key_C, Qt.ControlModifier)
            compare(KeysRig.clipboardText(), "hello world")
            keyClick(Qt.Key_Left)
            compare(field.cursorPosition, 0)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            compare(field.selectedText, "e")
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Down)
            compare(fired(), 0)
        }

        function test_escapeClosesTheTopmostPopupBeforeStopping() {
            KeyboardShortcuts.stopAvailable = true
            keys.sheet.open()
            tryVerify(() => keys.sheet.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !keys.sheet.visible)
            compare(spies.stopRequested.count, 0)
            plain.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(spies.stopRequested.count, 1)
            compare(plain.escapes, 0)
            // Nothing to stop: Escape goes on to the focused control.
            KeyboardShortcuts.stopAvailable = false
            keyClick(Qt.Key_Escape)
            compare(plain.escapes, 1)
            compare(spies.stopRequested.count, 1)
        }

        function test_sheetListsEveryShortcut() {
            keyClick(Qt.Key_F1)
            tryVerify(() => keys.sheet.opened)
            compare(findChild(keys.sheet.contentItem, "shortcutRows").count, 9)
            compare(keys.sheet.title, "Keyboard shortcuts")
            // Other shortcuts wait while the sheet is open.
            keyClick(Qt.Key_K, Qt.ControlModifier)
            compare(spies.quickSwitcherRequested.count, 0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !keys.sheet.visible)
        }

        function test_switcherFiltersMovesAndOpens() {
            KeysRig.setSessions([
                { id: "s1", title: "Weekly sync" },
                { id: "s2", title: "Plan for the quarter", pinned: false },
                { id: "s3", title: "Travel plan", pinned: true },
                { id: "s4", title: "A very long title that goes on and on about the plan for the offsite and never seems to end at all" },
            ])
            root.opened = []
            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryVerify(() => keys.switcher.opened)
            const list = keys.switcher.list
            compare(list.count, 4)
            for (const c of "PLAN")
                keyClick(c)
            compare(keys.switcher.results.query, "PLAN")
            compare(list.count, 3)
            compare(keys.switcher.results.sessionIdAt(0), "s2")
            compare(keys.switcher.results.sessionIdAt(1), "s3")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 2)
            keyClick(Qt.Key_Up)
            compare(list.currentIndex, 1)
            // A long title is cut in the middle.
            const titles = []
            for (let i = 0; i < list.count; ++i)
                titles.push(findChild(list.itemAtIndex(i), "quickSwitcherTitle"))
            verify(titles[2].truncated)
            compare(titles[2].elide, Text.ElideMiddle)
            keyClick(Qt.Key_Return)
            tryVerify(() => !keys.switcher.visible)
            compare(root.opened, ["s3"])

            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryVerify(() => keys.switcher.opened)
            compare(keys.switcher.results.query, "")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !keys.switcher.visible)
            compare(root.opened, ["s3"])
        }

        function test_altArrowsStepThroughTheList() {
            KeysRig.setSessions([{ id: "a", title: "A" }, { id: "b", title: "B" }, { id: "c", title: "C" }])
            root.opened = []
            root.active = "b"
            keyClick(Qt.Key_Down, Qt.AltModifier)
            keyClick(Qt.Key_Up, Qt.AltModifier)
            root.active = "c"
            keyClick(Qt.Key_Down, Qt.AltModifier)
            compare(root.opened, ["c", "a"])
            root.active = ""
        }

        function test_findOnThreeHundredMessages() {
            const before = ChatController.activeSessionId
            const page = createTemporaryObject(pageComponent, root, { sessionId: "" })
            tryVerify(() => ChatController.activeSessionId !== undefined && ChatController.activeSessionId !== before)
            ChatRig.fill(300)
            const view = findChild(page, "messageListView")
            tryVerify(() => view.count === 300)
            const bar = findChild(page, "findBar")
            const finder = bar.finder

            keyClick(Qt.Key_F, Qt.ControlModifier)
            verify(bar.visible)
            const findField = findChild(bar, "findField")
            for (const c of "entry 15 ")
                keyClick(c)
            // 15 and 150 to 159, newest first.
            compare(finder.count, 11)
            compare(finder.current, 1)
            compare(finder.currentRow, 159)
            compare(findChild(bar, "findCount").text, "1 of 11")

            function shown(row) {
                const item = view.itemAtIndex(row)
                return item !== null && item.y + item.height > view.contentY && item.y < view.contentY + view.height
            }
            tryVerify(() => shown(159))
            keyClick(Qt.Key_Return)
            compare(finder.currentRow, 158)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(finder.currentRow, 159)
            for (let i = 0; i < 10; ++i)
                keyClick(Qt.Key_Return)
            compare(finder.current, 11)
            compare(finder.currentRow, 15)
            tryVerify(() => shown(15))
            // The words are marked, not the row: its outline stays for matches not drawn.
            FindHighlights.update()
            verify(FindHighlights.currentDrawn)
            compare(FindHighlights.drawnCount > 0, true)
            const highlight = findChild(view.itemAtIndex(15), "findHighlight")
            verify(!highlight.visible)
            const marks = marksIn(view.itemAtIndex(15))[0]
            compare(marks.count, 1)
            compare(marks.current, 0)

            // Closing takes every highlight away.
            keyClick(Qt.Key_Escape)
            verify(!bar.visible)
            compare(finder.count, 0)
            FindHighlights.update()
            compare(FindHighlights.drawnCount, 0)
            compare(marks.count, 0)

            // The last answer goes to the clipboard.
            root.active = ChatController.activeSessionId
            KeysRig.setClipboardText("")
            keyClick(Qt.Key_C, Qt.ControlModifier | Qt.ShiftModifier)
            compare(KeysRig.clipboardText(), "Entry 299 with a line of text that fills the row")
            root.active = ""

            // Escape stops a streaming answer on the page.
            ChatRig.setStreaming(true)
            tryVerify(() => KeyboardShortcuts.stopAvailable)
            const sent = ChatRig.sentCount
            keyClick(Qt.Key_Escape)
            compare(ChatRig.sentCount, sent + 1)
            compare(ChatRig.lastSentType(), "cancel")
            ChatRig.setStreaming(false)
        }
        // The words themselves are marked in every kind of drawn text, the current one
        // stronger, and closing the bar takes the marks away.
        function test_findMarksTheWords() {
            const before = ChatController.activeSessionId
            const page = createTemporaryObject(pageComponent, root, { sessionId: "" })
            tryVerify(() => ChatController.activeSessionId !== undefined && ChatController.activeSessionId !== before)
            ChatRig.append([
                { role: "user", text: "Where does the Apple tree grow?" },
                { role: "assistant", text: "# Apple notes\n\nAn apple a day, and [a link](https://apple.example).\n\n"
                    + "- green apple\n- pear\n\n| fruit | colour |\n|---|---|\n| Äpple | red |\n\n"
                    + "```cpp\nint apple = 1; // apple\n```\n" }
            ])
            const view = findChild(page, "messageListView")
            tryVerify(() => view.count === 2)
            const bar = findChild(page, "findBar")
            const finder = bar.finder
            keyClick(Qt.Key_F, Qt.ControlModifier)
            for (const c of "apple")
                keyClick(c)
            // The link's address counts in the source but is not drawn.
            compare(finder.count, 8)
            FindHighlights.update()
            // User's text 1, heading 1, paragraph 1 (the link text has none), list 1, table 1, code 2.
            compare(FindHighlights.drawnCount, 7)
            verify(FindHighlights.currentDrawn)
            const code = findChild(view, "codeText")
            const codeMarks = findChild(code, "findMarks")
            compare(codeMarks.count, 2)
            // Match 1 is the newest: the comment at the code's end.
            compare(codeMarks.current, 1)
            // The current match is brought into view, though the code block starts below it.
            const shownInView = (item) => {
                view.forceLayout()
                const top = item.mapToItem(view, 0, 0).y
                return top >= 0 && top + 16 <= view.height
            }
            tryVerify(() => shownInView(code))

            // The address's match is not drawn: the message's matches after it land one
            // drawn mark later, the last standing in twice, and every drawn one comes up.
            keyClick(Qt.Key_Return)
            FindHighlights.update()
            compare(codeMarks.current, 1)
            keyClick(Qt.Key_Return)
            FindHighlights.update()
            compare(codeMarks.current, 0)
            keyClick(Qt.Key_Return)
            FindHighlights.update()
            compare(finder.current, 4)
            compare(codeMarks.current, -1)
            compare(findAllCurrent(view.itemAtIndex(1)), 1)
            compare(findAllCurrent(view.itemAtIndex(0)), 0)

            // The user's message is the oldest match, and the last.
            for (let i = 0; i < 4; ++i)
                keyClick(Qt.Key_Return)
            compare(finder.current, 8)
            FindHighlights.update()
            verify(FindHighlights.currentDrawn)
            const userMarks = marksIn(view.itemAtIndex(0))[0]
            compare(userMarks.count, 1)
            compare(userMarks.current, 0)
            const userText = findChild(view.itemAtIndex(0), "plainBody")
            tryVerify(() => shownInView(userText))
            // A corner of the heading's "Apple", where no glyph is drawn.
            const heading = marksIn(view.itemAtIndex(1))[0].textItem
            function cornerColour() {
                const image = grabImage(root)
                const box = heading.positionToRectangle(0)
                const corner = heading.mapToItem(root, box.x + 1, box.y + 1)
                return image.pixel(corner.x, corner.y)
            }
            const marked = cornerColour()

            keyClick(Qt.Key_Escape)
            FindHighlights.update()
            compare(FindHighlights.drawnCount, 0)
            compare(codeMarks.count, 0)
            compare(userMarks.count, 0)
            // What is drawn changes with them.
            const plain = cornerColour()
            verify(!Qt.colorEqual(plain, marked), "marked " + marked + ", plain " + plain)
        }
        // The marks of every text under the item, in tree order.
        function marksIn(item) {
            const out = []
            const walk = (at) => {
                for (let i = 0; i < at.resources.length; ++i)
                    if (at.resources[i].objectName === "findMarks")
                        out.push(at.resources[i])
                for (let i = 0; i < at.children.length; ++i)
                    walk(at.children[i])
            }
            walk(item)
            return out
        }
        // The number of texts under the item whose current mark is set.
        function findAllCurrent(item) {
            return marksIn(item).filter((m) => m.current >= 0).length
        }
        // The button has just come into the bar's row, which places it at its next
        // polish: click it once it stands after the field, where it is drawn.
        function clickWhenPlaced(bar, button) {
            const field = findChild(bar, "findField")
            tryVerify(() => field.width > 0 && button.x >= field.x + field.width, 2000)
            waitForRendering(bar)
            mouseClick(button)
        }
        function test_findSearchesOlderHistory() {
            ChatRig.serveHistory(30, 10)
            const page = createTemporaryObject(pageComponent, root, { sessionId: "keys-history" })
            tryVerify(() => ChatController.activeSessionId === "keys-history" && ChatController.messages.count === 30, 5000)
            const bar = findChild(page, "findBar")
            const finder = bar.finder
            const older = findChild(bar, "findOlder")
            keyClick(Qt.Key_F, Qt.ControlModifier)
            for (const c of "o7")
                keyClick(c)
            // Only in the older page: offered, not counted.
            compare(finder.count, 0)
            verify(older.visible)
            compare(findChild(bar, "findCount").text, "")
            const before = ChatRig.olderRequests
            clickWhenPlaced(bar, older)
            tryVerify(() => finder.count === 1, 5000)
            compare(ChatRig.olderRequests, before + 1)
            verify(!older.visible)
            compare(findChild(bar, "findCount").text, "1 of 1")
            const view = findChild(page, "messageListView")
            tryVerify(() => {
                const item = view.itemAtIndex(finder.currentRow)
                return item !== null && item.y + item.height > view.contentY && item.y < view.contentY + view.height
            })

            // Not anywhere: the pages run out and the bar says so.
            findChild(bar, "findField").text = "nowhere"
            verify(older.visible)
            clickWhenPlaced(bar, older)
            tryVerify(() => finder.reachedStart, 5000)
            verify(!older.visible)
            compare(findChild(bar, "findCount").text, "No matches")
            keyClick(Qt.Key_Escape)
        }
    }
}
