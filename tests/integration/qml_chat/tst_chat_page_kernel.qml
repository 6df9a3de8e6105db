import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Chat

Item {
    id: root
    width: 1000
    height: 760

    Component {
        id: pageComponent
        ChatPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ChatPageOnKernel"
        when: windowShown

        function keysOf(model) {
            const out = []
            for (let i = 0; i < model.count; ++i)
                out.push(model.data(model.index(i, 0), Qt.UserRole + 1))
            return out
        }

        function test_toolsTurnLiveThenFoldedAndReopened() {
            const page = createTemporaryObject(pageComponent, root, { sessionId: "" })
            tryVerify(() => ChatController.activeSessionId !== undefined)
            const sessionId = ChatController.activeSessionId

            const field = findChild(page, "composerField")
            field.forceActiveFocus()
            for (const c of "#tools")
                keyClick(c)
            keyClick(Qt.Key_Return)
            compare(findChild(page, "composer").text, "")

            // While the turn streams its calls are one live group with a running mark.
            tryVerify(() => {
                const group = findChild(page, "toolGroupBubble")
                const doing = findChild(page, "toolDoingLine")
                return group !== null && group.status.running && doing !== null && doing.visible
                        && doing.text.length > 0
            }, 10000)

            // Once it has ended they fold into one working summary before the answer.
            tryVerify(() => !ChatController.isStreaming, 20000)
            tryVerify(() => findChild(page, "workingFoldBubble") !== null, 5000)
            compare(findChild(findChild(page, "workingFoldBubble"), "foldLabel").text,
                    "Reasoning  ·  Tool ×5  ·  tried")
            const before = keysOf(ChatController.displayItems)
            verify(before.length >= 3)

            // Opened again from the kernel's transcript: the same rows.
            page.destroy()
            const again = createTemporaryObject(pageComponent, root, { sessionId: sessionId })
            tryVerify(() => findChild(again, "workingFoldBubble") !== null, 10000)
            tryCompare(ChatController.displayItems, "count", before.length, 5000)
            compare(keysOf(ChatController.displayItems).map((k) => k.charAt(0)), before.map((k) => k.charAt(0)))
        }
    }
}
