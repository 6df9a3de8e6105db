/*
 * Builds the fixed Markdown and JSON that the scenarios stream: sample answers, a chart package,
 * an app package and a set of questions. Each function returns its own value and keeps no state,
 * so they can be called in any order. The two long answers repeat a numbered template until the
 * requested size is reached, then share one cut that respects UTF-8 character borders. The
 * packages carry their identifiers and titles as literals, which the chart and app scenarios
 * repeat in their tool calls.
 */
#include "agent/scenario_texts.h"

namespace scenario_texts {

QString markdownShowcase()
{
    // The raw string keeps backslashes as typed, so \( and \[ reach the client unchanged and '\n'
    // in the C++ sample stays two characters. The last integral stands without delimiters on
    // purpose of coverage: it is the one formula a renderer has to recognise by its commands
    // alone.
    return QStringLiteral(R"md(# Markdown showcase

Everything the chat view can draw, in one answer: **bold**, *italic*, ~~struck~~, `inline code` and a [link](https://example.com/docs "Docs").

## Lists

1. Numbered items
2. With a nested list:
   - first point
   - second point with `code`
3. And a third

- [x] A finished task
- [ ] An open task

> A quotation, with *emphasis* inside.

## A table

| Planet  | Moons | Mean radius (km) |
|:--------|------:|-----------------:|
| Mercury |     0 |            2,440 |
| Earth   |     1 |            6,371 |
| Mars    |     2 |            3,390 |
| Jupiter |    95 |           69,911 |

## Code

```cpp
#include <iostream>

int main()
{
    for (int i = 1; i <= 3; ++i)
        std::cout << "step " << i << '\n';
}
```

```python
def fib(n):
    a, b = 0, 1
    for _ in range(n):
        a, b = b, a + b
    return a
```

```bash
cmake -S . -B build -G Ninja && ninja -C build
```

## Mathematics

Inline with dollars: the energy is $E = mc^2$, and with parentheses: \(a^2 + b^2 = c^2\).

Display with dollars:

$$
\sum_{k=1}^{n} k = \frac{n(n+1)}{2}
$$

Display with brackets:

\[
\begin{pmatrix} a & b \\ c & d \end{pmatrix}^{-1} = \frac{1}{ad - bc} \begin{pmatrix} d & -b \\ -c & a \end{pmatrix}
\]

\int_{-\infty}^{\infty} e^{-x^2} \, dx = \sqrt{\pi}

### Links

- An inline link to [the example site](https://example.com)
- An automatic link: <https://example.org/guide>

---

That is the whole tour.)md");
}

namespace {

// Cut to the requested size without splitting a character.
QString cutToBytes(const QString& text, qsizetype target)
{
    // The cut is made on bytes, so it can land inside a multi-byte character; the two steps below
    // remove what is left of it.
    QByteArray utf8 = text.toUtf8().left(target);
    // Continuation bytes have the form 10xxxxxx. Dropping them leaves either an ASCII byte or the
    // lead byte of the last character at the end.
    while (!utf8.isEmpty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80)
        utf8.chop(1);
    // A lead byte without its continuation bytes is no character, so it goes too. A character that
    // fitted completely is also removed, which makes the result up to four bytes shorter than the
    // target; ASCII text loses nothing.
    if (!utf8.isEmpty() && static_cast<unsigned char>(utf8.back()) >= 0xC0)
        utf8.chop(1);
    return QString::fromUtf8(utf8);
}

} // namespace

QString longAnswer(int kilobytes)
{
    const QString paragraph = QStringLiteral(
        "The kernel streams this answer in small pieces so that the client's rendering can be measured. "
        "Each paragraph repeats the same sentences with a different section number, keeping the text "
        "predictable while still exercising wrapping, inline `code`, **emphasis** and a formula $x_{%1}^2$.\n\n");
    // Zero kilobytes give a target of 0: the loop doesn't run and the cut leaves an empty text,
    // without even the heading.
    const qsizetype target = qsizetype(kilobytes) * 1024;
    QString out = QStringLiteral("# A long answer\n\n");
    qsizetype bytes = out.toUtf8().size();
    // Counted piece by piece, so that building a long answer stays linear.
    auto add = [&](const QString& piece) {
        out += piece;
        bytes += piece.toUtf8().size();
    };
    // The last section normally overshoots and the cut trims it. For 1 KB the loop stops after
    // section 4, the first to bring the count past 1024 bytes.
    for (int section = 1; bytes < target; ++section) {
        // Sections 1, 9, 17 and so on open a new part: section 9 gives 9 / 8 + 1 = 2, so "Part 2".
        if (section % 8 == 1)
            add(QStringLiteral("## Part %1\n\n").arg(section / 8 + 1));
        add(paragraph.arg(section));
        if (section % 16 == 0)
            add(QStringLiteral("- item %1\n- item %2\n\n").arg(section).arg(section + 1));
    }
    return cutToBytes(out, target);
}

QString mixedLongAnswer(int kilobytes)
{
    // What a technical answer holds: prose with inline maths, a display formula,
    // a table and a code block, section after section.
    const QString section = QStringLiteral(
        "## Section %1\n\n"
        "The estimate for run %1 follows from the variance $\\sigma_{%1}^2 = \\frac{1}{n}\\sum_i (x_i - \\bar{x})^2$ "
        "and stays within **bounds** once `retries` is set.\n\n"
        "$$\n\\int_0^{%1} e^{-t^2}\\,dt \\approx \\frac{\\sqrt{\\pi}}{2}\n$$\n\n"
        "| run | mean | spread |\n|---|---:|---:|\n| %1 | 4.2 | 0.3 |\n| %1b | 3.9 | 0.4 |\n\n"
        "```python\ndef mean(values):\n    return sum(values) / len(values)  # run %1\n```\n\n");
    const qsizetype target = qsizetype(kilobytes) * 1024;
    QString out = QStringLiteral("# A long answer\n\n");
    // size() counts UTF-16 units, not bytes. The template is plain ASCII, where both are equal;
    // other characters take at least as many bytes as units, so the loop can't stop short of the
    // target. arg() fills every %1 of the template with the same number.
    for (int n = 1; out.size() < target; ++n)
        out += section.arg(n);
    return cutToBytes(out, target);
}

// Ends the default reply. The list is kept by hand, so a keyword added to runScenario appears here
// only when a line is added too.
QString keywordList()
{
    return QStringLiteral(
        "- `#markdown`: headings, lists, a table, code and mathematics\n"
        "- `#tools`: several tool calls, one of them failing\n"
        "- `#permission`: a tool that asks before it runs\n"
        "- `#subagent`: a sub-agent asking for permission\n"
        "- `#question`: three questions for you\n"
        "- `#todo`: a to-do list worked through\n"
        "- `#verify`, `#revise`: the verifier passing or revising an answer\n"
        "- `#chart`, `#app`: an interactive chart and a small app\n"
        "- `#error`: an error in the middle of an answer\n"
        "- `#remind N`: a reminder after N seconds\n"
        "- `#long N`: an answer of N kilobytes\n");
}

Json revenueChartPackage()
{
    Json option = Json::object();
    option["title"] = Json { { "text", "Monthly revenue 2025" } };
    option["tooltip"] = Json { { "trigger", "axis" } };
    option["legend"] = Json { { "data", Json::array({ "Revenue", "Target" }) } };
    option["xAxis"] = Json { { "type", "category" }, { "data", Json::array({ "Jan", "Feb", "Mar", "Apr", "May", "Jun" }) } };
    option["yAxis"] = Json { { "type", "value" }, { "name", "k EUR" } };
    // Values belong to the months by position, so each series needs as many numbers as the x axis
    // has names. The third pair, 101 against 130, is March.
    option["series"] = Json::array({
        Json { { "name", "Revenue" }, { "type", "bar" }, { "data", Json::array({ 120, 132, 101, 134, 190, 230 }) } },
        Json { { "name", "Target" }, { "type", "line" }, { "data", Json::array({ 110, 120, 130, 140, 150, 160 }) } },
    });
    Json pkg = Json::object();
    pkg["kind"] = "echarts_spec";
    pkg["runtimeVersion"] = 1;
    pkg["visualId"] = "chart-revenue-2025";
    pkg["title"] = "Monthly revenue 2025";
    pkg["estimatedHeight"] = 320;
    pkg["option"] = option;
    return pkg;
}

Json tipCalculatorPackage()
{
    Json pkg = Json::object();
    pkg["kind"] = "visual_package";
    pkg["runtimeVersion"] = 1;
    pkg["visualId"] = "app-tip-calculator";
    pkg["title"] = "Tip calculator";
    pkg["estimatedHeight"] = 220;
    // This raw string, like the two below, ends at the first closing parenthesis directly followed
    // by a double quote, so the content can't contain that pair. The ids are the ones the script
    // looks up.
    pkg["html"] = R"(<div class="tip">
  <label>Bill <input id="bill" type="number" value="48.50" min="0" step="0.01"></label>
  <label>Tip <input id="pct" type="range" min="0" max="30" value="15"> <span id="pctLabel">15%</span></label>
  <label>People <input id="people" type="number" value="2" min="1" step="1"></label>
  <p class="out">Each pays <strong id="each">0.00</strong> (tip <span id="tipAmt">0.00</span>)</p>
</div>)";
    pkg["css"] = R"(.tip { font: 14px system-ui, sans-serif; display: grid; gap: 8px; padding: 12px; }
.tip label { display: flex; gap: 8px; align-items: center; }
.tip input[type=number] { width: 7em; }
.tip .out { margin: 4px 0 0; font-size: 16px; })";
    // Fields that don't parse count as 0, and fewer than one person as 1, so the division is
    // always defined. The start values 48.50, 15% and 2 people give a tip of 7.275 and 27.89 each.
    // The call of update() at the end replaces the 0.00 placeholders before the first input event.
    pkg["js"] = R"((function () {
  function el(id) { return document.getElementById(id); }
  function update() {
    var bill = parseFloat(el('bill').value) || 0;
    var pct = parseInt(el('pct').value, 10) || 0;
    var people = Math.max(1, parseInt(el('people').value, 10) || 1);
    var tip = bill * pct / 100;
    el('pctLabel').textContent = pct + '%';
    el('tipAmt').textContent = tip.toFixed(2);
    el('each').textContent = ((bill + tip) / people).toFixed(2);
  }
  ['bill', 'pct', 'people'].forEach(function (id) { el(id).addEventListener('input', update); });
  update();
})();)";
    // The script takes its start values from the markup; defaultTip repeats the slider's 15, so
    // the two have to change together.
    pkg["data"] = Json { { "currency", "EUR" }, { "defaultTip", 15 } };
    pkg["minHeight"] = 160;
    pkg["maxHeight"] = 480;
    pkg["interactions"] = Json::array({ "input" });
    return pkg;
}

Json tripQuestions()
{
    // The keys vary between entries: some options have no description, and the free-text question
    // has neither options nor multiSelect, so a reader can't count on them.
    return Json::array({
        Json { { "question", "Which city should the trip go to?" }, { "header", "Destination" }, { "multiSelect", false },
            { "options", Json::array({
                Json { { "label", "Lisbon" }, { "description", "Sunny, hilly, great food" } },
                Json { { "label", "Kyoto" }, { "description", "Temples and gardens" } },
                Json { { "label", "Montreal" }, { "description", "Festivals and bagels" } },
            }) } },
        Json { { "question", "What do you enjoy?" }, { "header", "Interests" }, { "multiSelect", true },
            { "options", Json::array({
                Json { { "label", "Food" } },
                Json { { "label", "Museums" } },
                Json { { "label", "Hiking" }, { "description", "Day trips out of town" } },
                Json { { "label", "Nightlife" } },
            }) } },
        Json { { "question", "Anything else I should know?" }, { "header", "Notes" } },
    });
}

} // namespace scenario_texts
