#pragma once

#include <QString>
#include <optional>

// Builders of the variable kernel paths; fixed paths are written where they are used.
namespace KernelApiEndpoints {
QString sessionsList(const std::optional<QString>& cursor);
QString sessionById(const QString& id);
QString sessionTranscript(const QString& id, const std::optional<QString>& cursor, const QString& direction);
QString adminIdentityById(const QString& id);
QString adminIdentityPassword(const QString& id);
QString adminIdentityRole(const QString& id);
}
