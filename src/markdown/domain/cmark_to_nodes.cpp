/*
 * Turns a finished cmark tree into MdNode blocks that own their strings, so the tree may be freed
 * once the conversion returns. The converter first numbers the footnote definitions among the
 * document's children, then walks those children and maps each node type to an HTML-like tag,
 * recursing with a depth counter. Lists and tables get their own methods because they build
 * several levels at once. Text in the tree still holds protected delimiter characters, so it is
 * restored on the way out: as an escape would read in prose, as it was written in code and raw
 * HTML.
 */
#include "markdown/domain/cmark_to_nodes.h"

#include "markdown/domain/cmark_math_extension.h"
#include "markdown/domain/math_syntax.h"
#include "markdown/domain/safe_uri.h"

#include <QHash>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <cmark-gfm/node.h>

namespace markdown {

namespace {

// Deeper nesting than this is drawn as the text it holds: no answer needs more, and
// it keeps every walk over the tree (and the views) shallow.
constexpr int kMaxDepth = 48;

// cmark returns null for a node type that carries no literal; that becomes a null QString, so
// callers can append the result without a check.
QString literalOf(cmark_node* node)
{
    const char* literal = cmark_node_get_literal(node);
    return literal ? QString::fromUtf8(literal) : QString();
}

QString typeName(cmark_node* node)
{
    const char* name = cmark_node_get_type_string(node);
    return name ? QString::fromLatin1(name) : QString();
}

// Serves one conversion of one tree. The footnote map is keyed by node pointers, so the
// constructor and document() must be given the same root, and that tree must stay alive in
// between.
class Converter {
public:
    explicit Converter(cmark_node* document)
    {
        // Numbers start at 1 and follow the order of the definitions. They are collected before
        // the conversion starts because a reference in an early paragraph needs the number of a
        // definition further down.
        int number = 0;
        for (cmark_node* child = cmark_node_first_child(document); child; child = cmark_node_next(child)) {
            if (cmark_node_get_type(child) == CMARK_NODE_FOOTNOTE_DEFINITION)
                _footnoteNumbers.insert(child, ++number);
        }
    }

    std::vector<ParsedBlock> document(cmark_node* document)
    {
        std::vector<ParsedBlock> blocks;
        // Points into blocks, so it is valid only until the next push_back, which may move the
        // elements.
        ParsedBlock* footnotes = nullptr;
        for (cmark_node* child = cmark_node_first_child(document); child; child = cmark_node_next(child)) {
            if (cmark_node_get_type(child) == CMARK_NODE_FOOTNOTE_DEFINITION) {
                // The definitions close the answer as one numbered list.
                if (!footnotes) {
                    // The list takes the start line of its first definition; the definitions that
                    // follow directly are added to the same list.
                    blocks.push_back({ MdNode::element(QStringLiteral("ol")), cmark_node_get_start_line(child) });
                    footnotes = &blocks.back();
                }
                MdNode item = MdNode::element(QStringLiteral("li"));
                appendChildren(item, child, 1);
                footnotes->node.children.push_back(std::move(item));
                continue;
            }
            // Another kind of block ends the run of definitions. The pointer has to be dropped
            // here, before the push_back below can reallocate the vector and leave it dangling.
            footnotes = nullptr;
            MdNode node = convert(child, 1);
            // A block that came out as empty text has nothing to draw, so it gets no entry and its
            // start line is not reported either.
            if (node.isText() && node.text.isEmpty())
                continue;
            blocks.push_back({ std::move(node), cmark_node_get_start_line(child) });
        }
        return blocks;
    }

private:
    QHash<cmark_node*, int> _footnoteNumbers;

    void appendChildren(MdNode& into, cmark_node* node, int depth)
    {
        // appendChild merges neighbouring text, so the text "a", a soft break and the text "b" end
        // up as one text node "a\nb" rather than three.
        for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
            into.appendChild(convert(child, depth + 1));
    }

    // depth is the level of the node itself; its children are converted one level deeper.
    MdNode element(const QString& tag, cmark_node* node, int depth)
    {
        MdNode out = MdNode::element(tag);
        appendChildren(out, node, depth);
        return out;
    }

