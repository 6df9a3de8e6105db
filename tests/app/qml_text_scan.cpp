/*
 * Searches QML source text for places where text could be drawn as rich text, and returns one
 * message with a line number for each. It works on patterns, not on a parser: comments and string
 * contents are first blanked in a copy of the same length, so a position found in the copy also
 * fits the original. Three passes then run over the copy: type declarations and their direct
 * bindings, textFormat bindings, and attached tool tips. Only the textFormat pass goes back to the
 * original, for the value and the marker comment.
 */
#include "app/qml_text_scan.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The source with comments and string contents blanked, positions kept.
QString structureOnly(const QString& src)
{
    // Characters are overwritten, never removed, and newlines stay, so offsets and line numbers
    // hold. For example, text: "a{b" keeps its quotes but loses the brace that would upset the
    // depth count.
    QString out = src;
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n')
                out[i++] = ' ';
            // The inner loop stopped on the newline; stepping back lets the outer loop's increment
            // land on it.
            --i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            while (i < n && !(src[i] == '*' && i + 1 < n && src[i + 1] == '/')) {
                if (src[i] != '\n')
                    out[i] = ' ';
                ++i;
            }
            if (i + 1 < n)
                out[i] = out[i + 1] = ' ';
            // Moves to the second character of the closing pair, so that its slash is not read as
            // the start of another comment.
            ++i;
        } else if (c == '"' || c == '\'' || c == '`') {
            ++i;
            while (i < n && src[i] != c) {
                // Blanks the backslash and moves to the character it escapes, so an escaped quote
                // does not end the string.
                if (src[i] == '\\' && i + 1 < n)
                    out[i++] = ' ';
                if (src[i] != '\n')
                    out[i] = ' ';
                ++i;
            }
        }
    }
    return out;
}

// Expects open to be the index of a brace. For "{a{}}" and 0 it returns 4. With no partner it
// returns the last index, so an unfinished block reaches to the end of the text.
qsizetype matchingBrace(const QString& s, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        if (s[i] == '{')
            ++depth;
        else if (s[i] == '}' && --depth == 0)
            return i;
    }
    return s.size() - 1;
}

int lineOf(const QString& s, qsizetype pos)
{
    return int(s.left(pos).count('\n')) + 1;
}

// The names bound directly inside a block (depth 1), with their positions.
QList<QPair<QString, qsizetype>> directBindings(const QString& s, qsizetype open, qsizetype close)
{
    // \G ties the match to the offset given, so a name further on is not picked up. Dotted names
    // such as font.bold are captured whole.
    static const QRegularExpression binding(QStringLiteral("\\G\\s*([A-Za-z_][\\w.]*)\\s*:"));
    QList<QPair<QString, qsizetype>> out;
    int depth = 0;
    bool lineStart = true;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = s[i];
        if (c == '{' || c == '(' || c == '[')
            ++depth;
        else if (c == '}' || c == ')' || c == ']')
            --depth;
        // A name can start a binding after a newline, a semicolon or an opening brace. In "{ text:
        // a; Item { title: b } }" only text is returned, because title is met at depth 1.
        if (c == '\n' || c == ';' || c == '{') {
            lineStart = true;
            continue;
        }
        if (lineStart && depth == 0 && !c.isSpace()) {
            lineStart = false;
            const auto m = binding.match(s, i);
            if (m.hasMatch() && m.capturedStart() == i)
                out.append({ m.captured(1), i });
        }
    }
    return out;
}

// Meant for the original source, where strings and comments are still readable. The value ends at
// a semicolon, closing brace, newline or line comment, or else at the end of the text.
QString valueAfter(const QString& s, qsizetype colonSearchFrom)
{
    static const QRegularExpression valueEnd(QStringLiteral("[;}\n]|//"));
    const qsizetype colon = s.indexOf(':', colonSearchFrom);
    const qsizetype end = s.indexOf(valueEnd, colon + 1);
    return s.mid(colon + 1, end < 0 ? -1 : end - colon - 1).trimmed();
}

