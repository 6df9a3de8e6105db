// User administration over a staged server: the list's order, what the requests
// carry, and which operations clear, set or keep the error.
#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "support/mini_http_server.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QMap>
#include <QTest>

namespace {

// extra is raw JSON placed before the closing brace, so it must start with a comma when given.
QByteArray identity(const char* id, const char* email, const char* role, const char* extra = "")
{
    return QByteArray(R"({"id":")") + id + R"(","email":")" + email + R"(","role":")" + role
        + R"(","tenant_id":"t1","created_at":"2026-01-01T00:00:00Z")" + extra + "}";
}

// Each "METHOD /path" answers with its staged reply; anything else 404.
struct AdminServer {
    // Declared ahead of server and http, which are initialised from what comes before them; the
    // handler also captures this, so the object must stay where it was built.
    QMap<QByteArray, MiniHttpServer::Reply> replies;
    MiniHttpServer server { [this](const MiniHttpServer::Request& r) {
        MiniHttpServer::Reply missing;
        missing.status = 404;
        missing.body = R"({"error":{"code":"not_found","message":"No such user"}})";
        return replies.value(r.method + ' ' + r.path, missing);
    } };
    KernelApiHttpClient http { KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("t0k"); } };

    // Staging a route again replaces its earlier reply, which is how a test changes the answer
    // between two calls.
    void stage(const QByteArray& route, int status, const QByteArray& body)
    {
        MiniHttpServer::Reply r;
        r.status = status;
        r.body = body;
        replies.insert(route, r);
    }
    // Builds the list reply by joining ready-made objects, so an empty rows gives
    // {"identities":[]}.
    void list(const QList<QByteArray>& rows) { stage("GET /v1/admin/identities", 200, R"({"identities":[)" + rows.join(',') + "]}"); }
    QList<QByteArray> lines() const
    {
        QList<QByteArray> out;
        for (const auto& r : server.requests())
            out << r.method + ' ' + r.path;
        return out;
    }
};

// Members are built top to bottom and each one depends on the one before: the API on the server's
// client, the controller on the API, the tester on the controller's model.
struct Fixture {
    AdminServer staged;
    AdminApi api { staged.http };
    AdminController controller { api, [] { return nullptr; } };
    // Watches the model through each load and turns a wrong change signal into a test failure, so
    // the tests here check the model without saying so.
    QAbstractItemModelTester tester { controller.identitiesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest };

    QStringList emails() const
    {
        QStringList out;
        for (const AdminIdentity& a : controller.identities())
            out << a.email;
        return out;
    }
};

} // namespace

class TestAdminController : public QObject {
    Q_OBJECT
private slots:
    void order_data()
    {
        QTest::addColumn<QList<QByteArray>>("rows");
        QTest::addColumn<QStringList>("emails");

        // Only tenant_admin counts as an admin for the order; within each group plain text
        // comparison of the e-mails decides. So c@x and z@x come before a@x and b@x.
        QTest::newRow("admins first, each group by e-mail")
            << QList<QByteArray> { identity("1", "b@x", "user"), identity("2", "z@x", "tenant_admin"),
                   identity("3", "a@x", "user"), identity("4", "c@x", "tenant_admin") }
            << QStringList { "c@x", "z@x", "a@x", "b@x" };
        // m@x is a super_admin yet lands after a@x, because it is sorted as a plain user.
        QTest::newRow("a super admin sorts with the users")
            << QList<QByteArray> { identity("1", "m@x", "super_admin"), identity("2", "n@x", "tenant_admin"), identity("3", "a@x", "user") }
            << QStringList { "n@x", "a@x", "m@x" };
        // Comparison is by character code: 'B' is 66, 'Z' is 90 and 'b' is 98, so bob@x comes
        // last. A case-blind sort would put it beside Bob@x.
        QTest::newRow("capitals before small letters")
            << QList<QByteArray> { identity("1", "bob@x", "user"), identity("2", "Zed@x", "user"), identity("3", "Bob@x", "user") }
            << QStringList { "Bob@x", "Zed@x", "bob@x" };
        QTest::newRow("empty") << QList<QByteArray> {} << QStringList {};
    }
    void order()
    {
        QFETCH(QList<QByteArray>, rows);
        QFETCH(QStringList, emails);
        Fixture f;
        f.staged.list(rows);
        waitForTask(f.controller.load());
        QCOMPARE(f.emails(), emails);
        QVERIFY(!f.controller.error());
    }

