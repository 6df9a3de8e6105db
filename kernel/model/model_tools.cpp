/*
 * Describes the tools offered to the model and runs the one it names. definitions() supplies the
 * schemas, known() lets runTool() refuse a name before the user is asked, and run() passes the
 * call to the matching function. A missing expression, a failed calculation or an unknown name
 * comes back as an Outcome with isError set, so the model can read it and go on.
 */
#include "model/model_tools.h"

#include "model/calculator.h"
#include "store/conversation_store.h"

#include <QTimeZone>

namespace model_tools {

namespace {

constexpr int kDefaultCount = 10;
// The schema text in definitions() states this limit and the default in words; change them
// together.
constexpr int kMaxCount = 50;
// In UTF-16 units per message. With 50 messages one call returns at most 100000 of them, plus the
// ellipses.
constexpr qsizetype kMaxEntryLength = 2000;

Json function(const char* name, const char* description, Json parameters)
{
    Json f = Json::object();
    f["name"] = name;
    f["description"] = description;
    f["parameters"] = std::move(parameters);
    Json tool = Json::object();
    tool["type"] = "function";
    tool["function"] = std::move(f);
    return tool;
}

// `required` lists the properties that must be present; an empty array makes all of them optional.
Json objectSchema(Json properties, Json required)
{
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    schema["required"] = std::move(required);
    return schema;
}

// Works from the context's moment and does not read the clock again, so all fields describe the
// same instant. The weekday is in English whatever the system's locale.
Outcome currentTime(const Context& c)
{
    const QDateTime local = c.now.toLocalTime();
    Json content = Json::object();
    content["utc"] = toStd(c.now.toUTC().toString(Qt::ISODateWithMs));
    content["local"] = toStd(local.toString(Qt::ISODate));
    content["timeZone"] = toStd(QString::fromUtf8(local.timeZone().id()));
    content["weekday"] = toStd(QLocale(QLocale::English).dayName(local.date().dayOfWeek()));
    return { QStringLiteral("It is %1").arg(local.toString(QStringLiteral("yyyy-MM-dd HH:mm"))), content, false };
}

Outcome calculator(const Json& arguments)
{
    const auto expression = json::string(arguments, "expression");
    if (!expression)
        return { QStringLiteral("The calculator needs an expression"), Json("missing 'expression'"), true };
    const CalculatorResult result = calculate(*expression);
    // No value means failure; the error text then goes to both the client and the model.
    if (!result.value)
        return { QStringLiteral("Could not calculate: %1").arg(result.error), Json(toStd(result.error)), true };
    const QString value = formatNumber(*result.value);
    // One arg() call with both values matters here, because % is an operator: in "10%2" a second,
    // chained arg() would replace the "%2" of the expression too.
    return { QStringLiteral("%1 = %2").arg(expression->simplified(), value), Json(toStd(value)), false };
}

Outcome readConversation(const Json& arguments, const Context& c)
{
    // Without a count it is 10; 0 becomes 1 and 500 becomes 50. The bounds are applied in 64 bits
    // before the cast, so a huge number cannot wrap.
    const int count = int(qBound<qint64>(1, json::numberAsInt(arguments, "count").value_or(kDefaultCount), qint64(kMaxCount)));
    QList<Json> picked;
    const QList<TranscriptEntryRow> entries = c.conversations.allEntries(c.conversationId);
    // Walks back from the newest entry and counts only user and assistant ones. Prepending each
    // puts the result back in oldest-first order.
    for (auto it = entries.crbegin(); it != entries.crend() && picked.size() < count; ++it) {
        if (it->type != QLatin1String("user") && it->type != QLatin1String("assistant"))
            continue;
        QString text = json::string(it->message, "content").value_or(QString());
        if (text.size() > kMaxEntryLength)
            text = text.left(kMaxEntryLength) + QStringLiteral("…");
        Json item = Json::object();
        item["role"] = toStd(it->type);
        // The stored timestamp is in milliseconds since the epoch and is given in UTC, so 0 would
        // read 1970-01-01T00:00:00Z.
        item["time"] = toStd(QDateTime::fromMSecsSinceEpoch(it->timestamp, Qt::UTC).toString(Qt::ISODate));
        item["text"] = toStd(text);
        picked.prepend(item);
    }
    Json content = Json::array();
    for (const Json& item : picked)
        content.push_back(item);
    return { QStringLiteral("Read %1 earlier messages").arg(picked.size()), content, false };
}

} // namespace

// A new tool needs its name here, in known() and in run(); one missing from known() is refused
// before it can run.
Json definitions()
{
    Json none = Json::object();
    Json expression = Json::object();
    expression["expression"] = Json { { "type", "string" }, { "description", "For example (17.5 * 3 - 2) / 4, sqrt(2) or 2^10." } };
    Json count = Json::object();
    count["count"] = Json { { "type", "integer" }, { "description", "How many of the latest messages to read (1 to 50, default 10)." } };
    Json tools = Json::array();
    tools.push_back(function("current_time", "The current date, time, weekday and time zone.", objectSchema(none, Json::array())));
    tools.push_back(function("calculator",
        "Evaluates an arithmetic expression: + - * / % ^, parentheses, pi, e, sqrt, abs, ln, log, sin, cos, tan, round, floor, ceil.",
        objectSchema(expression, Json::array({ "expression" }))));
    tools.push_back(function("read_conversation", "Reads the latest messages of this conversation, oldest first.",
        objectSchema(count, Json::array())));
    return tools;
}

bool known(const QString& name)
{
    return name == QLatin1String("current_time") || name == QLatin1String("calculator") || name == QLatin1String("read_conversation");
}

Outcome run(const QString& name, const Json& arguments, const Context& context)
{
    if (name == QLatin1String("current_time"))
        return currentTime(context);
    if (name == QLatin1String("calculator"))
        return calculator(arguments);
    if (name == QLatin1String("read_conversation"))
        return readConversation(arguments, context);
    // runTool() checks known() first, so this answers only a direct caller or a name that known()
    // has and the branches above lack.
    return { QStringLiteral("No tool is called %1").arg(name), Json("unknown tool"), true };
}

} // namespace model_tools
