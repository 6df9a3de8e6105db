/*
 * Declares a Qt Quick item that shows one formula and reports whether it is drawn or has failed.
 * The setters write the wanted values, while a second group of fields remembers what was last
 * requested and what came back. Comparing the two lets a change of colour or size keep the old
 * picture, where a new formula clears it.
 */
#pragma once

#include "markdown/tex/tex_renderer.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// One formula as a picture. Draws nothing until the renderer has it; then its
// implicit size is the picture's and baselineOffset sits on the formula's baseline.
class TexFormula : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tex READ tex WRITE setTex NOTIFY texChanged)
    Q_PROPERTY(bool display READ display WRITE setDisplay NOTIFY displayChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
public:
    explicit TexFormula(QQuickItem* parent = nullptr);

    QString tex() const { return _tex; }
    void setTex(const QString& tex);
    bool display() const { return _display; }
    void setDisplay(bool display);
    qreal pixelSize() const { return _pixelSize; }
    void setPixelSize(qreal pixelSize);
    QColor color() const { return _color; }
    void setColor(const QColor& color);

    bool ready() const { return _ready; }
    bool failed() const { return _failed; }
    QString errorText() const { return _errorText; }

signals:
    void texChanged();
    void displayChanged();
    void pixelSizeChanged();
    void colorChanged();
    void stateChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void _scheduleRequest();
    void _request();
    void _take(const TexResult& result);
    qreal _devicePixelRatio() const;

    QString _tex;
    bool _display = false;
    qreal _pixelSize = 14;
    QColor _color = Qt::black;

    // Key of the latest request; it decides which results are accepted.
    QString _key;
    // Text of the latest request. Together with _requestedDisplay it tells a new formula from a
    // restyled one.
    QString _requestedTex;
    bool _requestedDisplay = false;
    bool _requestScheduled = false;
    bool _ready = false;
    bool _failed = false;
    QString _errorText;
    QImage _image;
    // Logical size used for layout and the drawn rectangle; _image itself is measured in device
    // pixels.
    QSizeF _pictureSize;
    // Set when _image changes and cleared after the upload, so a repaint without a new picture
    // reuses the texture.
    bool _imageChanged = false;
};
