import QtQuick
import Orvane.Chat
import Orvane.Screens

// Find in the conversation the stage left open, with a query that matches.
ChatPage {
    id: page
    anchors.fill: parent
    sessionId: ChatShot.sessionId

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
        return null
    }

    Timer {
        interval: 250
        running: true
        onTriggered: {
            const bar = page.find(page, "findBar")
            bar.open()
            page.find(bar, "findField").text = "the"
        }
    }
}
