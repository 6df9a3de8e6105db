#pragma once

#include "markdown/highlight/highlight_span.h"

#include <QObject>
#include <QThread>
#include <memory>

class HighlightWorker;

// Colours code blocks on a thread of its own, so that a long block never holds up
// the UI. request() returns a ticket at once; done(ticket, spans) follows on the
// thread that asked. Only the newest request of a block matters to the block.
class HighlightService : public QObject {
    Q_OBJECT
public:
    explicit HighlightService(QObject* parent = nullptr);
    ~HighlightService() override;

    // The process-wide service, made at first use and stopped when the application quits.
    static HighlightService& instance();

    quint64 request(const QString& code, const QString& language);

signals:
    void done(quint64 ticket, const HighlightResult& spans);

private:
    QThread _thread;
    HighlightWorker* _worker = nullptr;
    quint64 _next = 0;
};
