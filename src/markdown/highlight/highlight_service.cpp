/*
 * Passes highlighting jobs to a worker on a low-priority thread and brings the results back by
 * queued signals. Each request gets a ticket that returns with its spans, so a receiver can tell
 * its own answer from others. Jobs run one at a time in the order asked.
 */
#include "markdown/highlight/highlight_service.h"

#include "markdown/highlight/code_highlighter.h"

#include <QCoreApplication>

// Lives on the service's thread: the library's definitions are read and used there only.
class HighlightWorker : public QObject {
    Q_OBJECT
public:
    void run(quint64 ticket, const QString& code, const QString& language)
    {
        // Made at the first job, so the highlighter is created on the worker's thread and not on
        // the caller's.
        if (!_highlighter)
            _highlighter = std::make_unique<CodeHighlighter>();
        emit finished(ticket, _highlighter->highlight(code, language));
    }
    void release() { _highlighter.reset(); }

signals:
    void finished(quint64 ticket, const HighlightResult& spans);

private:
    std::unique_ptr<CodeHighlighter> _highlighter;
};

HighlightService::HighlightService(QObject* parent)
    : QObject(parent)
{
    // Queued signals copy their arguments through the meta-type system, so the type must be
    // registered first.
    qRegisterMetaType<HighlightResult>("HighlightResult");
    // Has no parent, because moveToThread() refuses an object with one; deleteLater frees it when
    // the thread finishes.
    _worker = new HighlightWorker;
    _worker->moveToThread(&_thread);
    connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    connect(_worker, &HighlightWorker::finished, this, &HighlightService::done, Qt::QueuedConnection);
    _thread.setObjectName(QStringLiteral("orvane-highlight"));
    _thread.start(QThread::LowPriority);
}

HighlightService::~HighlightService()
{
    // Waits behind the jobs already queued, then frees the highlighter on its own thread. It must
    // come before quit(), as it needs a running event loop.
    QMetaObject::invokeMethod(_worker, [w = _worker] { w->release(); }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

HighlightService& HighlightService::instance()
{
    // Owned by the application so that the thread ends before static destruction.
    static HighlightService* service = [] {
        auto* s = new HighlightService(QCoreApplication::instance());
        return s;
    }();
    return *service;
}

quint64 HighlightService::request(const QString& code, const QString& language)
{
    // Tickets start at 1, which leaves 0 free to mean "no request".
    const quint64 ticket = ++_next;
    QMetaObject::invokeMethod(_worker, [w = _worker, ticket, code, language] { w->run(ticket, code, language); },
        Qt::QueuedConnection);
    return ticket;
}

#include "highlight_service.moc"
