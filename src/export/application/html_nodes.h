#pragma once

#include "export/application/export_math.h"
#include "markdown/domain/md_node.h"

#include <QString>
#include <vector>

// The parsed tree of one entry as HTML. Only the elements below are written; text is
// escaped, a link keeps its target only when the link filter allows it, pictures are
// their alternative text and formulas are inline SVG (their TeX, as code, when the
// renderer refuses them).
QString nodesToHtml(const std::vector<markdown::MdNode>& nodes, const ExportMathFunction& math);
