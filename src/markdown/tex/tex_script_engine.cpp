/*
 * Loads the TeX script into a private JavaScript engine and calls its render function for each
 * formula. The first render() loads the script if load() has not done so, and the function found
 * is kept for later calls. Script exceptions, errors returned by the script, interruptions and
 * empty output all end up as text in TexSvg::error. The call depth has to be set before the engine
 * is created, so the constructor does that first.
 */
#include "markdown/tex/tex_script_engine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLoggingCategory>

namespace {

const char bundlePath[] = ":/orvane/tex/tex_bundle.js";

// The default stops near fifty nested groups; this allows over a hundred. It applies
// to every JS engine of the process, the UI thread's too, where it keeps the deepest
// recursion near half of an 8 MiB stack (about 1 KiB a call).
const char scriptCallDepth[] = "4000";

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// The bundle is machine-written; the script compiler's many notes about it are noise.
void withoutCompilerNotes(QLoggingCategory* category)
{
    // The earlier filter runs first, so its choices for other categories stand and only the
    // compiler's are overridden.
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtWarningMsg, false);
    }
}

// Silences the notes for the lifetime of the object. The filter is process-wide, so it is held
// just around the evaluation and then put back.
class CompilerNotesSilenced {
public:
    CompilerNotesSilenced() { previousFilter = QLoggingCategory::installFilter(withoutCompilerNotes); }
    ~CompilerNotesSilenced() { QLoggingCategory::installFilter(previousFilter); }
};

} // namespace

TexScriptEngine::TexScriptEngine()
{
    // Made here, not at load(): interrupt() may come from another thread at any time.
    raiseScriptCallDepth();
    _engine = std::make_unique<QJSEngine>();
}

TexScriptEngine::~TexScriptEngine()
{
    // The function value belongs to the engine, so it is released before the engine is destroyed.
    _render.reset();
    _engine.reset();
}

void TexScriptEngine::raiseScriptCallDepth()
{
    // A value already set in the environment wins.
    if (!qEnvironmentVariableIsSet("QV4_MAX_CALL_DEPTH"))
        qputenv("QV4_MAX_CALL_DEPTH", scriptCallDepth);
}

bool TexScriptEngine::load()
{
    // A failed load leaves _loaded false, so the next render() tries again.
    if (_loaded)
        return true;
    QElapsedTimer timer;
    timer.start();
    QFile file(QString::fromLatin1(bundlePath));
    if (!file.open(QIODevice::ReadOnly)) {
        _loadError = QStringLiteral("the TeX bundle is missing from the resources");
        return false;
    }
    const QString code = QString::fromUtf8(file.readAll());

    QJSValue result;
    {
        CompilerNotesSilenced silenced;
        result = _engine->evaluate(code, QStringLiteral("tex_bundle.js"));
    }
    if (result.isError()) {
        _loadError = result.toString();
        return false;
    }
    QJSValue render = _engine->globalObject().property(QStringLiteral("OrvaneTex")).property(QStringLiteral("render"));
    if (!render.isCallable()) {
        _loadError = QStringLiteral("the TeX bundle defines no render function");
        return false;
    }
    _render = std::make_unique<QJSValue>(render);
    _loaded = true;
    _loadMs = timer.elapsed();
    return true;
}

TexSvg TexScriptEngine::render(const QString& source, bool display)
{
    TexSvg out;
    if (!_loaded && !load()) {
        out.error = _loadError;
        return out;
    }
    // Clears an interrupt left over from between two calls, which would otherwise stop this one.
    _engine->setInterrupted(false);
    const QJSValue result = _render->call({ QJSValue(source), QJSValue(display) });
    // Checked before the result is read, since a stopped call has no usable one. Clearing the flag
    // leaves the engine ready for the next formula.
    if (_engine->isInterrupted()) {
        _engine->setInterrupted(false);
        out.error = QStringLiteral("The formula took too long to draw");
        out.interrupted = true;
        return out;
    }
    if (result.isError()) {
        out.error = result.property(QStringLiteral("message")).toString();
        return out;
    }
    // The script can also report a problem by returning an object with an error property instead
    // of throwing.
    const QJSValue error = result.property(QStringLiteral("error"));
    if (!error.isUndefined() && !error.isNull()) {
        out.error = error.toString();
        return out;
    }
    const QJSValue box = result.property(QStringLiteral("viewBox"));
    out.viewBox = QRectF(box.property(0).toNumber(), box.property(1).toNumber(), box.property(2).toNumber(),
        box.property(3).toNumber());
    out.svg = result.property(QStringLiteral("svg")).toString();
    // A viewBox is valid only with a width and height above zero. Missing entries read as NaN and
    // fail this test as well.
    if (out.svg.isEmpty() || !out.viewBox.isValid())
        out.error = QStringLiteral("The formula came out empty");
    return out;
}

void TexScriptEngine::interrupt()
{
    // Only raises the flag. The render() in progress notices it on its own thread and reports the
    // interruption.
    _engine->setInterrupted(true);
}
