#pragma once

#include "realtime/application/listener_list.h"

#include <QMetaObject>
#include <QObject>
#include <QtQml/qqml.h>

class AuthController;
class ChatController;
class LiveTransport;
class SessionsController;
class TenantEventDispatcher;

// Keeps the live connection and the tenant event dispatcher in step with the sign-in
// state: connected and started while signed in, closed and stopped when signed out.
class SignedInSync : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    // The QML view looks its services up in the registry.
    explicit SignedInSync(QObject* parent = nullptr);
    // Without a chat controller, appended transcripts and answered permission
    // requests are not passed on; without a sessions controller, list changes are not.
    SignedInSync(AuthController& auth, LiveTransport& transport, TenantEventDispatcher& dispatcher,
        ChatController* chat, QObject* parent = nullptr, SessionsController* sessions = nullptr);
    // Detaches from the state; the dispatcher is left as it is.
    ~SignedInSync() override;

    bool dispatcherStarted() const { return _started; }

private:
    void _attach();
    void _syncTransport();
    void _startDispatcher();
    void _stopDispatcher();

    AuthController& _auth;
    LiveTransport& _transport;
    TenantEventDispatcher& _dispatcher;
    ChatController* _chat;
    SessionsController* _sessions;
    QMetaObject::Connection _worker;
    bool _started = false;
    quint64 _sessionHandler = 0;
    quint64 _transcriptHandler = 0;
    quint64 _permissionHandler = 0;
};
