/*
 * Runs each linking attempt as a small state machine driven by timers and reports each state to
 * the identity over the hub. init issues a code and starts its timers, scan marks it used and
 * schedules the owner step, and _complete stores the link and opens a first conversation.
 * _attempts is the shared state: delayed steps hold only the code and look it up again, so
 * dropping an attempt cancels what is still pending. setOrigin has to be called before init for
 * the code's link to carry a host.
 */
#include "agent/wechat_linker.h"

#include "kernel_options.h"
#include "store/conversation_store.h"
#include "store/identity_store.h"
#include "store/tenant_settings_store.h"
#include "ws/ws_hub.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

namespace {
// Gives two hex digits per byte, so 16 bytes become 32 characters. The array starts uninitialized
// because the loop overwrites every byte, with bounded(256) yielding 0 to 255.
QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}
}

WechatLinker::WechatLinker(KernelContext& ctx, WsHub& hub, QObject* parent)
    : QObject(parent)
    , _ctx(ctx)
    , _hub(hub)
{
}

void WechatLinker::_after(int ms, std::function<void()> step)
{
    // A delay of zero or less runs the step inside this call, so callers must expect state to have
    // changed on return. Otherwise "this" is the timer's context, and the step is not run once the
    // linker is destroyed.
    if (ms <= 0)
        step();
    else
        QTimer::singleShot(ms, this, std::move(step));
}

void WechatLinker::_status(const QString& identityId, bool connected, const QString& status)
{
    _hub.sendToIdentity(identityId,
        Json { { "type", "wechat_connection_status" }, { "connected", connected }, { "status", toStd(status) } });
}

// The loop below walks a copy of the attempts, because _drop erases from the hash itself.
void WechatLinker::init(const QString& identityId, const QString& tenantId)
{
    // One code at a time per identity: a new request replaces the old code.
    for (const Attempt& a : QList<Attempt>(_attempts.values()))
        if (a.identityId == identityId)
            _drop(a.code);

    Attempt attempt;
    attempt.code = randomHex(16);
    attempt.identityId = identityId;
    attempt.tenantId = tenantId;
    const QString code = attempt.code;

    attempt.expiry = new QTimer(this);
    attempt.expiry->setSingleShot(true);
    // Captures the code, not the attempt, which may be gone by then. A scanned code no longer
    // expires, even if the owner step takes longer than the lifetime of the code.
    connect(attempt.expiry, &QTimer::timeout, this, [this, code] {
        const auto it = _attempts.find(code);
        if (it == _attempts.end() || it->scanned)
            return;
        // Copied before _drop, which erases the entry that the iterator points to.
        const QString identity = it->identityId;
        _drop(code);
        _status(identity, false, QStringLiteral("expired"));
    });
    attempt.expiry->start(_ctx.options.wechatQrTtlMs);
    // A negative value turns automatic scanning off, leaving only calls to scan. With 0 the timer
    // still waits for the event loop, so the attempt is stored and the code sent before it fires.
    if (_ctx.options.wechatAutoScanMs >= 0) {
        attempt.autoScan = new QTimer(this);
        attempt.autoScan->setSingleShot(true);
        connect(attempt.autoScan, &QTimer::timeout, this, [this, code] { scan(code); });
        attempt.autoScan->start(_ctx.options.wechatAutoScanMs);
    }
    _attempts.insert(code, attempt);

    QUrl link = _origin;
    link.setPath(QStringLiteral("/wechat/scan/") + code);
    _hub.sendToIdentity(identityId,
        Json { { "type", "wechat_qrcode_ready" }, { "qrcode", toStd(code) }, { "qrcodeImgContent", toStd(link.toString()) } });
}

bool WechatLinker::scan(const QString& code)
{
    const auto it = _attempts.find(code);
    if (it == _attempts.end() || it->scanned)
        return false;
    it->scanned = true;
    it->expiry->stop();
    if (it->autoScan)
        it->autoScan->stop();
    // Copied because the steps below can run at once and erase the entry. With a step of 1000 ms,
    // "scanning" is sent at 0, "awaiting_owner" at 1000 and completion follows at 2000; with 0 all
    // of it happens before scan returns.
    const QString identity = it->identityId;
    const int step = _ctx.options.wechatStepMs;
    _status(identity, false, QStringLiteral("scanning"));
    // A new init for the same identity may have dropped the code in the meantime; the old sequence
    // then ends without a message.
    _after(step, [this, code, identity, step] {
        if (!_attempts.contains(code))
            return;
        _status(identity, false, QStringLiteral("awaiting_owner"));
        _after(step, [this, code] { _complete(code); });
    });
    return true;
}

