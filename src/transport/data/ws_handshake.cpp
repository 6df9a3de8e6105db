/*
 * Builds the client's upgrade request and judges the server's answer to it. The key from
 * makeHandshakeKey() goes into handshakeRequest(), and the same key must be given to
 * checkHandshakeResponse(), which recomputes the accept value from it. Nothing is stored here, so
 * the caller keeps the key between the two steps.
 */
#include "transport/data/ws_handshake.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

namespace ws {

namespace {

// Compares whole list items: "keep-alive, Upgrade" contains the token "upgrade", while "upgraded"
// does not.
bool hasToken(const QByteArray& value, const QByteArray& token)
{
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QByteArray makeHandshakeKey()
{
    // bounded(256) yields 0 to 255, so each byte can take any value; the 16 bytes become 24 Base64
    // characters.
    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : nonce)
        c = char(random->bounded(256));
    return nonce.toBase64();
}

QByteArray handshakeRequest(const QUrl& url, const QByteArray& key)
{
    // A request line needs a target, so an empty path becomes "/". The URL's fragment is not sent.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const bool secure = url.scheme() == QLatin1String("wss");
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // A colon in the host means an IPv6 address, which needs brackets to keep it apart from the
    // port.
    if (host.contains(':'))
        host = '[' + host + ']';
    // The port is named only when it differs from the scheme's default: wss on 443 leaves it out,
    // ws on 443 adds ":443".
    const int port = url.port(secure ? 443 : 80);
    if (port != (secure ? 443 : 80))
        host += ':' + QByteArray::number(port);
    return "GET " + target + " HTTP/1.1\r\n"
        + "Host: " + host + "\r\n"
        + "Upgrade: websocket\r\n"
          "Connection: Upgrade\r\n"
          "Sec-WebSocket-Key: " + key + "\r\n"
        + "Sec-WebSocket-Version: 13\r\n"
          "\r\n";
}

QByteArray expectedAccept(const QByteArray& key)
{
    // The key is hashed in its Base64 text form, not as the 16 bytes behind it.
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
}

std::optional<QString> checkHandshakeResponse(const QByteArray& head, const QByteArray& key)
{
    QList<QByteArray> lines = head.split('\n');
    // Trimming removes the '\r' that splitting at '\n' leaves behind.
    for (QByteArray& line : lines)
        line = line.trimmed();
    // "HTTP/1.1 101 Switching Protocols" gives "101" as the second part; an empty head gives a
    // single part and is refused.
    const QList<QByteArray> status = lines.value(0).split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/1."))
        return QStringLiteral("the server did not answer in HTTP");
    if (status[1] != "101")
        return QStringLiteral("the server answered HTTP %1 instead of switching to WebSocket").arg(QString::fromLatin1(status[1]));

    QByteArray upgrade, connection, accept;
    bool extensions = false, protocol = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        // Repeated Connection lines are joined with a comma so that hasToken() sees them all; for
        // Upgrade and the accept value the last line wins.
        if (name == "upgrade")
            upgrade = value;
        else if (name == "connection")
            connection = connection.isEmpty() ? value : connection + ',' + value;
        else if (name == "sec-websocket-accept")
            accept = value;
        else if (name == "sec-websocket-extensions")
            extensions = true;
        else if (name == "sec-websocket-protocol")
            protocol = true;
    }
    if (upgrade.compare("websocket", Qt::CaseInsensitive) != 0 || !hasToken(connection, "upgrade"))
        return QStringLiteral("the server's answer does not upgrade to WebSocket");
    // Base64 is case-sensitive, so this comparison is exact, unlike the ones above.
    if (accept != expectedAccept(key))
        return QStringLiteral("the server's Sec-WebSocket-Accept does not match the key");
    if (extensions || protocol)
        return QStringLiteral("the server chose an extension or subprotocol that was not offered");
    return std::nullopt;
}

} // namespace ws
