/*
 * Runs a JavaScript highlighter in a QJSEngine and turns its answer into C++ spans. load() reads
 * the bundle from the Qt resources, evaluates it and keeps its spans function; spans() calls that
 * function for each text and unpacks the flat array it returns. The kept function also marks a
 * successful load: until it is set, spans() returns nothing and load() can be tried again.
 */
#include "highlight_js/highlight_script.h"

#include <QFile>
#include <QLoggingCategory>
#include <QJSEngine>
#include <QJSValue>

namespace {

// The engine's compiler notes about the minified bundle (names used before their
// declaration) are noise; everything else passes on.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
void withoutCompilerNotes(QLoggingCategory* category)
{
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0)
        category->setEnabled(QtWarningMsg, false);
    else if (previousFilter)
        previousFilter(category);
}

} // namespace

HighlightScript::HighlightScript()
    : _engine(std::make_unique<QJSEngine>())
{
}

HighlightScript::~HighlightScript()
{
    // The function value refers into the engine, so it is released first.
    _spans.reset();
    _engine.reset();
}

bool HighlightScript::load()
{
    if (_spans)
        return true;
    QFile file(QStringLiteral(":/orvane/highlight/highlight_bundle.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        _loadError = QStringLiteral("the highlighter bundle is missing");
        return false;
    }
    previousFilter = QLoggingCategory::installFilter(withoutCompilerNotes);
    const QJSValue result = _engine->evaluate(QString::fromUtf8(file.readAll()), QStringLiteral("highlight_bundle.js"));
    // The filter applies to the whole process, so it is put back right after evaluation, before
    // the result is checked and on the error path too.
    QLoggingCategory::installFilter(previousFilter);
    if (result.isError()) {
        _loadError = result.toString();
        return false;
    }
    QJSValue spans = _engine->globalObject().property(QStringLiteral("OrvaneHighlight")).property(QStringLiteral("spans"));
    if (!spans.isCallable()) {
        _loadError = QStringLiteral("the highlighter bundle defines no spans function");
        return false;
    }
    _spans = std::make_unique<QJSValue>(spans);
    return true;
}

HighlightResult HighlightScript::spans(const QString& code, const QString& language)
{
    if (!_spans)
        return std::nullopt;
    const QJSValue result = _spans->call({ QJSValue(code), QJSValue(language) });
    if (result.isError() || !result.isArray())
        return std::nullopt;
    const int n = result.property(QStringLiteral("length")).toInt();
    std::vector<HighlightSpan> out;
    out.reserve(size_t(n / 3));
    // Three array items make one span: start, length, then a string. An incomplete tail is
    // ignored: with n = 7 the loop reads at 0 and 3 and leaves item 6.
    for (int i = 0; i + 2 < n; i += 3) {
        HighlightSpan span { result.property(quint32(i)).toInt(), result.property(quint32(i + 1)).toInt(),
            result.property(quint32(i + 2)).toString() };
        // Spans beyond the text would colour nothing or the wrong characters.
        if (span.start < 0 || span.length <= 0 || span.start + span.length > code.size())
            continue;
        out.push_back(std::move(span));
    }
    return out;
}
