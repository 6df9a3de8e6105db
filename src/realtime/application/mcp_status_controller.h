#pragma once

#include "core/registry/lifecycle.h"
#include "transport/domain/server_event.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

// The latest status of one tool server, as the kernel reported it.
struct McpServerStatus {
    QString name;
    QString status;
    std::optional<QString> error;

    // "name", "status" and, only when set, "error".
    QVariantMap toMap() const;
    bool operator==(const McpServerStatus&) const = default;
};

// Keeps the latest status of every tool server for the whole run, in order of
// first report. The chat engine's router feeds it every mcp_status event.
class McpStatusController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(QVariantList statuses READ statusesValue NOTIFY statusesChanged)
public:
    explicit McpStatusController(QObject* parent = nullptr);

    const std::vector<McpServerStatus>& statuses() const { return _statuses; }
    QVariantList statusesValue() const;

    void apply(const McpStatusEvent& event);

signals:
    void statusesChanged();

private:
    std::vector<McpServerStatus> _statuses;
};
