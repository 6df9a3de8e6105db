#pragma once

#include "markdown/tex/tex_worker.h"

#include <QCache>
#include <QColor>
#include <QObject>
#include <QSet>
#include <QThread>
#include <chrono>
#include <memory>
#include <optional>

struct TexRequest {
    QString source;
    bool display = false;
    qreal pixelSize = 14;
    QColor color = Qt::black;
    qreal devicePixelRatio = 1;
    // For pictures set in a line of text: padded so that the baseline is the vertical
    // centre (text layout centres a middle-aligned picture on the baseline). The
    // renderer draws the same picture either way; the image provider pads it.
    bool centredOnBaseline = false;
};

// Turns TeX formulas into pictures off the UI thread. request() returns at once with
// the request's key; when the picture (or the error) is there, lookup(key) has it, and
// ready(key) follows on the UI thread for requests that were not answered already.
// The script engine starts at the first formula (or at warmUp()).
class TexRenderer : public QObject {
    Q_OBJECT
public:
    // Longer formulas are refused: the script's time grows with the square of the length.
    static constexpr int maxSourceLength = 2000;
    static constexpr std::chrono::milliseconds defaultCallLimit { 4000 };
    // A conversation at rest does not keep the script engine (tens of MB) loaded.
    static constexpr std::chrono::milliseconds defaultIdleRelease { 30000 };

    explicit TexRenderer(QObject* parent = nullptr);
    ~TexRenderer() override;

    // The process-wide renderer, made at first use on the UI thread.
    static TexRenderer& instance();

    static QString keyFor(const TexRequest& request);
    QString request(const TexRequest& request);
    std::optional<TexResult> lookup(const QString& key) const;
    bool isPending(const QString& key) const { return _pending.contains(key); }

    void warmUp();
    // How long one formula may keep the script engine busy.
    void setCallLimit(std::chrono::milliseconds limit);
    // How long the script engine stays loaded without a new formula; 0 keeps it.
    void setIdleRelease(std::chrono::milliseconds after);
    bool isScriptLoaded() const { return _loadMs >= 0; }
    // The bundle's last evaluation time while it is loaded (else -1, also after a
    // failed evaluation).
    qint64 scriptLoadMilliseconds() const { return _loadMs; }
    // Stops the worker; requests after this fail.
    void shutdown();

signals:
    void ready(const QString& key);
    void scriptLoaded(qint64 milliseconds, const QString& error);
    // The idle script engine was let go; the next new formula loads it again.
    void scriptUnloaded();

private:
    void _startWorker();
    void _store(const QString& key, const TexResult& result);
    void _fail(const QString& key, const QString& errorText);

    QThread _thread;
    std::unique_ptr<TexWorker> _worker;
    std::chrono::milliseconds _callLimit = defaultCallLimit;
    std::chrono::milliseconds _idleRelease = defaultIdleRelease;
    QCache<QString, TexResult> _pictures;
    QSet<QString> _pending;
    qint64 _loadMs = -1;
    bool _shutDown = false;
};
