#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct KernelOptions;
class Database;
class IdentityStore;
class SignInStore;
class ConversationStore;
class UsageStore;
class TenantSettingsStore;
class TokenService;
class PasswordHasher;
class LoginThrottle;

// What the HTTP side tells the live side: changes that every socket of an identity
// should hear about, and sign-ins whose sockets must go.
class KernelEvents {
public:
    virtual ~KernelEvents() = default;
    virtual void sessionChanged(const QString& identityId, const QString& tenantId, const QString& conversationId,
        const QString& op) = 0;
    virtual void transcriptAppended(const QString& identityId, const QString& tenantId, const QString& conversationId,
        const QString& entryUuid) = 0;
    virtual void signInsRevoked(const QList<QString>& signInIds) = 0;
    virtual void identityRemoved(const QString& identityId) = 0;
};

// The kernel's shared services, owned by KernelServer and handed to the routes and the socket hub.
struct KernelContext {
    const KernelOptions& options;
    Database& db;
    IdentityStore& identities;
    SignInStore& signIns;
    ConversationStore& conversations;
    UsageStore& usage;
    TenantSettingsStore& settings;
    TokenService& tokens;
    PasswordHasher& hasher;
    LoginThrottle& throttle;
    KernelEvents* events = nullptr;
};

inline qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// ISO 8601 in UTC with milliseconds, e.g. 2026-01-31T09:15:02.120Z.
inline QString isoTime(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }
