#pragma once

#include "core/json/json.h"
#include "store/identity_store.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <exception>
#include <optional>

class QHttpServerRequest;

// A failure a route answers with: the status and the error envelope's code and message.
struct ApiError : std::exception {
    int status = 500;
    QString code;
    QString message;
    QString field;          // the offending field of an invalid request, if any
    qint64 retryAfterSeconds = 0;

    ApiError(int status, QString code, QString message);
    const char* what() const noexcept override { return "api error"; }

    static ApiError invalidField(const QString& field, const QString& message);
    static ApiError notFound(const QString& what = QStringLiteral("Not found"));
    static ApiError forbidden(const QString& code, const QString& message);
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;

    static HttpReply json(const Json& body, int status = 200);
    static HttpReply html(const QByteArray& body, int status = 200);
    static HttpReply fromError(const ApiError& error);
};

// A request body that must be a JSON object. Accessors throw ApiError 400 "invalid_request"
// naming the field when a member has the wrong type. JSON null counts as absent.
class JsonBody {
public:
    // An empty body is an empty object when allowEmpty, else a 400.
    static JsonBody parse(const QByteArray& raw, bool allowEmpty = false);

    bool has(const char* key) const;
    QString requiredString(const char* key) const;
    std::optional<QString> optionalString(const char* key) const;
    std::optional<bool> optionalBool(const char* key) const;
    const Json& raw() const { return _json; }

private:
    Json _json;
};

struct AuthContext {
    IdentityRow identity;
    QString signInId;
};

// One routed request: the captured path parameters, the query, the caller when signed in.
struct HttpCall {
    const QHttpServerRequest& request;
    QStringList params;
    QUrlQuery query;
    std::optional<AuthContext> auth;

    JsonBody body(bool allowEmpty = false) const;
    const AuthContext& caller() const { return *auth; }
    QByteArray header(const QByteArray& name) const;
};
