/*
 * Turns an export document into Markdown text. Blocks are collected in a list and joined by blank
 * lines, with consecutive tool messages merged into one block. Titles, tool output and image types
 * are flattened to one line and escaped, while message text goes in unescaped and is only checked
 * for a code fence left open. The message pointers are used without a check, so they must not be
 * null.
 */
#include "export/application/markdown_export_writer.h"

#include <QStringList>

namespace {

// The opening fence is remembered because its character and length decide which later line can
// close it.
struct Fence {
    QChar mark;
    qsizetype length = 0;
};

// A fence line per CommonMark: up to three spaces, then three or more backticks or tildes.
std::optional<Fence> fenceOf(const QString& line, bool closing)
{
    // Counting stops at the fourth space, which is enough to tell that the line is indented code
    // and not a fence.
    qsizetype at = 0;
    while (at < line.size() && at < 4 && line[at] == QLatin1Char(' '))
        ++at;
    if (at > 3 || at >= line.size())
        return std::nullopt;
    const QChar mark = line[at];
    if (mark != QLatin1Char('`') && mark != QLatin1Char('~'))
        return std::nullopt;
    qsizetype run = 0;
    while (at + run < line.size() && line[at + run] == mark)
        ++run;
    if (run < 3)
        return std::nullopt;
    // An opening fence may carry a language name after its run; a closing one may be followed by
    // blanks alone.
    const QString rest = line.mid(at + run);
    if (closing && !rest.trimmed().isEmpty())
        return std::nullopt;
    // A backtick fence's info string may not hold a backtick.
    if (!closing && mark == QLatin1Char('`') && rest.contains(QLatin1Char('`')))
        return std::nullopt;
    return Fence { mark, run };
}

// The delimiter is one backtick longer than the longest run inside, so the text cannot end the
// span: a``b is wrapped in three. Text that starts or ends with a backtick gets a space on both
// sides, which Markdown readers strip again, to keep it apart from the delimiter.
QString backtickSpan(const QString& text)
{
    qsizetype longest = 0, run = 0;
    for (QChar c : text) {
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString ticks(longest + 1, QLatin1Char('`'));
    const bool pad = text.startsWith(QLatin1Char('`')) || text.endsWith(QLatin1Char('`'));
    return pad ? ticks + QLatin1Char(' ') + text + QLatin1Char(' ') + ticks : ticks + text + ticks;
}

QString headingFor(const ChatMessage& message)
{
    QString heading = QStringLiteral("### ") + exportRoleLabel(message.role);
    if (message.createdAt)
        heading += QStringLiteral(" · ") + exportTimeLabel(*message.createdAt);
    return heading;
}

// Name and text are reduced to one line first, since a line break would carry the rest out of the
// quoted line.
QString toolLine(const ChatMessage& message)
{
    QString line = QStringLiteral("> Tool ");
    line += backtickSpan(exportOneLine(message.toolName.value_or(QStringLiteral("tool"))));
    line += message.toolErrored ? QStringLiteral(" failed: ") : QStringLiteral(": ");
    line += escapeMarkdownInline(exportOneLine(message.text));
    return line;
}

} // namespace

QString closeOpenFence(const QString& text)
{
    std::optional<Fence> open;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        if (!open) {
            open = fenceOf(line, false);
            continue;
        }
        const auto close = fenceOf(line, true);
        // Inside a block opened with four backticks, a line of three backticks or of tildes is
        // plain content and leaves the block open.
        if (close && close->mark == open->mark && close->length >= open->length)
            open.reset();
    }
    if (!open)
        return text;
    QString closed = text;
    if (!closed.endsWith(QLatin1Char('\n')))
        closed += QLatin1Char('\n');
    // The added fence repeats the opening character and length, the shortest run that closes the
    // block.
    return closed + QString(open->length, open->mark);
}

// Each listed character gets a backslash whether or not it would start syntax where it stands: "1.
// a_b" becomes "1\. a\_b".
QString escapeMarkdownInline(const QString& text)
{
    static const QString special = QStringLiteral("\\`*_{}[]()<>#+-.!|~$&");
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString writeMarkdownExport(const ExportDocument& document)
{
    QStringList parts;
    const QString title = exportOneLine(document.title);
    parts << QStringLiteral("# ") + escapeMarkdownInline(title.isEmpty() ? QStringLiteral("Conversation") : title);

    bool inToolRun = false;
    for (const ChatMessagePtr& message : document.messages) {
        if (message->role == MessageRole::tool) {
            // A run of tool entries is one quote, a line each.
            if (inToolRun)
                parts.last() += QStringLiteral("  \n") + toolLine(*message);
            else
                parts << toolLine(*message);
            inToolRun = true;
            continue;
        }
        inToolRun = false;
        parts << headingFor(*message);
        if (message->image)
            parts << QStringLiteral("*Image attached (%1)*").arg(escapeMarkdownInline(exportOneLine(message->image->mime)));
        if (!message->text.isEmpty())
            parts << closeOpenFence(message->text);
    }
    return parts.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}
