#pragma once

#include "markdown/domain/md_node.h"

#include <QByteArray>
#include <vector>

namespace markdown {

// The nodes as one JSON document: an element is {"tag", "attrs", "children"}, a text
// node a string. What `orvane-cli render` prints.
QByteArray nodesToJson(const std::vector<MdNode>& nodes);

} // namespace markdown
