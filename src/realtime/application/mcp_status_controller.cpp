/*
 * Keeps one entry per server name, updates it from incoming events and exposes the entries to QML
 * as maps.
 */
#include "realtime/application/mcp_status_controller.h"

#include <algorithm>

QVariantMap McpServerStatus::toMap() const
{
    QVariantMap map { { QStringLiteral("name"), name }, { QStringLiteral("status"), status } };
    if (error)
        map.insert(QStringLiteral("error"), *error);
    return map;
}

McpStatusController::McpStatusController(QObject* parent)
    : QObject(parent)
{
}

QVariantList McpStatusController::statusesValue() const
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(_statuses.size()));
    for (const McpServerStatus& s : _statuses)
        list.append(s.toMap());
    return list;
}

void McpStatusController::apply(const McpStatusEvent& event)
{
    // The whole entry is replaced, so an earlier error disappears when the new event carries none.
    McpServerStatus next { event.server, event.status, event.error };
    auto it = std::find_if(
        _statuses.begin(), _statuses.end(), [&](const McpServerStatus& s) { return s.name == event.server; });
    if (it != _statuses.end())
        *it = std::move(next);
    else
        _statuses.push_back(std::move(next));
    // Emitted on each event, even when the new status equals the old one.
    emit statusesChanged();
}
