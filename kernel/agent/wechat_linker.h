#pragma once

#include "core/json/json.h"
#include "kernel_context.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class WsHub;
class QTimer;

// Simulated WeChat linking: a code is issued, a phone "scans" it (after a delay, or when its
// link is opened), the owner confirms, and the link is stored. An unscanned code expires.
class WechatLinker : public QObject {
    Q_OBJECT
public:
    WechatLinker(KernelContext& ctx, WsHub& hub, QObject* parent = nullptr);

    void setOrigin(const QUrl& origin) { _origin = origin; }
    void init(const QString& identityId, const QString& tenantId);
    // Opens the code as a phone would; false when the code is unknown, expired or already used.
    bool scan(const QString& code);
    // "enabled" false unlinks; true re-enables an existing link. Returns false when there is none.
    bool configUpdate(const QString& identityId, bool enabled);

private:
    struct Attempt {
        QString code;
        QString identityId;
        QString tenantId;
        bool scanned = false;
        QTimer* expiry = nullptr;
        QTimer* autoScan = nullptr;
    };
    void _status(const QString& identityId, bool connected, const QString& status);
    void _complete(const QString& code);
    void _drop(const QString& code);
    void _after(int ms, std::function<void()> step);
    void _createChannelConversation(const QString& identityId, const QString& tenantId);

    KernelContext& _ctx;
    WsHub& _hub;
    QUrl _origin;
    QHash<QString, Attempt> _attempts; // by code
};
