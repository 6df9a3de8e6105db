/*
 * Checks how server input is turned into a base URL and back into a short code, and how invite
 * URLs are parsed. resolve() accepts codes and http or https URLs and gives nothing for the other
 * inputs tried here, while canonicalize() hands back what it can't handle unchanged. Expected
 * addresses are taken from the build's server settings where a built-in server is meant.
 */
#include "core/kernel_api/build_servers.h"
#include "onboarding/domain/invite_url.h"
#include "onboarding/domain/server_catalog.h"

#include <QtTest>

class TestServerCatalog : public QObject {
    Q_OBJECT

private slots:
    void resolve_data()
    {
        const QString host = buildServers::defaultServerHost();
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // empty: nothing
        // Codes are trimmed and matched without regard to case.
        QTest::newRow("code upper case with blanks") << "  TARSEL " << buildServers::secondServerBaseUrl();
        QTest::newRow("default code") << "orvane" << buildServers::defaultServerBaseUrl();
        QTest::newRow("plain host") << "example.com" << "";
        QTest::newRow("empty") << "   " << "";
        QTest::newRow("ip with path") << "http://10.0.0.5/some/path?q=1" << "http://10.0.0.5:7443";
        QTest::newRow("explicit port kept") << "https://k.example:9000/x" << "https://k.example:9000";
        // The default host is recognised in capitals too. It is left without a port, and its
        // spelling is kept.
        QTest::newRow("default host no port") << "https://" + host.toUpper() + "/i/abc" << "https://" + host.toUpper();
        QTest::newRow("fragment") << "https://k.example#frag" << "https://k.example:7443";
        QTest::newRow("other scheme") << "ftp://k.example" << "";
    }
    void resolve()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // No result is mapped to an empty string, so the rows can write it as "".
        QCOMPARE(ServerCatalog::resolve(input).value_or(QString()), expected);
    }

    void canonicalize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Here an upper-case scheme is not recognised as a URL, so even the trailing slash stays.
        // The row after it shows that such input is not trimmed either.
        QTest::newRow("upper-case scheme unchanged") << "HTTPS://k.example/" << "HTTPS://k.example/";
        QTest::newRow("not a url, untrimmed") << " hello " << " hello ";
        QTest::newRow("adds port, drops path") << " https://k.example/a/ " << "https://k.example:7443";
        QTest::newRow("mixed-case default host keeps spelling")
            << "https://" + buildServers::defaultServerHost().toUpper() << "https://" + buildServers::defaultServerHost().toUpper();
    }
    void canonicalize()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(ServerCatalog::canonicalize(input), expected);
    }

    void codeFor()
    {
        QString second = buildServers::secondServerBaseUrl();
        // Cuts the five characters of ":7443" off the end. codeFor() has to find the code without
        // the port, just as it ignores the slash added in the next check.
        second.chop(QStringLiteral(":7443").size());
        QCOMPARE(ServerCatalog::codeFor(second), QStringLiteral("tarsel"));
        QCOMPARE(ServerCatalog::codeFor(buildServers::defaultServerBaseUrl() + "/"), QStringLiteral("orvane"));
        QVERIFY(!ServerCatalog::codeFor("https://elsewhere.example"));
        QCOMPARE(ServerCatalog::entries().front().first, QStringLiteral("tarsel"));
    }

    void inviteUrl()
    {
        const auto invite = InviteUrl::tryParse(" https://k.example:7443/i/AbC-9_x ");
        QVERIFY(invite);
        // The host part of an invite includes the port, and the token keeps its case.
        QCOMPARE(invite->host, QStringLiteral("k.example:7443"));
        QCOMPARE(invite->url(), QStringLiteral("https://k.example:7443/i/AbC-9_x"));
        QCOMPARE(ServerCatalog::resolve(invite->url()).value(), QStringLiteral("https://k.example:7443"));
        // Each of the three breaks one rule: the scheme must be https, the path must begin with
        // /i/, and a token can't contain a blank.
        QVERIFY(!InviteUrl::tryParse("http://k.example/i/abc"));
        QVERIFY(!InviteUrl::tryParse("https://k.example/x/abc"));
        QVERIFY(!InviteUrl::tryParse("https://k.example/i/a b"));
    }
};

QTEST_GUILESS_MAIN(TestServerCatalog)
#include "tst_server_catalog.moc"
