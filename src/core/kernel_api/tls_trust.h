#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// Adds the certificate authorities in a PEM file to the ones this process trusts.
// Verification itself always stays on. Returns an error text, or empty on success.
QString addTrustedCaFile(const QString& path);

// The authorities added with addTrustedCaFile, beyond the system's (the web views
// check a presented chain against exactly these).
const QList<QSslCertificate>& extraTrustedCas();
