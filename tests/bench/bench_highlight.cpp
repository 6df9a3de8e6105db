// Prints what colouring a 500-line code block costs with the two highlighters that
// fit the build: the npm highlighter run in a JS engine (as the TeX renderer runs its
// script) and the C++ library from Debian. Times are medians of several runs.
// On the development machine the library coloured 500 lines of C++ in about 50-90 ms
// against 260-600 ms for the script (which also takes 150-250 ms to load and needs
// shims for the JS engine's regular expressions), so the app uses the library.
//   build/bin/bench_highlight
#include "highlight_js/highlight_script.h"
#include "markdown/highlight/code_highlighter.h"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/sourcehighlighter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// An odd number, so the median is a time that was really measured: the fourth of seven.
constexpr int kRuns = 7;

QString cppBlock(int lines)
{
    static const char* const pattern[] = {
        "#include <vector>",
        "// Adds the weights of the edges that leave node %1.",
        "static double weigh(const std::vector<Edge>& edges, int node) {",
        "    double total = 0.0; /* running sum */",
        "    for (const auto& e : edges) {",
        "        if (e.from == node && e.weight > 0.5f) total += e.weight * %1;",
        "        else if (e.label == \"skip\\n\") continue;",
        "    }",
        "    return total;",
        "}",
    };
    QStringList out;
    // The 10 in the index must match the number of pattern lines. replace() leaves lines without
    // %1 as they are, where arg() would print a warning for each.
    for (int i = 0; i < lines; ++i)
        out << QString::fromLatin1(pattern[i % 10]).replace(QLatin1String("%1"), QString::number(i));
    // No newline at the end, so 500 lines hold 499 of them.
    return out.join(QLatin1Char('\n'));
}

// The same scheme as cppBlock, with what is special to Python: a triple-quoted text, a # comment
// and an f-string.
QString pythonBlock(int lines)
{
    static const char* const pattern[] = {
        "import math",
        "# Scores the samples of run %1.",
        "def score(samples, limit=%1):",
        "    \"\"\"Mean of the samples under the limit.\"\"\"",
        "    kept = [s for s in samples if s < limit]",
        "    if not kept:",
        "        return None",
        "    return sum(kept) / len(kept) + math.sqrt(%1)",
        "",
        "print(f'done {score([1, 2, 3])}')",
    };
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QString::fromLatin1(pattern[i % 10]).replace(QLatin1String("%1"), QString::number(i));
    return out.join(QLatin1Char('\n'));
}

// Takes a copy, because sorting the caller's vector would make times.front() the fastest run
// instead of the first. The list must not be empty; seven values give index 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Counts the spans the library reports, as the view would collect them.
class CountingFormatter : public srchilite::Formatter {
public:
    // The count is held by reference, so all formatters of one benchmark add to the same number,
    // and that number must outlive them.
    explicit CountingFormatter(int& count, bool plain)
        : _count(count)
        , _plain(plain)
    {
    }
    void format(const std::string& s, const srchilite::FormatterParams* params) override
    {
        // The plain formatter receives text outside the listed elements and counts nothing. Empty
        // pieces are no spans either.
        if (!_plain && !s.empty() && params)
            ++_count;
    }

private:
    int& _count;
    bool _plain;
};

void benchScript(const char* language, const QString& code)
{
    // A new script object per call, so each language shows its own load time.
    HighlightScript script;
    QElapsedTimer load;
    load.start();
    if (!script.load()) {
        std::printf("script: %s\n", qPrintable(script.loadError()));
        return;
    }
    const double loadMs = load.nsecsElapsed() / 1e6;
    std::vector<double> times;
    size_t spans = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const HighlightResult r = script.spans(code, QString::fromLatin1(language));
        times.push_back(t.nsecsElapsed() / 1e6);
        // The last run's number is the one printed. A run without a result counts as zero spans.
        spans = r ? r->size() : 0;
    }
    // The first run is shown apart from the median, since it can include work that later runs no
    // longer need.
    std::printf("npm script in JS engine  %-7s load %7.1f ms  first %7.1f ms  median %7.1f ms  spans %zu\n", language,
        loadMs, times.front(), median(times), spans);
}

void benchLibrary(const char* langFile, const char* language, const QString& code)
{
    QElapsedTimer load;
    load.start();
    // Declared before the manager that is given its address, so it is destroyed after it.
    srchilite::RegexRuleFactory factory;
    srchilite::LangDefManager langs(&factory);
    // The definitions come from the folder of the Debian package, so its data files must be
    // installed. Loading is timed apart from the runs.
    srchilite::HighlightStatePtr state = langs.getHighlightState("/usr/share/source-highlight", langFile);
    const double loadMs = load.nsecsElapsed() / 1e6;

    int count = 0;
    // The fallback for elements without a formatter of their own. Only the names listed below add
    // to the count.
    srchilite::FormatterPtr plain(new CountingFormatter(count, true));
    srchilite::FormatterManager formatters(plain);
    for (const char* element : { "keyword", "type", "string", "comment", "number", "preproc", "function", "symbol",
             "specialchar", "cbracket", "classname", "usertype", "todo" })
        formatters.addFormatter(element, srchilite::FormatterPtr(new CountingFormatter(count, false)));

    // Converted before the clock starts, so the time covers splitting into lines and highlighting,
    // but not the change to UTF-8.
    const std::string text = code.toStdString();
    std::vector<double> times;
    int spans = 0;
    for (int i = 0; i < kRuns; ++i) {
        // All runs share this counter. Without the reset the seventh run would report seven times
        // the spans.
        count = 0;
        QElapsedTimer t;
        t.start();
        // A new highlighter starts each run in the initial state. Within a run the same one takes
        // all lines in turn, so a text or comment that spans lines carries over to the next line.
        srchilite::SourceHighlighter highlighter(state);
        highlighter.setFormatterManager(&formatters);
        srchilite::FormatterParams params;
        highlighter.setFormatterParams(&params);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            highlighter.highlightParagraph(line);
        times.push_back(t.nsecsElapsed() / 1e6);
        spans = count;
    }
    std::printf("C++ library (Debian)     %-7s load %7.1f ms  first %7.1f ms  median %7.1f ms  spans %d\n", language,
        loadMs, times.front(), median(times), spans);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString cpp = cppBlock(500);
    const QString python = pythonBlock(500);
    // The casts make the sizes fit %lld, whatever integer type QString uses for them.
    std::printf("500-line blocks: cpp %lld chars, python %lld chars; %d runs each\n", qlonglong(cpp.size()),
        qlonglong(python.size()), kRuns);
    benchScript("cpp", cpp);
    benchScript("python", python);
    benchLibrary("cpp.lang", "cpp", cpp);
    benchLibrary("python.lang", "python", python);
    for (const char* language : { "cpp", "python" }) {
        // One object per language, made outside the timed part and not loaded separately, so the
        // first run includes the loading, as the printed label says.
        CodeHighlighter highlighter;
        std::vector<double> times;
        size_t spans = 0;
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            const HighlightResult r = highlighter.highlight(QLatin1String(language) == QLatin1String("cpp") ? cpp : python,
                QString::fromLatin1(language));
            times.push_back(t.nsecsElapsed() / 1e6);
            spans = r ? r->size() : 0;
        }
        std::printf("app's CodeHighlighter    %-7s first %7.1f ms (with load)  median %7.1f ms  spans %zu\n", language,
            times.front(), median(times), spans);
    }
    return 0;
}
