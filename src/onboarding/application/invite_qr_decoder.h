#pragma once

#include "onboarding/domain/invite_url.h"

#include <QImage>
#include <QString>
#include <optional>

// Reads the invite from a picture of its QR code (no camera scanner on the desktop).
namespace inviteQr {

// Larger pictures are scaled down while they are read: a phone photo decoded at full
// size can pass the toolkit's image memory limit, and a QR code needs far fewer pixels.
constexpr qint64 maxReadPixels = 16'000'000;

enum class Problem { none, unreadable, noInvite };

struct FileResult {
    std::optional<InviteUrl> invite;
    Problem problem = Problem::none;
};

// The text of the first QR code in the image, or nothing.
std::optional<QString> decodeText(const QImage& image);
// The picture in the file, scaled down to at most maxReadPixels; null when it cannot be read.
QImage readPicture(const QString& path);
// The invite in the image file; otherwise whether the file could not be read as a
// picture at all or holds no invite QR code.
FileResult decodeFile(const QString& path);
}
