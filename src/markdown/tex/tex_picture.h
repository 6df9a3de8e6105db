#pragma once

#include "markdown/tex/tex_script_engine.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

// A formula drawn for one text size and colour. Sizes are in logical pixels; the
// image has device pixels and carries the device pixel ratio.
struct TexPicture {
    QImage image;
    QSizeF size;
    // From the top edge down to the formula's baseline.
    qreal baseline = 0;
};

// Logical pixels per viewBox unit for text of this pixel size: the formula's
// x-height (442 units) matches the x-height of the application font.
qreal texUnitForPixelSize(qreal pixelSize);

// The picture with empty space above or below so that its baseline is its vertical centre.
TexPicture centredOnBaseline(const TexPicture& picture);

// Draws the SVG of a formula; the image is null when the SVG cannot be drawn.
TexPicture drawTexPicture(const TexSvg& svg, qreal unit, const QColor& color, qreal devicePixelRatio);
