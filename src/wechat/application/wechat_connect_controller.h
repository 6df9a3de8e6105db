#pragma once

#include "wechat/domain/wechat_screen_state.h"

#include <QObject>
#include <QPointer>

class WechatChannel;

// The WeChat screen's state and operations. One lives as long as the screen: it
// listens to the transport's events from creation on and forgets everything when
// the screen goes.
class WechatConnectController : public QObject {
    Q_OBJECT
    // 0 disconnected, 1 scanning, 2 ready.
    Q_PROPERTY(int phase READ phase NOTIFY changed)
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY changed)
    Q_PROPERTY(bool hasQr READ hasQr NOTIFY changed)
    // The QR image as a data: URL for an Image, "" without content.
    Q_PROPERTY(QString qrImageUrl READ qrImageUrl NOTIFY changed)
    Q_PROPERTY(QString botId READ botId NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    explicit WechatConnectController(WechatChannel* channel, QObject* parent = nullptr);

    const WechatScreenState& state() const { return _state; }
    int phase() const { return int(_state.phase); }
    QString qrContent() const { return _state.qrContent.value_or(QString()); }
    bool hasQr() const { return _state.qrContent.has_value(); }
    QString qrImageUrl() const { return _qrImageUrl; }
    QString botId() const { return _state.botId.value_or(QString()); }
    bool connecting() const { return _state.connecting; }
    QString errorText() const;

    // Asks the kernel for a linking code.
    Q_INVOKABLE void connectWechat();
    // Unlinks (after the view's confirmation): tells the kernel and shows the first layout.
    Q_INVOKABLE void disconnectWechat();
    // Saves the QR image into the Pictures folder and says how it went.
    Q_INVOKABLE void saveToAlbum();
    // Copies the QR image to the clipboard (the desktop's share) and says so.
    Q_INVOKABLE void shareQr();

    void setPicturesFolderForTesting(const QString& folder) { _picturesFolder = folder; }

signals:
    void changed();
    // A transient message for the bottom of the window (also posted to the notification center).
    void notice(const QString& text);

private:
    void _onEvent(const ServerEvent& event);
    void _set(const WechatScreenState& next);
    void _notify(const QString& text, const QString& kind);

    QPointer<WechatChannel> _channel;
    WechatScreenState _state;
    QString _qrImageUrl;
    QString _picturesFolder;
};
