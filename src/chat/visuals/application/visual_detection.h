#pragma once

#include "chat/visuals/domain/visual_package.h"

#include <QRegularExpression>

namespace visuals {

// A fenced visual package inside a text; group 1 is its JSON text.
const QRegularExpression& _kVisualPackageFence();

// The package a message is drawn as: from its visual package JSON (fenced or bare)
// when that parses, else from the first visual package fence of its text.
// Also returns the JSON text it came from, for views that parse it again.
struct DetectedVisual {
    AnyVisualPackage package;
    QString json;
};
std::optional<DetectedVisual> _visualPackageOrNull(const std::optional<QString>& visualPackageJson, const QString& text);

} // namespace visuals
