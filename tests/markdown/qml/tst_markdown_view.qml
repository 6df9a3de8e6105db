import QtQuick
import QtTest
import Orvane.Markdown

Item {
    id: root
    width: 600
    height: 800

    OrvaneMarkdownView {
        id: view
        width: 560
    }

    function findKind(item, name) {
        if (!item)
            return null
        if (item.objectName === name || (item.toString().indexOf(name) === 0))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findKind(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "MarkdownView"
        when: windowShown

        function test_emptyTextIsZeroSize() {
            view.text = "   \n  "
            compare(view.implicitHeight, 0)
            compare(view.implicitWidth, 0)
        }

        function test_blocksAreDrawn() {
            view.text = "# Title\n\nSome *text* and $x_1$.\n\n- a\n- b\n\n```js\nlet a = 1\n```\n"
            tryVerify(() => view.implicitHeight > 100)
            const code = findKind(view, "MarkdownCodeBlock")
            verify(code !== null)
            compare(code.language, "js")
            compare(code.code, "let a = 1")
        }

        function test_copyShowsCopiedForTwoSeconds() {
            view.text = "```\nx\n```\n"
            const code = findKind(view, "MarkdownCodeBlock")
            verify(code !== null)
            const button = findKind(code, "MarkdownCopyButton")
            verify(button !== null)
            mouseClick(button)
            verify(code.copied)
            tryCompare(code, "copied", false, 3000)
        }

        function test_streamedTextGrows() {
            view.text = "First paragraph.\n\nSecond"
            tryVerify(() => view.implicitHeight > 0)
            const before = view.implicitHeight
            view.text = "First paragraph.\n\nSecond paragraph.\n\n## More\n\nThird."
            tryVerify(() => view.implicitHeight > before)
        }
    }
}
