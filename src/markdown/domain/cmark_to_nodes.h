#pragma once

#include "markdown/domain/markdown_parser.h"

#include <vector>

struct cmark_node;

namespace markdown {

// The parser's document as our nodes: top-level blocks with their start lines.
std::vector<ParsedBlock> convertDocument(cmark_node* document);

} // namespace markdown
