/*
 * Accepts formula requests on the thread that owns the renderer and passes new ones to a worker on
 * a second thread. A request is answered from the picture cache, joined to one already pending,
 * failed on the spot or queued. Results return through queued signals, so the cache and the
 * pending set are touched on the owner's thread and need no lock. Shutdown interrupts the worker,
 * waits for its thread and fails whatever is still pending.
 */
#include "markdown/tex/tex_renderer.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Pictures kept, in KiB of image memory.
constexpr qsizetype pictureCacheKiB = 48 * 1024;
// Nested formulas recurse deeply in the script engine.
constexpr uint workerStackBytes = 64u * 1024u * 1024u;

// Becomes null when the application deletes the renderer as its child, so the exit routine never
// follows a dead pointer.
QPointer<TexRenderer> processRenderer;

void shutDownProcessRenderer()
{
    if (processRenderer)
        processRenderer->shutdown();
}

} // namespace

TexRenderer::TexRenderer(QObject* parent)
    : QObject(parent)
    , _pictures(pictureCacheKiB)
{
    qRegisterMetaType<TexResult>();
    _thread.setObjectName(QStringLiteral("orvane-tex"));
    // Takes effect only if set before the thread starts.
    _thread.setStackSize(workerStackBytes);
    // Reads the font's metrics now rather than at the first request.
    texUnitForPixelSize(1);
}

TexRenderer::~TexRenderer()
{
    shutdown();
}

TexRenderer& TexRenderer::instance()
{
    if (!processRenderer) {
        processRenderer = new TexRenderer(QCoreApplication::instance());
        if (QCoreApplication::instance()) {
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, processRenderer.data(),
                &TexRenderer::shutdown);
            qAddPostRoutine(shutDownProcessRenderer);
        }
    }
    return *processRenderer;
}

// The source comes last because it may hold slashes itself: display x/y at size 14 in opaque
// black, ratio 1, gives "1/14/#ff000000/1/x/y".
QString TexRenderer::keyFor(const TexRequest& request)
{
    return QStringLiteral("%1/%2/%3/%4/")
               .arg(request.display ? 1 : 0)
               .arg(request.pixelSize)
               .arg(request.color.name(QColor::HexArgb))
               .arg(request.devicePixelRatio)
        + request.source;
}

void TexRenderer::_startWorker()
{
    if (_worker || _shutDown)
        return;
    _worker = std::make_unique<TexWorker>(_callLimit);
    _worker->setIdleRelease(_idleRelease);
    _worker->moveToThread(&_thread);
    connect(_worker.get(), &TexWorker::finished, this, &TexRenderer::_store, Qt::QueuedConnection);
    connect(_worker.get(), &TexWorker::loaded, this,
        [this](qint64 ms, const QString& error) {
            // A bundle that failed to evaluate is not loaded.
            _loadMs = error.isEmpty() ? ms : -1;
            emit scriptLoaded(ms, error);
        },
        Qt::QueuedConnection);
    connect(_worker.get(), &TexWorker::unloaded, this,
        [this] {
            _loadMs = -1;
            emit scriptUnloaded();
        },
        Qt::QueuedConnection);
    _thread.start();
}

QString TexRenderer::request(const TexRequest& request)
{
    const QString key = keyFor(request);
    // Failures are cached too, so a repeated request returns the stored error without a new job.
    // No ready follows for a cached key.
    if (_pictures.contains(key) || _pending.contains(key))
        return key;
    if (request.source.trimmed().isEmpty()) {
        _fail(key, QStringLiteral("The formula is empty"));
        return key;
    }
    if (request.source.size() > maxSourceLength) {
        _fail(key, QStringLiteral("The formula is too long"));
        return key;
    }
    if (_shutDown) {
        _fail(key, QStringLiteral("The formula renderer has stopped"));
        return key;
    }
    _startWorker();
    TexJob job;
    job.key = key;
    job.source = request.source;
    job.display = request.display;
    job.unit = texUnitForPixelSize(request.pixelSize);
    job.color = request.color;
    job.devicePixelRatio = request.devicePixelRatio;
    _pending.insert(key);
    TexWorker* worker = _worker.get();
    // The raw pointer stays valid because shutdown joins the thread before it destroys the worker.
    QMetaObject::invokeMethod(worker, [worker, job] { worker->run(job); }, Qt::QueuedConnection);
    return key;
}

std::optional<TexResult> TexRenderer::lookup(const QString& key) const
{
    if (const TexResult* result = _pictures.object(key))
        return *result;
    return std::nullopt;
}

void TexRenderer::warmUp()
{
    if (_shutDown)
        return;
    _startWorker();
    TexWorker* worker = _worker.get();
    QMetaObject::invokeMethod(worker, [worker] { worker->warmUp(); }, Qt::QueuedConnection);
}

void TexRenderer::setCallLimit(std::chrono::milliseconds limit)
{
    _callLimit = limit;
    if (_worker)
        _worker->setCallLimit(limit);
}

void TexRenderer::setIdleRelease(std::chrono::milliseconds after)
{
    _idleRelease = after;
    // A countdown already running keeps its old length; the new one applies when the worker next
    // arms its timer.
    if (_worker)
        _worker->setIdleRelease(after);
}

void TexRenderer::_store(const QString& key, const TexResult& result)
{
    _pending.remove(key);
    // An image of 40000 bytes costs 1 + 39 = 40; the 1 gives a failure without an image a cost as
    // well.
    const qsizetype cost = 1 + result.picture.image.sizeInBytes() / 1024;
    _pictures.insert(key, new TexResult(result), cost);
    // Comes last so that a directly connected slot finds the result through lookup and the key no
    // longer pending.
    emit ready(key);
}

void TexRenderer::_fail(const QString& key, const QString& errorText)
{
    TexResult result;
    result.failed = true;
    result.errorText = errorText;
    _pictures.insert(key, new TexResult(result), 1);
}

void TexRenderer::shutdown()
{
    if (_shutDown)
        return;
    _shutDown = true;
    if (_worker && _thread.isRunning()) {
        _worker->stop();
        TexWorker* worker = _worker.get();
        // Runs after the jobs already queued, which return at once because stop() has set their
        // flag. The engine and timers are released on the thread that uses them.
        QMetaObject::invokeMethod(worker, [worker] {
            worker->release();
            QThread::currentThread()->quit();
        }, Qt::QueuedConnection);
        _thread.wait();
    }
    _worker.reset();
    // Stores an error for each unanswered key, so lookup has an answer; ready is not emitted for
    // these.
    for (const QString& key : std::as_const(_pending))
        _fail(key, QStringLiteral("The formula renderer has stopped"));
    _pending.clear();
}
