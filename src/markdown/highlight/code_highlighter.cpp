/*
 * Turns source text into coloured runs with GNU Source-highlight. A fence's language is first
 * folded to the library's name, then stateFor() finds or loads its definition and keeps it for
 * later blocks. highlight() feeds the text line by line to the library, whose formatters write
 * byte runs into one shared list; after each line these become UTF-16 spans of the whole block.
 * Failures inside the library end here as an empty result, so callers see no exception from it.
 */
#include "markdown/highlight/code_highlighter.h"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/sourcehighlighter.h>

#include <QHash>
#include <QSet>
#include <exception>

namespace {

// Holds both lang.map and the language definition files it names.
const char* const kDataDir = ORVANE_SOURCE_HIGHLIGHT_DATA;

// The library's element names to the kinds the views colour.
QString kindFor(const std::string& element)
{
    // Several elements share a kind: "usertype" and "classname" both give "type". An element that
    // is not listed gives an empty kind, which highlight() skips.
    static const QHash<QString, QString> kinds {
        { QStringLiteral("keyword"), QStringLiteral("keyword") }, { QStringLiteral("type"), QStringLiteral("type") },
        { QStringLiteral("usertype"), QStringLiteral("type") }, { QStringLiteral("classname"), QStringLiteral("type") },
        { QStringLiteral("string"), QStringLiteral("string") }, { QStringLiteral("regexp"), QStringLiteral("string") },
        { QStringLiteral("specialchar"), QStringLiteral("string") }, { QStringLiteral("comment"), QStringLiteral("comment") },
        { QStringLiteral("todo"), QStringLiteral("comment") }, { QStringLiteral("number"), QStringLiteral("number") },
        { QStringLiteral("preproc"), QStringLiteral("meta") }, { QStringLiteral("function"), QStringLiteral("function") },
        { QStringLiteral("variable"), QStringLiteral("variable") },
    };
    return kinds.value(QString::fromStdString(element));
}

// Collects the runs of one element on the current line, in UTF-8 bytes of that line.
class SpanFormatter : public srchilite::Formatter {
public:
    // The list is held by reference and must outlive the formatter; highlight() declares it before
    // the formatter manager for that reason.
    SpanFormatter(QString kind, std::vector<std::tuple<int, int, QString>>& into)
        : _kind(std::move(kind))
        , _into(into)
    {
    }
    void format(const std::string& s, const srchilite::FormatterParams* params) override
    {
        // A run without a start position cannot be placed on the line, so it is dropped.
        if (!s.empty() && params && params->start >= 0)
            _into.emplace_back(params->start, int(s.size()), _kind);
    }

private:
    QString _kind;
    std::vector<std::tuple<int, int, QString>>& _into;
};

// The default for elements without a formatter of their own: their text leaves no span and stays
// plain.
class IgnoringFormatter : public srchilite::Formatter {
public:
    void format(const std::string&, const srchilite::FormatterParams*) override { }
};

} // namespace

// Keeps the outcome of each lookup, good or bad, so that a definition file is read once per
// language and not once per block.
struct CodeHighlighter::Definitions {
    std::unique_ptr<srchilite::LangMap> langMap;
    QHash<QString, srchilite::HighlightStatePtr> states;
    // Languages whose lookup failed; they are not tried again during this object's life.
    QSet<QString> unknown;

    // Expects a name already folded by highlightLanguageFor(), since both caches use it as their
    // key. Returns a null state for an empty or unknown language, and for every language when the
    // map could not be opened.
    srchilite::HighlightStatePtr stateFor(const QString& language)
    {
        if (language.isEmpty() || !langMap || unknown.contains(language))
            return {};
        if (const auto it = states.constFind(language); it != states.cend())
            return *it;
        srchilite::HighlightStatePtr state;
        // A missing or malformed definition makes the library throw; that counts as an unknown
        // language, just like a name the map does not list.
        try {
            const std::string file = langMap->getFileName(language.toStdString());
            if (!file.empty()) {
                srchilite::RegexRuleFactory factory;
                srchilite::LangDefManager definitions(&factory);
                state = definitions.getHighlightState(kDataDir, file);
            }
        } catch (const std::exception&) {
            state.reset();
        }
        if (!state) {
            unknown.insert(language);
            return {};
        }
        states.insert(language, state);
        return state;
    }
};

