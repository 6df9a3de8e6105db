/*
 * Adds the certificates of a PEM file to Qt's default TLS configuration and keeps a list of them
 * for extraTrustedCas().
 */
#include "core/kernel_api/tls_trust.h"

#include <QFile>
#include <QSslConfiguration>

namespace {
QList<QSslCertificate>& extraCas()
{
    static QList<QSslCertificate> cas;
    return cas;
}
}

QString addTrustedCaFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read CA certificate file ") + path + QStringLiteral(": ") + file.errorString();
    const QList<QSslCertificate> certs = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certs.isEmpty())
        return QStringLiteral("no PEM certificate in ") + path;
    // defaultConfiguration() returns a copy, so the added authorities count only once it is set
    // back.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificates(certs);
    QSslConfiguration::setDefaultConfiguration(conf);
    extraCas() << certs;
    return {};
}

const QList<QSslCertificate>& extraTrustedCas()
{
    return extraCas();
}
