/*
 * Builds and reads the nodes of a parsed answer. The append methods keep neighbouring text in a
 * single node, and setAttr keeps attribute names unique, which the lookups and comparisons of
 * nodes build on.
 */
#include "markdown/domain/md_node.h"

namespace markdown {

MdNode MdNode::textNode(QString text)
{
    MdNode node;
    node.text = std::move(text);
    return node;
}

MdNode MdNode::element(QString tag)
{
    MdNode node;
    node.tag = std::move(tag);
    return node;
}

QString MdNode::attr(const QString& name) const
{
    for (const auto& [key, value] : attrs) {
        if (key == name)
            return value;
    }
    return {};
}

bool MdNode::hasAttr(const QString& name) const
{
    for (const auto& entry : attrs) {
        if (entry.first == name)
            return true;
    }
    return false;
}

void MdNode::setAttr(const QString& name, const QString& value)
{
    // An existing attribute is overwritten where it stands, so its position in the order does not
    // change.
    for (auto& entry : attrs) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    attrs.emplace_back(name, value);
}

void MdNode::appendText(const QString& more)
{
    // Empty text adds no node, so an element without content keeps an empty child list.
    if (more.isEmpty())
        return;
    if (!children.empty() && children.back().isText())
        children.back().text += more;
    else
        children.push_back(textNode(more));
}

void MdNode::appendChild(MdNode child)
{
    // Text goes through appendText so that it can merge: adding "b" after "a" leaves one child
    // "ab". Elements are moved in unchanged.
    if (child.isText())
        appendText(child.text);
    else
        children.push_back(std::move(child));
}

QString MdNode::textContent() const
{
    if (isText())
        return text;
    QString out;
    // Attributes do not count, so an image's alt text is not included, and a "br" adds no line
    // break.
    for (const MdNode& child : children)
        out += child.textContent();
    return out;
}

} // namespace markdown
