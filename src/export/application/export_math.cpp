/*
 * Renders the formulas of an export and remembers every result, errors included. The script is
 * loaded at the first formula within the length limit, and a watchdog interrupts a call that runs
 * too long.
 */
#include "export/application/export_math.h"

#include "markdown/tex/tex_renderer.h"

ExportMath::ExportMath(std::chrono::milliseconds callLimit)
    : _callLimit(callLimit)
{
}

ExportMath::~ExportMath()
{
    _watchdog.disarm();
}

TexSvg ExportMath::render(const QString& source, bool display)
{
    // The prefix keeps the two renderings apart: "x" is stored as "0x" inline and as "1x" for
    // display.
    const QString key = (display ? QStringLiteral("1") : QStringLiteral("0")) + source;
    if (const auto it = _done.constFind(key); it != _done.cend())
        return *it;
    TexSvg out;
    if (source.size() > TexRenderer::maxSourceLength) {
        out.error = QStringLiteral("formula too long");
    } else {
        if (!_loadTried) {
            // Set before loading, so a failed load is not repeated for each formula.
            _loadTried = true;
            _script = std::make_unique<TexScriptEngine>();
            if (!_script->load())
                _script.reset();
        }
        if (!_script) {
            out.error = QStringLiteral("the TeX script is not available");
        } else {
            TexScriptEngine* script = _script.get();
            _watchdog.arm(_callLimit, [script] { script->interrupt(); });
            out = script->render(source, display);
            _watchdog.disarm();
        }
    }
    _done.insert(key, out);
    return out;
}
