#pragma once

#include "markdown/tex/tex_script_engine.h"
#include "markdown/tex/tex_watchdog.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// Formula source and display flag to the formula's SVG (or its error).
using ExportMathFunction = std::function<TexSvg(const QString& source, bool display)>;

// The TeX renderer's script on the calling thread, for one export: loaded at the
// first formula, each formula bounded in length and time, repeats answered from memory.
class ExportMath {
public:
    explicit ExportMath(std::chrono::milliseconds callLimit = std::chrono::milliseconds(4000));
    ~ExportMath();

    TexSvg render(const QString& source, bool display);
    ExportMathFunction function() { return [this](const QString& s, bool d) { return render(s, d); }; }

private:
    std::unique_ptr<TexScriptEngine> _script;
    TexWatchdog _watchdog;
    QHash<QString, TexSvg> _done;
    std::chrono::milliseconds _callLimit;
    bool _loadTried = false;
};
