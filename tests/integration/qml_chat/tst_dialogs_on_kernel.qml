import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Chat

// The approval and question dialogs against the demo agent: what the agent does
// next shows what it received.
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
        name: "DialogsOnKernel"
        when: windowShown

        // Every entry of the open conversation as its map.
        function entries() {
            const model = ChatController.messages
            const out = []
            for (let i = 0; i < model.count; ++i)
                out.push(model.data(model.index(i, 0), Qt.UserRole + 20))
            return out
        }
        function bashRuns() { return entries().filter((m) => m.role === "tool" && m.toolName === "Bash") }
        function lastAnswer() {
            const answers = entries().filter((m) => m.role === "assistant")
            return answers.length > 0 ? answers[answers.length - 1].text : ""
        }

        function send(page, text) {
            const field = findChild(page, "composerField")
            field.forceActiveFocus()
            findChild(page, "composer").text = text
            keyClick(Qt.Key_Return)
        }
        function openPage() {
            const before = ChatController.activeSessionId
            const page = createTemporaryObject(pageComponent, root, { sessionId: "" })
            tryVerify(() => ChatController.activeSessionId !== undefined && ChatController.activeSessionId !== before)
            findChild(page, "composer").text = ""
            return page
        }
        function modalOf(page, name) {
            let modal = null
            tryVerify(() => (modal = findChild(page, name)) !== null && modal.visible, 10000)
            return modal
        }

        function test_permissionDecisionsReachTheAgent() {
            const page = openPage()
            send(page, "#permission")
            let modal = modalOf(page, "toolApprovalModal")
            compare(findChild(modal, "approvalToolName").text, "Bash")
            compare(findChild(modal, "approvalInput").text, "command: rm -rf ./build\ndescription: Remove the build folder")
            mouseClick(findChild(modal, "approvalDenyOnce"))
            tryVerify(() => bashRuns().length === 1 && bashRuns()[0].toolCompleted !== undefined
                      && (bashRuns()[0].toolCompleted || bashRuns()[0].toolErrored), 20000)
            tryVerify(() => !ChatController.isStreaming, 20000)
            verify(bashRuns()[0].toolErrored, "denied: the agent reports the denial")

            // Allowed for the conversation: the next run in it is not asked again.
            send(page, "#permission")
            modal = modalOf(page, "toolApprovalModal")
            mouseClick(findChild(modal, "approvalAllowSession"))
            tryVerify(() => bashRuns().length === 2 && (bashRuns()[1].toolCompleted || bashRuns()[1].toolErrored), 20000)
            tryVerify(() => !ChatController.isStreaming, 20000)
            verify(!bashRuns()[1].toolErrored)
            send(page, "#permission")
            tryVerify(() => bashRuns().length === 3 && (bashRuns()[2].toolCompleted || bashRuns()[2].toolErrored), 20000)
            verify(findChild(page, "toolApprovalModal") === null, "not asked again")
            verify(!bashRuns()[2].toolErrored)
            tryVerify(() => !ChatController.isStreaming, 20000)
        }

        // Clicks a chip until it shows chosen: the panel may still be settling
        // into place when the request arrives.
        function pick(modal, question, label) {
            tryVerify(() => {
                if (!modal.answers.isSelected(question, label))
                    mouseClick(findChild(modal, "q-chip-" + question + "-" + label))
                return modal.answers.isSelected(question, label)
            }, 3000)
        }

        function test_questionAnswersReachTheAgent() {
            const page = openPage()
            send(page, "#question")
            const modal = modalOf(page, "questionModal")
            pick(modal, "Which city should the trip go to?", "Kyoto")
            pick(modal, "What do you enjoy?", "Hiking")
            pick(modal, "What do you enjoy?", "Food")
            const submit = findChild(modal, "questionSubmit")
            verify(!submit.enabled)
            findChild(modal, "q-text-Anything else I should know?").text = "  no early flights "
            verify(submit.enabled)
            mouseClick(submit)
            tryVerify(() => lastAnswer().indexOf("plan around these") >= 0, 20000)
            const answer = lastAnswer()
            verify(answer.indexOf("| Which city should the trip go to? | Kyoto |") >= 0, answer)
            verify(answer.indexOf("| What do you enjoy? | Hiking,Food |") >= 0, answer)
            verify(answer.indexOf("| Anything else I should know? | no early flights |") >= 0, answer)
        }

        function test_skipAnswersNothing() {
            const page = openPage()
            send(page, "#question")
            const modal = modalOf(page, "questionModal")
            pick(modal, "Which city should the trip go to?", "Lisbon")
            mouseClick(findChild(modal, "questionSkip"))
            tryVerify(() => lastAnswer().indexOf("You skipped the questions") >= 0, 20000)
        }
    }
}
