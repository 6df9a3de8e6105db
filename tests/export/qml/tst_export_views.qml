import QtQuick
import QtTest
import Orvane.Chat
import Orvane.ChatTest
import Orvane.ExportTest

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: pageComponent
        ChatPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ExportFlow"
        when: windowShown

        function noticeWith(part) {
            return ExportRig.notices().some((n) => n.indexOf(part) >= 0)
        }

        function test_exportFromTheChatPage() {
            const before = ChatController.activeSessionId
            const page = createTemporaryObject(pageComponent, root, { sessionId: "" })
            tryVerify(() => ChatController.activeSessionId !== undefined && ChatController.activeSessionId !== before)
            const button = findChild(page, "chatExport")
            tryVerify(() => button.visible)
            const dialog = findChild(page, "conversationExportDialog")

            // Saved where the dialog starts (the home folder, with no documents folder in
            // it), under the conversation's name: the file holds the conversation.
            ExportRig.serveConversation()
            mouseClick(button)
            tryVerify(() => dialog.visible)
            compare(dialog.selectedFile, ExportRig.fileUrl("conversation.md"))
            dialog.accept()
            tryVerify(() => ExportRig.readFile(ExportRig.fileUrl("conversation.md")).indexOf("To the coast.") >= 0, 5000)
            verify(ExportRig.readFile(ExportRig.fileUrl("conversation.md")).indexOf("Where to?") >= 0)
            tryVerify(() => noticeWith("success||Conversation exported"), 5000)

            // Where nothing can be written (a folder in the file's place), the failure is told.
            ExportRig.blockFile("conversation.md")
            ExportRig.serveConversation()
            mouseClick(button)
            tryVerify(() => dialog.visible)
            dialog.accept()
            tryVerify(() => noticeWith("error|Export failed|"), 5000)
        }
    }
}
