#define ZX_USE_UTF8 1
#include "onboarding/application/invite_qr_decoder.h"

#include <ZXing/ReadBarcode.h>

namespace inviteQr {

std::optional<QString> decodeText(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

std::optional<InviteUrl> decodeFile(const QString& path)
{
    const std::optional<QString> text = decodeText(QImage(path));
    if (!text)
        return std::nullopt;
    return InviteUrl::tryParse(*text);
}

} // namespace inviteQr
