#pragma once

#include <QObject>
#include <QString>

namespace live {
Q_NAMESPACE

// The live transport's connection state. No code depends on the order.
enum class LiveState {
    idle, // never connected since start-up
    connecting, // a socket is opening and the auth frame is queued
    authed, // the kernel acknowledged the auth frame
    refreshingAuth, // waiting for a new access token before (re)connecting
    closed, // no socket; a reconnect may be pending; also after an orderly close
    error, // no socket and no reconnect pending; lastError says why
};
Q_ENUM_NS(LiveState)

} // namespace live

using live::LiveState;

// "idle", "connecting", ... as written above.
QString liveStateName(LiveState state);
