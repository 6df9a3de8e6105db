/*
 * Writes MdNode trees as indented JSON. nodesToJson puts the top-level nodes into one array, and
 * toJson descends through the children; the ordered JSON type keeps keys and attributes in the
 * order they were added, so equal trees give equal output.
 */
#include "markdown/domain/md_json.h"

#include <nlohmann/json.hpp>

namespace markdown {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const MdNode& node)
{
    if (node.isText())
        return node.text.toStdString();
    Json attrs = Json::object();
    for (const auto& [key, value] : node.attrs)
        attrs[key.toStdString()] = value.toStdString();
    Json children = Json::array();
    for (const MdNode& child : node.children)
        children.push_back(toJson(child));
    // The list of name and value pairs is read by the library as an object.
    return Json { { "tag", node.tag.toStdString() }, { "attrs", std::move(attrs) }, { "children", std::move(children) } };
}

} // namespace

QByteArray nodesToJson(const std::vector<MdNode>& nodes)
{
    Json out = Json::array();
    for (const MdNode& node : nodes)
        out.push_back(toJson(node));
    // Non-ASCII characters are written as they are, and invalid UTF-8 is replaced instead of
    // raising an exception. An empty list of nodes gives "[]" and a line break.
    const std::string text = out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace markdown
