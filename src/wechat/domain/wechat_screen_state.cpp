/*
 * Folds server events into the screen's state: a QR code event starts scanning, a config event
 * means ready, and status texts go through applyStatus. The return value tells the caller whether
 * the event was acted on.
 */
#include "wechat/domain/wechat_screen_state.h"

namespace {

bool applyStatus(WechatScreenState& s, const QString& status)
{
    if (status == QLatin1String("scanning") || status == QLatin1String("awaiting_owner")) {
        s.phase = WechatPhase::scanning;
    } else if (status == QLatin1String("ready")) {
        s.phase = WechatPhase::ready;
    } else if (status == QLatin1String("expired") || status == QLatin1String("error")) {
        s.phase = WechatPhase::disconnected;
        // An ended attempt drops its code, so no stale QR code stays in the state.
        s.qrContent.reset();
        s.connecting = false;
        s.error = status == QLatin1String("expired") ? WechatError::expired : WechatError::startFailed;
        return true;
    } else {
        return false; // a status this client does not know (or "disconnected" after unlinking)
    }
    // Reached only by the scanning and ready statuses; the other branches have already returned,
    // so an unknown one leaves the state untouched.
    s.connecting = false;
    s.error = WechatError::none;
    return true;
}

} // namespace

bool applyWechatEvent(WechatScreenState& s, const ServerEvent& event)
{
    if (const auto* qr = std::get_if<WechatQrcodeReadyEvent>(&event)) {
        s.qrContent = qr->qrcodeImgContent;
        s.connecting = false;
        s.error = WechatError::none;
        s.phase = WechatPhase::scanning;
        return true;
    }
    if (const auto* status = std::get_if<WechatConnectionStatusEvent>(&event))
        return applyStatus(s, status->status);
    if (const auto* config = std::get_if<WechatConfigEvent>(&event)) {
        s.botId = config->botId;
        s.connecting = false;
        s.phase = WechatPhase::ready;
        return true;
    }
    return false;
}
