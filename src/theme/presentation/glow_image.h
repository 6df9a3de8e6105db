#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A soft glow behind an SVG picture: the picture filled with one colour and blurred,
// painted once into an image of its own. It replaces a chain of blur passes through
// offscreen textures, which made the first frame of the page that shows it slow.
// The item is the picture's size plus `blurRadius` on every side, so centre it on
// the picture.
class GlowImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY blurRadiusChanged)
public:
    explicit GlowImage(QQuickItem* parent = nullptr);

    QUrl source() const { return _source; }
    void setSource(const QUrl& source);
    QColor color() const { return _color; }
    void setColor(const QColor& color);
    qreal blurRadius() const { return _blurRadius; }
    void setBlurRadius(qreal radius);

    void paint(QPainter* painter) override;

    // The picture filled with `color` inside a transparent border of `radius` px and
    // blurred about as a Gaussian of that radius would; for tests too.
    static QImage glowOf(const QString& svgPath, const QSize& pictureSize, const QColor& color, int radius);

signals:
    void sourceChanged();
    void colorChanged();
    void blurRadiusChanged();

private:
    void _invalidate();

    QUrl _source;
    QColor _color = Qt::black;
    qreal _blurRadius = 8;
    QImage _glow;
};
