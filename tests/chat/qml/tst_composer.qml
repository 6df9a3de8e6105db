import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Chat
import Orvane.ChatTest

// The composer's keys, drops and drafts, and the approval and question dialogs,
// on the chat page over the rig's controller.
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

    // Drags over the composer; a test drag carries no files, so the drop's
    // files are handed over the way the drop area does.
    Item {
        id: dragSource
        width: 10
        height: 10
        Drag.dragType: Drag.Internal
        Drag.hotSpot.x: 5
        Drag.hotSpot.y: 5
    }

    TestCase {
        name: "Composer"
        when: windowShown

        function openPage(sessionId, keepDraft) {
            const before = ChatController.activeSessionId
            const page = createTemporaryObject(pageComponent, root, { sessionId: sessionId || "" })
            verify(page)
            tryVerify(() => ChatController.activeSessionId !== undefined && ChatController.activeSessionId !== before)
            if (!keepDraft) {
                const composer = findChild(page, "composer")
                composer.text = ""
                composer._clearPending()
            }
            return page
        }
        function typeInto(field, text) {
            field.forceActiveFocus()
            for (const c of text)
                keyClick(c)
        }
        function lastSent() { return JSON.parse(ChatRig.lastSent()) }

        function dropOn(page, urls) {
            const box = findChild(page, "composerBox")
            const at = box.mapToItem(root, box.width / 2, box.height / 2)
            dragSource.x = at.x - 5
            dragSource.y = at.y - 5
            dragSource.Drag.active = true
            const composer = findChild(page, "composer")
            verify(composer.dragHovering)
            dragSource.Drag.drop()
            verify(!composer.dragHovering)
            dragSource.Drag.active = false
            composer._ingestDroppedFiles(urls)
        }

        function test_slashMenuKeys() {
            const page = openPage("")
            const field = findChild(page, "composerField")
            const menu = findChild(page, "slashMenu")
            const composer = findChild(page, "composer")
            const sent = ChatRig.sentCount
            typeInto(field, "/he")
            tryVerify(() => menu.visible)
            verify(menu.y + menu.height <= field.mapToItem(composer, 0, 0).y, "opens above the field")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            compare(composer.slash.selectedIndex, 0)
            keyClick(Qt.Key_Return)
            compare(field.text, "/heatmap ")
            compare(field.cursorPosition, 9)
            verify(!menu.visible)
            compare(ChatRig.sentCount, sent, "Enter in the menu does not send")

            field.text = ""
            typeInto(field, "a /he")
            tryVerify(() => menu.visible)
            keyClick(Qt.Key_Escape)
            verify(!menu.visible)
            compare(field.text, "a /he")
            typeInto(field, "x")
            verify(!menu.visible, "/hex matches nothing")
            field.text = ""
            typeInto(field, "a/he")
            verify(!menu.visible, "a slash inside a word")
        }

        function test_menuRowTapInserts() {
            const page = openPage("")
            const field = findChild(page, "composerField")
            typeInto(field, "/")
            const row = findChild(page, "slashRow-heatmap")
            tryVerify(() => row !== null && row.visible)
            mouseClick(row)
            compare(field.text, "/heatmap ")
        }

        function test_enterSendsTheAttachmentAndClearsTheChip() {
            const page = openPage("")
            const composer = findChild(page, "composer")
            const field = findChild(page, "composerField")
            dropOn(page, [ChatRig.writeFile("SHOT.PNG", 40, 30)])
            tryCompare(composer, "pendingName", "SHOT.PNG")
            verify(findChild(page, "composerAttachmentChip").visible)
            compare(composer.pendingAttachment.mime, "image/jpeg")
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            const frame = lastSent()
            compare(frame.type, "user_input")
            compare(frame.attachments.length, 1)
            compare(frame.attachments[0].mime, "image/jpeg")
            verify(frame.attachments[0].dataBase64.length > 0)
            compare(composer.pendingName, "")
            compare(composer.pendingAttachment, null)
            ChatRig.deliver("message_stop", "{}")
        }

        function test_drops_data() {
            return [
                { tag: "folder and text file", files: [["dir"], ["notes.txt", 0, 0]], name: "" },
                { tag: "two images take the first", files: [["one.png", 30, 20], ["two.png", 20, 10]], name: "one.png" },
                { tag: "an undecodable one is skipped", files: [["fake.png", 0, 0], ["two.png", 20, 10]],
                  name: "two.png" },
            ]
        }
        function test_drops(data) {
            const page = openPage("")
            const composer = findChild(page, "composer")
            const urls = data.files.map((f) => f.length === 1 ? ChatRig.makeFolder(f[0])
                                                              : ChatRig.writeFile(f[0], f[1], f[2]))
            dropOn(page, urls)
            tryVerify(() => !composer.support.busy)
            wait(20)
            compare(composer.pendingName, data.name)
            compare(composer.pendingAttachment === null, data.name === "")
            verify(!composer.dragHovering)
        }

        function test_streamingTurnsSendIntoStop() {
            const page = openPage("")
            ChatRig.setStreaming(true)
            const stop = findChild(page, "composerStop")
            verify(stop)
            verify(!findChild(page, "composerAttach").active)
            mouseClick(stop)
            compare(ChatRig.lastSentType(), "cancel")
            ChatRig.setStreaming(false)
        }

        function test_draftSurvivesASwitch() {
            let page = openPage("")
            const id = "draft-" + Date.now()
            page.destroy()
            wait(0)
            page = openPage(id)
            findChild(page, "composer").text = "unfinished thought"
            dropOn(page, [ChatRig.writeFile("keep.png", 16, 16)])
            tryCompare(findChild(page, "composer"), "pendingName", "keep.png")
            page.destroy()
            wait(0)

            page = openPage("other-" + id, true)
            compare(findChild(page, "composer").text, "")
            page.destroy()
            wait(0)

            page = openPage(id, true)
            const composer = findChild(page, "composer")
            compare(composer.text, "unfinished thought")
            compare(composer.pendingName, "keep.png")
            compare(composer.pendingAttachment.mime, "image/jpeg")
        }

        function permissionRequest(agentId) {
            const members = { requestId: "r1", toolName: "shell.exec",
                              input: { command: "x".repeat(250), cwd: "/tmp" } }
            if (agentId)
                members.agentId = agentId
            ChatRig.deliver("permission_request", JSON.stringify(members))
        }

        function test_approvalDecisions_data() {
            return [
                { tag: "deny once", button: "approvalDenyOnce", decision: "deny", persistAs: "once" },
                { tag: "allow once", button: "approvalAllowOnce", decision: "allow", persistAs: "once" },
                { tag: "allow session", button: "approvalAllowSession", decision: "allow", persistAs: "session" },
            ]
        }
        function test_approvalDecisions(data) {
            const page = openPage("")
            permissionRequest("")
            const modal = findChild(page, "toolApprovalModal")
            tryVerify(() => modal !== null && modal.visible)
            const input = findChild(modal, "approvalInput")
            compare(input.text, "command: " + "x".repeat(200) + "...\ncwd: /tmp")
            verify(!findChild(modal, "approvalAgent").visible)
            mouseClick(findChild(modal, data.button))
            const frame = lastSent()
            compare(frame.type, "permission_response")
            compare(frame.requestId, "r1")
            compare(frame.decision, data.decision)
            compare(frame.persistAs, data.persistAs)
            tryVerify(() => findChild(page, "toolApprovalModal") === null)
        }

        function test_alwaysAllowAsksFirst() {
            const page = openPage("")
            permissionRequest("helper-7")
            let modal = findChild(page, "toolApprovalModal")
            tryVerify(() => modal !== null && modal.visible)
            compare(findChild(modal, "approvalAgent").text, "Sub-agent: helper-7")
            const sent = ChatRig.sentCount
            mouseClick(findChild(modal, "approvalAllowAlways"))
            let cancel = null
            tryVerify(() => (cancel = findChild(Overlay.overlay, "confirmDialogCancel")) !== null && cancel.visible)
            compare(findChild(Overlay.overlay, "confirmDialogMessage").text,
                    "A rule will be saved so shell.exec runs without prompting in this tenant.")
            mouseClick(cancel)
            tryVerify(() => findChild(Overlay.overlay, "confirmDialogCancel") === null)
            compare(ChatRig.sentCount, sent, "a cancelled confirmation sends nothing")
            verify(findChild(page, "toolApprovalModal") !== null)

            mouseClick(findChild(modal, "approvalAllowAlways"))
            let confirm = null
            tryVerify(() => (confirm = findChild(Overlay.overlay, "confirmDialogConfirm")) !== null && confirm.visible)
            mouseClick(confirm)
            tryCompare(ChatRig, "sentCount", sent + 1)
            const frame = lastSent()
            compare(frame.decision, "allow")
            compare(frame.persistAs, "always")
            tryVerify(() => findChild(page, "toolApprovalModal") === null)
        }

        function questionRequest() {
            ChatRig.deliver("question_request", JSON.stringify({ requestId: "q1", questions: [
                { question: "Your name?", header: "About you" },
                { question: "Colours?", multiSelect: true,
                  options: [{ label: "Red", description: "warm" }, { label: "Blue" }] },
            ] }))
        }

        function test_submitWaitsForAllAnswers() {
            const page = openPage("")
            questionRequest()
            let modal = null
            tryVerify(() => (modal = findChild(page, "questionModal")) !== null && modal.visible)
            const submit = findChild(modal, "questionSubmit")
            verify(!submit.enabled)
            const text = findChild(modal, "q-text-Your name?")
            text.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(!submit.enabled, "white space is no answer")
            mouseClick(findChild(modal, "q-chip-Colours?-Blue"))
            mouseClick(findChild(modal, "q-chip-Colours?-Red"))
            verify(!submit.enabled)
            text.text = " Ada "
            verify(submit.enabled)
            mouseClick(submit)
            const frame = lastSent()
            compare(frame.type, "question_response")
            compare(frame.requestId, "q1")
            compare(JSON.stringify(frame.answers), JSON.stringify({ "Your name?": "Ada", "Colours?": "Blue,Red" }))
            tryVerify(() => findChild(page, "questionModal") === null)
        }

        function test_skipSendsNoAnswers() {
            const page = openPage("")
            questionRequest()
            let modal = null
            tryVerify(() => (modal = findChild(page, "questionModal")) !== null && modal.visible)
            mouseClick(findChild(modal, "q-chip-Colours?-Red"))
            mouseClick(findChild(modal, "questionSkip"))
            const frame = lastSent()
            compare(frame.type, "question_response")
            compare(JSON.stringify(frame.answers), "{}")
            tryVerify(() => findChild(page, "questionModal") === null)
        }
    }
}
