/*
 * Folds the language written on a fence to the one name used for the definition lookup and its
 * caches, so that "js" and "JavaScript" share an entry.
 */
#include "markdown/highlight/highlight_span.h"

#include <QHash>

// Spaces and case go first, then the whole string is looked up: " C++ " becomes "c++" and then
// "cpp". Further words are not split off, so "js demo" matches no alias.
QString highlightLanguageFor(const QString& fenceLanguage)
{
    // Keys must be lower case to be found. The lookup takes a single step, so a value should not
    // itself be an alias.
    static const QHash<QString, QString> aliases {
        { QStringLiteral("c++"), QStringLiteral("cpp") }, { QStringLiteral("cc"), QStringLiteral("cpp") },
        { QStringLiteral("cxx"), QStringLiteral("cpp") }, { QStringLiteral("hpp"), QStringLiteral("cpp") },
        { QStringLiteral("h"), QStringLiteral("c") }, { QStringLiteral("sh"), QStringLiteral("bash") },
        { QStringLiteral("shell"), QStringLiteral("bash") }, { QStringLiteral("zsh"), QStringLiteral("bash") },
        { QStringLiteral("js"), QStringLiteral("javascript") }, { QStringLiteral("jsx"), QStringLiteral("javascript") },
        { QStringLiteral("ts"), QStringLiteral("typescript") }, { QStringLiteral("tsx"), QStringLiteral("typescript") },
        { QStringLiteral("py"), QStringLiteral("python") }, { QStringLiteral("py3"), QStringLiteral("python") },
        { QStringLiteral("rs"), QStringLiteral("rust") }, { QStringLiteral("cs"), QStringLiteral("csharp") },
        { QStringLiteral("c#"), QStringLiteral("csharp") }, { QStringLiteral("kt"), QStringLiteral("kotlin") },
        { QStringLiteral("html"), QStringLiteral("xml") }, { QStringLiteral("svg"), QStringLiteral("xml") },
        { QStringLiteral("yml"), QStringLiteral("yaml") }, { QStringLiteral("md"), QStringLiteral("markdown") },
        { QStringLiteral("golang"), QStringLiteral("go") }, { QStringLiteral("patch"), QStringLiteral("diff") },
    };
    const QString lower = fenceLanguage.trimmed().toLower();
    // A name without an alias passes through in lower case; an empty one stays empty.
    return aliases.value(lower, lower);
}
