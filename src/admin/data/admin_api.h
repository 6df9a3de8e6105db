#pragma once

#include "admin/domain/admin_identity.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

class KernelApiHttpClient;

// User administration on the kernel. Failures are the kernel API client's
// exceptions; a malformed reply is a ContractException.
class AdminApi {
public:
    explicit AdminApi(KernelApiHttpClient& http);

    QCoro::Task<std::vector<AdminIdentity>> listIdentities();
    // "display_name" goes out only when the name is present and not empty.
    QCoro::Task<AdminIdentity> createIdentity(std::optional<QString> displayName, QString email, QString initialPassword,
        QString role);
    QCoro::Task<void> resetPassword(QString id, QString newPassword);
    QCoro::Task<AdminIdentity> setRole(QString id, QString role);
    QCoro::Task<void> deleteIdentity(QString id);

    // The request body of createIdentity, for checks.
    static Json createBody(const std::optional<QString>& displayName, const QString& email, const QString& initialPassword,
        const QString& role);

private:
    KernelApiHttpClient& _http;
};
