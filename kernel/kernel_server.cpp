/*
 * Builds the kernel in start(), runs it on Qt's event loop and takes it down in stop(). One
 * Services struct holds everything: the database goes into the stores, the stores and helpers are
 * gathered in a KernelContext, and the agent, the linker, the dispatcher and most routes are built
 * on that context. Connections upgraded at /ws go to the hub, while requests that match no
 * QHttpServer route go to the kernel's own router. A timer removes accounts whose deletion is due,
 * and it starts only once the server listens.
 */
#include "kernel_server.h"

#include "auth/login_throttle.h"
#include "auth/password_hasher.h"
#include "auth/token_service.h"
#include "http/account_routes.h"
#include "http/admin_routes.h"
#include "http/auth_routes.h"
#include "http/http_router.h"
#include "http/policy_pages.h"
#include "http/request_auth.h"
#include "http/session_routes.h"
#include "agent/demo_agent.h"
#include "agent/wechat_linker.h"
#include "ws/ws_dispatcher.h"
#include "ws/ws_hub.h"
#include "store/conversation_store.h"
#include "store/data_dir.h"
#include "store/database.h"
#include "store/identity_store.h"
#include "store/sign_in_store.h"
#include "store/tenant_settings_store.h"
#include "store/usage_store.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QWebSocket>
#include <cstdio>
#include <stdexcept>

// The declaration order matters, because members are destroyed in reverse: the HTTP server goes
// first, then the dispatcher, linker, agent and hub, then the router whose handlers refer to the
// context, and the database last. Put a new member below everything it uses.
struct KernelServer::Services {
    Database db;
    std::unique_ptr<IdentityStore> identities;
    std::unique_ptr<SignInStore> signIns;
    std::unique_ptr<ConversationStore> conversations;
    std::unique_ptr<UsageStore> usage;
    std::unique_ptr<TenantSettingsStore> settings;
    std::unique_ptr<TokenService> tokens;
    std::unique_ptr<PasswordHasher> hasher;
    std::unique_ptr<LoginThrottle> throttle;
    std::unique_ptr<KernelContext> ctx;
    HttpRouter router;
    std::unique_ptr<WsHub> hub;
    std::unique_ptr<DemoAgent> agent;
    std::unique_ptr<WechatLinker> wechat;
    std::unique_ptr<WsDispatcher> dispatcher;
    std::unique_ptr<QHttpServer> http;
};

namespace {

// QSslKey must be told the algorithm and gives a null key when the PEM data does not fit it, so
// each algorithm is tried in turn. An EC key fails as RSA and is then accepted as EC. No
// passphrase is passed, so an encrypted key ends in the exception.
QSslKey readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the TLS key");
    const QByteArray pem = file.readAll();
    for (QSsl::KeyAlgorithm algorithm : { QSsl::Rsa, QSsl::Ec, QSsl::Dsa }) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    throw std::runtime_error("the TLS key is not a PEM private key (RSA, EC or DSA, unencrypted)");
}

} // namespace

// Makes only the holder. The pointers in it stay null until start() fills them, and stop() tests
// them for that reason.
KernelServer::KernelServer(KernelOptions options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options))
    , _s(std::make_unique<Services>())
{
}

KernelServer::~KernelServer() { stop(); }

