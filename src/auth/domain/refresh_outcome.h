#pragma once

#include <QString>
#include <variant>

// What one shared refresh came to; every caller of the same refresh gets the same value.
struct RefreshOk {
    QString accessToken;
    bool operator==(const RefreshOk&) const = default;
};

// The session is gone: "no_refresh_token", "boot_identity_fetch_failed" or "http_<status>".
struct RefreshAuthRejected {
    QString reason;
    bool operator==(const RefreshAuthRejected&) const = default;
};

// Try again later; the session (if any) is kept.
struct RefreshTransientError {
    bool operator==(const RefreshTransientError&) const = default;
};

using RefreshOutcome = std::variant<RefreshOk, RefreshAuthRejected, RefreshTransientError>;
