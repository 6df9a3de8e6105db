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
    Component {
        id: freshView
        OrvaneMarkdownView { width: 560 }
    }

    function findKind(item, name) {
        if (!item)
            return null
        if (item.objectName === name || (item.toString().indexOf(name) === 0))
            return item
        const parts = item.children ? Array.from(item.children) : []
        // Objects that are not items (the code's colouring) live among the resources.
        if (item.resources)
            for (let r = 0; r < item.resources.length; ++r)
                if (item.resources[r].objectName === name)
                    return item.resources[r]
        for (let i = 0; i < parts.length; ++i) {
            const found = findKind(parts[i], name)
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

        // A known language is coloured off the UI thread; an unknown one stays plain.
        function test_codeIsColouredWhenItsLanguageIsKnown() {
            view.text = "```cpp\nint main() { return 0; } // done\n```\n"
            let code = findKind(view, "MarkdownCodeBlock")
            verify(code !== null)
            let colours = findKind(code, "codeHighlight")
            verify(colours !== null)
            tryVerify(() => colours.spanCount >= 3, 3000)

            view.text = "```klingon\nQapla' batlh\n```\n"
            code = findKind(view, "MarkdownCodeBlock")
            colours = findKind(code, "codeHighlight")
            compare(code.language, "klingon")
            wait(300)
            compare(colours.spanCount, 0)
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

        function findHtml(item, needle) {
            if (!item)
                return null
            if (item.html !== undefined && item.html.indexOf(needle) >= 0)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findHtml(item.children[i], needle)
                if (found)
                    return found
            }
            return null
        }

        // Formulas show their source first, then their pictures: inline ones on the text
        // line, display ones in their box; a formula TeX rejects falls back to "$source$".
        function test_formulasAreTypeset() {
            view.text = "Inline $x_1^2$ here.\n\n$$\\frac{a}{b}$$\n\nBad $\\frac{a$ end.\n"
            const formula = findKind(view, "markdownMathFormula")
            verify(formula !== null)
            tryVerify(() => formula.ready, 20000)
            verify(formula.implicitHeight > 20)
            tryVerify(() => findHtml(view, "image://orvanetexline/") !== null, 10000)
            const inline = findHtml(view, "image://orvanetexline/")
            verify(inline.html.indexOf("x_1^2") < 0, inline.html)
            // The address serves the picture, from any thread that draws the line.
            const url = /src="(image:\/\/orvanetexline\/[0-9a-f]+)"/.exec(inline.html)[1]
            const picture = createTemporaryQmlObject("import QtQuick; Image { }", root)
            picture.source = url
            tryCompare(picture, "status", Image.Ready)
            verify(picture.implicitHeight > 8)
            tryVerify(() => findHtml(view, "$\\frac{a$") !== null, 10000)
            view.text = ""
        }

        // A view of its own: the shared one may still be laying out what an earlier
        // test left in it, which would count as the height before.
        function test_streamedTextGrows() {
            const grown = createTemporaryObject(freshView, root)
            grown.text = "First paragraph.\n\nSecond"
            tryVerify(() => grown.implicitHeight > 0)
            const before = grown.implicitHeight
            grown.text = "First paragraph.\n\nSecond paragraph.\n\n## More\n\nThird."
            tryVerify(() => grown.implicitHeight > before)
        }
    }
}
