#pragma once

#include "sessions/domain/session_summary.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class KernelApiHttpClient;

// The kernel's conversation list and the changes to one conversation. Failures
// are the kernel API client's exceptions; a malformed reply is a ContractException.
class SessionsApi {
public:
    explicit SessionsApi(KernelApiHttpClient& http);

    // 100 summaries a page, the first page without a cursor.
    QCoro::Task<SessionListPage> list(std::optional<QString> cursor = std::nullopt);
    QCoro::Task<SessionDetail> get(QString id);
    QCoro::Task<void> setPinned(QString id, bool pinned);
    QCoro::Task<void> rename(QString id, QString title);
    QCoro::Task<void> softDelete(QString id);

    // The path of one conversation, for checks.
    static QString pathFor(const QString& id);

private:
    KernelApiHttpClient& _http;
};
