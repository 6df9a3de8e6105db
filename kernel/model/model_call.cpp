/*
 * Sends one chat completion request and brings it to a single outcome, a finished stream or an
 * error code with a message. Reply bytes go to the decoder, which cuts them into events, and each
 * event's data goes to the stream object that collects text, tool calls and usage. Three timers
 * run beside the reply. Whichever of reply, timer or caller ends the call first sets _finished,
 * and the handlers then ignore what comes later. The timers are stopped and the reply is let go
 * before progressed() announces the end, so a woken caller finds the final state.
 */
#include "model/model_call.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// A server that never ends a line, or an error page without end, is cut off here.
constexpr qsizetype kMaxPendingBytes = 1024 * 1024;
constexpr qsizetype kMaxErrorBody = 16 * 1024;
// Counted in UTF-16 units of the scrubbed text; the added ellipsis comes on top, so a cut message
// is 401 long.
constexpr qsizetype kMaxMessageLength = 400;

// Whole seconds print without a decimal, others with one: 10000 gives "10" and 1500 gives "1.5".
QString seconds(int ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0, 'f', 1);
}

// Prefers the message inside a JSON error body and falls back to the raw text with its whitespace
// collapsed. An empty body does not parse and ends as an empty string, which _onFinished() checks
// for.
QString bodyMessage(const QByteArray& body)
{
    try {
        const Json parsed = Json::parse(body.constData(), body.constData() + body.size());
        if (const QString message = modelErrorMessage(parsed); !message.isEmpty())
            return message;
    } catch (const std::exception&) {
    }
    return QString::fromUtf8(body).simplified();
}

} // namespace

ModelCall::ModelCall(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& body, ModelLimits limits,
    QString secret, QObject* parent)
    : QObject(parent)
    , _limits(limits)
    , _secret(std::move(secret))
{
    for (QTimer* timer : { &_headTimer, &_idleTimer, &_answerTimer })
        timer->setSingleShot(true);
    connect(&_headTimer, &QTimer::timeout, this, [this] {
        _fail(QStringLiteral("model_timeout"),
            QStringLiteral("The model server did not answer within %1 s.").arg(seconds(_limits.connectMs)));
    });
    connect(&_idleTimer, &QTimer::timeout, this, [this] {
        _fail(QStringLiteral("model_timeout"),
            QStringLiteral("The model's answer stalled: nothing arrived for %1 s.").arg(seconds(_limits.idleMs)));
    });
    // The timer runs for answerMs but the text names answerLimitMs: with a limit of 300 s and 100
    // s spent in earlier rounds it fires after 200 s and still says 300 s.
    connect(&_answerTimer, &QTimer::timeout, this, [this] {
        _fail(QStringLiteral("model_timeout"),
            QStringLiteral("The model's answer took longer than its limit of %1 s.").arg(seconds(_limits.answerLimitMs)));
    });
    _reply = network.post(request, body);
    connect(_reply, &QNetworkReply::metaDataChanged, this, &ModelCall::_onMetaData);
    connect(_reply, &QNetworkReply::readyRead, this, &ModelCall::_onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &ModelCall::_onFinished);
    // The idle timer is not started here; it takes over from the head timer once a status arrives.
    _headTimer.start(_limits.connectMs);
    _answerTimer.start(_limits.answerMs);
}

ModelCall::~ModelCall() { _release(); }

// Leaves the error code empty, so an aborted call is finished() but not failed(); the caller has
// to remember that it aborted.
void ModelCall::abort()
{
    _release();
    if (!_finished) {
        _finished = true;
        emit progressed();
    }
}

void ModelCall::_release()
{
    _headTimer.stop();
    _idleTimer.stop();
    _answerTimer.stop();
    if (!_reply)
        return;
    QNetworkReply* reply = _reply;
    // Cleared and disconnected before the abort, because QNetworkReply::abort() emits finished()
    // at once and would lead back into _onFinished().
    _reply.clear();
    reply->disconnect(this);
    reply->abort(); // closes the connection: the server stops generating
    // Not a plain delete: this may run inside a slot called by the reply itself.
    reply->deleteLater();
}

