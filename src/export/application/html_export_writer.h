#pragma once

#include "export/application/export_math.h"
#include "export/domain/export_document.h"

#include <QString>

// The conversation as one self-contained web page: styles inline, formulas as inline
// SVG, no script, and a content policy that lets the page load nothing at all.
// `math` may be empty: formulas are then shown as their TeX.
QString writeHtmlExport(const ExportDocument& document, const ExportMathFunction& math);

// The content policy the page carries.
QString exportContentPolicy();
