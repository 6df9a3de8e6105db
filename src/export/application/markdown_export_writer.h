#pragma once

#include "export/domain/export_document.h"

#include <QString>

// The conversation as one Markdown file: the title, then each entry under a heading
// with its role and time, its text exactly as written (TeX and code included), and
// tool runs as short quoted lines.
QString writeMarkdownExport(const ExportDocument& document);

// The text with a code fence it leaves open closed again, so that the next entry's
// heading is not swallowed into the code block.
QString closeOpenFence(const QString& text);

// Text that reads as itself in Markdown: the punctuation that starts syntax is escaped.
QString escapeMarkdownInline(const QString& text);
