/*
 * Runs the screen's cycle of connecting, showing a QR code and disconnecting. Channel events and
 * the view's connect and disconnect calls change a copy of the state and pass it to _set, which
 * keeps the derived image in step and then emits changed. Standard exceptions from sending or
 * rendering are caught and logged here, so they do not reach the view. Saving and sharing render
 * the image afresh from the QR content and report their outcome through _notify.
 */
#include "wechat/application/wechat_connect_controller.h"

#include "core/logging/debug_print.h"
#include "core/views/notification_center.h"
#include "wechat/application/wechat_qr_export.h"
#include "wechat/application/wechat_qr_png.h"
#include "wechat/data/wechat_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
// The context has to equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation.
QString tr_(const char* text) { return QCoreApplication::translate("WeChatConnectScreen", text); }
}

WechatConnectController::WechatConnectController(WechatChannel* channel, QObject* parent)
    : QObject(parent)
    , _channel(channel)
{
    // Naming this as the context drops the connection when the controller is destroyed, so the
    // lambda is not called on a dead object.
    if (channel)
        connect(channel, &WechatChannel::eventReceived, this, [this](ServerEventPtr e) {
            if (e)
                _onEvent(*e);
        });
}

QString WechatConnectController::errorText() const
{
    switch (_state.error) {
    case WechatError::expired:
        return tr_(QT_TRANSLATE_NOOP("WeChatConnectScreen", "Session expired - re-scan to reconnect."));
    case WechatError::startFailed:
        return tr_(QT_TRANSLATE_NOOP("WeChatConnectScreen", "Couldn't start the connection. Tap to try again."));
    case WechatError::none:
        break;
    }
    return {};
}

void WechatConnectController::_set(const WechatScreenState& next)
{
    // An equal state emits nothing, which spares the view needless updates.
    if (next == _state)
        return;
    const bool qrChanged = next.qrContent != _state.qrContent;
    _state = next;
    if (qrChanged) {
        // Cleared before rendering, so a failed render leaves an empty URL instead of the previous
        // code's picture; hasQr is then true without an image.
        _qrImageUrl.clear();
        if (_state.qrContent) {
            try {
                _qrImageUrl = QStringLiteral("data:image/png;base64,")
                    + QString::fromLatin1(renderWechatQrPng(*_state.qrContent).toBase64());
            } catch (const std::exception& e) {
                debugPrint(QStringLiteral("[wechat] QR image: ") + QString::fromUtf8(e.what()));
            }
        }
    }
    emit changed();
}

void WechatConnectController::_onEvent(const ServerEvent& event)
{
    WechatScreenState next = _state;
    if (applyWechatEvent(next, event))
        _set(next);
}

void WechatConnectController::connectWechat()
{
    WechatScreenState next = _state;
    next.connecting = true;
    next.error = WechatError::none;
    _set(next);
    try {
        // The QPointer is null once the channel is gone; throwing sends that case down the same
        // path as a failing send.
        if (!_channel)
            throw std::runtime_error("no live transport");
        _channel->send(WechatConnectInitEvent {});
    } catch (const std::exception& e) {
        // Without a connection no event would ever end the wait, so say so at once.
        debugPrint(QStringLiteral("[wechat] connect: ") + QString::fromUtf8(e.what()));
        // next still carries the values set before the send, so just the waiting flag and the
        // error change.
        next.connecting = false;
        next.error = WechatError::startFailed;
        _set(next);
    }
}

void WechatConnectController::disconnectWechat()
{
    try {
        if (_channel)
            _channel->send(WechatConfigUpdateEvent { _state.botId });
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[wechat] disconnect: ") + QString::fromUtf8(e.what()));
    }
    // Reached even when the send threw, so the phase returns to disconnected either way.
    WechatScreenState next = _state;
    next.phase = WechatPhase::disconnected;
    _set(next);
}

void WechatConnectController::_notify(const QString& text, const QString& kind)
{
    NotificationCenter::instance().show(text, kind);
    emit notice(text);
}

void WechatConnectController::saveToAlbum()
{
    if (!_state.qrContent)
        return;
    // An empty folder path or an exception leaves this value as it is and so ends in the failure
    // message.
    QrSaveOutcome outcome = QrSaveOutcome::failed;
    try {
        const QString folder = _picturesFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
            : _picturesFolder;
        if (!folder.isEmpty())
            outcome = saveQrToFolder(renderWechatQrPng(*_state.qrContent), folder);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[wechat] save: ") + QString::fromUtf8(e.what()));
    }
    switch (outcome) {
    case QrSaveOutcome::saved:
        _notify(tr_(QT_TRANSLATE_NOOP("WeChatConnectScreen", "QR code saved to your album.")), QStringLiteral("success"));
        break;
    case QrSaveOutcome::accessDenied:
        _notify(tr_(QT_TRANSLATE_NOOP("WeChatConnectScreen",
                    "Photo access is off — enable it in Settings to save the QR, or use Share instead.")),
            QStringLiteral("error"));
        break;
    case QrSaveOutcome::failed:
        _notify(tr_(QT_TRANSLATE_NOOP("WeChatConnectScreen", "Couldn't save the QR code. Try Share instead.")),
            QStringLiteral("error"));
        break;
    }
}

void WechatConnectController::shareQr()
{
    if (!_state.qrContent)
        return;
    bool ok = false;
    try {
        ok = shareQrViaClipboard(renderWechatQrPng(*_state.qrContent), QDir::tempPath());
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[wechat] share: ") + QString::fromUtf8(e.what()));
    }
    if (ok)
        _notify(tr_(QT_TRANSLATE_NOOP("WeChatConnectScreen", "QR code copied to the clipboard.")), QStringLiteral("success"));
    else
        _notify(tr_(QT_TRANSLATE_NOOP("WeChatConnectScreen", "Couldn't share the QR code.")), QStringLiteral("error"));
}