    // The text under a node, walked without recursion (it serves the deepest nesting).
    QString plainText(cmark_node* node)
    {
        QString out;
        // The iterator reports containers on entry and on exit. Containers land in the default
        // case and add nothing of their own, so the text of two neighbouring paragraphs is joined
        // without a separator.
        cmark_iter* iter = cmark_iter_new(node);
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            cmark_node* current = cmark_iter_get_node(iter);
            if (event != CMARK_EVENT_ENTER || current == node)
                continue;
            switch (cmark_node_get_type(current)) {
            case CMARK_NODE_TEXT:
                // Prose gets the escaped reading, where a protected "\(" becomes "(", while the
                // code and HTML cases below bring back the backslash as well.
                out += restoreEscaped(literalOf(current));
                break;
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE:
            case CMARK_NODE_HTML_BLOCK:
            case CMARK_NODE_CODE_BLOCK:
                out += restoreLiteral(literalOf(current));
                break;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                out += QLatin1Char('\n');
                break;
            default:
                break;
            }
        }
        cmark_iter_free(iter);
        return out;
    }

    MdNode list(cmark_node* node, int depth)
    {
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        MdNode out = MdNode::element(ordered ? QStringLiteral("ol") : QStringLiteral("ul"));
        // The number is written out only when it differs from 1, the value an "ol" has by default:
        // a list that begins with "3." gets start="3".
        const int start = cmark_node_get_list_start(node);
        if (ordered && start != 1)
            out.setAttr(QStringLiteral("start"), QString::number(start));
        // Tightness belongs to the whole list. In a tight list "- a" becomes an li that holds the
        // text "a"; in a loose one the li holds a p with that text.
        const bool tight = cmark_node_get_list_tight(node);
        for (cmark_node* item = cmark_node_first_child(node); item; item = cmark_node_next(item)) {
            MdNode li = MdNode::element(QStringLiteral("li"));
            // Both branches convert at the same level of the source tree or one below it: a direct
            // child of the item is at depth + 2, since the item itself is at depth + 1. Keep the
            // two in step, or the depth limit would count tight and loose lists differently.
            for (cmark_node* child = cmark_node_first_child(item); child; child = cmark_node_next(child)) {
                // A tight item's paragraphs carry their inline content directly.
                if (tight && cmark_node_get_type(child) == CMARK_NODE_PARAGRAPH)
                    appendChildren(li, child, depth + 1);
                else
                    li.appendChild(convert(child, depth + 2));
            }
            out.children.push_back(std::move(li));
        }
        return out;
    }

