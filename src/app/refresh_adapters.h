#pragma once

#include "auth/application/auth_controller.h"
#include "core/registry/service_registry.h"
#include "transport/application/live_refresh_outcome.h"

#include <QCoroTask>
#include <optional>

// The registered auth controller's refresh, told in the terms the transport and the
// chat engine each need. Shared by the app's and the command line's start-up.
namespace refreshAdapters {

inline QCoro::Task<LiveRefreshOutcome> forTransport()
{
    const RefreshOutcome outcome = co_await ServiceRegistry::instance().find<AuthController>().refreshAccessToken();
    if (const auto* ok = std::get_if<RefreshOk>(&outcome))
        co_return LiveRefreshOutcome::ok(ok->accessToken);
    if (const auto* rejected = std::get_if<RefreshAuthRejected>(&outcome))
        co_return LiveRefreshOutcome::authRejected(rejected->reason);
    co_return LiveRefreshOutcome::transientError();
}

// The new access token, or nothing when the refresh failed.
inline QCoro::Task<std::optional<QString>> forChat()
{
    const RefreshOutcome outcome = co_await ServiceRegistry::instance().find<AuthController>().refreshAccessToken();
    if (const auto* ok = std::get_if<RefreshOk>(&outcome))
        co_return ok->accessToken;
    co_return std::nullopt;
}

}
