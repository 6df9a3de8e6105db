#pragma once

#include "account/domain/identity_profile.h"
#include "account/domain/usage.h"

#include <QCoroTask>
#include <QString>

class KernelApiHttpClient;

// The signed-in user's own account on the kernel. Failures are the kernel API
// client's exceptions; a malformed reply is a ContractException.
class AccountApi {
public:
    explicit AccountApi(KernelApiHttpClient& http);
    virtual ~AccountApi() = default;

    virtual QCoro::Task<IdentityProfile> me();
    virtual QCoro::Task<IdentityProfile> updateProfile(QString displayName);
    virtual QCoro::Task<void> changePassword(QString current, QString next);
    virtual QCoro::Task<Usage> getUsage();
    virtual QCoro::Task<void> deleteAccount();

private:
    KernelApiHttpClient& _http;
};
