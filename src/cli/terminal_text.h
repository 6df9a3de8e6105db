#pragma once

#include <QString>

// Text from the server or the agent made inert for a terminal: every control character
// except newline and tab, and the bidirectional embeddings, overrides and isolates, shown
// as a visible mark instead (C0 and DEL in caret notation such as ^[ and ^M, the others
// as <U+009B>). Anything else stays as it is.
QString inertTerminalText(const QString& text);
