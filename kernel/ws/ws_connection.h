#pragma once

#include "core/json/json.h"
#include "http/http_types.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWebSocket>
#include <memory>
#include <optional>

// One client socket: sends JSON frames, remembers who it belongs to and which
// conversations it follows.
class WsConnection : public QObject {
    Q_OBJECT
public:
    WsConnection(std::unique_ptr<QWebSocket> socket, quint64 id, QObject* parent = nullptr);
    ~WsConnection() override;

    quint64 id() const { return _id; }
    bool authed() const { return _auth.has_value(); }
    const AuthContext& auth() const { return *_auth; }
    QString identityId() const { return _auth ? _auth->identity.id : QString(); }
    void setAuth(const AuthContext& auth);

    void send(const Json& event);
    void sendRaw(const QString& text);
    void close(const QString& reason);
    void close(int code, const QString& reason);
    // Drops the connection without a closing handshake, as a broken network would.
    void abort();
    bool open() const;

    QSet<QString> subscriptions;
    QHash<quint64, int> runEventCounts;

Q_SIGNALS:
    void textFrame(WsConnection* connection, const QString& text);
    void binaryFrame(WsConnection* connection);
    void gone(WsConnection* connection);

private:
    std::unique_ptr<QWebSocket> _socket;
    quint64 _id;
    std::optional<AuthContext> _auth;
    QTimer _authDeadline;
    bool _gone = false;
};
