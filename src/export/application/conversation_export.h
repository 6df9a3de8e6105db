#pragma once

#include "export/application/export_math.h"
#include "export/domain/export_document.h"

#include <QByteArray>

// The file's bytes for a conversation in the given format. HTML draws its formulas
// with `math`; without one they stay TeX.
QByteArray exportBytes(const ExportDocument& document, ExportFormat format, const ExportMathFunction& math);
