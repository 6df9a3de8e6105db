#pragma once

#include <QString>

// Text for an HTML element's content or a quoted attribute value: nothing in it
// can open a tag, end the attribute or start an entity.
QString escapeHtml(const QString& text);
