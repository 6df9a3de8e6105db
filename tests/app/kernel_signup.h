#pragma once

// Creates an account on a reference kernel before the app under test signs in with it.

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrl>

// The HTTP status of the sign-up (201 when created), 0 when no reply came in time.
inline int signUpOnKernel(const QUrl& kernel, const QString& email, const QString& password)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(kernel.toString() + QStringLiteral("/v1/auth/signup")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QJsonObject body { { "email", email }, { "password", password }, { "display_name", "Probe" } };
    QNetworkReply* reply = net.post(request, QJsonDocument(body).toJson());
    QSignalSpy done(reply, &QNetworkReply::finished);
    const int status = done.wait(10000) ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    reply->deleteLater();
    return status;
}
