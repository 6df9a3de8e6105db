#pragma once

#include <QString>
#include <QStringList>

// Texts of the "#controls" scenario: terminal escape sequences (cursor movement, screen
// clearing, the clipboard and window-title commands, a hidden link), a carriage return,
// C1 controls and bidirectional overrides, as an agent might pass them on from a web page.
namespace control_texts {

QString reasoning();
QStringList answerParts();   // the answer streams in these two parts, a tool call between them
QString toolPath();          // the tool's file_path input
QString toolDescription();   // the tool result's description
QString errorMessage();      // the error that ends "#controls fail"

} // namespace control_texts
