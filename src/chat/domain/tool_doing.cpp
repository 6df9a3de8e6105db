/*
 * Reduces a tool call to a kind and a short text. formatToolDoing() lower-cases the name and walks
 * kRules in order, reading the text through field(). A rule whose name fits but whose input has no
 * usable text does not end the search, which then falls through to the first non-empty string of
 * the input. Either way clipGraphemes() shortens the result.
 */
#include "chat/domain/tool_doing.h"

#include <QTextBoundaryFinder>

namespace {

constexpr int kDoingLimit = 80;

// An empty string is treated like a missing one, so that the caller goes on to the fallback key or
// the generic search.
std::optional<QString> field(const Json& input, const char* key)
{
    std::optional<QString> value = json::string(input, key);
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

// One way to recognise a tool and find its text: `key` is tried first, then `fallbackKey` unless
// it is null.
struct Rule {
    ToolDoingKind kind;
    bool (*matches)(const QString& name);
    const char* key;
    const char* fallbackKey;
};

// These tests are case-sensitive and expect a name already in lower case. The suffix tests accept
// a prefixed name, such as "x__search", whatever the prefix is.
bool isSearch(const QString& n) { return n == QLatin1String("web_search") || n.endsWith(QLatin1String("__search")); }
bool isFetch(const QString& n) { return n == QLatin1String("webfetch") || n.endsWith(QLatin1String("__fetch_content")); }
bool isRead(const QString& n) { return n == QLatin1String("read"); }
bool isEdit(const QString& n) { return n == QLatin1String("edit") || n == QLatin1String("write"); }
bool isBash(const QString& n) { return n == QLatin1String("bash"); }
bool isGrep(const QString& n) { return n == QLatin1String("grep"); }
bool isGlob(const QString& n) { return n == QLatin1String("glob"); }

const Rule kRules[] = {
    { ToolDoingKind::search, isSearch, "query", nullptr },
    { ToolDoingKind::fetch, isFetch, "url", nullptr },
    { ToolDoingKind::read, isRead, "file_path", nullptr },
    { ToolDoingKind::edit, isEdit, "file_path", nullptr },
    { ToolDoingKind::bash, isBash, "description", "command" },
    { ToolDoingKind::grep, isGrep, "pattern", nullptr },
    { ToolDoingKind::glob, isGlob, "pattern", nullptr },
};

} // namespace

QString toolDoingKindName(ToolDoingKind kind)
{
    switch (kind) {
    case ToolDoingKind::search: return QStringLiteral("search");
    case ToolDoingKind::fetch: return QStringLiteral("fetch");
    case ToolDoingKind::read: return QStringLiteral("read");
    case ToolDoingKind::edit: return QStringLiteral("edit");
    case ToolDoingKind::bash: return QStringLiteral("bash");
    case ToolDoingKind::grep: return QStringLiteral("grep");
    case ToolDoingKind::glob: return QStringLiteral("glob");
    case ToolDoingKind::generic: return QStringLiteral("generic");
    }
    return {};
}

QString clipGraphemes(const QString& s, int limit)
{
    // The finder reports positions in UTF-16 units but stops only between clusters, so cutting
    // there never splits a surrogate pair or separates a combining mark from its base.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int clusters = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++clusters == limit) {
            const qsizetype end = finder.position();
            // With a limit of 3, "abc" ends exactly at the third boundary and is returned
            // unchanged, while "abcd" becomes "abc…".
            return end >= s.size() ? s : s.left(end) + QStringLiteral("…");
        }
    }
    return s;
}

std::optional<ToolDoing> formatToolDoing(const QString& toolName, const Json& input)
{
    const QString name = toolName.toLower();
    for (const Rule& rule : kRules) {
        if (!rule.matches(name))
            continue;
        std::optional<QString> value = field(input, rule.key);
        if (!value && rule.fallbackKey)
            value = field(input, rule.fallbackKey);
        // Without a value the loop goes on: a "read" call that lacks file_path but has another
        // non-empty string ends up as generic.
        if (value)
            return ToolDoing { rule.kind, clipGraphemes(*value, kDoingLimit) };
    }
    // Arrays can be iterated too, so this check restricts the search below to the values of named
    // arguments.
    if (!input.is_object())
        return std::nullopt;
    for (auto it = input.begin(); it != input.end(); ++it) {
        if (it->is_string() && !it->get_ref<const std::string&>().empty())
            return ToolDoing { ToolDoingKind::generic, clipGraphemes(toQ(it->get<std::string>()), kDoingLimit) };
    }
    return std::nullopt;
}
