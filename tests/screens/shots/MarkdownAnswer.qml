import QtQuick
import Orvane.Theme
import Orvane.Markdown

// The demo agent's Markdown answer drawn by the answer view.
Rectangle {
    anchors.fill: parent
    color: OrvaneTheme.scheme.surface

    Flickable {
        anchors.fill: parent
        anchors.margins: 24
        contentHeight: answer.height

        OrvaneMarkdownView {
            id: answer
            width: parent.width
            height: implicitHeight
            text: "# Markdown showcase\n\nEverything the chat view can draw, in one answer: **bold**, *italic*, ~~struck~~, `inline code` and a [link](https://example.com/docs \"Docs\").\n\n## Lists\n\n1. Numbered items\n2. With a nested list:\n   - first point\n   - second point with `code`\n3. And a third\n\n- [x] A finished task\n- [ ] An open task\n\n> A quotation, with *emphasis* inside.\n\n## A table\n\n| Planet  | Moons | Mean radius (km) |\n|:--------|------:|-----------------:|\n| Mercury |     0 |            2,440 |\n| Earth   |     1 |            6,371 |\n| Mars    |     2 |            3,390 |\n| Jupiter |    95 |           69,911 |\n\n## Code\n\n```cpp\n#include <iostream>\n\nint main()\n{\n    for (int i = 1; i <= 3; ++i)\n        std::cout << \"step \" << i << '\\n';\n}\n```\n\n```python\ndef fib(n):\n    a, b = 0, 1\n    for _ in range(n):\n        a, b = b, a + b\n    return a\n```\n\n```bash\ncmake -S . -B build -G Ninja && ninja -C build\n```\n\n## Mathematics\n\nInline with dollars: the energy is $E = mc^2$, and with parentheses: \\(a^2 + b^2 = c^2\\).\n\nDisplay with dollars:\n\n$$\n\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}\n$$\n\nDisplay with brackets:\n\n\\[\n\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}^{-1} = \\frac{1}{ad - bc} \\begin{pmatrix} d & -b \\\\ -c & a \\end{pmatrix}\n\\]\n\n\\int_{-\\infty}^{\\infty} e^{-x^2} \\, dx = \\sqrt{\\pi}\n\n### Links\n\n- An inline link to [the example site](https://example.com)\n- An automatic link: <https://example.org/guide>\n\n---\n\nTwo formulas in one line: \\(a_1\\) and \\(b_2\\); prices stay text: $5 or $10.\n\n```latex\n\\oint_C \\vec{F} \\cdot d\\vec{r}\n```\n\n![chart](x.png) [inert](javascript:alert(1)) and <b>raw html</b>.\n\nThat is the whole tour."
        }
    }
}
