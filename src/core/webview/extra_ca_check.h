#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

// Whether a certificate chain presented by `host` leads to one of `cas` (and only
// those: the system's authorities are not consulted), is valid now, is meant for
// serving TLS and names the host. On false, `why` says what failed.
bool chainLeadsToCa(const QList<QSslCertificate>& chain, const QString& host, const QList<QSslCertificate>& cas,
    QString* why = nullptr);

// The web engine's certificate errors, as far as the app decides them.
struct CertificateErrorFacts {
    int type = 0;            // the engine's net error number (-202: authority not trusted)
    bool overridable = false;
    QUrl url;
    QList<QSslCertificate> chain;
};

// Accepts only "issuer not trusted" for a chain that leads to an authority the user
// added for this run; every other certificate error stands.
bool shouldAcceptCertificateError(const CertificateErrorFacts& error, const QList<QSslCertificate>& extraCas,
    QString* why = nullptr);
