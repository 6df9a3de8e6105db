// Conversation list, changes and transcripts over HTTP. The data is written through the
// kernel's own stores while it is stopped, then served after a restart.
#include "kernel_test_client.h"
#include "store/conversation_store.h"
#include "store/database.h"
#include "support/kernel_process.h"

#include <QDateTime>
#include <QDir>
#include <QUuid>
#include <QtTest>

namespace {
// Without braces the id can go straight into a URL path and be compared with the ids in the
// replies.
QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
}

// Exercises the session endpoints of a running kernel with data whose order and times are known in
// advance. initTestCase signs up two accounts over HTTP, stops the kernel, writes their
// conversations through ConversationStore and starts it again. The tests then share that kernel
// and data, and Qt Test runs them in the order they are declared. A test that changes something
// therefore has to restore it or update the members, as the pin and delete tests do. Ann is the
// caller in nearly all requests, while Bob's conversation shows that accounts stay apart.
class TestKernelSessions : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    // Its base address has to be set again after each restart of the kernel.
    KernelHttp _http;
    TestAccount _ann;
    TestAccount _bob;

    // Ann's conversations, oldest activity first.
    QStringList _annConversations;
    // Ann's, but kept out of _annConversations because the list must not show it.
    QString _emptyConversation;
    QString _wechatConversation;
    QString _bobConversation;
    QString _long;                // 120 entries
    // Entry ids in the order they were appended; they serve both as expected results and as
    // cursors.
    QStringList _longUuids;

    // Follows nextCursor from page to page until a reply has none, and returns the items in the
    // order served. A failed request gives an empty list.
    QList<Json> _listAll(const QString& token, int pageSize)
    {
        QList<Json> all;
        QString cursor;
        // Bounds the walk, so a cursor that never runs out ends in an empty list instead of an
        // endless loop. With page size 1 the list must stay below 50 conversations.
        for (int guard = 0; guard < 50; ++guard) {
            QString path = QStringLiteral("/v1/sessions?limit=%1").arg(pageSize);
            // The cursor is opaque here and may hold characters with a meaning in a query, so it
            // is escaped.
            if (!cursor.isEmpty())
                path += QStringLiteral("&cursor=") + QString::fromLatin1(QUrl::toPercentEncoding(cursor));
            const HttpResult r = _http.get(path, token);
            if (r.status != 200)
                return {};
            for (const Json& item : r.body["items"])
                all.append(item);
            const auto next = json::string(r.body, "nextCursor");
            if (!next)
                return all;
            cursor = *next;
        }
        return {};
    }

    QStringList _ids(const QList<Json>& items)
    {
        QStringList ids;
        // A missing id becomes an empty string, so it shows up as a mismatch instead of shortening
        // the list.
        for (const Json& item : items)
            ids << json::string(item, "sessionId").value_or(QString());
        return ids;
    }

    // Walks the transcript in one direction from a starting cursor, checking each page's size.
    QStringList _walk(const QString& conversation, const QString& firstCursor, const QString& direction, QList<int>& sizes)
    {
        QStringList uuids;
        QString cursor = firstCursor;
        // At 50 entries a page, this allows for a transcript of up to 1000 entries.
        for (int guard = 0; guard < 20; ++guard) {
            QString path = QStringLiteral("/v1/sessions/%1/transcript?limit=50").arg(conversation);
            // Transcript cursors are entry ids, which need no escaping.
            if (!cursor.isEmpty())
                path += QStringLiteral("&cursor=") + cursor;
            // Forward is the server's default, so "after" is not sent as a parameter.
            if (direction == QLatin1String("before"))
                path += QStringLiteral("&direction=before");
            const HttpResult r = _http.get(path, _ann.accessToken);
            if (r.status != 200)
                return {};
            QStringList page;
            for (const Json& e : r.body["entries"])
                page << json::string(e, "uuid").value_or(QString());
            // Sizes are appended, so the caller clears the list between walks.
            sizes << page.size();
            // Entries within a page run from old to new in both directions. Walking backward, each
            // further page is older and goes in front, so the result is in transcript order either
            // way.
            uuids = direction == QLatin1String("before") ? page + uuids : uuids + page;
            const auto next = json::string(r.body, "nextCursor");
            if (!next)
                return uuids;
            cursor = *next;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(_kernel.start(), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        // The accounts are made while the kernel runs, because the conversations written below
        // need their user and tenant ids.
        _ann = signUp(_http, uniqueEmail(QStringLiteral("ann")));
        _bob = signUp(_http, uniqueEmail(QStringLiteral("bob")));
        QVERIFY(!_ann.id.isEmpty() && !_bob.id.isEmpty());
        // The database file is opened directly below, so the kernel has to be stopped first.
        QVERIFY(_kernel.stop());

        {
            // This block ends the store and then the database before the kernel starts on the same
            // file again.
            Database db;
            db.open(QDir(_kernel.dataDir()).filePath(QStringLiteral("kernel.sqlite3")));
            ConversationStore store(db);
            // One hour back keeps every time in the past, as all the data together spans about 14
            // seconds.
            const qint64 base = QDateTime::currentMSecsSinceEpoch() - 3'600'000;
            // The clock only moves forward, so the order of writing is also the order of activity.
            // The first conversation ends at base + 2000, the second at base + 4000.
            qint64 t = base;
            for (int i = 0; i < 5; ++i) {
                const QString id = newUuid();
                store.create(id, _ann.id, _ann.tenantId, {}, t);
                store.append(id, QStringLiteral("user"), Json { { "role", "user" }, { "content", toStd(QStringLiteral("question %1").arg(i)) } }, t += 1000);
                store.append(id, QStringLiteral("assistant"), Json { { "role", "assistant" }, { "content", "answer" } }, t += 1000);
                _annConversations << id;
            }
            _wechatConversation = newUuid();
            // The fourth argument is the channel; the other conversations pass an empty one.
            store.create(_wechatConversation, _ann.id, _ann.tenantId, QStringLiteral("wechat"), t);
            store.append(_wechatConversation, QStringLiteral("user"), Json { { "content", "hi from the phone" } }, t += 1000);
            _annConversations << _wechatConversation;

            _long = newUuid();
            store.create(_long, _ann.id, _ann.tenantId, {}, t);
            for (int i = 0; i < 120; ++i) {
                // Even entries come from the user and odd ones from the assistant;
                // transcriptEntryShape relies on entry 1 being the assistant's.
                const char* type = i % 2 == 0 ? "user" : "assistant";
                // The store picks each entry's uuid, so it is collected from the return value.
                _longUuids << store.append(_long, QString::fromLatin1(type), Json { { "content", toStd(QStringLiteral("entry %1").arg(i)) } }, t += 10).uuid;
            }
            _annConversations << _long;

            _emptyConversation = newUuid();
            // Created later than Ann's other conversations, so its absence from the list cannot be
            // a matter of age or page size.
            store.create(_emptyConversation, _ann.id, _ann.tenantId, {}, t += 1000);

            _bobConversation = newUuid();
            store.create(_bobConversation, _bob.id, _bob.tenantId, {}, t);
            store.append(_bobConversation, QStringLiteral("user"), Json { { "content", "bob's secret" } }, t += 1000);
        }
        QVERIFY2(_kernel.restart(), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
    }

    void listIsNewestFirstAndPagesWithoutGapsOrRepeats()
    {
        // _annConversations runs from oldest to newest, the list the other way round.
        QStringList expected = _annConversations;
        std::reverse(expected.begin(), expected.end());
        // Seven conversations give pages of 3, 3 and 1 at size 3, and a single page at size 100.
        // The joined result must be the same for every size.
        for (int pageSize : { 1, 2, 3, 100 })
            QCOMPARE(_ids(_listAll(_ann.accessToken, pageSize)), expected);

        const QList<Json> items = _listAll(_ann.accessToken, 100);
        // The newest is the long conversation, and the one from wechat follows it.
        const Json& newest = items.first();
        QCOMPARE(json::integer(newest, "messageCount"), std::optional<qint64>(120));
        QCOMPARE(json::boolean(newest, "pinned"), std::optional<bool>(false));
        QVERIFY(QDateTime::fromString(*json::string(newest, "lastSeenAt"), Qt::ISODateWithMs).isValid());
        QVERIFY(QDateTime::fromString(*json::string(newest, "createdAt"), Qt::ISODateWithMs).isValid());
        // Without a channel the key is left out altogether, not sent as null.
        QVERIFY(!newest.contains("channel"));
        const Json& wechat = items[1];
        QCOMPARE(json::string(wechat, "channel"), std::optional<QString>(QStringLiteral("wechat")));
        QCOMPARE(json::string(wechat, "firstPrompt"), std::optional<QString>(QStringLiteral("hi from the phone")));

        // A conversation without entries is not listed; Bob sees only his own.
        QVERIFY(!_ids(items).contains(_emptyConversation));
        QCOMPARE(_ids(_listAll(_bob.accessToken, 100)), QStringList { _bobConversation });
    }

    void listRejectsBadParameters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("field");
        QTest::newRow("limit zero") << "limit=0" << "limit";
        QTest::newRow("limit text") << "limit=many" << "limit";
        QTest::newRow("cursor garbage") << "cursor=%25%25" << "cursor";
        QTest::newRow("cursor shape") << "cursor=YWJj" << "cursor";
    }

    void listRejectsBadParameters()
    {
        QFETCH(QString, query);
        QFETCH(QString, field);
        const HttpResult r = _http.get(QStringLiteral("/v1/sessions?") + query, _ann.accessToken);
        QCOMPARE(r.status, 400);
        QCOMPARE(r.errorCode(), QStringLiteral("invalid_request"));
        QCOMPARE(r.errorField(), field);
    }

    void someoneElsesConversationIsNotFound_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("get") << QByteArray("GET") << "" << QByteArray();
        QTest::newRow("pin") << QByteArray("PATCH") << "" << QByteArray(R"({"pinned":true})");
        QTest::newRow("delete") << QByteArray("DELETE") << "" << QByteArray();
        QTest::newRow("transcript") << QByteArray("GET") << "/transcript" << QByteArray();
    }

    void someoneElsesConversationIsNotFound()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, body);
        // Ann's token is used on Bob's conversation.
        const HttpResult theirs = _http.send(method, QStringLiteral("/v1/sessions/") + _bobConversation + suffix, body, _ann.accessToken);
        QCOMPARE(theirs.status, 404);
        QCOMPARE(theirs.errorCode(), QStringLiteral("not_found"));
        // An id that does not exist gets the same status, so the status does not tell Ann whether
        // a conversation of someone else's exists.
        const HttpResult missing = _http.send(method, QStringLiteral("/v1/sessions/") + newUuid() + suffix, body, _ann.accessToken);
        QCOMPARE(missing.status, 404);
        // Bob's conversation is untouched.
        QCOMPARE(_ids(_listAll(_bob.accessToken, 100)), QStringList { _bobConversation });
        // The list alone would not reveal a pin that went through, so Bob reads the flag himself.
        QCOMPARE(json::boolean(_http.get(QStringLiteral("/v1/sessions/") + _bobConversation, _bob.accessToken).body, "pinned"),
            std::optional<bool>(false));
    }

    void pinRenameAndDetail()
    {
        // Unpinned, the oldest comes last, so finding it first can only be due to the pin.
        const QString oldest = _annConversations.first();
        HttpResult r = _http.patch(QStringLiteral("/v1/sessions/") + oldest, Json { { "pinned", true } }, _ann.accessToken);
        QCOMPARE(r.status, 200);
        QCOMPARE(json::boolean(r.body, "pinned"), std::optional<bool>(true));
        // Pinned conversations lead the list.
        QCOMPARE(_ids(_listAll(_ann.accessToken, 2)).first(), oldest);

        r = _http.patch(QStringLiteral("/v1/sessions/") + oldest, Json { { "title", "  Trip plans " } }, _ann.accessToken);
        QCOMPARE(r.status, 200);
        const HttpResult detail = _http.get(QStringLiteral("/v1/sessions/") + oldest, _ann.accessToken);
        QCOMPARE(detail.status, 200);
        // The spaces around the title are trimmed before it is stored.
        QCOMPARE(json::string(detail.body, "title"), std::optional<QString>(QStringLiteral("Trip plans")));
        QCOMPARE(json::string(detail.body, "sessionId"), std::optional<QString>(oldest));
        // Renaming leaves the first prompt as it was.
        QCOMPARE(json::string(detail.body, "firstPrompt"), std::optional<QString>(QStringLiteral("question 0")));

        // Unpinning puts the conversation back in its old place, so pinning and renaming do not
        // count as activity. It also restores the order for later tests.
        QCOMPARE(_http.patch(QStringLiteral("/v1/sessions/") + oldest, Json { { "pinned", false } }, _ann.accessToken).status, 200);
        QStringList expected = _annConversations;
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(_ids(_listAll(_ann.accessToken, 100)), expected);
    }

    // A title that would break a pasted-together statement is stored as it is, and
    // the owner's list is unchanged by it.
    void titleWithSqlMetacharactersIsData()
    {
        const QString id = _annConversations.last();
        // Holds a quote that would close a string, a comment mark and the LIKE wildcards, and must
        // come back unchanged.
        const QString title = QStringLiteral("x'; DELETE FROM sessions WHERE '1'='1'; -- %_\"");
        QCOMPARE(_http.patch(QStringLiteral("/v1/sessions/") + id, Json { { "title", toStd(title) } }, _ann.accessToken).status,
            200);
        QCOMPARE(json::string(_http.get(QStringLiteral("/v1/sessions/") + id, _ann.accessToken).body, "title"),
            std::optional<QString>(title));
        // Ann's list must keep its full length, so no conversation was lost to the embedded
        // DELETE.
        QCOMPARE(_ids(_listAll(_ann.accessToken, 100)).size(), _annConversations.size());
    }

    void patchRejectsBadBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::newRow("pinned as text") << QByteArray(R"({"pinned":"yes"})") << 400 << "pinned";
        QTest::newRow("title as number") << QByteArray(R"({"title":5})") << 400 << "title";
        // An empty object is valid JSON but asks for no change, so the error names the body as a
        // whole.
        QTest::newRow("nothing to change") << QByteArray("{}") << 400 << "body";
        QTest::newRow("not JSON") << QByteArray("{") << 400 << "body";
        // A title of the right type that is too long gets 422 and no field, unlike the malformed
        // bodies above.
        QTest::newRow("title too long") << (QByteArray(R"({"title":")") + QByteArray(201, 't') + "\"}") << 422 << "";
    }

    void patchRejectsBadBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        // These requests must all fail, so the shared conversation stays as it was for the next
        // row.
        const HttpResult r = _http.send("PATCH", QStringLiteral("/v1/sessions/") + _annConversations[1], body, _ann.accessToken);
        QCOMPARE(r.status, status);
        QCOMPARE(r.errorField(), field);
    }

    void transcriptPagesInBothDirections()
    {
        QList<int> sizes;
        // With no cursor the backward walk starts at the newest entry, and 120 entries make pages
        // of 50, 50 and 20.
        QCOMPARE(_walk(_long, {}, QStringLiteral("before"), sizes), _longUuids);
        QCOMPARE(sizes, (QList<int> { 50, 50, 20 }));

        // Forward from the first entry: everything after it.
        sizes.clear();
        // The cursor's own entry is not repeated, which leaves 119 entries: 50, 50 and 19.
        QCOMPARE(_walk(_long, _longUuids.first(), QStringLiteral("after"), sizes), _longUuids.mid(1));
        QCOMPARE(sizes, (QList<int> { 50, 50, 19 }));

        // Backward from an entry in the middle, and forward from the last: nothing newer.
        sizes.clear();
        // Backward from entry 60 come entries 0 to 59, again without the cursor's own.
        QCOMPARE(_walk(_long, _longUuids[60], QStringLiteral("before"), sizes), _longUuids.mid(0, 60));
        sizes.clear();
        QCOMPARE(_walk(_long, _longUuids.last(), QStringLiteral("after"), sizes), QStringList());
    }

    void transcriptEntryShape()
    {
        // Two entries after entry 0 are entries 1 and 2.
        const HttpResult r = _http.get(QStringLiteral("/v1/sessions/%1/transcript?limit=2&cursor=%2").arg(_long, _longUuids[0]), _ann.accessToken);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body["entries"].size(), size_t(2));
        const Json& e = r.body["entries"][0];
        QCOMPARE(json::string(e, "uuid"), std::optional<QString>(_longUuids[1]));
        // The parent is the entry appended just before.
        QCOMPARE(json::string(e, "parentUuid"), std::optional<QString>(_longUuids[0]));
        QCOMPARE(json::string(e, "type"), std::optional<QString>(QStringLiteral("assistant")));
        // Entry times are integers, while the session list gives ISO 8601 text.
        QVERIFY(json::integer(e, "timestamp").value_or(0) > 0);
        QCOMPARE(json::string(e["message"], "content"), std::optional<QString>(QStringLiteral("entry 1")));
        // The next cursor is the last entry of this page, so the following page starts right after
        // it.
        QCOMPARE(json::string(r.body, "nextCursor"), std::optional<QString>(_longUuids[2]));

        const HttpResult first = _http.get(QStringLiteral("/v1/sessions/%1/transcript?limit=1&cursor=%2&direction=before").arg(_long, _longUuids[1]), _ann.accessToken);
        // Only entry 0 lies before entry 1. Having no parent, it lacks the key, whereas the
        // exhausted nextCursor is sent as null.
        QVERIFY(!first.body["entries"][0].contains("parentUuid"));
        QVERIFY(first.body["nextCursor"].is_null());
    }

    void transcriptRejectsBadParameters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("field");
        // A well-formed id that belongs to no entry.
        QTest::newRow("unknown cursor") << QStringLiteral("cursor=") + newUuid() << "cursor";
        QTest::newRow("direction") << "direction=sideways" << "direction";
        QTest::newRow("limit") << "limit=-3" << "limit";
    }

    void transcriptRejectsBadParameters()
    {
        QFETCH(QString, query);
        QFETCH(QString, field);
        const HttpResult r = _http.get(QStringLiteral("/v1/sessions/%1/transcript?").arg(_long) + query, _ann.accessToken);
        QCOMPARE(r.status, 400);
        QCOMPARE(r.errorField(), field);
        // A cursor from another conversation is no cursor here either.
        const HttpResult other = _http.get(QStringLiteral("/v1/sessions/%1/transcript?cursor=%2").arg(_annConversations[0], _longUuids[3]), _ann.accessToken);
        QCOMPARE(other.status, 400);
    }

    void softDeleteHidesTheConversation()
    {
        // A short conversation, so the long one stays available to the restart test below.
        const QString victim = _annConversations[2];
        QCOMPARE(_http.del(QStringLiteral("/v1/sessions/") + victim, _ann.accessToken).status, 200);
        QCOMPARE(_http.get(QStringLiteral("/v1/sessions/") + victim, _ann.accessToken).status, 404);
        QCOMPARE(_http.get(QStringLiteral("/v1/sessions/") + victim + QStringLiteral("/transcript"), _ann.accessToken).status, 404);
        // Deleting again gives 404, just as for an id that never existed.
        QCOMPARE(_http.del(QStringLiteral("/v1/sessions/") + victim, _ann.accessToken).status, 404);
        QVERIFY(!_ids(_listAll(_ann.accessToken, 100)).contains(victim));
        // Keeps the expected list in step with what the server now shows.
        _annConversations.removeAll(victim);
    }

    void restartKeepsConversations()
    {
        // Taken from the server after the deletion, so the comparison also shows that the deleted
        // conversation stays hidden after a restart.
        const QStringList before = _ids(_listAll(_ann.accessToken, 100));
        QVERIFY2(_kernel.restart(), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        QCOMPARE(_ids(_listAll(_ann.accessToken, 100)), before);
        QList<int> sizes;
        // Ann's token from before the restart is still accepted here.
        QCOMPARE(_walk(_long, {}, QStringLiteral("before"), sizes), _longUuids);
    }

    void cleanupTestCase() { QVERIFY(_kernel.stop()); }
};

QTEST_GUILESS_MAIN(TestKernelSessions)
#include "tst_kernel_sessions.moc"
