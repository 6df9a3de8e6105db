#pragma once

#include "transport/domain/server_event.h"

#include <QString>
#include <optional>

// Which of the screen's three layouts is shown.
enum class WechatPhase { disconnected, scanning, ready };

// Why the last attempt ended, shown under the instructions.
enum class WechatError { none, expired, startFailed };

// What the WeChat screen shows while it lives; it starts over each time it is opened.
struct WechatScreenState {
    WechatPhase phase = WechatPhase::disconnected;
    std::optional<QString> qrContent;
    std::optional<QString> botId;
    bool connecting = false;
    WechatError error = WechatError::none;

    bool operator==(const WechatScreenState&) const = default;
};

// Applies one server event; returns false (and changes nothing) for events the
// screen does not act on, including statuses it does not know.
bool applyWechatEvent(WechatScreenState& state, const ServerEvent& event);
