#pragma once

#include "model/chat_stream.h"
#include "model/sse_decoder.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

struct ModelLimits {
    int connectMs = 10'000;
    int idleMs = 60'000;
    int answerMs = 300'000;   // what is left of the answer's limit for this call
    int answerLimitMs = 300'000; // the whole limit, as the error names it
};

// One streamed chat completion request. It reads the stream as it arrives and tells about
// progress through a queued signal, so whoever waits on it never runs inside its slots.
// Destroying it (or abort()) closes the connection to the model server.
class ModelCall : public QObject {
    Q_OBJECT
public:
    // `secret` is scrubbed from every error text, whatever the server echoes back.
    ModelCall(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& body, ModelLimits limits,
        QString secret, QObject* parent = nullptr);
    ~ModelCall() override;

    void abort();
    bool finished() const { return _finished; }
    bool failed() const { return !_errorCode.isEmpty(); }
    // A code for the kernel's error event and a message for people.
    QString errorCode() const { return _errorCode; }
    QString errorMessage() const { return _errorMessage; }
    ChatStream& stream() { return _stream; }

Q_SIGNALS:
    void progressed();

private:
    void _onMetaData();
    void _onReadyRead();
    void _onFinished();
    void _fail(const QString& code, const QString& message);
    void _finish();
    void _release();

    QPointer<QNetworkReply> _reply;
    ModelLimits _limits;
    QString _secret;
    SseDecoder _decoder;
    ChatStream _stream;
    QTimer _headTimer;
    QTimer _idleTimer;
    QTimer _answerTimer;
    int _status = 0;
    QByteArray _errorBody;
    bool _finished = false;
    QString _errorCode;
    QString _errorMessage;
};
