// Gets an invite out of a picture file in three steps: readPicture() loads it, decodeText() looks
// for a QR code, and InviteUrl::tryParse() checks the text found. decodeFile() joins them and
// reports a picture that did not load as unreadable, and a missing code or other text as noInvite.
#define ZX_USE_UTF8 1
#include "onboarding/application/invite_qr_decoder.h"

#include <QImageReader>
#include <ZXing/ReadBarcode.h>
#include <cmath>

namespace inviteQr {

std::optional<QString> decodeText(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows the pixels, so gray must live until ReadBarcode() is done. The row length
    // is passed because QImage pads rows to four bytes: a width of 101 takes 104.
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

QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Widened before multiplying so that large sides cannot overflow int.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isValid() && pixels > maxReadPixels) {
        // Both sides shrink by the square root of the pixel ratio: 8000 x 6000 is 48 million
        // pixels, the scale is about 0.577 and the result 4618 x 3464. The minimum of 1 keeps a
        // very thin picture from losing a side.
        const double scale = std::sqrt(double(maxReadPixels) / double(pixels));
        reader.setScaledSize(QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
    }
    return reader.read();
}

FileResult decodeFile(const QString& path)
{
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return { std::nullopt, Problem::unreadable };
    const std::optional<QString> text = decodeText(picture);
    std::optional<InviteUrl> invite = text ? InviteUrl::tryParse(*text) : std::nullopt;
    if (!invite)
        return { std::nullopt, Problem::noInvite };
    return { std::move(invite), Problem::none };
}

} // namespace inviteQr
