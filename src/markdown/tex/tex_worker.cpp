#include "markdown/tex/tex_worker.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// SVG text kept for drawing again, in characters.
constexpr qsizetype svgCacheChars = 24 * 1024 * 1024;

// Freed memory of this thread's malloc arena goes back to the system only when asked:
// compiling the bundle alone leaves about 30 MB of freed pages behind.
void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// After this long without a formula, what drawing them freed is given back too.
constexpr int trimAfterMs = 1000;

QString svgKey(const QString& source, bool display)
{
    // The one-character prefix keeps both layouts of a source apart: "x" is stored as "1x" for
    // display and "0x" for inline. Size and colour are left out because they don't affect the SVG.
    return (display ? QStringLiteral("1") : QStringLiteral("0")) + source;
}

} // namespace

TexWorker::TexWorker(std::chrono::milliseconds callLimit)
    : _svgs(svgCacheChars)
    , _callLimitMs(int(callLimit.count()))
{
}

TexWorker::~TexWorker() = default;

void TexWorker::stop()
{
    // Nothing resets this flag, so a stopped worker stays stopped.
    _stopping = true;
    _watchdog.disarm();
    std::lock_guard lock(_scriptMutex);
    if (_script)
        _script->interrupt();
}

bool TexWorker::_ensureLoaded()
{
    if (_script && _script->isLoaded())
        return true;
    if (_loadTried)
        return false;
    _loadTried = true;
    {
        auto script = std::make_unique<TexScriptEngine>();
        std::lock_guard lock(_scriptMutex);
        _script = std::move(script);
    }
    const bool ok = _script->load();
    giveBackFreedMemory();
    emit loaded(_script->loadMilliseconds(), _script->loadError());
    return ok;
}

void TexWorker::warmUp()
{
    if (_stopping)
        return;
    _ensureLoaded();
    _armIdleRelease();
}

void TexWorker::_armIdleRelease()
{
    if (_stopping)
        return;
    if (!_idleTimer) {
        _idleTimer = new QTimer(this);
        _idleTimer->setSingleShot(true);
        connect(_idleTimer, &QTimer::timeout, this, &TexWorker::_releaseIdleScript);
        _trimTimer = new QTimer(this);
        _trimTimer->setSingleShot(true);
        connect(_trimTimer, &QTimer::timeout, this, giveBackFreedMemory);
    }
    _trimTimer->start(trimAfterMs);
    if (const int after = _idleReleaseMs.load(); after > 0)
        _idleTimer->start(after);
    else
        _idleTimer->stop();
}

void TexWorker::_releaseIdleScript()
{
    // A bundle that failed to load stays failed: its error is what every formula shows.
    if (_stopping || !_script || !_script->isLoaded())
        return;
    std::unique_ptr<TexScriptEngine> script;
    {
        std::lock_guard lock(_scriptMutex);
        script = std::move(_script);
    }
    script.reset();
    _loadTried = false;
    giveBackFreedMemory();
    emit unloaded();
}

void TexWorker::release()
{
    _watchdog.disarm();
    if (_idleTimer) {
        _idleTimer->stop();
        _trimTimer->stop();
    }
    std::unique_ptr<TexScriptEngine> script;
    {
        std::lock_guard lock(_scriptMutex);
        script = std::move(_script);
    }
    script.reset();
    _svgs.clear();
}

TexSvg TexWorker::_svgFor(const QString& source, bool display)
{
    const QString key = svgKey(source, display);
    if (const TexSvg* known = _svgs.object(key))
        return *known;
    TexSvg svg;
    // A load failure returns before the insert below, so its error does not enter the cache.
    if (!_ensureLoaded()) {
        svg.error = _script->loadError();
        return svg;
    }
    TexScriptEngine* script = _script.get();
    // The limit is read for each render, so setCallLimit() takes effect from the next one.
    _watchdog.arm(std::chrono::milliseconds(_callLimitMs.load()), [script] { script->interrupt(); });
    svg = _script->render(source, display);
    _watchdog.disarm();
    // Errors are kept too: a formula that ran into the time limit would run into it again.
    _svgs.insert(key, new TexSvg(svg), qMax<qsizetype>(1, svg.svg.size() + svg.error.size()));
    // The cache was given a copy of its own because insert() deletes an object at once when its
    // cost exceeds the whole limit.
    return svg;
}

void TexWorker::run(const TexJob& job)
{
    if (_stopping)
        return;
    TexResult result;
    const TexSvg svg = _svgFor(job.source, job.display);
    if (!svg.ok()) {
        result.failed = true;
        result.errorText = svg.error;
    } else {
        result.picture = drawTexPicture(svg, job.unit, job.color, job.devicePixelRatio);
        if (result.picture.image.isNull()) {
            result.failed = true;
            result.errorText = QStringLiteral("The formula could not be drawn");
        }
    }
    if (!_stopping)
        emit finished(job.key, result);
    _armIdleRelease();
}
