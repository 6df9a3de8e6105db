/*
 * Turns a tool's JSON input into display lines, writing strings without quotes and other values as
 * compact JSON before cutting each to a limit.
 */
#include "tool_approval_text.h"

#include <QStringList>

namespace {

constexpr int kMaxValueUnits = 200;

QString valueText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // With the replace handler, invalid UTF-8 inside a nested string becomes a replacement
    // character instead of making dump throw.
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QString cut(const QString& text)
{
    if (text.size() <= kMaxValueUnits)
        return text;
    int n = kMaxValueUnits;
    // Never leave half of a surrogate pair at the cut.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    // The dots come on top of the limit, so a cut value has up to 203 units.
    return text.left(n) + QStringLiteral("...");
}

} // namespace

QString ToolApprovalText::_formatInput(const Json& input, const QString& noInput)
{
    if (!input.is_object() || input.empty())
        return noInput;
    QStringList lines;
    for (const auto& [key, value] : input.items())
        lines << QString::fromStdString(key) + QStringLiteral(": ") + cut(valueText(value));
    return lines.join(QLatin1Char('\n'));
}
