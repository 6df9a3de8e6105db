#pragma once

#include "wechat/data/wechat_channel.h"

#include <QImage>
#include <ZXing/ReadBarcode.h>
#include <stdexcept>
#include <vector>

// A channel the test feeds with events and that records what the screen sends.
class RecordingChannel : public WechatChannel {
    Q_OBJECT
public:
    std::vector<ClientEvent> sent;
    bool failSends = false;

    void send(const ClientEvent& event) override
    {
        if (failSends)
            throw TransportStateError("LiveTransport.send: not connected");
        sent.push_back(event);
    }
    void deliver(ServerEvent event) { emit eventReceived(std::make_shared<const ServerEvent>(std::move(event))); }
};

// The text of the QR code in the image, or "" when none is found.
inline QString decodeQr(const QImage& source)
{
    const QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
        int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return QString::fromStdWString(result.text());
}
