#pragma once

#include <QString>
#include <optional>

// True when there is something to send: text that is not only white space, or an image.
bool composerHasSendableContent(const QString& text, bool hasImage);

// The connectivity banner for a transport state, or none while connected or idle.
// The kind names the text; the views look the words up in their language.
struct ConnectivityBanner {
    enum class Kind { reconnecting, refreshing, expired, lost, unreachable };
    Kind kind;
    bool error = false; // drawn in the error style (else as progress)
    bool retry = false; // offers "Retry"
};

// `state` is the transport's LiveState as its name ("connecting", "error", ...).
std::optional<ConnectivityBanner> connectivityBanner(const QString& state, const std::optional<QString>& lastError);

QString connectivityBannerKindName(ConnectivityBanner::Kind kind);
