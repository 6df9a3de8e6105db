#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// The opening handshake of a client WebSocket (RFC 6455 section 4.1).
namespace ws {

// A fresh Sec-WebSocket-Key: 16 random bytes in Base64.
QByteArray makeHandshakeKey();

// The GET request that asks the server to switch to the WebSocket protocol.
// Offers no subprotocol and no extension.
QByteArray handshakeRequest(const QUrl& url, const QByteArray& key);

// The Sec-WebSocket-Accept value a server must answer `key` with.
QByteArray expectedAccept(const QByteArray& key);

// Reads the server's answer (the bytes up to and including the blank line that
// ends its head). Nothing when it switches protocols as asked; otherwise why not.
std::optional<QString> checkHandshakeResponse(const QByteArray& head, const QByteArray& key);

} // namespace ws