void ModelCall::_onMetaData()
{
    // The data and finished handlers call this too, so the status is known whichever signal comes
    // first. It stays 0 when no HTTP response arrived.
    if (_status != 0 || !_reply)
        return;
    _status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    _headTimer.stop();
    _idleTimer.start(_limits.idleMs);
}

void ModelCall::_onReadyRead()
{
    if (!_reply || _finished)
        return;
    _onMetaData();
    _idleTimer.start(_limits.idleMs);
    const QByteArray bytes = _reply->readAll();
    if (_status < 200 || _status >= 300) {
        // The cap holds across reads: with 16000 bytes kept, only 384 more are taken. The rest is
        // read and dropped.
        _errorBody += bytes.left(kMaxErrorBody - _errorBody.size());
        return;
    }
    const QList<QByteArray> events = _decoder.feed(bytes);
    for (const QByteArray& data : events) {
        // Pieces from earlier events of the same read stay in the stream, and streamCall() passes
        // them on before it looks at the failure.
        if (!_stream.take(data)) {
            _fail(QStringLiteral("model_error"), QStringLiteral("The model stopped with an error: %1").arg(_stream.error()));
            return;
        }
        if (_stream.done()) {
            _finish();
            return;
        }
    }
    if (_decoder.buffered() > kMaxPendingBytes) {
        _fail(QStringLiteral("model_error"), QStringLiteral("The model server sent an event that is too long."));
        return;
    }
    // Comments and half events restart the idle timer above but wake nobody, as there is nothing
    // new to take.
    if (!events.isEmpty())
        emit progressed();
}

void ModelCall::_onFinished()
{
    if (!_reply || _finished)
        return;
    _onMetaData();
    // The last bytes may hold the end marker or an error, which ends the call and clears _reply,
    // hence the second check below.
    if (_reply->bytesAvailable() > 0)
        _onReadyRead();
    if (_finished || !_reply)
        return;
    const QNetworkReply::NetworkError error = _reply->error();
    // The status is judged before the network error, since Qt also reports HTTP statuses such as
    // 404 as network errors and they would read as an unreachable server.
    if (_status >= 300 && _status < 400) {
        _fail(QStringLiteral("model_error"),
            QStringLiteral("The model server redirected the request (HTTP %1); give its final address as the model URL.").arg(_status));
    } else if (_status == 429) {
        _fail(QStringLiteral("rate_limited"), QStringLiteral("The model server is busy (HTTP 429): %1").arg(bodyMessage(_errorBody)));
    } else if (_status != 0 && (_status < 200 || _status >= 300)) {
        const QString detail = bodyMessage(_errorBody);
        _fail(QStringLiteral("model_error"), detail.isEmpty() ? QStringLiteral("The model server answered HTTP %1.").arg(_status)
                                                              : QStringLiteral("The model server answered HTTP %1: %2").arg(_status).arg(detail));
    } else if (_status == 0 || (error != QNetworkReply::NoError && error != QNetworkReply::RemoteHostClosedError)) {
        _fail(QStringLiteral("model_unreachable"), QStringLiteral("The model server cannot be reached: %1").arg(_reply->errorString()));
    } else if (!_stream.finishReason().isEmpty()) {
        _finish(); // a server that closes after the last choice without the end marker
    } else {
        _fail(QStringLiteral("model_error"), QStringLiteral("The model's answer broke off before its end."));
    }
}

void ModelCall::_fail(const QString& code, const QString& message)
{
    // The first outcome stands. The code must not be empty, because failed() tests only that.
    if (_finished)
        return;
    QString text = message;
    // Servers like to quote a rejected key back; it never leaves the kernel. Scrubbed before
    // the cut, so no part of it survives either.
    if (!_secret.isEmpty())
        text.replace(_secret, QStringLiteral("[key]"));
    if (text.size() > kMaxMessageLength)
        text = text.left(kMaxMessageLength) + QStringLiteral("…");
    _errorCode = code;
    _errorMessage = text;
    _finished = true;
    _release();
    emit progressed();
}

void ModelCall::_finish()
{
    _finished = true;
    _release();
    emit progressed();
}
