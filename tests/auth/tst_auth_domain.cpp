/*
 * Checks the value types of the sign-in code: JSON payloads become an Identity or one of the two
 * token responses, token text becomes JwtClaims, and a typed URL becomes a server origin. The
 * tests share no state and need neither network nor store. A slot ending in _data fills a table,
 * and Qt Test runs the slot of the same name without the suffix once per row, so column names and
 * types must agree on both sides.
 */
#include "auth/domain/auth_responses.h"
#include "auth/domain/identity.h"
#include "auth/domain/jwt_claims.h"
#include "auth/domain/server_origin.h"
#include "core/kernel_api/kernel_api_exception.h"

#include <QtTest>

namespace {

QString b64url(const QByteArray& bytes)
{
    // Token parts use '-' and '_' and carry no trailing '='. "{sub" has 4 bytes and gives 6
    // characters here, where plain Base64 gives 8 with "==".
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The first and third parts are the same for each payload, so only the middle one decides whether
// a row decodes.
QString tokenWithPayload(const QString& payloadPart) { return QStringLiteral("aGVhZGVy.") + payloadPart + QStringLiteral(".c2ln"); }

// A claims payload whose unpadded Base64url text leaves the wanted remainder modulo 4.
QString payloadWithRemainder(int remainder)
{
    // One more byte moves the remainder on, so three pads in a row meet 0, 2 and 3. With no pad
    // the JSON has 44 bytes and 59 characters (remainder 3), with one pad 45 and 60 (remainder 0),
    // with two 46 and 62 (remainder 2).
    for (int pad = 0; pad < 8; ++pad) {
        const QByteArray json = R"({"sub":"u1","tid":"t1","role":"user","x":")" + QByteArray(pad, 'a') + R"("})";
        const QString encoded = b64url(json);
        if (encoded.size() % 4 == remainder)
            return encoded;
    }
    // Reached for a remainder of 1, which no whole number of bytes can encode to.
    return {};
}

// Runs the call and turns its ContractException into text to compare. Another exception type is
// not caught here, so it fails the test instead of passing for a contract error.
QString contractMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ContractException& e) {
        return e.message();
    }
    // A marker that matches no expected message, so a call that does not throw shows up as a
    // readable mismatch.
    return QStringLiteral("<no ContractException>");
}

} // namespace

class TestAuthDomain : public QObject {
    Q_OBJECT

private slots:
    void identityRoundTrip()
    {
        const Json full = Json::parse(R"({"id":"u1","email":"a@b.c","display_name":"Ada","role":"user","tenant_id":"t1","tenant_slug":"acme"})");
        const Identity identity = Identity::fromJson(full);
        QCOMPARE(identity.displayName, std::optional<QString>("Ada"));
        QCOMPARE(identity.tenantSlug, std::optional<QString>("acme"));
        QCOMPARE(identity.toJson().dump(), full.dump());

        // Optional members are left out when absent; a non-text optional reads as absent.
        const Json bare = Json::parse(R"({"id":"u1","email":"a@b.c","display_name":7,"role":"user","tenant_id":"t1","tenant_slug":null})");
        // Compared character by character, so this also fixes the member order id, email, role,
        // tenant_id.
        QCOMPARE(Identity::fromJson(bare).toJson().dump(), std::string(R"({"id":"u1","email":"a@b.c","role":"user","tenant_id":"t1"})"));
    }

