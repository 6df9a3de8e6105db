/*
 * Replaces characters that could steer a terminal or reorder its text with visible marks, in one
 * pass over the UTF-16 units.
 */
#include "cli/terminal_text.h"

namespace {

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool needsMark(char16_t c)
{
    if (c == u'\n' || c == u'\t')
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || isBidiControl(c);
}

} // namespace

QString inertTerminalText(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && !needsMark(text[first].unicode()))
        ++first;
    // Text with nothing to mark comes back as it is, without building a new string.
    if (first == text.size())
        return text;

    QString out = text.left(first);
    out.reserve(text.size() + 16);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!needsMark(c)) {
            out += QChar(c);
        } else if (c < 0x20) {
            out += QLatin1Char('^');
            // Adding 0x40 gives the caret letter: 0x07 becomes ^G.
            out += QLatin1Char(char(c + 0x40));
        } else if (c == 0x7F) {
            out += QLatin1String("^?");
        } else {
            // Padded to four digits, so 0x85 reads <U+0085>.
            out += QLatin1String("<U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                + QLatin1Char('>');
        }
    }
    return out;
}
