/*
 * Reads transcript pages and their entries from JSON. TranscriptPage::fromJson() hands each object
 * in the list to TranscriptEntry::fromJson(), and broken required fields leave through fail() as
 * an exception, so the caller never receives a partly read page. An unreadable timestamp is
 * tolerated and becomes 0.
 */
#include "chat/domain/transcript_page.h"

#include "core/kernel_api/kernel_api_exception.h"

#include <cmath>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw ContractException(QStringLiteral("transcript: ") + QLatin1String(what));
}

// Absent and null both pass; any other type than a string fails with the key as the reason.
void requireOptionalString(const Json& json, const char* key)
{
    const Json* m = json::member(json, key);
    if (m && !m->is_null() && !m->is_string())
        fail(key);
}

// Accepts an integer, a floating-point number or a decimal string. The string "1500" gives 1500,
// but "1500.5" gives 0 because the whole string has to parse as an integer.
qint64 readTimestamp(const Json* m)
{
    if (!m)
        return 0;
    if (m->is_number_integer())
        return m->get<qint64>();
    if (m->is_number_float()) {
        const double d = m->get<double>();
        // Out of range or not finite cannot be a moment we can show.
        if (!std::isfinite(d) || std::fabs(d) >= 9.0e15)
            return 0;
        // The bound above keeps the value well inside the range of qint64, so the cast is defined;
        // it drops the fraction, turning 1500.9 into 1500.
        return static_cast<qint64>(d);
    }
    if (m->is_string()) {
        bool ok = false;
        const qint64 v = toQ(m->get<std::string>()).toLongLong(&ok, 10);
        return ok ? v : 0;
    }
    return 0;
}

} // namespace

TranscriptEntry TranscriptEntry::fromJson(const Json& json)
{
    TranscriptEntry entry;
    auto uuid = json::string(json, "uuid");
    if (!uuid)
        fail("uuid");
    auto type = json::string(json, "type");
    if (!type)
        fail("type");
    requireOptionalString(json, "parentUuid");
    requireOptionalString(json, "cwd");
    entry.uuid = *uuid;
    entry.type = *type;
    entry.timestamp = readTimestamp(json::member(json, "timestamp"));
    if (const Json* m = json::member(json, "message"))
        entry.message = *m;
    return entry;
}

TranscriptPage TranscriptPage::fromJson(const Json& json)
{
    if (!json.is_object())
        fail("page");
    TranscriptPage page;
    const Json* list = json::member(json, "entries");
    if (!list || list->is_null())
        list = json::member(json, "items");
    // A page with neither list is valid and has no entries; a list of another type fails.
    if (list && !list->is_null()) {
        if (!list->is_array())
            fail("entries");
        page.entries.reserve(list->size());
        for (const Json& element : *list) {
            if (element.is_object())
                page.entries.push_back(TranscriptEntry::fromJson(element));
        }
    }
    requireOptionalString(json, "nextCursor");
    page.nextCursor = json::string(json, "nextCursor");
    return page;
}
