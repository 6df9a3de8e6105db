#pragma once

#include "markdown/tex/tex_picture.h"
#include "markdown/tex/tex_script_engine.h"
#include "markdown/tex/tex_watchdog.h"

#include <QCache>
#include <QColor>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>

// One formula to draw: the script's part (source, display) and the drawing's part.
struct TexJob {
    QString key;
    QString source;
    bool display = false;
    qreal unit = 0;
    QColor color;
    qreal devicePixelRatio = 1;
};

// What a request comes to: a picture, or the text of the error.
struct TexResult {
    bool failed = false;
    QString errorText;
    TexPicture picture;
};
Q_DECLARE_METATYPE(TexResult)

// Runs on the renderer's own thread: the script engine, its watchdog and the
// formulas' SVG, kept so that a new size or colour only draws again.
class TexWorker : public QObject {
    Q_OBJECT
public:
    explicit TexWorker(std::chrono::milliseconds callLimit);
    ~TexWorker() override;

    void run(const TexJob& job);
    // Evaluates the bundle now rather than at the first formula.
    void warmUp();
    // Frees the script engine; from the worker's thread, before it ends.
    void release();

    // From any thread.
    void setCallLimit(std::chrono::milliseconds limit) { _callLimitMs = int(limit.count()); }
    // After this long without a formula the script engine is let go (its pictures and
    // SVG stay cached); the next new formula evaluates the bundle again. 0 keeps it.
    void setIdleRelease(std::chrono::milliseconds after) { _idleReleaseMs = int(after.count()); }
    void stop();

signals:
    void finished(const QString& key, const TexResult& result);
    void loaded(qint64 milliseconds, const QString& error);
    // The idle engine was let go.
    void unloaded();

private:
    TexSvg _svgFor(const QString& source, bool display);
    bool _ensureLoaded();
    void _armIdleRelease();
    void _releaseIdleScript();

    // Guards the pointer, which stop() reads from another thread.
    std::mutex _scriptMutex;
    std::unique_ptr<TexScriptEngine> _script;
    TexWatchdog _watchdog;
    QCache<QString, TexSvg> _svgs;
    std::atomic<int> _callLimitMs;
    std::atomic<int> _idleReleaseMs { 0 };
    // Made on the worker's thread at its first job.
    QTimer* _idleTimer = nullptr;
    QTimer* _trimTimer = nullptr;
    std::atomic<bool> _stopping { false };
    bool _loadTried = false;
};