void WechatLinker::_complete(const QString& code)
{
    const auto it = _attempts.find(code);
    if (it == _attempts.end())
        return;
    const Attempt attempt = *it;
    // Dropped before the link is stored, so the code can't complete twice. The copy above keeps
    // the identity and tenant for the rest.
    _drop(code);
    // The identity may have been removed while the steps were waiting, and then no link is stored.
    if (!_ctx.identities.byId(attempt.identityId))
        return;
    TenantSettingsStore::WechatLink link;
    link.botId = QStringLiteral("wxbot_") + randomHex(6);
    link.ownerFromUserId = QStringLiteral("wxid_") + randomHex(8);
    link.allowlist = link.ownerFromUserId;
    link.enabled = true;
    // Saved before "ready" is sent, so a client that reacts to the status finds the link in place.
    _ctx.settings.saveWechatLink(attempt.identityId, link, nowMs());
    _status(attempt.identityId, true, QStringLiteral("ready"));
    _hub.sendToIdentity(attempt.identityId,
        Json { { "type", "wechat_config" }, { "botId", toStd(link.botId) }, { "allowlist", toStd(link.allowlist) },
            { "enabled", true }, { "ownerFromUserId", toStd(link.ownerFromUserId) } });
    _createChannelConversation(attempt.identityId, attempt.tenantId);
}

// The first message that arrives through the new channel, so the list shows a WeChat conversation.
void WechatLinker::_createChannelConversation(const QString& identityId, const QString& tenantId)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const qint64 now = nowMs();
    _ctx.conversations.create(id, identityId, tenantId, QStringLiteral("wechat"), now);
    const auto user = _ctx.conversations.append(id, QStringLiteral("user"),
        Json { { "role", "user" }, { "content", "Hello from WeChat! Is the link working?" } }, now);
    // The conversation is announced before its entries, so a client knows the id that the
    // transcript messages refer to. The answer is stamped now + 1 to sort after the greeting.
    _hub.sessionChanged(identityId, tenantId, id, QStringLiteral("INSERT"));
    _hub.transcriptAppended(identityId, tenantId, id, user.uuid);
    const auto answer = _ctx.conversations.append(id, QStringLiteral("assistant"),
        Json { { "role", "assistant" }, { "content", "Yes, WeChat is linked. You can talk to the agent here and in the app." } },
        now + 1);
    _hub.transcriptAppended(identityId, tenantId, id, answer.uuid);
}

void WechatLinker::_drop(const QString& code)
{
    const auto it = _attempts.find(code);
    if (it == _attempts.end())
        return;
    // deleteLater instead of delete, because _drop can run inside the timeout handler of the very
    // timer it removes.
    if (it->expiry)
        it->expiry->deleteLater();
    if (it->autoScan)
        it->autoScan->deleteLater();
    _attempts.erase(it);
}

bool WechatLinker::configUpdate(const QString& identityId, bool enabled)
{
    auto link = _ctx.settings.wechatLink(identityId);
    if (!enabled) {
        // Unlinking what is not linked still ends in the unlinked state.
        _ctx.settings.removeWechatLink(identityId);
        _status(identityId, false, QStringLiteral("disconnected"));
        return true;
    }
    // Enabling can't create a link, only init and scan lead to one. An existing link keeps its ids
    // and allowlist, which are sent again so the client can show them.
    if (!link)
        return false;
    link->enabled = true;
    _ctx.settings.saveWechatLink(identityId, *link, nowMs());
    _hub.sendToIdentity(identityId,
        Json { { "type", "wechat_config" }, { "botId", toStd(link->botId) }, { "allowlist", toStd(link->allowlist) },
            { "enabled", true }, { "ownerFromUserId", toStd(link->ownerFromUserId) } });
    return true;
}
