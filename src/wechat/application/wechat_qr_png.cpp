/*
 * Encodes text as a QR code, paints its dark modules as black squares and compresses the canvas to
 * PNG in memory.
 */
#include "wechat/application/wechat_qr_png.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <memory>
#include <qrencode.h>

QByteArray renderWechatQrPng(const QString& content)
{
    const QByteArray utf8 = content.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(utf8.size(), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        throw WechatQrError("QR encoding failed");

    QImage image(kWechatQrCanvas, kWechatQrCanvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painting before the image is saved.
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The margin is 1024 * 0.08 = 81.92 pixels, which leaves 860.16 for the code; with 25
        // modules per side each is 34.4064 pixels wide.
        const double origin = kWechatQrCanvas * kWechatQrMargin;
        const double module = (kWechatQrCanvas - 2 * origin) / code->width;
        // Modules lie row by row, and the lowest bit of each byte marks a black one.
        for (int y = 0; y < code->width; ++y)
            for (int x = 0; x < code->width; ++x)
                if (code->data[y * code->width + x] & 1)
                    painter.drawRect(QRectF(origin + x * module, origin + y * module, module, module));
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        throw WechatQrError("QR rasterization returned no bytes");
    return png;
}
