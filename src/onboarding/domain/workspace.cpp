/*
 * Converts a Workspace to JSON and back, with dates as ISO text with milliseconds. toJson() writes
 * the six keys that fromJson() requires, so what one writes the other can read.
 */
#include "onboarding/domain/workspace.h"

namespace {

std::optional<QDateTime> parseDate(const Json& obj, const char* key)
{
    auto text = json::string(obj, key);
    if (!text)
        return std::nullopt;
    // Text ending in "Z" is read as UTC and text without a zone as local time, which matches what
    // isoText() writes.
    QDateTime dt = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

QString isoText(const QDateTime& dt)
{
    // Local times carry no zone designator, UTC times end in "Z".
    return dt.toString(Qt::ISODateWithMs);
}

} // namespace

std::optional<Workspace> Workspace::fromJson(const Json& j)
{
    auto id = json::string(j, "id");
    auto serverUrl = json::string(j, "serverUrl");
    auto tenantId = json::string(j, "tenantId");
    auto displayName = json::string(j, "displayName");
    auto addedAt = parseDate(j, "addedAt");
    auto lastUsedAt = parseDate(j, "lastUsedAt");
    // One missing or unreadable field rejects the whole object, and WorkspaceStore::list() then
    // skips that entry.
    if (!id || !serverUrl || !tenantId || !displayName || !addedAt || !lastUsedAt)
        return std::nullopt;
    // The values follow the order of the struct's fields. The first four are all QString, so a
    // swap would still compile.
    return Workspace { *id, *serverUrl, *tenantId, *displayName, *addedAt, *lastUsedAt };
}

Json Workspace::toJson() const
{
    Json j = Json::object();
    // Renaming a key here or in fromJson() would make entries already stored unreadable.
    j["id"] = toStd(id);
    j["serverUrl"] = toStd(serverUrl);
    j["tenantId"] = toStd(tenantId);
    j["displayName"] = toStd(displayName);
    j["addedAt"] = toStd(isoText(addedAt));
    j["lastUsedAt"] = toStd(isoText(lastUsedAt));
    return j;
}

// Shows the same three fields that operator== compares.
QString Workspace::toString() const
{
    return QStringLiteral("Workspace(id: ") + id + QStringLiteral(", serverUrl: ") + serverUrl
        + QStringLiteral(", tenantId: ") + tenantId + QLatin1Char(')');
}
