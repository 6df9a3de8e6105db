#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace markdown {

// The link filter: a web or mail address, or nothing. Anything else (javascript:,
// data:, file:, relative or unparseable targets) stays inert text.
std::optional<QUrl> safeMarkdownUri(const QString& href);

} // namespace markdown
