/*
 * Builds the replies that routes send and reads the JSON that clients post. A handler gets its
 * input through HttpCall::body, which parses the raw bytes into a JsonBody, and then through
 * accessors that check one member at a time. Every refusal here is thrown as an ApiError, and
 * HttpReply::fromError turns such an error into a reply with the same status and a JSON envelope.
 */
#include "http/http_types.h"

#include "core/json/outside_json.h"

#include <QHttpServerRequest>

ApiError::ApiError(int status_, QString code_, QString message_)
    : status(status_)
    , code(std::move(code_))
    , message(std::move(message_))
{
}

ApiError ApiError::invalidField(const QString& field, const QString& message)
{
    ApiError e(400, QStringLiteral("invalid_request"), message);
    e.field = field;
    return e;
}

ApiError ApiError::notFound(const QString& what) { return ApiError(404, QStringLiteral("not_found"), what); }

ApiError ApiError::forbidden(const QString& code, const QString& message) { return ApiError(403, code, message); }

namespace {
QByteArray dumpJson(const Json& body)
{
    // The replace handler puts U+FFFD where a string holds invalid UTF-8; the default handler
    // would throw here, while a reply is being built. The indent of -1 gives compact output on one
    // line.
    return QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}
}

HttpReply HttpReply::json(const Json& body, int status)
{
    HttpReply r;
    r.status = status;
    r.body = dumpJson(body);
    r.contentType = "application/json; charset=utf-8";
    return r;
}

HttpReply HttpReply::html(const QByteArray& body, int status)
{
    HttpReply r;
    r.status = status;
    r.body = body;
    r.contentType = "text/html; charset=utf-8";
    return r;
}

// For example, invalidField("limit", m) becomes status 400 with
// {"error":{"code":"invalid_request","details":{"field":"limit"},"message":m}}. Without a field,
// "details" is left out, and Retry-After is sent only for a positive delay.
HttpReply HttpReply::fromError(const ApiError& error)
{
    Json inner = Json::object();
    inner["code"] = toStd(error.code);
    inner["message"] = toStd(error.message);
    if (!error.field.isEmpty())
        inner["details"] = Json { { "field", toStd(error.field) } };
    HttpReply r = json(Json { { "error", inner } }, error.status);
    if (error.retryAfterSeconds > 0)
        r.headers.append({ "Retry-After", QByteArray::number(error.retryAfterSeconds) });
    return r;
}

JsonBody JsonBody::parse(const QByteArray& raw, bool allowEmpty)
{
    JsonBody body;
    // A body of nothing but whitespace counts as empty.
    if (raw.trimmed().isEmpty()) {
        if (!allowEmpty)
            throw ApiError::invalidField(QStringLiteral("body"), QStringLiteral("A JSON object body is required"));
        body._json = Json::object();
        return body;
    }
    // Broken JSON comes back as a discarded value, so is_discarded must be tested before the
    // object check to give the right message.
    body._json = json::parseOutside(std::string_view(raw.constData(), size_t(raw.size()))).value;
    if (body._json.is_discarded())
        throw ApiError::invalidField(QStringLiteral("body"), QStringLiteral("The body is not valid JSON"));
    if (!body._json.is_object())
        throw ApiError::invalidField(QStringLiteral("body"), QStringLiteral("The body must be a JSON object"));
    return body;
}

bool JsonBody::has(const char* key) const
{
    const Json* m = json::member(_json, key);
    return m && !m->is_null();
}

QString JsonBody::requiredString(const char* key) const
{
    const Json* m = json::member(_json, key);
    if (!m || m->is_null())
        throw ApiError::invalidField(QString::fromLatin1(key), QStringLiteral("Field '%1' is required").arg(QLatin1String(key)));
    if (!m->is_string())
        throw ApiError::invalidField(QString::fromLatin1(key), QStringLiteral("Field '%1' must be a string").arg(QLatin1String(key)));
    return toQ(m->get<std::string>());
}

std::optional<QString> JsonBody::optionalString(const char* key) const
{
    const Json* m = json::member(_json, key);
    // Absent and null both give nullopt. A caller that must tell them apart looks at raw(), as
    // patchSession does for "title".
    if (!m || m->is_null())
        return std::nullopt;
    if (!m->is_string())
        throw ApiError::invalidField(QString::fromLatin1(key), QStringLiteral("Field '%1' must be a string").arg(QLatin1String(key)));
    return toQ(m->get<std::string>());
}

std::optional<bool> JsonBody::optionalBool(const char* key) const
{
    const Json* m = json::member(_json, key);
    if (!m || m->is_null())
        return std::nullopt;
    if (!m->is_boolean())
        throw ApiError::invalidField(QString::fromLatin1(key), QStringLiteral("Field '%1' must be a boolean").arg(QLatin1String(key)));
    return m->get<bool>();
}

JsonBody HttpCall::body(bool allowEmpty) const { return JsonBody::parse(request.body(), allowEmpty); }

QByteArray HttpCall::header(const QByteArray& name) const
{
    // The first header that matches wins. An absent header and one with an empty value both give
    // an empty array.
    for (const auto& h : request.headers())
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}
