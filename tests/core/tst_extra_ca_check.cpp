/*
 * Checks when a certificate that the web engine rejects may still be accepted because it leads to
 * an extra authority given by the user of the functions. Real certificates are made once with the
 * openssl tool in a temporary directory, then loaded into members that the tests only read. One
 * table tries chains, authorities and host names directly; the other keeps the chain good and
 * varies the facts of the reported error.
 */
#include "core/webview/extra_ca_check.h"
#include "support/test_certificate.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns an empty string on success, otherwise the tool's error output and its arguments. Callers
// compare the result with QString(), so a failed run prints its cause in the test log. A tool that
// doesn't start or takes over 20 seconds counts as failed too.
QString runOpenssl(const QStringList& args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("openssl"), args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError()) + " (openssl " + args.join(' ') + ")";
    return {};
}

// An unreadable file gives a null certificate, which initTestCase checks for after loading.
QSslCertificate load(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QSslCertificate(f.readAll(), QSsl::Pem) : QSslCertificate();
}

} // namespace

// The rule the web views apply to a certificate the engine does not trust.
class TestExtraCaCheck : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Filled by initTestCase: _leaf is signed by _ca, _otherCa has signed nothing used here, and
    // _selfSigned comes from the shared test helper.
    QSslCertificate _ca, _otherCa, _leaf, _selfSigned;

    QString path(const char* name) { return _dir.filePath(QString::fromLatin1(name)); }

    // Makes a self-signed certificate whose common name is the given name, next to its key. The
    // option -nodes leaves the key without a passphrase, so openssl never stops to ask for one.
    QString makeCa(const char* name)
    {
        return runOpenssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", path(name) + ".key", "-out", path(name) + ".pem", "-days", "2", "-subj",
            QStringLiteral("/CN=%1").arg(name) });
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so the tests don't run with null
        // certificates.
        if (QStandardPaths::findExecutable("openssl").isEmpty())
            QSKIP("openssl is needed to make certificates");
        QCOMPARE(makeCa("ca"), QString());
        QCOMPARE(makeCa("other-ca"), QString());
        QFile ext(path("leaf.ext"));
        QVERIFY(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n");
        ext.close();
        QCOMPARE(runOpenssl({ "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     path("leaf.key"), "-out", path("leaf.csr"), "-subj", "/CN=127.0.0.1" }),
            QString());
        // Signing with the key of "ca" makes the leaf its child. The names and the server purpose
        // are added in this step from leaf.ext, so that file has to be closed before.
        QCOMPARE(runOpenssl({ "x509", "-req", "-in", path("leaf.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                     "-CAcreateserial", "-out", path("leaf.pem"), "-days", "2", "-extfile", path("leaf.ext") }),
            QString());
        QVERIFY(QDir().mkpath(_dir.filePath("loopback")));
        const TestCertificate loopback = makeLoopbackCertificate(_dir.filePath("loopback"));
        QVERIFY2(loopback.error.isEmpty(), qPrintable(loopback.error));
        _ca = load(path("ca.pem"));
        _otherCa = load(path("other-ca.pem"));
        _leaf = load(path("leaf.pem"));
        _selfSigned = load(loopback.certPath);
        // A null certificate could let the rows that expect a refusal pass for the wrong reason.
        QVERIFY(!_ca.isNull() && !_otherCa.isNull() && !_leaf.isNull() && !_selfSigned.isNull());
    }

    void chains_data()
    {
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("issued by the given authority") << "leaf" << "ca" << "127.0.0.1" << true;
        QTest::newRow("same, by its DNS name") << "leaf" << "ca" << "localhost" << true;
        QTest::newRow("another host") << "leaf" << "ca" << "example.org" << false;
        QTest::newRow("another authority") << "leaf" << "other" << "127.0.0.1" << false;
        QTest::newRow("no authority given") << "leaf" << "" << "127.0.0.1" << false;
        QTest::newRow("nothing presented") << "" << "ca" << "127.0.0.1" << false;
        // The authority is in the given list, yet its certificate names only "ca", so being
        // trusted doesn't replace the host check.
        QTest::newRow("the authority itself for another host") << "ca" << "ca" << "127.0.0.1" << false;
        // A self-signed certificate is its own issuer, so it passes only when it is itself among
        // the given authorities.
        QTest::newRow("self-signed and given") << "self" << "self" << "127.0.0.1" << true;
        QTest::newRow("self-signed, not given") << "self" << "ca,other" << "127.0.0.1" << false;
    }
    void chains()
    {
        QFETCH(QString, chain);
        QFETCH(QString, cas);
        QFETCH(QString, host);
        QFETCH(bool, trusted);
        const QMap<QString, QSslCertificate> certs { { "leaf", _leaf }, { "ca", _ca }, { "other", _otherCa }, { "self", _selfSigned } };
        QList<QSslCertificate> presented, given;
        // Skipping empty parts turns an empty cell into an empty list. Otherwise the lookup of ""
        // would add a null certificate.
        for (const QString& name : chain.split(',', Qt::SkipEmptyParts))
            presented << certs.value(name);
        for (const QString& name : cas.split(',', Qt::SkipEmptyParts))
            given << certs.value(name);
        QString why;
        QCOMPARE(chainLeadsToCa(presented, host, given, &why), trusted);
        // A reason must be given for each refusal and none for an acceptance.
        QCOMPARE(why.isEmpty(), trusted);
    }

    // Every refused row differs from the accepted first one in a single fact: the type, the
    // overridable flag or the host.
    void onlyAnUntrustedIssuerIsOverridden_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("overridable");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("untrusted issuer") << -202 << true << "https://127.0.0.1:8443/privacy" << true;
        QTest::newRow("name mismatch") << -200 << true << "https://127.0.0.1:8443/privacy" << false;
        QTest::newRow("date invalid") << -201 << true << "https://127.0.0.1:8443/privacy" << false;
        QTest::newRow("revoked") << -206 << true << "https://127.0.0.1:8443/privacy" << false;
        QTest::newRow("not overridable") << -202 << false << "https://127.0.0.1:8443/privacy" << false;
        QTest::newRow("other host") << -202 << true << "https://example.org/privacy" << false;
    }
    void onlyAnUntrustedIssuerIsOverridden()
    {
        QFETCH(int, type);
        QFETCH(bool, overridable);
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        // The leaf and its real authority are used in all rows, so a refusal can't come from a
        // broken chain. The host to check is taken from the URL: example.org fails because the
        // leaf doesn't name it.
        const CertificateErrorFacts facts { type, overridable, QUrl(url), { _leaf } };
        QCOMPARE(shouldAcceptCertificateError(facts, { _ca }, nullptr), accepted);
    }
};

QTEST_GUILESS_MAIN(TestExtraCaCheck)
#include "tst_extra_ca_check.moc"
