/*
 * Squeezes JSON values and free text into single lines for display.
 */
#include "cli/cli_format.h"

QString compact(const Json& value, int limit)
{
    QString text = QString::fromStdString(value.dump());
    // The ellipsis counts towards the limit: at 160, a longer text keeps 159 characters.
    if (text.size() > limit)
        text = text.left(limit - 1) + QChar(0x2026);
    return text;
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}
