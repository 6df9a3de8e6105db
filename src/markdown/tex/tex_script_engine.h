#pragma once

#include <QRectF>
#include <QString>
#include <memory>

class QJSEngine;
class QJSValue;

// What the TeX script makes of one formula: an SVG document with its viewBox (one unit
// is 1/1000 of the formula's em), or the reason it could not.
struct TexSvg {
    QString svg;
    QRectF viewBox;
    QString error;
    // Stopped by interrupt().
    bool interrupted = false;

    bool ok() const { return error.isEmpty() && !svg.isEmpty(); }
};

// The TeX bundle evaluated in a JS engine of its own. Lives and is used on one
// thread (the renderer's worker); only interrupt() may be called from another.
class TexScriptEngine {
public:
    TexScriptEngine();
    ~TexScriptEngine();
    TexScriptEngine(const TexScriptEngine&) = delete;
    TexScriptEngine& operator=(const TexScriptEngine&) = delete;

    // Evaluates the bundle; false (with loadError()) when it cannot be read or run.
    bool load();
    bool isLoaded() const { return _loaded; }
    QString loadError() const { return _loadError; }
    qint64 loadMilliseconds() const { return _loadMs; }

    TexSvg render(const QString& source, bool display);

    // Stops the call in progress, from any thread; the call then fails.
    void interrupt();
    QJSEngine* engine() const { return _engine.get(); }

    // The engine's call depth is fixed when a process creates its first JS engine:
    // raises it, unless set already, so that deeply nested formulas parse. Call before
    // any QML or JS engine exists.
    static void raiseScriptCallDepth();

private:
    std::unique_ptr<QJSEngine> _engine;
    std::unique_ptr<QJSValue> _render;
    bool _loaded = false;
    QString _loadError;
    qint64 _loadMs = 0;
};
