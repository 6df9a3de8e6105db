#pragma once

#include "privacy/domain/consent_permission.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

// Carries a request for the permission consent sheet from the controller to the
// window that draws it, and the answer back. The window's host listens to
// sheetRequested and calls answer; without a host nothing can be asked.
class PermissionSheetRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True for "Allow"; false for "Not now", a dismissal, or when no host listens.
    QCoro::Task<bool> present(ConsentPermission permission);
    bool hasHost() const;

    Q_INVOKABLE void answer(int requestId, bool allowed);

signals:
    void sheetRequested(int requestId, const QString& permission);
    void answered(int requestId, bool allowed);

private:
    int _nextId = 0;
    // Answers that arrived before the asking coroutine waited for them.
    QHash<int, bool> _early;
    QHash<int, bool> _pending;
};
