/*
 * Turns each conversation operation into one HTTP call on the kernel client: reads await the JSON
 * body and hand it to the domain type's fromJson, while changes send a PATCH or DELETE and return
 * nothing. The only state is a reference to the client, which must outlive this object and every
 * call still running.
 */
#include "sessions/data/sessions_api.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QUrl>

SessionsApi::SessionsApi(KernelApiHttpClient& http)
    : _http(http)
{
}

// The id "a/b" becomes "a%2Fb"; percent-encoded text is plain ASCII, so fromLatin1 loses nothing.
QString SessionsApi::pathFor(const QString& id)
{
    // The id is one path segment: a "/" or "?" in it must not reach another route.
    return KernelApiEndpoints::sessionById(QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

QCoro::Task<SessionListPage> SessionsApi::list(std::optional<QString> cursor)
{
    const Json body = co_await _http.getJson(KernelApiEndpoints::sessionsList(cursor));
    co_return SessionListPage::fromJson(body);
}

QCoro::Task<SessionDetail> SessionsApi::get(QString id)
{
    const Json body = co_await _http.getJson(pathFor(id));
    co_return SessionDetail::fromJson(body);
}

QCoro::Task<void> SessionsApi::setPinned(QString id, bool pinned)
{
    // The body names only the member that changes.
    Json body = Json::object();
    body["pinned"] = pinned;
    co_await _http.patchJson(pathFor(id), std::move(body));
}

QCoro::Task<void> SessionsApi::rename(QString id, QString title)
{
    Json body = Json::object();
    body["title"] = json::str(title);
    co_await _http.patchJson(pathFor(id), std::move(body));
}

QCoro::Task<void> SessionsApi::softDelete(QString id)
{
    co_await _http.deletePath(pathFor(id));
}