// Compares the whole value, so an expression that merely contains Text.PlainText is not plain.
bool isPlain(const QString& value)
{
    return value == QLatin1String("Text.PlainText") || value == QLatin1String("TextEdit.PlainText");
}

bool markedRich(const QStringList& lines, int line)
{
    return line >= 2 && lines[line - 2].trimmed().startsWith(QLatin1String("// Rich text:"));
}

} // namespace

QStringList findRichTextRisks(const QString& qmlSource)
{
    static const QSet<QString> textTypes { "Text", "Label", "TextEdit", "TextArea" };
    static const QSet<QString> labelledControls { "Button", "CheckBox", "RadioButton", "Switch", "ToolButton",
        "RoundButton", "DelayButton", "TabButton", "ItemDelegate", "CheckDelegate", "RadioDelegate", "SwitchDelegate",
        "SwipeDelegate", "MenuItem", "MenuBarItem", "ToolTip" };
    static const QSet<QString> titledControls { "Dialog", "GroupBox", "Page" };
    // Group 2 is the optional qualifier and group 3 the type: "T.Label {" gives T and Label. The
    // lookbehind keeps a match from starting inside a longer word or after a dot.
    static const QRegularExpression declaration(QStringLiteral("(?<![\\w.])((?:([A-Za-z]\\w*)\\.)?([A-Z]\\w*))\\s*\\{"));
    static const QRegularExpression anyFormat(QStringLiteral("(?<![\\w.])textFormat\\s*:"));
    static const QRegularExpression attachedTip(QStringLiteral("(?<![\\w.])ToolTip\\.text\\s*:"));

    const QString s = structureOnly(qmlSource);
    const QStringList lines = qmlSource.split('\n');
    QStringList risks;

    for (auto it = declaration.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const QString qualifier = m.captured(2);
        const QString type = m.captured(3);
        // Templates (T.Label …) draw nothing by themselves.
        if (qualifier == QLatin1String("T"))
            continue;
        // The match ends just past the opening brace.
        const qsizetype open = m.capturedEnd() - 1;
        const qsizetype close = matchingBrace(s, open);
        QSet<QString> bound;
        qsizetype formatAt = -1;
        for (const auto& [name, pos] : directBindings(s, open, close)) {
            bound.insert(name);
            if (name == QLatin1String("textFormat"))
                formatAt = pos;
        }
        const int line = lineOf(s, m.capturedStart());
        // Any textFormat satisfies this check; whether its value is plain is judged in the next
        // pass.
        if (textTypes.contains(type) && formatAt < 0)
            risks << QStringLiteral("line %1: %2 without textFormat: Text.PlainText").arg(line).arg(type);
        else if (labelledControls.contains(type) && !bound.contains(QStringLiteral("contentItem")))
            risks << QStringLiteral("line %1: %2 draws its text with the automatic format; give it a plain contentItem").arg(line).arg(type);
        else if (titledControls.contains(type) && bound.contains(QStringLiteral("title"))
            && !bound.contains(QStringLiteral("header")) && !bound.contains(QStringLiteral("label")))
            risks << QStringLiteral("line %1: %2 draws its title with the automatic format; give it a plain header").arg(line).arg(type);
    }
    // Covers textFormat at any depth, whatever type it belongs to.
    for (auto it = anyFormat.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const int line = lineOf(s, m.capturedStart());
        const QString value = valueAfter(qmlSource, m.capturedStart());
        if (!isPlain(value) && !markedRich(lines, line))
            risks << QStringLiteral("line %1: textFormat %2 without a \"// Rich text:\" line above").arg(line).arg(value);
    }
    for (auto it = attachedTip.globalMatch(s); it.hasNext();)
        risks << QStringLiteral("line %1: attached ToolTip.text draws with the automatic format; use OrvaneToolTip")
                     .arg(lineOf(s, it.next().capturedStart()));
    // Messages are grouped by pass, not sorted by line; an empty list means nothing matched.
    return risks;
}
