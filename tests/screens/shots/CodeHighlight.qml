import QtQuick
import Orvane.Theme
import Orvane.Markdown

// Code blocks of a few languages, coloured, and one of a language without colours.
Rectangle {
    anchors.fill: parent
    color: OrvaneTheme.scheme.surface

    OrvaneMarkdownView {
        anchors.fill: parent
        anchors.margins: 24
        text: "```cpp\n#include <vector>\n\n// Sums the weights of the edges that leave a node.\nstatic double weigh(const std::vector<Edge>& edges, int node)\n{\n    double total = 0.0;\n    for (const auto& e : edges)\n        if (e.from == node && e.label != \"skip\")\n            total += e.weight * 2.5;\n    return total;\n}\n```\n\n```python\ndef score(samples, limit=10):\n    \"\"\"Mean of the samples under the limit.\"\"\"\n    kept = [s for s in samples if s < limit]  # drop outliers\n    return sum(kept) / len(kept) if kept else None\n```\n\n```js\nconst total = items.reduce((sum, x) => sum + x.price, 0); // in cents\nconsole.log(`total: ${total}`);\n```\n\n```klingon\nQapla' batlh Daqawlu'taH\n```"
    }
}
