#include "cli/session_list_line.h"

#include "cli/cli_format.h"

QString sessionListLine(const Json& item)
{
    const QString title = json::string(item, "title").value_or(json::string(item, "firstPrompt").value_or(QString()));
    // The count is any number, truncated: 3.7 lists as 3 and 1e3 as 1000.
    return QStringLiteral("%1\t%2\t%3\t%4\n")
        .arg(json::string(item, "sessionId").value_or(QString()))
        .arg(json::numberAsInt(item, "messageCount").value_or(0))
        .arg(json::string(item, "lastSeenAt").value_or(QString()), oneLine(title));
}
