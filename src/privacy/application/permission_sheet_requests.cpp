/*
 * Passes a consent question to the host connected to sheetRequested and suspends the asking
 * coroutine until answer is called with the same request id.
 */
#include "privacy/application/permission_sheet_requests.h"

#include <QCoroSignal>
#include <QMetaMethod>

bool PermissionSheetRequests::hasHost() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&PermissionSheetRequests::sheetRequested));
}

void PermissionSheetRequests::answer(int requestId, bool allowed)
{
    if (!_pending.contains(requestId))
        return; // unknown or already answered
    _pending.remove(requestId);
    // Stored before answered is emitted, because present looks here as soon as it resumes.
    _early.insert(requestId, allowed);
    emit answered(requestId, allowed);
}

QCoro::Task<bool> PermissionSheetRequests::present(ConsentPermission permission)
{
    if (!hasHost())
        co_return false;
    const int id = ++_nextId;
    _pending.insert(id, false);
    emit sheetRequested(id, consentPermissionName(permission));
    // The signal fires for other requests too, so each wake-up rechecks this id. A host that
    // answers while sheetRequested is still being emitted has already filled _early, and no wait
    // happens.
    while (!_early.contains(id))
        co_await qCoro(this, &PermissionSheetRequests::answered);
    co_return _early.take(id);
}