    MdNode table(cmark_node* node, int depth)
    {
        // The column count is the length of the alignment array, so it bounds the lookup for the
        // cells below.
        const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
        const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(node);
        MdNode out = MdNode::element(QStringLiteral("table"));
        MdNode head = MdNode::element(QStringLiteral("thead"));
        MdNode body = MdNode::element(QStringLiteral("tbody"));
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            const bool header = cmark_gfm_extensions_get_table_row_is_header(row);
            MdNode tr = MdNode::element(QStringLiteral("tr"));
            int column = 0;
            for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell), ++column) {
                MdNode td = element(header ? QStringLiteral("th") : QStringLiteral("td"), cell, depth + 2);
                // A missing array or a column beyond it gives 0, which matches none of the
                // letters, so the cell gets no align attribute.
                const uint8_t align = alignments && column < columns ? alignments[column] : 0;
                if (align == 'l')
                    td.setAttr(QStringLiteral("align"), QStringLiteral("left"));
                else if (align == 'c')
                    td.setAttr(QStringLiteral("align"), QStringLiteral("center"));
                else if (align == 'r')
                    td.setAttr(QStringLiteral("align"), QStringLiteral("right"));
                tr.children.push_back(std::move(td));
            }
            (header ? head : body).children.push_back(std::move(tr));
        }
        // Empty sections are left out: a table with just a header row has a thead and no tbody.
        if (!head.children.empty())
            out.children.push_back(std::move(head));
        if (!body.children.empty())
            out.children.push_back(std::move(body));
        return out;
    }

    MdNode convert(cmark_node* node, int depth)
    {
        if (depth > kMaxDepth)
            return MdNode::textNode(plainText(node));
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            return MdNode::textNode(restoreEscaped(literalOf(node)));
        case CMARK_NODE_SOFTBREAK:
            return MdNode::textNode(QStringLiteral("\n"));
        case CMARK_NODE_LINEBREAK:
            return MdNode::element(QStringLiteral("br"));
        case CMARK_NODE_CODE: {
            // The math extension stores formulas as code nodes, so the kind has to be asked first
            // to tell a formula from ordinary inline code.
            const MathKind kind = mathKindOf(node);
            MdNode out = MdNode::element(kind == MathKind::inlineMath ? QStringLiteral("math-inline")
                    : kind == MathKind::blockMath                     ? QStringLiteral("math-block")
                                                                      : QStringLiteral("code"));
            // A formula's source is already restored; code keeps what was written.
            out.appendText(kind == MathKind::none ? restoreLiteral(literalOf(node)) : literalOf(node));
            return out;
        }
        // Raw HTML becomes a text node, so its tags are shown as characters and do not turn into
        // elements.
        case CMARK_NODE_HTML_INLINE:
            return MdNode::textNode(restoreLiteral(literalOf(node)));
        case CMARK_NODE_HTML_BLOCK: {
            // The block's literal ends with the line break of its last line. One is removed, so
            // "<div>\n" is kept as "<div>".
            QString html = restoreLiteral(literalOf(node));
            if (html.endsWith(QLatin1Char('\n')))
                html.chop(1);
            return MdNode::textNode(html);
        }
        case CMARK_NODE_EMPH:
            return element(QStringLiteral("em"), node, depth);
        case CMARK_NODE_STRONG:
            return element(QStringLiteral("strong"), node, depth);
        case CMARK_NODE_LINK: {
            // The link text is converted in either case. When safeMarkdownUri returns nothing, the
            // element simply stays without an href. The URL is restored first, so a "\(" written
            // in it is checked and stored as "(".
            MdNode out = element(QStringLiteral("a"), node, depth);
            if (const auto url = safeMarkdownUri(restoreEscaped(QString::fromUtf8(cmark_node_get_url(node)))))
                out.setAttr(QStringLiteral("href"), url->toString(QUrl::FullyEncoded));
            return out;
        }
        case CMARK_NODE_IMAGE: {
            MdNode out = MdNode::element(QStringLiteral("img"));
            // The alt text is flattened, because an attribute cannot hold nodes: "![a *b*](u)"
            // gives alt "a b". The image address is not carried over.
            const QString alt = plainText(node);
            if (!alt.isEmpty())
                out.setAttr(QStringLiteral("alt"), alt);
            return out;
        }
        case CMARK_NODE_FOOTNOTE_REFERENCE: {
            MdNode out = MdNode::element(QStringLiteral("sup"));
            // The lookup goes by the definition node that the parser linked to this reference,
            // which is a field of cmark's node struct. The default 0 cannot clash with a real
            // number, since those start at 1; it selects the reference's own literal instead.
            const int number = _footnoteNumbers.value(node->parent_footnote_def, 0);
            out.appendText(number > 0 ? QString::number(number) : restoreEscaped(literalOf(node)));
            return out;
        }
        case CMARK_NODE_PARAGRAPH:
            return element(QStringLiteral("p"), node, depth);
        case CMARK_NODE_HEADING:
            return element(QStringLiteral("h%1").arg(cmark_node_get_heading_level(node)), node, depth);
        case CMARK_NODE_THEMATIC_BREAK:
            return MdNode::element(QStringLiteral("hr"));
        case CMARK_NODE_BLOCK_QUOTE:
            return element(QStringLiteral("blockquote"), node, depth);
        case CMARK_NODE_LIST:
            return list(node, depth);
        case CMARK_NODE_ITEM:
            return element(QStringLiteral("li"), node, depth);
        case CMARK_NODE_CODE_BLOCK: {
            MdNode code = MdNode::element(QStringLiteral("code"));
            // Only the first word of the info string names the language: "cpp title=x" gives the
            // class "language-cpp". An empty info string adds no class.
            const QString info = restoreEscaped(QString::fromUtf8(cmark_node_get_fence_info(node))).trimmed();
            if (!info.isEmpty())
                code.setAttr(QStringLiteral("class"),
                    QStringLiteral("language-") + info.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
            code.appendText(restoreLiteral(literalOf(node)));
            MdNode pre = MdNode::element(QStringLiteral("pre"));
            pre.children.push_back(std::move(code));
            return pre;
        }
        default:
            break;
        }
        // The extensions get their node types at run time, when they are registered, so these
        // types cannot be case labels and are told apart by name.
        const QString type = typeName(node);
        if (type == QLatin1String("table"))
            return table(node, depth);
        if (type == QLatin1String("strikethrough"))
            return element(QStringLiteral("del"), node, depth);
        // Anything else passes its content on.
        MdNode out = MdNode::element(QStringLiteral("span"));
        appendChildren(out, node, depth);
        return out;
    }
};

} // namespace

std::vector<ParsedBlock> convertDocument(cmark_node* document)
{
    Converter converter(document);
    return converter.document(document);
}

} // namespace markdown
