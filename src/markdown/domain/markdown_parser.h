#pragma once

#include "markdown/domain/md_node.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

struct cmark_node;

namespace markdown {

// One top-level block of a parse and the line (1-based, in the parsed text) it starts on.
struct ParsedBlock {
    MdNode node;
    int startLine = 0;
};

struct ParsedDocument {
    std::vector<ParsedBlock> blocks;
    // Whether the text defines a link reference (which reaches back to earlier blocks).
    bool definesReferences = false;
};

// Parses text that has been through the bare-LaTeX pass: GitHub extensions, our math
// syntaxes, raw HTML as text, links filtered, images as alt text.
ParsedDocument parseMarkdownBlocks(const QString& text);

// The whole way from an answer to its top-level nodes: pre-pass, then parse.
std::vector<MdNode> parseMarkdown(const QString& text);

// The parser's own document for a text, with or without our math layer in front,
// for comparing what the layer hands on with what the parser builds alone.
struct CmarkDocumentDeleter {
    void operator()(cmark_node* node) const;
};
using CmarkDocument = std::unique_ptr<cmark_node, CmarkDocumentDeleter>;
CmarkDocument parseCmarkDocument(const QString& text, bool withMathLayer);
// The parser's HTML of such a document (raw HTML kept, for comparison only).
QByteArray cmarkHtml(cmark_node* document);

} // namespace markdown
