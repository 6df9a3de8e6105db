/*
 * Runs cmark-gfm over an answer and returns either our nodes or the parser's own tree. Text passes
 * through the bare-LaTeX wrapping and the delimiter protection, is parsed as UTF-8 with the math
 * extension attached, and is then converted into blocks. The parser and the math extension exist
 * for a single call of parse, while the tree is handed out in an owning pointer.
 */
#include "markdown/domain/markdown_parser.h"

#include "markdown/domain/bare_latex.h"
#include "markdown/domain/cmark_math_extension.h"
#include "markdown/domain/cmark_to_nodes.h"
#include "markdown/domain/math_syntax.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

namespace markdown {

namespace {

// Used for parsing and again for rendering in cmarkHtml, so that both treat footnotes alike.
constexpr int kOptions = CMARK_OPT_FOOTNOTES;

CmarkDocument parse(const QByteArray& utf8, bool withMath, bool* definesReferences = nullptr)
{
    // The lookup by name below finds the extensions only once they are registered; repeated calls
    // do nothing more.
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(kOptions);
    cmark_syntax_extension* math = nullptr;
    // Ours first, so that at "$" the math syntaxes win over every other syntax.
    if (withMath) {
        math = createMathExtension();
        cmark_parser_attach_syntax_extension(parser, math);
    }
    for (const char* name : { "table", "strikethrough", "autolink", "tasklist" }) {
        if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, ext);
    }
    cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
    // The order matters from here on: the extension is asked about references after the parse has
    // finished and before it is freed, and the parser, which keeps a pointer to the extension,
    // goes first.
    cmark_node* document = cmark_parser_finish(parser);
    if (definesReferences)
        *definesReferences = math && mathExtensionSawReferences(math);
    cmark_parser_free(parser);
    if (math)
        freeMathExtension(math);
    return CmarkDocument(document);
}

} // namespace

void CmarkDocumentDeleter::operator()(cmark_node* node) const
{
    cmark_node_free(node);
}

CmarkDocument parseCmarkDocument(const QString& text, bool withMathLayer)
{
    if (!withMathLayer)
        return parse(text.toUtf8(), false);
    return parse(protectBackslashDelimiters(wrapBareLatexBlocks(text)).toUtf8(), true);
}

QByteArray cmarkHtml(cmark_node* document)
{
    // Without CMARK_OPT_UNSAFE cmark would replace raw HTML with a placeholder comment. The
    // returned buffer belongs to the caller and comes from cmark's allocator, so it is copied and
    // then released through that same allocator.
    char* html = cmark_render_html(document, kOptions | CMARK_OPT_UNSAFE, nullptr);
    QByteArray out(html);
    cmark_get_default_mem_allocator()->free(html);
    return out;
}

ParsedDocument parseMarkdownBlocks(const QString& text)
{
    ParsedDocument out;
    const CmarkDocument document = parse(protectBackslashDelimiters(text).toUtf8(), true, &out.definesReferences);
    // The tree is destroyed when this function returns; the blocks stay valid because they hold
    // copies of its strings.
    out.blocks = convertDocument(document.get());
    return out;
}

std::vector<MdNode> parseMarkdown(const QString& text)
{
    std::vector<MdNode> nodes;
    // The loop keeps the temporary ParsedDocument alive until it ends, so the nodes can be moved
    // out of it. The start lines are dropped.
    for (ParsedBlock& block : parseMarkdownBlocks(wrapBareLatexBlocks(text)).blocks)
        nodes.push_back(std::move(block.node));
    return nodes;
}

} // namespace markdown
