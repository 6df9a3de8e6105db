/*
 * Picks the writer by format and encodes its text as UTF-8; anything but HTML becomes Markdown,
 * which ignores math.
 */
#include "export/application/conversation_export.h"

#include "export/application/html_export_writer.h"
#include "export/application/markdown_export_writer.h"

QByteArray exportBytes(const ExportDocument& document, ExportFormat format, const ExportMathFunction& math)
{
    if (format == ExportFormat::html)
        return writeHtmlExport(document, math).toUtf8();
    return writeMarkdownExport(document).toUtf8();
}
