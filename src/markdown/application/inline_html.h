#pragma once

#include "markdown/domain/md_node.h"

#include <QString>
#include <vector>

namespace markdown {

// Colours and sizes that the rich text of a block is written with (from the theme).
struct InlineStyle {
    QString linkColor = QStringLiteral("#3566d6");
    QString mutedColor = QStringLiteral("#6b7280");
    QString codeBackground = QStringLiteral("#e6eaf3");
    QString codeColor = QStringLiteral("#1f2430");
    double basePixelSize = 14;
    bool operator==(const InlineStyle&) const = default;
};

// The inline nodes as rich text that we write ourselves: every text of the answer is
// escaped, links carry only filtered addresses, nothing loads from outside.
QString inlineSpans(const std::vector<MdNode>& nodes, const InlineStyle& style);

// Where an inline formula sits in the line. For now its TeX source in a monospace
// span; the rendered formula takes this place later.
QString inlineMathHtml(const QString& tex, const InlineStyle& style);

// The monospace families of code, inline and in blocks.
QString monospaceFamilies();

} // namespace markdown
