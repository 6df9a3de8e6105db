#pragma once

#include <cmark-gfm-extension_api.h>

namespace markdown {

// A parser extension that runs our math syntaxes at "$" and at the protected
// backslash delimiters, ahead of the parser's own inline handling there. A formula
// becomes a code node marked as maths (see mathKindOf).
cmark_syntax_extension* createMathExtension();
void freeMathExtension(cmark_syntax_extension* extension);

enum class MathKind { none, inlineMath, blockMath };
MathKind mathKindOf(cmark_node* node);

// Whether the parse that the extension took part in defined a link reference (the
// parser forgets its definitions when it finishes, so the extension looks first).
bool mathExtensionSawReferences(cmark_syntax_extension* extension);

} // namespace markdown
