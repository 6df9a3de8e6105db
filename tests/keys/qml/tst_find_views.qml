import QtQuick
import QtTest
import Orvane.Chat
import Orvane.Keys
import Orvane.Markdown
import Orvane.ChatTest
import Orvane.KeysTest

// Find in the open conversation: counting and order, the marks in the drawn words,
// and the older history it searches page by page.
Item {
    id: root
    width: 1000
    height: 700

    property string active: ""

    // Ctrl+F reaches the page through the app's shortcuts.
    AppKeys {
        signedIn: true
        activeSessionId: root.active
    }

    Component {
        id: pageComponent
        ChatPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "Find"
        when: windowShown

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
