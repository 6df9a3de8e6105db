#pragma once

#include "chat/visuals/domain/visual_package.h"

namespace visuals {

// The object the runtime page is booted with; nothing for a remote page.
std::optional<QString> visualBootPayloadJson(const AnyVisualPackage& package);

// The script run after every completed load: boots the page and reports a throwing
// boot as an "error" message of this visual.
QString bootScript(const QString& visualId, const QString& payloadJson);
// The script run when the view goes away; it never throws.
QString disposeScript(const QString& visualId);

} // namespace visuals
