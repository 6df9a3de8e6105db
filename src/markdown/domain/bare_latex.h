#pragma once

#include <QString>
#include <QStringList>

namespace markdown {

// The pre-pass: paragraphs that are plain LaTeX without delimiters get "$$" fences.
// Returns the input untouched unless at least one block was wrapped; then the blocks
// are joined again with one blank line between them.
QString wrapBareLatexBlocks(const QString& text);

// Whether one blank-line block reads as a formula rather than prose.
bool looksLikeBareLatex(const QString& block);

// The text split at blank lines, never inside a code fence.
QStringList _splitBlocksFenceAware(const QString& text);

// What one block becomes in the pre-pass (the block itself, or its fenced form).
QString _wrapBlockIfBareLatex(const QString& block, bool* wrapped = nullptr);

} // namespace markdown