    // A missing or null list counts as empty, whereas one bad element rejects the whole reply.
    void listReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");

        QTest::newRow("no identities key") << QByteArray("{}") << true << 0;
        QTest::newRow("null identities") << QByteArray(R"({"identities":null})") << true << 0;
        QTest::newRow("an element not an object") << QByteArray(R"({"identities":[3]})") << false << 0;
        QTest::newRow("an element without created_at")
            << QByteArray(R"({"identities":[{"id":"1","email":"a@x","role":"user","tenant_id":"t"}]})") << false << 0;
        QTest::newRow("identities not a list") << QByteArray(R"({"identities":{}})") << false << 0;
        QTest::newRow("last login and null name")
            << QByteArray(R"({"identities":[)" + identity("1", "a@x", "user", R"(,"display_name":null,"last_login_at":"2026-02-03T04:05:06Z")") + "]}")
            << true << 1;
    }
    void listReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(int, count);
        Fixture f;
        // What was there before stays when the new list is broken.
        f.staged.list({ identity("0", "old@x", "user") });
        waitForTask(f.controller.load());
        f.staged.stage("GET /v1/admin/identities", 200, body);
        waitForTask(f.controller.load());
        // count is compared only for accepted bodies; a refused one is checked by the old row
        // still being there.
        if (ok) {
            QVERIFY(!f.controller.error());
            QCOMPARE(int(f.controller.identities().size()), count);
        } else {
            QCOMPARE(f.controller.errorValue(), QStringLiteral("Something went wrong. Please try again."));
            QCOMPARE(f.emails(), QStringList { "old@x" });
        }
        QVERIFY(!f.controller.loading());
    }

    // The password's surrounding spaces must reach the server, and an empty name is left out just
    // like a missing one instead of being sent as "".
    void createBodies_data()
    {
        QTest::addColumn<QVariant>("displayName"); // invalid: none
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("with a name") << QVariant(QStringLiteral("Bo")) << QByteArray(R"({"email":"b@x","initial_password":" pw ","display_name":"Bo","role":"user"})");
        QTest::newRow("empty name: no key") << QVariant(QString()) << QByteArray(R"({"email":"b@x","initial_password":" pw ","role":"user"})");
        QTest::newRow("no name") << QVariant() << QByteArray(R"({"email":"b@x","initial_password":" pw ","role":"user"})");
    }
    void createBodies()
    {
        QFETCH(QVariant, displayName);
        QFETCH(QByteArray, body);
        Fixture f;
        // Create is followed by a list request, so both routes must be staged or the reload would
        // get a 404.
        f.staged.stage("POST /v1/admin/identities", 201, identity("9", "b@x", "user"));
        f.staged.list({ identity("9", "b@x", "user") });
        // An invalid QVariant stands for no name; a valid but empty one becomes an empty string,
        // so the two cases reach create differently although the body is the same.
        const std::optional<QString> name = displayName.isValid() ? std::optional<QString>(displayName.toString()) : std::nullopt;
        const auto created = waitForTask(f.controller.create(name, QStringLiteral("b@x"), QStringLiteral(" pw "), QStringLiteral("user")));
        QVERIFY(created);
        QCOMPARE(created->id, QStringLiteral("9"));
        QCOMPARE(f.staged.server.requests().first().body, body);
        // Then the list is reloaded.
        QCOMPARE(f.staged.lines(), (QList<QByteArray> { "POST /v1/admin/identities", "GET /v1/admin/identities" }));
        QCOMPARE(f.emails(), QStringList { "b@x" });
    }

    // An id from the list is one path segment, whatever characters it holds.
    void idStaysOneSegment()
    {
        Fixture f;
        // Slash and question mark are percent-encoded as %2F and %3F while the dots stay; left
        // raw, ../sessions/x?y would lead to another path and start a query.
        f.staged.stage("DELETE /v1/admin/identities/..%2Fsessions%2Fx%3Fy", 200, R"({"ok":true})");
        // The deletion is followed by a list request, which is why the check below takes the first
        // line only.
        f.staged.list({});
        QVERIFY(waitForTask(f.controller.deleteIdentity(QStringLiteral("../sessions/x?y"))));
        QCOMPARE(f.staged.lines().first(), QByteArray("DELETE /v1/admin/identities/..%2Fsessions%2Fx%3Fy"));
    }

    // Which operations reload the list, and that only a load clears an earlier error.
    void errorRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("route");
        // Expected list requests after a success: one if true, none if false.
        QTest::addColumn<bool>("reloads");
        QTest::newRow("reset") << "reset" << QByteArray("POST /v1/admin/identities/u1/password") << false;
        QTest::newRow("role") << "role" << QByteArray("POST /v1/admin/identities/u1/role") << true;
        QTest::newRow("delete") << "delete" << QByteArray("DELETE /v1/admin/identities/u1") << true;
        QTest::newRow("create") << "create" << QByteArray("POST /v1/admin/identities") << true;
    }
    void errorRules()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, route);
        QFETCH(bool, reloads);
        Fixture f;
        // Runs the operation named by the row and reduces its result to success or failure;
        // anything not matched is a create, whose result is an optional identity.
        auto run = [&]() -> bool {
            if (operation == QLatin1String("reset"))
                return waitForTask(f.controller.resetPassword(QStringLiteral("u1"), QString()));
            if (operation == QLatin1String("role"))
                return waitForTask(f.controller.setRole(QStringLiteral("u1"), QStringLiteral("tenant_admin")));
            if (operation == QLatin1String("delete"))
                return waitForTask(f.controller.deleteIdentity(QStringLiteral("u1")));
            return waitForTask(f.controller.create(std::nullopt, QStringLiteral("n@x"), QString(), QStringLiteral("user"))).has_value();
        };

        // A refusal sets the error and reloads nothing.
        f.staged.stage(route, 403, R"({"error":{"code":"forbidden","message":"Only tenant administrators can manage users"}})");
        QVERIFY(!run());
        QCOMPARE(f.controller.errorValue(), QStringLiteral("Only tenant administrators can manage users"));
        // A single line in the log: the refused operation sent its own request and nothing else.
        QCOMPARE(f.staged.lines(), QList<QByteArray> { route });

        // A success afterwards leaves that error in place (a reload would clear it,
        // so the reloading ones are checked with a failing list).
        f.staged.stage(route, 200, operation == QLatin1String("role") || operation == QLatin1String("create")
                ? identity("u1", "n@x", "tenant_admin") : QByteArray(R"({"ok":true})"));
        // With the list failing, a reload shows itself by its own 503 error, which replaces the
        // refusal; without a reload the refusal's text remains.
        f.staged.stage("GET /v1/admin/identities", 503, R"({"error":{"code":"unavailable","message":"down"}})");
        // The operation itself still counts as successful when only the reload after it fails.
        QVERIFY(run());
        const int lists = int(f.staged.lines().count("GET /v1/admin/identities"));
        QCOMPARE(lists, reloads ? 1 : 0);
        QCOMPARE(f.controller.errorValue(), reloads ? QStringLiteral("Something went wrong on the server. Try again.")
                                                    : QStringLiteral("Only tenant administrators can manage users"));

        // Only a load clears it.
        f.staged.list({});
        waitForTask(f.controller.load());
        QVERIFY(!f.controller.error());
    }
};

QTEST_GUILESS_MAIN(TestAdminController)
#include "tst_admin_controller.moc"
