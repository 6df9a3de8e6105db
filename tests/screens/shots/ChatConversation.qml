import QtQuick
import Orvane.Chat
import Orvane.Screens

// The chat page on the conversation the stage left open; some stages unfold a
// part of it once the rows are in.
ChatPage {
    id: page
    anchors.fill: parent
    sessionId: ChatShot.sessionId
    sessionTitle: ChatShot.stage === "tools-live" || ChatShot.stage === "tools-done" || ChatShot.stage === "tools-failed"
                  ? "#tools" : ""

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const hit = find(kids[i], name)
            if (hit)
                return hit
        }
        if (item.contentItem && item.contentItem !== item)
            return find(item.contentItem, name)
        return null
    }

    Timer {
        interval: 250
        running: true
        onTriggered: {
            if (ChatShot.stage === "tools-failed") {
                const header = page.find(page, "workingFoldHeader")
                if (header)
                    header.clicked()
            } else if (ChatShot.stage === "todo") {
                page.showTodos = true
            } else if (ChatShot.stage === "image-full") {
                const tap = page.find(page, "thumbnailTap")
                if (tap)
                    tap.clicked(null)
            }
        }
    }
}
