#pragma once

#include <QString>
#include <QStringList>

// Finds the places in a QML source that could draw outside text with a format that
// interprets markup. Each finding is "line N: what".
//
// - Text, Label, TextEdit and TextArea must say `textFormat: Text.PlainText`.
// - Any other `textFormat:` needs a comment line starting "// Rich text:" right above
//   it, where the view builds the markup itself from escaped parts.
// - Stock controls that draw their text or title with the toolkit's automatic format
//   must bring their own contentItem (or header); attached ToolTip.text is refused
//   (OrvaneToolTip draws plain).
QStringList findRichTextRisks(const QString& qmlSource);
