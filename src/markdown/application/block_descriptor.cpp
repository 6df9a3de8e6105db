/*
 * Turns parsed Markdown nodes into nested QVariantMap descriptions for the views. describeBlock
 * picks a builder by tag; quotes and list items call back into it, so nesting in the tree becomes
 * nesting under "blocks". Inline content goes through inlineSpans with the caller's InlineStyle,
 * and fenced code through the code_fence helpers. Builders with nothing to show return an empty
 * map, which the callers that collect blocks drop. No state is carried from one call to the next.
 */
#include "markdown/application/block_descriptor.h"

#include "markdown/application/code_fence.h"

namespace markdown {

namespace {

// A child of a list item with one of these tags is described as a block of its own; other children
// join the item's inline text.
const QStringList& blockChildTags()
{
    static const QStringList tags { QStringLiteral("p"), QStringLiteral("pre"), QStringLiteral("blockquote"),
        QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("li"), QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("hr") };
    return tags;
}

QVariantMap paragraph(const std::vector<MdNode>& children, const InlineStyle& style)
{
    // Children can be present and still yield no text, such as a lone image without alt text; the
    // empty map then keeps a blank paragraph out of the view.
    const QString html = inlineSpans(children, style);
    if (html.isEmpty())
        return {};
    return { { QStringLiteral("kind"), QStringLiteral("paragraph") }, { QStringLiteral("html"), html } };
}

QVariantMap mathBlock(const QString& tex)
{
    return { { QStringLiteral("kind"), QStringLiteral("mathBlock") }, { QStringLiteral("tex"), tex } };
}

QVariantMap codeBlock(const MdNode& pre)
{
    const FencedCode fence = fencedCodeOf(pre);
    // Tested before maths, so a visual whose text happens to begin and end with "$$" is still a
    // visual.
    if (isVisualFence(fence.language)) {
        // The visual view parses the package itself and shows its error card when it does not parse.
        return { { QStringLiteral("kind"), QStringLiteral("visual") }, { QStringLiteral("language"), fence.language.trimmed().toLower() },
            { QStringLiteral("code"), fence.code } };
    }
    // A hit here replaces the code view altogether; the fence's language is not passed on with the
    // formula.
    if (const auto tex = _extractMathFromFencedCode(fence.code, fence.language))
        return mathBlock(*tex);
    return { { QStringLiteral("kind"), QStringLiteral("code") }, { QStringLiteral("code"), fence.code },
        { QStringLiteral("language"), fence.language } };
}

// Splits the children of one li into the rich text that stands beside the marker and the blocks
// that go below it.
QVariantMap listItem(const MdNode& li, const QString& marker, const InlineStyle& style)
{
    std::vector<MdNode> inlinePart;
    QVariantList blockPart;
    for (const MdNode& child : li.children) {
        if (!child.isText() && blockChildTags().contains(child.tag)) {
            // A leading paragraph is unwrapped so that its text shares the marker's line. For an
            // item holding the paragraphs a and b, a fills inlinePart; b then finds it filled and
            // becomes a block below.
            if (child.tag == QLatin1String("p") && inlinePart.empty() && blockPart.isEmpty()) {
                inlinePart.insert(inlinePart.end(), child.children.begin(), child.children.end());
            } else {
                // A nested list or quote is described whole here, through the same path as a
                // top-level block.
                const QVariantMap block = describeBlock(child, style);
                if (!block.isEmpty())
                    blockPart << block;
            }
        } else {
            inlinePart.push_back(child);
        }
    }
    return { { QStringLiteral("marker"), marker }, { QStringLiteral("html"), inlineSpans(inlinePart, style) },
        { QStringLiteral("blocks"), blockPart } };
}

QVariantMap list(const MdNode& node, const InlineStyle& style)
{
    const bool ordered = node.tag == QLatin1String("ol");
    bool ok = false;
    qint64 number = ordered ? node.attr(QStringLiteral("start")).toLongLong(&ok) : 1;
    // ok stays false for a bullet list, and toLongLong clears it when the attribute is empty or no
    // number; both count from 1. A start of 0 parses, so it is kept.
    if (!ok)
        number = 1;
    QVariantList items;
    for (const MdNode& child : node.children) {
        if (child.tag != QLatin1String("li"))
            continue;
        // The number advances only for li children, so whatever was skipped above leaves no gap:
        // start 3 with three items gives "3.", "4." and "5.".
        const QString marker = ordered ? QString::number(number++) + QLatin1Char('.') : QStringLiteral("•");
        items << listItem(child, marker, style);
    }
    return { { QStringLiteral("kind"), QStringLiteral("list") }, { QStringLiteral("ordered"), ordered },
        { QStringLiteral("items"), items } };
}

QVariantList cellList(const std::vector<TableCell>& row)
{
    QVariantList out;
    for (const TableCell& cell : row)
        out << QVariantMap { { QStringLiteral("html"), cell.html }, { QStringLiteral("align"), cell.align } };
    return out;
}

// Gathers the cells first and pads afterwards, because the width is known only when every row has
// been read. A header of 2 cells over a row of 3 gives columns 3 and one empty header cell.
QVariantMap table(const MdNode& node, const InlineStyle& style)
{
    std::vector<TableCell> header;
    std::vector<std::vector<TableCell>> rows;
    for (const MdNode& child : node.children) {
        if (child.tag == QLatin1String("thead")) {
            for (const MdNode& tr : child.children) {
                if (tr.tag == QLatin1String("tr")) {
                    const auto cells = _extractCells(tr, style);
                    header.insert(header.end(), cells.begin(), cells.end());
                }
            }
        } else if (child.tag == QLatin1String("tbody")) {
            for (const MdNode& tr : child.children) {
                if (tr.tag == QLatin1String("tr"))
                    rows.push_back(_extractCells(tr, style));
            }
        } else if (child.tag == QLatin1String("tr")) {
            // Rows outside thead and tbody: the first one that has cells serves as the header if
            // there is none yet, and the later ones are body rows.
            if (header.empty())
                header = _extractCells(child, style);
            else
                rows.push_back(_extractCells(child, style));
        }
    }
    if (header.empty() && rows.empty())
        return {};
    int columns = int(header.size());
    for (const auto& row : rows)
        columns = std::max(columns, int(row.size()));
    // Rows may exist and yet hold no cells, which the check above lets through.
    if (columns == 0)
        return {};
    header = _padRow(std::move(header), columns);
    QVariantList body;
    // The QVariant wrapper makes the row a single element of body; streaming the bare list would
    // append its cells one by one and lose the row structure.
    for (auto& row : rows)
        body << QVariant(cellList(_padRow(std::move(row), columns)));
    // The header is passed on even when all its cells are empty, but then marked as not to be
    // shown. Padding cells have empty html, so they never turn it on.
    bool showHeader = false;
    for (const TableCell& cell : header)
        showHeader = showHeader || !cell.html.isEmpty();
    return { { QStringLiteral("kind"), QStringLiteral("table") }, { QStringLiteral("columns"), columns },
        { QStringLiteral("showHeader"), showHeader }, { QStringLiteral("header"), cellList(header) },
        { QStringLiteral("rows"), body } };
}

} // namespace

std::vector<TableCell> _extractCells(const MdNode& tr, const InlineStyle& style)
{
    std::vector<TableCell> cells;
    for (const MdNode& child : tr.children) {
        if (child.tag != QLatin1String("th") && child.tag != QLatin1String("td"))
            continue;
        TableCell cell;
        cell.html = inlineSpans(child.children, style);
        // A style attribute takes precedence over align. Searching for the word inside the
        // lower-cased value accepts both "text-align: right" and a plain "RIGHT"; a value with
        // neither word leaves the cell at its default, left.
        const QString rule = (child.hasAttr(QStringLiteral("style")) ? child.attr(QStringLiteral("style"))
                                                                       : child.attr(QStringLiteral("align")))
                                 .toLower();
        if (rule.contains(QLatin1String("right")))
            cell.align = QStringLiteral("right");
        else if (rule.contains(QLatin1String("center")))
            cell.align = QStringLiteral("center");
        cells.push_back(std::move(cell));
    }
    return cells;
}

// Fills a short row with default cells, empty and left-aligned. A row that already has at least
// the wanted number comes back unchanged; nothing is cut off.
std::vector<TableCell> _padRow(std::vector<TableCell> row, int columns)
{
    while (int(row.size()) < columns)
        row.push_back(TableCell {});
    return row;
}

QVariantMap describeBlock(const MdNode& node, const InlineStyle& style)
{
    if (node.isText()) {
        if (node.text.isEmpty())
            return {};
        return { { QStringLiteral("kind"), QStringLiteral("text") }, { QStringLiteral("text"), node.text } };
    }
    const QString& tag = node.tag;
    if (tag == QLatin1String("p")) {
        // A display formula becomes a block only when it is the paragraph's sole child; next to
        // other nodes it goes through inlineSpans and stays in the line.
        if (node.children.size() == 1 && node.children.front().tag == QLatin1String("math-block"))
            return mathBlock(node.children.front().textContent());
        return paragraph(node.children, style);
    }
    if (tag == QLatin1String("pre"))
        return codeBlock(node);
    // The digit check keeps "hr" out, which has the same length and first letter and gets its own
    // case below. For "h3", mid(1) gives level 3.
    if (tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1) >= QLatin1Char('1') && tag.at(1) <= QLatin1Char('6')) {
        const QString html = inlineSpans(node.children, style);
        if (html.isEmpty())
            return {};
        return { { QStringLiteral("kind"), QStringLiteral("heading") }, { QStringLiteral("level"), tag.mid(1).toInt() },
            { QStringLiteral("html"), html } };
    }
    if (tag == QLatin1String("ul") || tag == QLatin1String("ol"))
        return list(node, style);
    if (tag == QLatin1String("blockquote")) {
        // A quote keeps its map even when no block inside it draws anything, unlike a paragraph or
        // heading.
        return { { QStringLiteral("kind"), QStringLiteral("quote") }, { QStringLiteral("blocks"), describeBlocks(node.children, style) } };
    }
    if (tag == QLatin1String("table"))
        return table(node, style);
    if (tag == QLatin1String("hr"))
        return { { QStringLiteral("kind"), QStringLiteral("rule") } };
    // A tag without a case of its own is treated as a paragraph, so its inline content still
    // reaches the view.
    return paragraph(node.children, style);
}

// Since empty blocks are dropped, an index in the result need not match the index in nodes.
QVariantList describeBlocks(const std::vector<MdNode>& nodes, const InlineStyle& style)
{
    QVariantList out;
    for (const MdNode& node : nodes) {
        QVariantMap block = describeBlock(node, style);
        if (!block.isEmpty())
            out << block;
    }
    return out;
}

} // namespace markdown
