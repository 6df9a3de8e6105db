/*
 * Translates user administration into HTTP calls on the kernel and JSON replies into identities.
 * The methods keep no state beyond the client reference, so the client must outlive this object
 * and its running tasks. Apart from one case in the password reset, exceptions from the client or
 * from parsing pass through to the awaiting caller.
 */
#include "admin/data/admin_api.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QUrl>

namespace {

const QString kIdentities = QStringLiteral("/v1/admin/identities");

// An id is one path segment whatever it holds: "/" or ".." in it must not reach another route.
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

} // namespace

AdminApi::AdminApi(KernelApiHttpClient& http)
    : _http(http)
{
}

// A missing or null "identities" member means an empty list, while any other non-array is a
// contract error. One malformed item fails the whole call; no partial list is returned.
QCoro::Task<std::vector<AdminIdentity>> AdminApi::listIdentities()
{
    const Json body = co_await _http.getJson(kIdentities);
    std::vector<AdminIdentity> out;
    const Json* items = json::member(body, "identities");
    if (!items || items->is_null())
        co_return out;
    if (!items->is_array())
        throw ContractException(QStringLiteral("admin identities: bad identities"));
    for (const Json& item : *items)
        out.push_back(AdminIdentity::fromJson(item));
    co_return out;
}

Json AdminApi::createBody(const std::optional<QString>& displayName, const QString& email, const QString& initialPassword,
    const QString& role)
{
    Json body = Json::object();
    body["email"] = json::str(email);
    body["initial_password"] = json::str(initialPassword);
    // Absent and empty names are treated alike: the key is left out rather than sent as "".
    if (displayName && !displayName->isEmpty())
        body["display_name"] = json::str(*displayName);
    body["role"] = json::str(role);
    return body;
}

QCoro::Task<AdminIdentity> AdminApi::createIdentity(std::optional<QString> displayName, QString email,
    QString initialPassword, QString role)
{
    const Json reply = co_await _http.postJson(kIdentities, createBody(displayName, email, initialPassword, role));
    // The returned identity is read from the server's reply, not assembled from the arguments.
    co_return AdminIdentity::fromJson(reply);
}

QCoro::Task<void> AdminApi::resetPassword(QString id, QString newPassword)
{
    Json body = Json::object();
    body["new_password"] = json::str(newPassword);
    try {
        // Only the contract error is swallowed here; other exceptions still reach the caller and
        // count as a failed reset.
        co_await _http.postJson(KernelApiEndpoints::adminIdentityPassword(segment(id)), std::move(body));
    } catch (const ContractException&) {
        // The password is set; the reply's body is not read.
    }
}

QCoro::Task<AdminIdentity> AdminApi::setRole(QString id, QString role)
{
    Json body = Json::object();
    body["role"] = json::str(role);
    const Json reply = co_await _http.postJson(KernelApiEndpoints::adminIdentityRole(segment(id)), std::move(body));
    // The reply must be a full identity record; a malformed one throws although the request was
    // answered.
    co_return AdminIdentity::fromJson(reply);
}

QCoro::Task<void> AdminApi::deleteIdentity(QString id)
{
    co_await _http.deletePath(KernelApiEndpoints::adminIdentityById(segment(id)));
}
