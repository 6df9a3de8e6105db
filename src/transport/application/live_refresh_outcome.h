#pragma once

#include <QString>

// What the transport needs to hear back from an access-token refresh. Start-up
// maps the auth controller's outcome onto it: a new token, a rejection of the
// refresh token (with the reason text that goes into lastError), or a failure
// worth retrying later.
struct LiveRefreshOutcome {
    enum class Kind { ok, authRejected, transientError };

    Kind kind = Kind::transientError;
    QString accessToken; // set for ok
    QString reason; // set for authRejected

    static LiveRefreshOutcome ok(QString accessToken) { return { Kind::ok, std::move(accessToken), {} }; }
    static LiveRefreshOutcome authRejected(QString reason) { return { Kind::authRejected, {}, std::move(reason) }; }
    static LiveRefreshOutcome transientError() { return { Kind::transientError, {}, {} }; }
};
