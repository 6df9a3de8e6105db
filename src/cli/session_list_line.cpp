#include "cli/session_list_line.h"

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

QString sessionListLine(const Json& item)
{
    const QString title = json::string(item, "title").value_or(json::string(item, "firstPrompt").value_or(QString()));
    // The count is any number, truncated: 3.7 lists as 3 and 1e3 as 1000.
    return QStringLiteral("%1\t%2\t%3\t%4\n")
        .arg(json::string(item, "sessionId").value_or(QString()))
        .arg(json::numberAsInt(item, "messageCount").value_or(0))
        .arg(json::string(item, "lastSeenAt").value_or(QString()), oneLine(title));
}
