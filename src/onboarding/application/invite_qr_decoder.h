#pragma once

#include "onboarding/domain/invite_url.h"

#include <QImage>
#include <QString>
#include <optional>

// Reads the invite from a picture of its QR code (no camera scanner on the desktop).
namespace inviteQr {
// The text of the first QR code in the image, or nothing.
std::optional<QString> decodeText(const QImage& image);
// The invite in the image file, or nothing when there is none or the file is not an image.
std::optional<InviteUrl> decodeFile(const QString& path);
}
