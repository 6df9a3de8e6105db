#pragma once

#include "core/json/json.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

// Blocking JSON calls against a running kernel, for tests only. Every call waits at most 15 s.
struct HttpResult {
    int status = 0;              // 0 when no response arrived
    QByteArray raw;
    Json body;                   // the parsed body, or null when it is not JSON
    QList<QPair<QByteArray, QByteArray>> headers;
    QString transportError;      // the network error text when the request failed below HTTP

    QString errorCode() const;   // body.error.code, or empty
    QString errorField() const;  // body.error.details.field, or empty
    QByteArray header(const QByteArray& name) const;
};

class KernelHttp {
public:
    explicit KernelHttp(QUrl base = {}) : _base(std::move(base)) { }
    void setBase(const QUrl& base) { _base = base; }

    HttpResult get(const QString& path, const QString& token = {});
    HttpResult post(const QString& path, const Json& body, const QString& token = {});
    HttpResult patch(const QString& path, const Json& body, const QString& token = {});
    HttpResult del(const QString& path, const QString& token = {});
    HttpResult send(const QByteArray& method, const QString& path, const QByteArray& body, const QString& token = {},
        const QByteArray& contentType = "application/json");

private:
    QUrl _base;
    QNetworkAccessManager _nam;
};

// A signed-up or signed-in identity as the tests use it.
struct TestAccount {
    QString email;
    QString password;
    QString id;
    QString tenantId;
    QString role;
    QString accessToken;
    QString refreshToken;
};

// Signs up (status must be 201) and fills the account; on failure id stays empty.
TestAccount signUp(KernelHttp& http, const QString& email, const QString& password = QStringLiteral("correct horse"),
    const Json& extra = Json::object());
// Logs in; returns the HTTP result and refreshes the account's tokens on success.
HttpResult logIn(KernelHttp& http, TestAccount& account, bool restore = false);
// A unique e-mail for this test run.
QString uniqueEmail(const QString& prefix = QStringLiteral("user"));
// The decoded middle part of an access token.
Json tokenClaims(const QString& accessToken);
