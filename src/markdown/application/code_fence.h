#pragma once

#include "markdown/domain/md_node.h"

#include <QString>
#include <optional>

namespace markdown {

// A fenced block as the code-block renderer sees it.
struct FencedCode {
    QString code;     // the code text, one final newline removed
    QString language; // as written; empty when there is none
};
FencedCode fencedCodeOf(const MdNode& pre);

// The formula a fenced block holds: one delimited formula of any language, or the
// whole text of a block tagged as maths.
std::optional<QString> _extractMathFromFencedCode(const QString& code, const QString& language);
// The inside of an outer "$$ … $$" or "\[ … \]" pair.
std::optional<QString> _stripOuterMathDelimiters(const QString& text);

// Fences that hold an interactive visual rather than code.
bool isVisualFence(const QString& language);

} // namespace markdown
