#pragma once

#include "markdown/tex/tex_renderer.h"

#include <QString>
#include <QUrl>
#include <optional>

// Formulas as image URLs for views that embed pictures by address:
//   image://orvanetex/<0|1|m>/<pixel size>/<rrggbb>/<percent-encoded TeX>
// "0" inline, "1" display, "m" inline centred on its baseline for a line of rich text.
namespace TexUrl {

inline constexpr char providerId[] = "orvanetex";

QString format(const QString& source, bool display, qreal pixelSize, const QColor& color);
// The inline picture padded so that its baseline is its vertical centre.
QString formatLine(const QString& source, qreal pixelSize, const QColor& color);
// The request an address stands for (device pixel ratio 1); nothing for another address.
std::optional<TexRequest> parse(const QUrl& url);
// The same for the image id that an image provider is handed (the part after the host).
std::optional<TexRequest> parseId(const QString& id);

} // namespace TexUrl
