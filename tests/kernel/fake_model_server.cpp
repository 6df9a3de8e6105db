/*
 * Plays the model server's side of a chat completion over plain TCP or TLS, speaking just enough
 * HTTP for the tests. A connection is buffered until one whole request is there; the request is
 * recorded, paired with the next queued script, and the script's pieces are then sent on a timer.
 * Everything runs on the event loop, so a test has to keep that loop turning, as the wait methods
 * do. The static builders make the stream pieces that tests put into scripts, all in the same
 * chunk shape.
 */
#include "fake_model_server.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// One timer tick sends one piece and a further tick closes, so a script of 4 pieces ends about 75
// ms after its head (5 x 15).
constexpr int kPieceGapMs = 15;

// Left out, finishReason is a null Json and goes out as "finish_reason": null, which marks a piece
// that is not the last; finish() passes the reason with an empty delta.
Json chunk(const Json& delta, const Json& finishReason = Json())
{
    Json choice = Json::object();
    choice["index"] = 0;
    choice["delta"] = delta;
    choice["finish_reason"] = finishReason;
    Json c = Json::object();
    c["id"] = "chatcmpl-test";
    c["object"] = "chat.completion.chunk";
    c["choices"] = Json::array({ choice });
    return c;
}

} // namespace

FakeModelServer::FakeModelServer() = default;

bool FakeModelServer::listen()
{
    _server = std::make_unique<QTcpServer>();
    connect(_server.get(), &QTcpServer::newConnection, this, &FakeModelServer::_onConnection);
    // Port 0 lets the system choose a free port, so parallel runs do not collide. Read port() only
    // after listening, as there is no server object before that.
    return _server->listen(QHostAddress::LocalHost, 0);
}

bool FakeModelServer::listenTls(const QString& certPath, const QString& keyPath)
{
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    // The key is read as an elliptic-curve key; a PEM file holding an RSA key would give a null
    // key here.
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    // For a server this means that the client is not asked for a certificate of its own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(config);
    // A TLS connection is handed out once its handshake is done.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeModelServer::_onConnection);
    _server = std::move(server);
    return _server->listen(QHostAddress::LocalHost, 0);
}

bool FakeModelServer::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return _requests.size() >= count; }, timeoutMs);
}

bool FakeModelServer::waitForDrop(int index, int timeoutMs)
{
    // The index is checked first because the wait may begin before that request has arrived.
    return QTest::qWaitFor([&] { return index < _requests.size() && _requests[index].droppedByClient; }, timeoutMs);
}

void FakeModelServer::_onConnection()
{
    // Several connections may be pending by the time the slot runs, so the queue is emptied each
    // time.
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeModelServer::_read(QTcpSocket* socket)
{
    // TCP may split a request anywhere, so the bytes gather per socket and this method starts over
    // on each read until head and body are complete.
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with headEnd 120 and a content length of 50, nothing
    // happens before 174 bytes are in. Without a content-length header the length is 0.
    if (buffer.size() < headEnd + 4 + length)
        return;
    const QByteArray body = buffer.mid(headEnd + 4, length);
    // The reference buffer is invalid from here on; body is already a copy of its own. Each
    // connection serves one request, so later bytes are no longer read.
    _buffers.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    try {
        request.body = Json::parse(body.toStdString());
    } catch (const std::exception&) {
        // An empty body, as in a GET, also ends up here and is recorded as null.
        request.body = Json();
    }
    // Recorded before the answer starts, because _play marks a drop through this index.
    _requests.append(request);
    const int index = int(_requests.size()) - 1;
    Script script = _scripts.isEmpty() ? Script { 500, { QByteArrayLiteral("{\"error\":{\"message\":\"no script\"}}") }, false }
                                       : _scripts.takeFirst();
    _play(socket, index, std::move(script));
}

void FakeModelServer::_play(QTcpSocket* socket, int requestIndex, Script script)
{
    // Any status but 200 is announced as a JSON error, so such a script's pieces should together
    // form a JSON body.
    const bool json = script.status != 200;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(script.status) + (script.status == 200 ? " OK" : " Error") + "\r\n";
    head += json ? "Content-Type: application/json\r\n" : "Content-Type: text/event-stream\r\nCache-Control: no-cache\r\n";
    // No length is sent: the client knows the body is over when the connection closes.
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->flush();

    // Lives with the socket: writes the pieces a short pause apart, then closes or stalls.
    auto* player = new QTimer(socket);
    player->setInterval(kPieceGapMs);
    // Both values outlive this call. The timer's lambda uses up the pieces, and finished is shared
    // with the disconnect handler so that it can tell whose close it was.
    auto pieces = std::make_shared<QList<QByteArray>>(script.pieces);
    auto finished = std::make_shared<bool>(false);
    // A stalled script never sets finished, so its connection counts as dropped whenever it ends.
    // The request is looked up by index because a later append may move the list's elements.
    connect(socket, &QTcpSocket::disconnected, this, [this, finished, requestIndex] {
        if (!*finished)
            _requests[requestIndex].droppedByClient = true;
    });
    connect(player, &QTimer::timeout, socket, [socket, player, pieces, finished, stall = script.stall] {
        if (!pieces->isEmpty()) {
            socket->write(pieces->takeFirst());
            socket->flush();
            return;
        }
        player->stop();
        if (stall)
            return; // silent until the other side gives up
        *finished = true;
        // The flag is set before this call, since disconnected may be emitted from inside it and
        // would then count as a drop by the client.
        socket->disconnectFromHost();
    });
    player->start();
}

// dump() without indentation yields a single line, so one "data: " prefix is enough; the blank
// line ends the event.
QByteArray FakeModelServer::event(const Json& data) { return "data: " + QByteArray::fromStdString(data.dump()) + "\n\n"; }

QByteArray FakeModelServer::content(const QString& text) { return event(chunk(Json { { "content", toStd(text) } })); }

QByteArray FakeModelServer::reasoning(const QString& text)
{
    return event(chunk(Json { { "reasoning_content", toStd(text) } }));
}

QByteArray FakeModelServer::toolCall(int index, const QString& id, const QString& name, const QString& arguments)
{
    // A call can be spread over pieces with the same index: the first gives id and name, the next
    // ones pass both empty and add only argument text, such as "{\"a\":" and then "1}".
    Json call = Json::object();
    call["index"] = index;
    if (!id.isEmpty()) {
        call["id"] = toStd(id);
        call["type"] = "function";
    }
    Json function = Json::object();
    if (!name.isEmpty())
        function["name"] = toStd(name);
    function["arguments"] = toStd(arguments);
    call["function"] = function;
    return event(chunk(Json { { "tool_calls", Json::array({ call }) } }));
}

QByteArray FakeModelServer::finish(const QString& reason) { return event(chunk(Json::object(), Json(toStd(reason)))); }

QByteArray FakeModelServer::usage(qint64 prompt, qint64 completion)
{
    Json u = Json::object();
    u["prompt_tokens"] = prompt;
    u["completion_tokens"] = completion;
    u["total_tokens"] = prompt + completion;
    // Usage comes with an empty choices array, so a reader must not assume a first choice. Counts
    // of 10 and 5 give a total of 15.
    return event(Json { { "id", "chatcmpl-test" }, { "choices", Json::array() }, { "usage", u } });
}

QByteArray FakeModelServer::done() { return QByteArrayLiteral("data: [DONE]\n\n"); }
