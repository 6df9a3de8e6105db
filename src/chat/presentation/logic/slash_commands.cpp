/*
 * Finds the slash token being typed at a caret, filters the fixed command table by its query and
 * picks a command's name for a locale. The filter looks at the names of every language, so a
 * command can be found by a name other than the one shown.
 */
#include "slash_commands.h"

#include <QRegularExpression>

namespace {

// Letters, digits, underscores and hyphens in any script, and nothing else.
const QRegularExpression& queryShape()
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}\\p{N}_-]+$"));
    return re;
}

bool isWordBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The language part of a locale name, with the retired codes replaced.
QString languageCode(const QString& locale)
{
    // Accepts both separators: "zh_CN" and "zh-CN" give "zh", while "iw_IL" gives "iw", which the
    // table below turns into "he".
    QString code = locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    static const std::pair<const char*, const char*> retired[] = {
        { "iw", "he" }, { "in", "id" }, { "ji", "yi" }, { "jw", "jv" }, { "mo", "ro" }, { "no", "nb" },
    };
    for (const auto& [from, to] : retired) {
        if (code == QLatin1String(from))
            return QLatin1String(to);
    }
    return code;
}

} // namespace

const QList<SlashCommandSpec>& slashCommandTable()
{
    static const QList<SlashCommandSpec> table {
        { QStringLiteral("heatmap"),
            { { QStringLiteral("en"), QStringLiteral("heatmap") },
                { QStringLiteral("zh"), QStringLiteral("大盘热力图") } },
            QStringLiteral("Open the A-share market fund-flow dashboard"),
            QStringLiteral("打开 A 股大盘资金热力图 dashboard") },
    };
    return table;
}

std::optional<SlashTokenSpan> detectSlashTokenAtCaret(const QString& text, int caret)
{
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    int b = caret;
    // Walks left to the start of the word. In "see /he" with the caret at 7 it stops at 4, and the
    // query is "he".
    while (b > 0 && !isWordBreak(text.at(b - 1)))
        --b;
    // The first test rejects an empty word and keeps text.at(b) in range when the caret is at the
    // end of the text. The second wants the slash to begin the word, so "a/b" is no token.
    if (b >= caret || text.at(b) != u'/')
        return std::nullopt;
    const QString query = text.mid(b + 1, caret - b - 1);
    // A bare "/" is let through with an empty query, which filterSlashCommands answers with the
    // whole table. The pattern alone would reject it, as it needs at least one character.
    if (!query.isEmpty() && !queryShape().match(query).hasMatch())
        return std::nullopt;
    return SlashTokenSpan { b, caret, query };
}

QList<SlashCommandSpec> filterSlashCommands(const QString& query)
{
    if (query.isEmpty())
        return slashCommandTable();
    const QString needle = query.toLower();
    QList<SlashCommandSpec> out;
    for (const SlashCommandSpec& spec : slashCommandTable()) {
        for (const auto& [lang, name] : spec.names) {
            if (name.toLower().contains(needle)) {
                out << spec;
                // One matching name is enough; going on could list the command twice.
                break;
            }
        }
    }
    return out;
}

QString slashCommandLocalizedName(const SlashCommandSpec& spec, const QString& locale)
{
    const QString code = languageCode(locale);
    for (const auto& [lang, name] : spec.names) {
        if (lang == code)
            return name;
    }
    // Without a name in the wanted language the English one is used, then the first one given,
    // then an empty text.
    for (const auto& [lang, name] : spec.names) {
        if (lang == QLatin1String("en"))
            return name;
    }
    return spec.names.empty() ? QString() : spec.names.front().second;
}
