import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Chat

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: bubbleComponent
        MessageBubble {
            width: root.width
        }
    }
    Component {
        id: toolGroupComponent
        ToolGroupBubble {
            width: root.width
        }
    }
    Component {
        id: workingComponent
        WorkingFoldBubble {
            width: root.width
        }
    }

    function message(fields) {
        const m = {
            id: "m1", role: "assistant", text: "", streaming: false, createdAt: null, streamStartedAt: null,
            streamEndedAt: null, promptTokens: null, completionTokens: null, toolUseId: null, toolName: null,
            toolInput: null, toolCompleted: false, toolErrored: false, cancelled: false, visualPackageJson: null,
            image: null, verdictAction: null, verdictDeficiency: null, toolDoing: null
        }
        for (const k in fields)
            m[k] = fields[k]
        return m
    }
    function tool(id, name, fields) {
        const f = { id: id, role: "tool", text: name, toolUseId: id, toolName: name, toolCompleted: true }
        for (const k in fields)
            f[k] = fields[k]
        return message(f)
    }

    TestCase {
        name: "ChatBubbles"
        when: windowShown

        function texts(item) {
            const out = []
            const walk = (it) => {
                if (!it || !it.visible)
                    return
                if (it.text !== undefined && typeof it.text === "string" && it.text.length > 0
                        && it.opacity > 0 && it.contentItem === undefined)
                    out.push(it.text)
                for (let i = 0; i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(item)
            return out
        }

        function test_reasoningFoldFollowsStreamingThenHint() {
            const streaming = message({ role: "thinking", text: "Let me think", streaming: true,
                                        streamStartedAt: new Date() })
            const bubble = createTemporaryObject(bubbleComponent, root, { message: streaming, expandedHint: false })
            const fold = findChild(bubble, "thinkingBubble")
            verify(fold.expanded, "open while it streams")
            verify(findChild(bubble, "dimFoldBody").visible)
            bubble.message = message({ role: "thinking", text: "Let me think", streaming: false })
            verify(!fold.expanded, "then as the hint says")
            mouseClick(findChild(bubble, "dimFoldHeader"))
            verify(fold.expanded)
            // A user's choice outlives later changes of the message.
            bubble.message = message({ role: "thinking", text: "Let me think more", streaming: false })
            verify(fold.expanded)
            compare(findChild(bubble, "foldLabel").text, "Reasoning  (17 chars)")
        }

        readonly property string chartJson: JSON.stringify({ kind: "echarts_spec", runtimeVersion: 1, visualId: "c1",
            title: "t", estimatedHeight: 320, option: {} })

        function test_visualMessages_data() {
            const fence = "Look:\n\n```visualpackage\n" + chartJson + "\n```\n\nDone."
            return [
                { tag: "tool result package", fields: { role: "tool", toolName: "render_chart", toolCompleted: true,
                    text: "Rendered", visualPackageJson: chartJson }, visual: true, card: "" },
                { tag: "fenced package in an answer", fields: { text: fence }, visual: true, card: "" },
                { tag: "invalid json in the fence", fields: { text: "Look:\n\n```visualpackage\n{oops\n```" },
                    visual: false, card: "Graphic format unrecognised" },
                { tag: "fence without kind", fields: { text: "```visualpackage\n{\"runtimeVersion\":1}\n```" },
                    visual: false, card: "Graphic type not supported" },
                { tag: "foreign legacy page", fields: { text: "```html-url\nhttps://elsewhere.example/app\n```" },
                    visual: false, card: "Graphic source not allowed" },
            ]
        }
        // A message with a package is the visual alone, 6 px above and below; one whose
        // package does not parse is an ordinary answer with the error card in its text.
        function test_visualMessages(data) {
            const bubble = createTemporaryObject(bubbleComponent, root, { message: message(data.fields) })
            const inline = findChild(bubble, "interactiveVisualInline")
            verify(inline !== null)
            compare(findChild(bubble, "answerText") === null, data.visual)
            if (data.visual) {
                compare(inline.controller.visualId, "c1")
                compare(inline.mapToItem(bubble, 0, 0).y, 6)
                compare(bubble.implicitHeight, 320 + 12)
                verify(texts(bubble).indexOf("Look:") < 0)
            } else {
                tryCompare(findChild(inline, "visualErrorTitle"), "text", data.card)
                verify(findChild(inline, "visualErrorCard").visible)
            }
        }

        function test_verifyHeaderAndBody() {
            const bubble = createTemporaryObject(bubbleComponent, root, {
                message: message({ role: "verify", text: "", verdictAction: "revise", verdictDeficiency: "no source" }),
                expandedHint: true })
            compare(findChild(bubble, "foldLabel").text, "Verified  — no source")
            verify(!findChild(bubble, "dimFoldBody").visible, "no body without text")
        }

        function test_streamingAnswerShowsDotsAndNoActions() {
            const bubble = createTemporaryObject(bubbleComponent, root, {
                message: message({ text: "", streaming: true, streamStartedAt: new Date() }) })
            compare(findChild(bubble, "answerText").text, "...")
            verify(findChild(bubble, "copyButton") === null || !findChild(bubble, "copyButton").visible)
            verify(texts(bubble).indexOf("AI-generated") < 0)
        }

        function test_finishedAnswerOffersCopyWithFeedback() {
            const start = new Date(Date.now() - 12000)
            const bubble = createTemporaryObject(bubbleComponent, root, {
                message: message({ text: "The answer", streamStartedAt: start, streamEndedAt: new Date(),
                                   completionTokens: 120 }) })
            const copy = findChild(bubble, "copyButton")
            verify(copy && copy.visible)
            compare(copy.label, "Copy")
            verify(texts(bubble).indexOf("AI-generated") >= 0)
            compare(findChild(bubble, "bubbleStats").text, "12s · 120 out · 10.0 tok/s")
            mouseClick(copy)
            compare(copy.label, "Copied")
            compare(copy.iconName, "check")
            tryCompare(copy, "label", "Copy", 3000)
        }

        function test_cancelledNote() {
            const bubble = createTemporaryObject(bubbleComponent, root, {
                message: message({ text: "Partial", cancelled: true }) })
            verify(texts(bubble).indexOf("Cancelled") >= 0)
        }

        function test_toolEntries() {
            const running = tool("t1", "web_search", { toolCompleted: false,
                toolInput: { query: "qt" }, toolDoing: { kind: "search", text: "qt" } })
            const bubble = createTemporaryObject(bubbleComponent, root, { message: running, repeatCount: 1 })
            verify(findChild(bubble, "toolRunningMark").visible)
            compare(findChild(bubble, "toolDoingLine").text, "Searching: qt")
            verify(!findChild(bubble, "repeatBadge").visible)

            bubble.message = tool("t1", "Bash", { toolCompleted: false, toolErrored: true, text: "exit 1" })
            bubble.repeatCount = 3
            verify(!findChild(bubble, "toolRunningMark").visible)
            const line = findChild(bubble, "toolDoingLine")
            verify(line === null || !line.visible)
            verify(findChild(bubble, "repeatBadge").visible)
            verify(texts(bubble).indexOf("· tried") >= 0)
        }

        function test_toolGroupTitleAndEntries() {
            const group = createTemporaryObject(toolGroupComponent, root, {
                messages: [tool("a", "Read"), tool("b", "Read"), tool("c", "Grep")], initiallyExpanded: true })
            compare(findChild(group, "foldLabel").text, "Tool · 3")
            tryVerify(() => findChild(group, "repeatBadge") !== null)
            mouseClick(findChild(group, "toolGroupHeader"))
            verify(!group.expanded)
        }

        function test_workingFoldStartsClosed() {
            const fold = createTemporaryObject(workingComponent, root, {
                messages: [message({ id: "t", role: "thinking", text: "hm" }), tool("a", "Read"), tool("b", "Read"),
                           tool("c", "Grep")] })
            compare(findChild(fold, "foldLabel").text, "Reasoning  ·  Tool ×3")
            verify(!fold.expanded)
            verify(findChild(fold, "thinkingBubble") === null)
            mouseClick(findChild(fold, "workingFoldHeader"))
            verify(fold.expanded)
            // Reasoning opens unfolded inside.
            tryVerify(() => findChild(fold, "thinkingBubble") !== null && findChild(fold, "thinkingBubble").expanded)
        }

        function test_pictureOpensFullScreen() {
            const png = "iVBORw0KGgoAAAANSUhEUgAAACgAAAAeCAIAAADRv8uKAAAAK0lEQVR4nO3NMQ0AAAgDsMlBDrKRhQw4mvRvputExGKxWCwWi8VisVj8N14vntxMf8LYZAAAAABJRU5ErkJggg=="
            const bubble = createTemporaryObject(bubbleComponent, root, {
                message: message({ role: "user", text: "look", image: { mime: "image/png", dataBase64: png } }) })
            const picture = findChild(bubble, "thumbnailImage")
            tryCompare(picture, "status", Image.Ready)
            compare(picture.sourceSize.width, 40)
            mouseClick(findChild(bubble, "thumbnailTap"))
            let viewer = null
            tryVerify(() => (viewer = findChild(bubble, "fullScreenImage")) !== null && viewer.opened)
            tryCompare(findChild(viewer.contentItem, "fullScreenPicture"), "status", Image.Ready)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(bubble, "fullScreenImage") === null)
        }

        function test_undecodableImageShowsThePlaceholder() {
            const bubble = createTemporaryObject(bubbleComponent, root, {
                message: message({ role: "user", text: "look", image: { mime: "image/png", dataBase64: "%%%" } }) })
            const tap = findChild(bubble, "thumbnailTap")
            verify(!tap.enabled)
        }
    }
}
