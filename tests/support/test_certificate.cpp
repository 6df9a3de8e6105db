/*
 * Makes a short-lived self-signed certificate by running the openssl command line tool. The two
 * paths are filled in before the run, so a caller must look at error, not at the paths, to know
 * whether it worked.
 */
#include "support/test_certificate.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

TestCertificate makeLoopbackCertificate(const QString& dir)
{
    TestCertificate out;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        out.opensslMissing = true;
        out.error = QStringLiteral("openssl is needed to make a test certificate");
        return out;
    }
    out.certPath = QDir(dir).filePath(QStringLiteral("cert.pem"));
    out.keyPath = QDir(dir).filePath(QStringLiteral("key.pem"));
    QProcess make;
    // -nodes leaves the key unencrypted, so no passphrase prompt can block the run. The address is
    // also given as a subjectAltName, where TLS clients look for it.
    make.start(openssl, { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                            out.keyPath, "-out", out.certPath, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1" });
    if (!make.waitForFinished(20000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
        out.error = QStringLiteral("openssl could not make the certificate: ") + QString::fromLocal8Bit(make.readAllStandardError());
    return out;
}
