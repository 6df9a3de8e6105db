/*
 * Paints a blurred, single-colour silhouette of an SVG. The setters only drop the cached image and
 * ask for a repaint; paint() rebuilds it through glowOf() when it is missing or its size no longer
 * fits the item. The blur margin lies inside the item, so the picture gets the item's size less
 * twice the radius.
 */
#include "theme/presentation/glow_image.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>
#include <vector>

namespace {

// One pass of a box blur of half-width `r` along rows (or columns) of premultiplied
// ARGB pixels; three passes come close to a Gaussian.
void boxPass(QImage& image, int r, bool alongRows)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = alongRows ? h : w;
    const int length = alongRows ? w : h;
    const int window = 2 * r + 1;
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb& {
            return alongRows ? reinterpret_cast<QRgb*>(image.scanLine(l))[i] : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
        };
        // Averages must come from the unblurred values, and at(i) is overwritten in place below.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum[4] = { 0, 0, 0, 0 };
        auto add = [&](int i, int sign) {
            // Pixels past the ends count as transparent while the divisor stays the full window,
            // so edges fade out.
            if (i < 0 || i >= length)
                return;
            const QRgb p = line[size_t(i)];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        // The sums start as the window around pixel 0 and then slide, one pixel leaving and one
        // entering, so the cost per pixel doesn't grow with r.
        for (int i = -r; i <= r; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - r, -1);
            add(i + r + 1, 1);
        }
    }
}

} // namespace

GlowImage::GlowImage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QImage GlowImage::glowOf(const QString& svgPath, const QSize& pictureSize, const QColor& color, int radius)
{
    if (pictureSize.isEmpty())
        return {};
    radius = qMax(0, radius);
    // A 100x100 picture with radius 20 gives a 140x140 image, leaving the blur room on each side.
    QImage image(pictureSize + QSize(2 * radius, 2 * radius), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(svgPath);
    if (!svg.isValid())
        return {};
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(QPointF(radius, radius), QSizeF(pictureSize)));
        // SourceIn keeps the drawn alpha and replaces the colour; the alpha of the color argument
        // is ignored.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), QColor(color.red(), color.green(), color.blue()));
    }
    // Three boxes come to a Gaussian of deviation about `box`: radius / 5 looks like
    // the soft edge the brand mark had before.
    const int box = qRound(radius / 5.0);
    // Radius 20 gives box 4, so three passes spread 12 pixels, within the margin. A radius of 2 or
    // less rounds to box 0 and stays sharp.
    for (int pass = 0; box > 0 && pass < 3; ++pass) {
        boxPass(image, box, true);
        boxPass(image, box, false);
    }
    return image;
}

void GlowImage::setSource(const QUrl& source)
{
    if (source == _source)
        return;
    _source = source;
    emit sourceChanged();
    _invalidate();
}

void GlowImage::setColor(const QColor& color)
{
    if (color == _color)
        return;
    _color = color;
    emit colorChanged();
    _invalidate();
}

void GlowImage::setBlurRadius(qreal radius)
{
    if (qFuzzyCompare(radius, _blurRadius))
        return;
    _blurRadius = radius;
    emit blurRadiusChanged();
    _invalidate();
}

void GlowImage::_invalidate()
{
    // Several property changes before the next paint cost one rebuild.
    _glow = QImage();
    update();
}

void GlowImage::paint(QPainter* painter)
{
    const int radius = qCeil(_blurRadius);
    const QSize picture = QSize(qFloor(width()), qFloor(height())) - QSize(2 * radius, 2 * radius);
    // The size check catches resizes, which don't go through _invalidate().
    if (_glow.isNull() || _glow.size() != picture + QSize(2 * radius, 2 * radius)) {
        // QSvgRenderer takes a file path, not a URL: qrc:/a.svg becomes :/a.svg.
        const QString path = _source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + _source.path() : _source.toLocalFile();
        _glow = glowOf(path, picture, _color, radius);
    }
    if (!_glow.isNull())
        painter->drawImage(QPointF(0, 0), _glow);
}
