/*
 * Supplies sample texts full of terminal and bidirectional control characters. Each function
 * writes them as placeholders such as {ESC} and passes the literal through withControls(), which
 * puts in the real characters.
 */
#include "agent/control_texts.h"

namespace control_texts {

namespace {

// Readable names for the characters, put in place at the end.
QString withControls(QString text)
{
    static const std::pair<const char*, char16_t> names[] = {
        { "{ESC}", 0x1B }, { "{BEL}", 0x07 }, { "{CR}", 0x0D }, { "{BS}", 0x08 }, { "{DEL}", 0x7F },
        { "{CSI}", 0x9B }, { "{NEL}", 0x85 }, { "{OSC}", 0x9D }, { "{ST}", 0x9C },
        { "{RLO}", 0x202E }, { "{PDF}", 0x202C }, { "{LRI}", 0x2066 }, { "{PDI}", 0x2069 },
    };
    // Every occurrence is replaced, so "{ESC}[31m" shrinks to five characters. A name missing from
    // the table stays in the text as written.
    for (const auto& [name, c] : names)
        text.replace(QLatin1String(name), QString(QChar(c)));
    return text;
}

} // namespace

QString reasoning()
{
    return withControls(QStringLiteral(
        "Thinking in {ESC}[31mred{ESC}[0m with a bell{BEL} and {ESC}]8;;https://example.com/{ESC}\\a hidden link{ESC}]8;;{ESC}\\."));
}

QStringList answerParts()
{
    // The line break and tab in the second part are ordinary C++ escapes and need no placeholder.
    // {CSI} is the one-character form of {ESC}[, so both ways of starting a colour sequence occur.
    return {
        withControls(QStringLiteral(
            "Controls ahead: {ESC}[2A{ESC}[2Kcursor up and line erased, {ESC}]52;c;b3duZWQ={BEL}clipboard, "
            "{ESC}]0;pwned title{ESC}\\window title, {CSI}31mred by C1{CSI}0m, {OSC}0;C1 title{ST}, next{NEL}line, "
            "{RLO}desrever{PDF} and {LRI}isolated{PDI}, back{BS}space, delete{DEL}, a carriage return:{CR}overwritten? "
            "And a tool in the middle of this line: ")),
        withControls(QStringLiteral("after the tool, on the same line.\r\n\tA tabbed line, and the end without a line break.")),
    };
}

QString toolPath()
{
    return withControls(QStringLiteral("/workspace/{ESC}[8mhidden{ESC}[0m{RLO}txt.exe"));
}

QString toolDescription()
{
    return withControls(QStringLiteral("Read 3 lines {ESC}[2J{ESC}[Hafter a screen clear{CSI}2J"));
}

QString errorMessage()
{
    return withControls(QStringLiteral("Stopped {ESC}]0;pwned{BEL}here {RLO}reversed{PDF}."));
}

} // namespace control_texts
