#pragma once

#include "markdown/highlight/highlight_span.h"

#include <QString>
#include <memory>

class QJSEngine;
class QJSValue;

// For the benchmark only: the npm highlighter bundle evaluated in a JS engine of its own. Lives and is used on one
// thread (the highlighter's worker).
class HighlightScript {
public:
    HighlightScript();
    ~HighlightScript();
    HighlightScript(const HighlightScript&) = delete;
    HighlightScript& operator=(const HighlightScript&) = delete;

    // Evaluates the bundle; false (with loadError()) when it cannot be read or run.
    bool load();
    QString loadError() const { return _loadError; }

    // Nothing for a language the bundle does not know (or before load()).
    HighlightResult spans(const QString& code, const QString& language);

private:
    std::unique_ptr<QJSEngine> _engine;
    std::unique_ptr<QJSValue> _spans;
    QString _loadError;
};
