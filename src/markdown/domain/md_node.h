#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace markdown {

// One node of a parsed answer: an element (tag, attributes, children) or, with an
// empty tag, a text node. The view is built from these and nothing else.
struct MdNode {
    QString tag;
    QString text;
    std::vector<std::pair<QString, QString>> attrs;
    std::vector<MdNode> children;

    static MdNode textNode(QString text);
    static MdNode element(QString tag);

    bool isText() const { return tag.isEmpty(); }
    // The attribute's value, or a null string when it is missing.
    QString attr(const QString& name) const;
    bool hasAttr(const QString& name) const;
    void setAttr(const QString& name, const QString& value);
    // A text child, merged into a text child just before it.
    void appendText(const QString& more);
    void appendChild(MdNode child);
    // The concatenated text of this node and everything under it.
    QString textContent() const;

    bool operator==(const MdNode& other) const = default;
};

} // namespace markdown
