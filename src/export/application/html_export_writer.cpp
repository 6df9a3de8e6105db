/*
 * Builds the whole page as one string. writeHtmlExport() writes the head with the content policy
 * and the style sheet, then walks the messages in order: consecutive tool messages share one quote
 * block, and every other message becomes a section whose parsed Markdown goes through
 * nodesToHtml(). Titles, labels and tool lines are escaped here, message bodies by the node
 * writer.
 */
#include "export/application/html_export_writer.h"

#include "export/application/html_nodes.h"
#include "export/application/html_text.h"
#include "markdown/domain/markdown_parser.h"

#include <QTimeZone>

namespace {

// Light by default, dark where the reader's system asks for it.
const char* kStyle = R"css(
:root { color-scheme: light dark; --ink: #1d1d1f; --muted: #6e6e73; --line: #d9d9de; --paper: #ffffff;
  --panel: #f4f4f6; --accent: #3a6df0; --danger: #c62828; }
@media (prefers-color-scheme: dark) { :root { --ink: #ececf1; --muted: #a0a0aa; --line: #3a3a42; --paper: #17171b;
  --panel: #222228; --accent: #8aa8ff; --danger: #ef7070; } }
* { box-sizing: border-box; }
body { margin: 0; background: var(--paper); color: var(--ink); font: 15px/1.55 system-ui, -apple-system, "Segoe UI",
  "Noto Sans", "Noto Sans CJK SC", sans-serif; }
main { max-width: 860px; margin: 0 auto; padding: 24px 20px 48px; }
h1.title { font-size: 1.6em; margin: 0 0 4px; }
.meta { color: var(--muted); font-size: .85em; margin-bottom: 24px; }
section.entry { border-top: 1px solid var(--line); padding: 12px 0; }
section.entry > header { color: var(--muted); font-size: .85em; margin-bottom: 6px; }
section.entry > header .role { font-weight: 600; color: var(--ink); margin-right: 8px; }
.body > :first-child { margin-top: 0; }
.body > :last-child { margin-bottom: 0; }
section.user .body { background: var(--panel); border-radius: 10px; padding: 8px 12px; }
section.thinking .body, section.system .body { color: var(--muted); }
blockquote { margin: 8px 0; padding: 2px 12px; border-left: 3px solid var(--line); color: var(--muted); }
blockquote.tools { font-size: .9em; }
blockquote.tools .failed { color: var(--danger); }
a { color: var(--accent); }
code { font-family: "DejaVu Sans Mono", ui-monospace, monospace; font-size: .92em; background: var(--panel);
  border-radius: 4px; padding: 0 3px; }
pre { background: var(--panel); border: 1px solid var(--line); border-radius: 8px; padding: 10px 12px;
  overflow-x: auto; position: relative; }
pre code { background: none; padding: 0; white-space: pre; }
pre .lang { display: block; color: var(--muted); font-size: .75em; margin-bottom: 4px; }
table { border-collapse: collapse; margin: 8px 0; display: block; overflow-x: auto; }
th, td { border: 1px solid var(--line); padding: 4px 8px; }
.math-block { display: block; margin: 8px 0; text-align: center; overflow-x: auto; }
svg.math { fill: currentColor; stroke: currentColor; }
.alt { font-style: italic; color: var(--muted); }
.image { font-style: italic; color: var(--muted); }
)css";

QString entryClass(MessageRole role)
{
    return messageRoleName(role);
}

QString isoTime(const QDateTime& at)
{
    // UTC keeps the datetime attribute independent of the local zone: 14:30 at two hours ahead of
    // UTC is written as 12:30:00Z.
    return at.toUTC().toString(Qt::ISODate);
}

// A failed call named grep with the text "no match" reads "Tool grep failed: no match"; a message
// without a tool name says "tool" instead.
QString toolLine(const ChatMessage& message)
{
    QString line = QStringLiteral("Tool <code>") + escapeHtml(exportOneLine(message.toolName.value_or(QStringLiteral("tool"))))
        + QStringLiteral("</code>");
    line += message.toolErrored ? QStringLiteral(" <span class=\"failed\">failed</span>: ") : QStringLiteral(": ");
    return line + escapeHtml(exportOneLine(message.text));
}

} // namespace

QString exportContentPolicy()
{
    // Everything not listed is blocked. Inline styles must stay allowed for the style element and
    // for the text-align attributes of table cells. The text lands in a double-quoted attribute,
    // so it may contain single quotes only.
    return QStringLiteral("default-src 'none'; style-src 'unsafe-inline'; img-src data:");
}

QString writeHtmlExport(const ExportDocument& document, const ExportMathFunction& math)
{
    // Emptiness is tested after exportOneLine(), so a title that is reduced to nothing still gets
    // a heading.
    const QString title = exportOneLine(document.title).isEmpty() ? QStringLiteral("Conversation") : exportOneLine(document.title);
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    // A policy in a meta element governs only what comes after it, so it stays ahead of the style
    // element.
    html += QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") + exportContentPolicy()
        + QStringLiteral("\">\n");
    html += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    html += QStringLiteral("<meta name=\"referrer\" content=\"no-referrer\">\n");
    // The style sheet is inserted unescaped and read as Latin-1, so keep it to ASCII and free of a
    // closing style tag.
    html += QStringLiteral("<title>") + escapeHtml(title) + QStringLiteral("</title>\n<style>")
        + QLatin1String(kStyle) + QStringLiteral("</style>\n</head>\n<body>\n<main>\n");
    html += QStringLiteral("<h1 class=\"title\">") + escapeHtml(title) + QStringLiteral("</h1>\n");
    // Tool messages are counted as well, although they get no section of their own.
    html += QStringLiteral("<div class=\"meta\">") + QString::number(document.messages.size())
        + QStringLiteral(" entries</div>\n");

    // True while a tools quote is open. The sequence user, tool, tool, assistant gives a section,
    // one quote with two lines, and another section.
    bool inToolRun = false;
    for (const ChatMessagePtr& message : document.messages) {
        if (message->role == MessageRole::tool) {
            html += inToolRun ? QStringLiteral("<br>") : QStringLiteral("<blockquote class=\"tools\">");
            html += toolLine(*message);
            inToolRun = true;
            continue;
        }
        // The quote has to be closed before the section opens, or the section would be nested
        // inside it.
        if (inToolRun)
            html += QStringLiteral("</blockquote>\n");
        inToolRun = false;
        html += QStringLiteral("<section class=\"entry ") + entryClass(message->role) + QStringLiteral("\">\n<header>");
        html += QStringLiteral("<span class=\"role\">") + escapeHtml(exportRoleLabel(message->role)) + QStringLiteral("</span>");
        if (message->createdAt)
            html += QStringLiteral("<time datetime=\"") + escapeHtml(isoTime(*message->createdAt)) + QStringLiteral("\">")
                + escapeHtml(exportTimeLabel(*message->createdAt)) + QStringLiteral("</time>");
        html += QStringLiteral("</header>\n<div class=\"body\">");
        // The picture is not embedded; only its type is named.
        if (message->image)
            html += QStringLiteral("<p class=\"image\">Image attached (") + escapeHtml(exportOneLine(message->image->mime))
                + QStringLiteral(")</p>");
        html += nodesToHtml(markdown::parseMarkdown(message->text), math);
        html += QStringLiteral("</div>\n</section>\n");
    }
    // Closes the quote of a conversation that ends with a tool message, which the loop leaves
    // open.
    if (inToolRun)
        html += QStringLiteral("</blockquote>\n");
    html += QStringLiteral("</main>\n</body>\n</html>\n");
    return html;
}