    void identityRequiresItsTexts_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("no id") << QByteArray(R"({"email":"a","role":"user","tenant_id":"t"})");
        QTest::newRow("numeric email") << QByteArray(R"({"id":"u","email":1,"role":"user","tenant_id":"t"})");
        QTest::newRow("no role") << QByteArray(R"({"id":"u","email":"a","tenant_id":"t"})");
        QTest::newRow("null tenant") << QByteArray(R"({"id":"u","email":"a","role":"user","tenant_id":null})");
        // An array has no members to look up. It must end in the same contract error, not in an
        // exception of the JSON library.
        QTest::newRow("not an object") << QByteArray(R"(["u"])");
    }
    void identityRequiresItsTexts()
    {
        QFETCH(QByteArray, payload);
        const Json value = Json::parse(payload.toStdString());
        QCOMPARE(contractMessage([&] { Identity::fromJson(value); }), QStringLiteral("identity payload missing required fields"));
    }

    void responsesRequireTheirFields_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("message");
        const QString loginMissing = QStringLiteral("login response missing required fields");
        const QString refreshMissing = QStringLiteral("refresh response missing required fields");
        QTest::newRow("login without identity") << true << QByteArray(R"({"access_token":"a","refresh_token":"r","expires_in":60})") << loginMissing;
        QTest::newRow("login identity not an object") << true << QByteArray(R"({"access_token":"a","refresh_token":"r","expires_in":60,"identity":"u1"})") << loginMissing;
        // The identity is an object, so it passes the check that the row above fails.
        // Identity::fromJson then rejects it, and its own message must come through unchanged.
        QTest::newRow("login bad identity") << true << QByteArray(R"({"access_token":"a","refresh_token":"r","expires_in":60,"identity":{"id":"u1"}})") << "identity payload missing required fields";
        // 60.0 is parsed as a floating-point number, and a whole value does not make it an
        // integer.
        QTest::newRow("fractional expiry") << false << QByteArray(R"({"access_token":"a","refresh_token":"r","expires_in":60.0})") << refreshMissing;
        QTest::newRow("numeric refresh token") << false << QByteArray(R"({"access_token":"a","refresh_token":5,"expires_in":60})") << refreshMissing;
    }
    void responsesRequireTheirFields()
    {
        QFETCH(bool, login);
        QFETCH(QByteArray, payload);
        QFETCH(QString, message);
        const Json value = Json::parse(payload.toStdString());
        if (login)
            QCOMPARE(contractMessage([&] { AuthLoginResponse::fromJson(value); }), message);
        else
            QCOMPARE(contractMessage([&] { AuthRefreshResponse::fromJson(value); }), message);
    }

    void responsesDecode()
    {
        const auto login = AuthLoginResponse::fromJson(Json::parse(
            R"({"access_token":"a","refresh_token":"r","expires_in":3600,"identity":{"id":"u1","email":"e","role":"user","tenant_id":"t1"}})"));
        QCOMPARE(login.expiresIn, 3600);
        QCOMPARE(login.identity.id, QStringLiteral("u1"));
        const auto refresh = AuthRefreshResponse::fromJson(Json::parse(R"({"access_token":"a2","refresh_token":"r2","expires_in":30})"));
        QCOMPARE(refresh.accessToken, QStringLiteral("a2"));
        QCOMPARE(refresh.refreshToken, QStringLiteral("r2"));
        QCOMPARE(refresh.expiresIn, 30);
    }

    void padBase64Url_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("padded");
        QTest::newRow("multiple of four") << "abcd" << "abcd";
        // Padding only fills up to a multiple of four: 5 characters need 3 more. No valid Base64
        // has this length, and turning it down is left to the decoding step, as the "remainder 1"
        // row of tryDecode_data shows.
        QTest::newRow("remainder 1") << "abcde" << "abcde===";
        QTest::newRow("remainder 2") << "ab" << "ab==";
        QTest::newRow("remainder 3") << "abc" << "abc=";
        QTest::newRow("empty") << "" << "";
    }
    void padBase64Url()
    {
        QFETCH(QString, text);
        QFETCH(QString, padded);
        QCOMPARE(JwtClaims::_padBase64Url(text), padded);
    }

    void tryDecode_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("decodes");
        // An exp of 1 lies one second after the epoch, yet the row must decode: tryDecode reads
        // claims and does not judge expiry.
        const QString good = b64url(R"({"sub":"u1","tid":"t1","role":"tenant_admin","sid":"s1","exp":1})");
        QTest::newRow("good") << tokenWithPayload(good) << true;
        QTest::newRow("remainder 2 pads two") << tokenWithPayload(payloadWithRemainder(2)) << true;
        QTest::newRow("remainder 3 pads one") << tokenWithPayload(payloadWithRemainder(3)) << true;
        // 60 valid characters plus one make 61. The lone last character carries 6 bits, too few
        // for a byte.
        QTest::newRow("remainder 1 cannot decode") << tokenWithPayload(payloadWithRemainder(0) + "A") << false;
        QTest::newRow("two parts") << QString("aGVhZGVy.") + good << false;
        QTest::newRow("four parts") << tokenWithPayload(good) + ".x" << false;
        QTest::newRow("not base64") << tokenWithPayload("e30*") << false;
        QTest::newRow("standard alphabet") << tokenWithPayload("+/+/") << false;
        // The byte 0xFF occurs in no valid UTF-8 text. The backslash that follows ends the hex
        // escape.
        QTest::newRow("bad UTF-8") << tokenWithPayload(b64url("{\"sub\":\"\xff\"}")) << false;
        QTest::newRow("bad JSON") << tokenWithPayload(b64url("{sub")) << false;
        QTest::newRow("array") << tokenWithPayload(b64url("[1]")) << false;
        QTest::newRow("no tid") << tokenWithPayload(b64url(R"({"sub":"u1","role":"user"})")) << false;
        QTest::newRow("numeric role") << tokenWithPayload(b64url(R"({"sub":"u1","tid":"t1","role":1})")) << false;
        // sid may be missing, as in the payloads of payloadWithRemainder, but if present it must
        // be text. This is stricter than Identity, where a non-text optional reads as absent.
        QTest::newRow("numeric sid") << tokenWithPayload(b64url(R"({"sub":"u1","tid":"t1","role":"user","sid":2})")) << false;
    }
    void tryDecode()
    {
        QFETCH(QString, token);
        QFETCH(bool, decodes);
        const auto claims = JwtClaims::tryDecode(token);
        // QCOMPARE leaves the function on a mismatch, so the claims surely hold a value when they
        // are read below.
        QCOMPARE(claims.has_value(), decodes);
        if (decodes) {
            QCOMPARE(claims->sub, QStringLiteral("u1"));
            QCOMPARE(claims->tid, QStringLiteral("t1"));
        }
    }

    void transientIdentity()
    {
        // Filled by position: sub, tid, role. The remaining members keep their defaults.
        const Identity identity = JwtClaims { "u1", "t1", "super_admin" }.toTransientIdentity();
        QCOMPARE(identity.id, QStringLiteral("u1"));
        QCOMPARE(identity.tenantId, QStringLiteral("t1"));
        QCOMPARE(identity.role, QStringLiteral("super_admin"));
        QCOMPARE(identity.email, QString());
        // The display name is present but empty, while the tenant slug is absent. The two states
        // are distinct and both are fixed here.
        QVERIFY(identity.displayName.has_value());
        QVERIFY(identity.displayName->isEmpty());
        QCOMPARE(identity.tenantSlug, std::nullopt);
    }
    void serverOriginNamesOneServer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("origin");
        QTest::newRow("explicit port") << "http://127.0.0.1:8787" << "http://127.0.0.1:8787";
        // Outer spaces and the path go, and scheme and host become lower case, so different
        // spellings of one server give equal text.
        QTest::newRow("path, slash and case") << " HTTPS://Kernel.Example.COM:7443/v1/ " << "https://kernel.example.com:7443";
        // The default port is written out, so the URL with and without ":443" names the same
        // origin.
        QTest::newRow("default https port") << "https://kernel.example.com" << "https://kernel.example.com:443";
        QTest::newRow("default http port") << "http://kernel.example.com/" << "http://kernel.example.com:80";
        QTest::newRow("ipv6") << "http://[::1]:9000" << "http://[::1]:9000";
        QTest::newRow("other scheme") << "ftp://kernel.example.com" << "";
        // Without a scheme the text parses as a path and has no host. Input that names no server
        // gives an empty origin.
        QTest::newRow("no host") << "kernel.example.com" << "";
        QTest::newRow("empty") << "" << "";
    }
    void serverOriginNamesOneServer()
    {
        QFETCH(QString, url);
        QFETCH(QString, origin);
        QCOMPARE(serverOrigin(url), origin);
    }
};

QTEST_GUILESS_MAIN(TestAuthDomain)
#include "tst_auth_domain.moc"
