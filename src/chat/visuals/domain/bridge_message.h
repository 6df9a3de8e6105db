#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <variant>

namespace visuals {

// What a visual's page said over the bridge.
struct BridgeReady { };
struct BridgeHeight {
    double value = 0;
};
struct BridgeScroll {
    double deltaY = 0;
};
struct BridgeEvent {
    QString name;
    QJsonObject payload;
};
struct BridgeError {
    QString message;
};
struct BridgeLog {
    QString level;
    QString message;
};

using BridgeMessage = std::variant<BridgeReady, BridgeHeight, BridgeScroll, BridgeEvent, BridgeError, BridgeLog>;

// Decodes the first argument the page posted (JSON text) for the visual `visualId`;
// nothing for another visual's message, an unknown type or missing or mistyped keys.
std::optional<BridgeMessage> decodeBridgeMessage(const QString& json, const QString& visualId);

} // namespace visuals
