#pragma once

#include "markdown/domain/md_node.h"

#include <QString>
#include <optional>
#include <vector>

namespace markdown {

class InlineMathSource;

// Colours and sizes that the rich text of a block is written with (from the theme).
struct InlineStyle {
    QString linkColor = QStringLiteral("#3566d6");
    QString mutedColor = QStringLiteral("#6b7280");
    QString codeBackground = QStringLiteral("#e6eaf3");
    QString codeColor = QStringLiteral("#1f2430");
    QString textColor = QStringLiteral("#1f2430");
    QString errorColor = QStringLiteral("#c62828");
    double basePixelSize = 14;
    // Typeset inline formulas; without one a formula shows its TeX source.
    const InlineMathSource* math = nullptr;
    bool operator==(const InlineStyle&) const = default;
};

// A typeset inline formula: the address of its picture (centred on its baseline) and
// its size, or a formula TeX rejected.
struct InlineMathPicture {
    QString url;
    double width = 0;
    double height = 0;
    bool failed = false;
};

class InlineMathSource {
public:
    virtual ~InlineMathSource() = default;
    // Nothing while the formula is still being typeset.
    virtual std::optional<InlineMathPicture> inlineMath(const QString& tex, const InlineStyle& style) const = 0;
};

// The inline nodes as rich text that we write ourselves: every text of the answer is
// escaped, links carry only filtered addresses, nothing loads from outside.
QString inlineSpans(const std::vector<MdNode>& nodes, const InlineStyle& style);

// Where an inline formula sits in the line: its picture, middle-aligned (the picture is
// centred on its baseline, so the baselines meet); "$source$" in the error colour when
// TeX rejects it; its source in a monospace span while it is being typeset.
QString inlineMathHtml(const QString& tex, const InlineStyle& style);

// The monospace families of code, inline and in blocks.
QString monospaceFamilies();

} // namespace markdown