QUrl KernelServer::start()
{
    const DataDir dir(_options.dataDir);
    dir.ensure();
    const QByteArray secret = dir.loadOrCreateTokenSecret();
    _s->db.open(dir.databasePath());

    _s->identities = std::make_unique<IdentityStore>(_s->db);
    _s->signIns = std::make_unique<SignInStore>(_s->db);
    _s->conversations = std::make_unique<ConversationStore>(_s->db);
    _s->usage = std::make_unique<UsageStore>(_s->db);
    _s->settings = std::make_unique<TenantSettingsStore>(_s->db);
    _s->tokens = std::make_unique<TokenService>(secret, _options.accessTtlSeconds);
    _s->hasher = std::make_unique<PasswordHasher>();
    _s->throttle = std::make_unique<LoginThrottle>(_options.throttleWindowSeconds);
    // The hub is built further down, so the last value is null for now and ctx.events is set once
    // the hub exists.
    _s->ctx.reset(new KernelContext { _options, _s->db, *_s->identities, *_s->signIns, *_s->conversations, *_s->usage,
        *_s->settings, *_s->tokens, *_s->hasher, *_s->throttle, nullptr });

    KernelContext& ctx = *_s->ctx;
    _s->hub = std::make_unique<WsHub>(_options);
    ctx.events = _s->hub.get();
    _s->agent = std::make_unique<DemoAgent>(ctx, *_s->hub);
    _s->wechat = std::make_unique<WechatLinker>(ctx, *_s->hub);
    _s->dispatcher = std::make_unique<WsDispatcher>(ctx, *_s->hub, *_s->agent, *_s->wechat);

    _s->router.setRequestLog(_options.logRequests != 0);
    // The lambda outlives this function, yet capturing ctx by reference works: it names the
    // KernelContext on the heap, which Services keeps.
    _s->router.setAuthenticator([&ctx](const QHttpServerRequest& r) { return authenticateRequest(ctx, r); });
    addAuthRoutes(_s->router, ctx);
    addAccountRoutes(_s->router, ctx);
    addSessionRoutes(_s->router, ctx);
    addAdminRoutes(_s->router, ctx);
    addPolicyPages(_s->router);
    // What a phone opens when it scans a WeChat linking code.
    _s->router.add(QHttpServerRequest::Method::Get, QStringLiteral("/wechat/scan/{}"), HttpRouter::Access::open,
        [this](HttpCall& call) {
            if (!_s->wechat->scan(call.params[0]))
                throw ApiError::notFound(QStringLiteral("This code is unknown or has expired"));
            return HttpReply::html(QByteArrayLiteral("<!doctype html><meta charset=\"utf-8\"><title>Scanned</title>"
                                                     "<p>Code scanned. Confirm the link in WeChat.</p>\n"));
        });

    _s->http = std::make_unique<QHttpServer>();
    _s->http->route(QStringLiteral("/ws"), [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // Upgrades are taken over by the socket side; a plain GET is told to upgrade.
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
            responder.write(QByteArrayLiteral(R"({"error":{"code":"upgrade_required","message":"Open a WebSocket here"}})"),
                "application/json", QHttpServerResponder::StatusCode::UpgradeRequired);
    });
    connect(_s->http.get(), &QHttpServer::newWebSocketConnection, this, [this] {
        // Takes every waiting connection, since several may be queued by the time this runs. The
        // pointer is tested on each round because stop() resets it.
        while (_s->http && _s->http->hasPendingWebSocketConnections())
            _s->hub->adopt(_s->http->nextPendingWebSocketConnection());
    });
    // Only /ws is a QHttpServer route, so all other paths land here, and the router decides what
    // they answer.
    _s->http->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        _s->router.serve(request, std::move(responder));
    });

    if (_options.tls()) {
        const auto certs = QSslCertificate::fromPath(_options.tlsCert, QSsl::Pem);
        if (certs.isEmpty())
            throw std::runtime_error("cannot read the TLS certificate");
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // The server's own certificate must come first in the PEM file. Any further ones are sent
        // as the chain that leads to its authority.
        config.setLocalCertificate(certs.first());
        if (certs.size() > 1)
            config.setLocalCertificateChain(certs);
        config.setPrivateKey(readKey(_options.tlsKey));
        config.setProtocol(QSsl::TlsV1_2OrLater);
        // On the server side this means that clients are not asked for a certificate of their own.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        _s->http->sslSetup(config);
    }

    // With port 0 in the options the system picks a free port, so the URL below uses the returned
    // number. A returned 0 means that listening failed.
    const quint16 port = _s->http->listen(_options.host, _options.port);
    if (port == 0)
        throw std::runtime_error("cannot listen on the given address");

    // Runs once at start, so accounts that fell due while the kernel was down do not wait for the
    // first tick a minute later.
    _purgeDueAccounts();
    connect(&_purgeTimer, &QTimer::timeout, this, &KernelServer::_purgeDueAccounts);
    _purgeTimer.start(60'000);

    QUrl url;
    url.setScheme(_options.tls() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(_options.host.toString());
    url.setPort(port);
    _s->wechat->setOrigin(url);
    return url;
}

// Also runs after a start() that threw halfway, and again from the destructor after main() has
// called it, so db.close() can meet a database that is closed already or was never opened. Work
// stops from the outside in: answers, sockets, listeners, and the database last, because the
// stores depend on it.
void KernelServer::stop()
{
    _purgeTimer.stop();
    if (_s->agent)
        _s->agent->cancelAll();
    if (_s->hub)
        _s->hub->closeAll();
    if (_s->http) {
        for (QTcpServer* server : _s->http->servers())
            server->close();
        _s->http.reset();
    }
    _s->db.close();
}

void KernelServer::_purgeDueAccounts()
{
    // A store error ends this pass but not the kernel: the timer tries again a minute later. The
    // event follows remove(), so no removal is announced for an account whose remove() threw.
    try {
        for (const QString& id : _s->identities->duePurges(nowMs())) {
            _s->identities->remove(id);
            if (_s->ctx->events)
                _s->ctx->events->identityRemoved(id);
        }
    } catch (const StoreError& e) {
        std::fprintf(stderr, "[orvane-kernel] purge failed: %s\n", e.what());
    }
}
