/*
 * Draws a formula's SVG into an image and works out its logical size and baseline.
 * texUnitForPixelSize() gives the scale from the text size, and drawTexPicture() applies that
 * scale and the device pixel ratio. centredOnBaseline() can then pad the result for use within a
 * line of text.
 */
#include "markdown/tex/tex_picture.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace {

// The x-height of the formula font in viewBox units.
constexpr qreal formulaXHeight = 442.0;
// Text of this size gives the font's x-height ratio with little rounding.
constexpr int probePixelSize = 200;

qreal applicationXHeightRatio()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(probePixelSize);
    const qreal xHeight = QFontMetricsF(font).xHeight();
    return xHeight > 0 ? xHeight / probePixelSize : 0.5;
}

} // namespace

qreal texUnitForPixelSize(qreal pixelSize)
{
    // Measured once per process, so a later change of the application font does not alter the
    // scale. With a ratio of 0.5 and 16 pixel text, 442 units become 8 logical pixels.
    static const qreal ratio = applicationXHeightRatio();
    return pixelSize * ratio / formulaXHeight;
}

TexPicture drawTexPicture(const TexSvg& svg, qreal unit, const QColor& color, qreal devicePixelRatio)
{
    TexPicture picture;
    if (!svg.ok() || unit <= 0 || devicePixelRatio <= 0)
        return picture;
    // The renderer has no CSS colour context: the text colour goes in by name, its
    // alpha as the painter's opacity.
    QString document = svg.svg;
    document.replace(QStringLiteral("currentColor"), color.name(QColor::HexRgb));
    QSvgRenderer renderer(document.toUtf8());
    if (!renderer.isValid())
        return picture;

    picture.size = QSizeF(svg.viewBox.width() * unit, svg.viewBox.height() * unit);
    // The baseline is y = 0 in the viewBox, so its top edge is negative. With y = -750, height
    // 1000 and a unit of 0.02, the picture is 20 high and its baseline is 15 from the top.
    picture.baseline = -svg.viewBox.y() * unit;
    // Rounding up keeps the last partial pixel: 20.3 at ratio 1.5 is 30.45, so 31 pixels. The
    // render rectangle below keeps the unrounded size, so the formula is not stretched.
    const QSize pixels(qCeil(picture.size.width() * devicePixelRatio), qCeil(picture.size.height() * devicePixelRatio));
    if (pixels.isEmpty())
        return picture;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(color.alphaF());
        renderer.setViewBox(svg.viewBox);
        renderer.render(&painter, QRectF(0, 0, picture.size.width() * devicePixelRatio,
                                      picture.size.height() * devicePixelRatio));
    }
    // Set after painting, because the painter above works in device pixels; set earlier, it would
    // scale the drawing a second time.
    image.setDevicePixelRatio(devicePixelRatio);
    picture.image = image;
    return picture;
}

TexPicture centredOnBaseline(const TexPicture& picture)
{
    if (picture.image.isNull())
        return picture;
    const qreal above = picture.baseline;
    const qreal below = picture.size.height() - picture.baseline;
    // The larger side sets both halves. With 15 above and 5 below, the result is 30 high, the
    // picture is drawn at y = 0 and the 10 added pixels lie below it.
    const qreal half = qMax(above, below);
    const qreal dpr = picture.image.devicePixelRatio();
    TexPicture out;
    out.size = QSizeF(picture.size.width(), 2 * half);
    out.baseline = half;
    out.image = QImage(QSize(picture.image.width(), qCeil(2 * half * dpr)), QImage::Format_ARGB32_Premultiplied);
    out.image.setDevicePixelRatio(dpr);
    out.image.fill(Qt::transparent);
    QPainter painter(&out.image);
    painter.drawImage(QPointF(0, half - above), picture.image);
    return out;
}
