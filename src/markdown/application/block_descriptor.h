#pragma once

#include "markdown/application/inline_html.h"
#include "markdown/domain/md_node.h"

#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace markdown {

// What the views draw for one block, as plain values: "kind" names the view
// ("paragraph", "heading", "mathBlock", "code", "visual", "list", "quote", "rule",
// "table", "text"); an empty map draws nothing.
QVariantMap describeBlock(const MdNode& node, const InlineStyle& style);
// Several blocks, those that draw nothing left out.
QVariantList describeBlocks(const std::vector<MdNode>& nodes, const InlineStyle& style);

// One table cell: its rich text (empty for none) and alignment ("left", "center", "right").
struct TableCell {
    QString html;
    QString align = QStringLiteral("left");
    bool operator==(const TableCell&) const = default;
};
std::vector<TableCell> _extractCells(const MdNode& tr, const InlineStyle& style);
std::vector<TableCell> _padRow(std::vector<TableCell> row, int columns);

} // namespace markdown