CodeHighlighter::CodeHighlighter()
    : _definitions(std::make_unique<Definitions>())
{
    // Without a readable map the object still works: langMap becomes null and stateFor() answers
    // each request with nothing.
    try {
        _definitions->langMap = std::make_unique<srchilite::LangMap>(kDataDir, "lang.map");
        _definitions->langMap->open();
    } catch (const std::exception&) {
        _definitions->langMap.reset();
    }
}

// Defined here because unique_ptr needs the complete Definitions type to delete it.
CodeHighlighter::~CodeHighlighter() = default;

// Loads the definition when the language is new, so the first call can cost a file read; a
// following highlight() then finds it cached.
bool CodeHighlighter::knows(const QString& fenceLanguage)
{
    return bool(_definitions->stateFor(highlightLanguageFor(fenceLanguage)));
}

HighlightResult CodeHighlighter::highlight(const QString& code, const QString& fenceLanguage)
{
    const srchilite::HighlightStatePtr state = _definitions->stateFor(highlightLanguageFor(fenceLanguage));
    if (!state)
        return std::nullopt;

    std::vector<std::tuple<int, int, QString>> lineSpans;
    // Takes ownership of the formatters, which live as long as this call.
    srchilite::FormatterManager formatters(srchilite::FormatterPtr(new IgnoringFormatter));
    // An element must stand both in this list and in kindFor() to be coloured: missing here it
    // goes to the ignoring formatter, missing there its kind is empty.
    for (const char* element : { "keyword", "type", "usertype", "classname", "string", "regexp", "specialchar", "comment",
             "todo", "number", "preproc", "function", "variable" })
        formatters.addFormatter(element, srchilite::FormatterPtr(new SpanFormatter(kindFor(element), lineSpans)));

    std::vector<HighlightSpan> spans;
    try {
        // A new highlighter starts in the definition's first state and carries its state from line
        // to line, so a comment opened on one line still colours the next. One highlighter must
        // therefore see all lines in order.
        srchilite::SourceHighlighter highlighter(state);
        highlighter.setFormatterManager(&formatters);
        srchilite::FormatterParams params;
        highlighter.setFormatterParams(&params);
        qsizetype lineStart = 0;
        // With "<=" the empty line after a final newline is visited too. For "a\nb" (size 3) the
        // lines start at 0 and 2; the next start, 4, ends the loop.
        while (lineStart <= code.size()) {
            qsizetype lineEnd = code.indexOf(QLatin1Char('\n'), lineStart);
            if (lineEnd < 0)
                lineEnd = code.size();
            const QString line = code.mid(lineStart, lineEnd - lineStart);
            const QByteArray utf8 = line.toUtf8();
            // The formatters append to this list, so the runs of the line before must go first.
            lineSpans.clear();
            highlighter.highlightParagraph(std::string(utf8.constData(), size_t(utf8.size())));
            for (const auto& [byteStart, byteLength, kind] : lineSpans) {
                // Byte offsets of the line to UTF-16 offsets of the block.
                const int from = int(QString::fromUtf8(utf8.left(byteStart)).size());
                // In "é = 1" the "1" begins at byte 5, because "é" takes two bytes; the five bytes
                // before it decode to 4 UTF-16 units, so from is 4 and length is 1.
                const int length = int(QString::fromUtf8(utf8.mid(byteStart, byteLength)).size());
                if (length <= 0 || kind.isEmpty())
                    continue;
                const int start = int(lineStart) + from;
                // The library hands a comment or string over in pieces: one span each.
                if (!spans.empty() && spans.back().kind == kind && spans.back().start + spans.back().length == start)
                    spans.back().length += length;
                else
                    spans.push_back({ start, length, kind });
            }
            // Steps over the newline, which belongs to no span. A comment over two lines thus
            // gives two spans, as the second does not start where the first ends.
            lineStart = lineEnd + 1;
        }
    } catch (const std::exception&) {
        // Spans found before the failure are dropped as well: the block is coloured as a whole or
        // not at all.
        return std::nullopt;
    }
    return spans;
}
