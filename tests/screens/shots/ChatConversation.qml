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

    // A 2 x 2 JPEG: enough for a chip.
    readonly property string tinyJpeg: "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAACAAIBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AKp//2Q=="

    function _composerShot(stage) {
        const composer = page.find(page, "composer")
        const field = page.find(page, "composerField")
        if (!composer || !field)
            return
        field.forceActiveFocus()
        if (stage === "composer-slash") {
            // As typed: the text, then the caret after the slash.
            field.text = "/"
            field.cursorPosition = 1
            composer.slash.onTextChanged(field.text, 1)
        } else if (stage === "composer-attachment") {
            composer.text = "What is in this picture?"
            composer._setPending({ mime: "image/jpeg", dataBase64: page.tinyJpeg }, "harbour-at-dusk.png")
        } else if (stage === "composer-edit") {
            const model = ChatController.messages
            for (let i = model.rowCount() - 1; i >= 0; --i) {
                const id = model.data(model.index(i, 0), Qt.UserRole + 1) // the entry's id
                if (id && ChatActions.messageTextById(id) === "Hello") {
                    ChatActions.beginEdit(id)
                    return
                }
            }
        }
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
            } else if (ChatShot.stage.startsWith("composer")) {
                page._composerShot(ChatShot.stage)
            } else if (ChatShot.stage === "image-full") {
                const tap = page.find(page, "thumbnailTap")
                if (tap)
                    tap.clicked(null)
            }
        }
    }
}
