#pragma once

#include <QImage>
#include <QString>

// Formula pictures that lines of rich text show by address. Text layout asks for its
// images from whichever thread draws it, so the pictures wait here, behind a lock, as
// the UI thread put them, and are handed out at once.
namespace TexLinePictures {

inline constexpr char providerId[] = "orvanetexline";

// Keeps the picture under an address made from key (a renderer key) and returns it.
QString put(const QString& key, const QImage& image);
// The picture under that address, or a null image.
QImage get(const QString& url);

} // namespace TexLinePictures
