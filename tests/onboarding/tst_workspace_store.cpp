/*
 * Checks how workspaces are written as JSON and kept in the preferences, and how a locked server
 * gets its workspace on the first start. The store keeps a list of JSON strings plus the id of the
 * active workspace, both in one preferences file. Tests take a new file from freshPrefs(), so they
 * don't see each other's entries even though they share one temporary directory.
 */
#include "core/prefs/preferences_store.h"
#include "onboarding/data/workspace_store.h"

#include <QTemporaryDir>
#include <QtTest>

class TestWorkspaceStore : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    int _n = 0;

    // The counter goes up on each call, giving p1.ini, p2.ini and so on.
    std::shared_ptr<PreferencesStore> freshPrefs() { return std::make_shared<PreferencesStore>(_dir.filePath(QString("p%1.ini").arg(++_n))); }

    // Both times are the same fixed moment, so entries differ only in what the caller passes.
    static Workspace ws(const QString& id, const QString& url, const QString& name = "n")
    {
        const QDateTime t = QDateTime::fromString("2026-03-01T10:00:00.000Z", Qt::ISODateWithMs);
        return Workspace { id, url, "", name, t, t };
    }

private slots:
    void jsonRoundTripAndEquality()
    {
        // One time is local and the other is UTC, because the two are written differently: only
        // the UTC one ends in Z.
        const QDateTime local = QDateTime(QDate(2026, 5, 1), QTime(9, 30), Qt::LocalTime);
        Workspace w { "id1", "https://a.example:7443", "", "tarsel", local, local.toUTC() };
        const Json j = w.toJson();
        // The stored text is compared as a whole, so the order of the fields counts as well as
        // their values.
        QCOMPARE(QString::fromStdString(j.dump()),
            QString("{\"id\":\"id1\",\"serverUrl\":\"https://a.example:7443\",\"tenantId\":\"\",\"displayName\":\"tarsel\","
                    "\"addedAt\":\"2026-05-01T09:30:00.000\",\"lastUsedAt\":\"")
                + local.toUTC().toString(Qt::ISODateWithMs) + "\"}");
        QVERIFY(QString::fromStdString(j["lastUsedAt"].get<std::string>()).endsWith('Z'));
        const auto back = Workspace::fromJson(j);
        QVERIFY(back);
        QCOMPARE(back->addedAt, local);
        Workspace renamed = *back;
        renamed.displayName = "other";
        // The names differ and the two are still equal: the display name is no part of a
        // workspace's identity.
        QVERIFY(renamed == w);
        QCOMPARE(w.toString(), QStringLiteral("Workspace(id: id1, serverUrl: https://a.example:7443, tenantId: )"));

        Json missing = j;
        // A single absent field makes the whole entry invalid; no default is filled in.
        missing.erase("tenantId");
        QVERIFY(!Workspace::fromJson(missing));
    }

    void addReplaceFind()
    {
        WorkspaceStore store(freshPrefs());
        QVERIFY(store.list().isEmpty());
        store.add(ws("a", "https://one:7443"));
        // add() does not look for an existing id, so the list now holds two entries called a.
        store.add(ws("a", "https://two:7443"));
        store.add(ws("b", "https://three:7443"));
        // Only the first entry with the id is replaced. The second a keeps its URL, and the length
        // stays at three.
        store.replace(ws("a", "https://replaced:7443", "r"));
        const auto list = store.list();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].serverUrl, QStringLiteral("https://replaced:7443"));
        QCOMPARE(list[1].serverUrl, QStringLiteral("https://two:7443"));
        // An unknown id is appended, which takes the list from three to four.
        store.replace(ws("c", "https://four:7443"));
        QCOMPARE(store.list().size(), 4);
        QCOMPARE(store.findByServerAndTenant("https://three:7443", "").value().id, QStringLiteral("b"));
        // The URL is compared as text, so one extra slash is enough to miss the entry. Callers
        // need to pass the canonical form.
        QVERIFY(!store.findByServerAndTenant("https://three:7443/", ""));
    }

    void ensureLockedWorkspaceOnFirstStartOnly()
    {
        auto prefs = freshPrefs();
        WorkspaceStore store(prefs);
        ensureLockedWorkspace(store, "https://locked.example:7443");
        const auto list = store.list();
        QCOMPARE(list.size(), 1);
        // The name is not taken from the URL, whose host is locked.example here.
        QCOMPARE(list[0].displayName, QStringLiteral("tarsel"));
        QCOMPARE(list[0].tenantId, QString());
        QCOMPARE(list[0].addedAt, list[0].lastUsedAt);
        QCOMPARE(store.getActiveId().value(), list[0].id);
        QVERIFY(!QUuid::fromString(list[0].id).isNull());

        // A later start, even with another locked URL, leaves everything as it was.
        WorkspaceStore reopened(std::make_shared<PreferencesStore>(prefs->filePath()));
        // This store reads the same file through a PreferencesStore of its own, much as a
        // restarted program would.
        ensureLockedWorkspace(reopened, "https://other.example:7443");
        QCOMPARE(reopened.list().size(), 1);
        QCOMPARE(reopened.getActiveId().value(), list[0].id);
    }

    void activeIdNamingNothingStillCounts()
    {
        WorkspaceStore store(freshPrefs());
        // An active id alone shows that this is not the first start, even with an empty list, so
        // no locked workspace is created.
        store.setActive("ghost");
        ensureLockedWorkspace(store, "https://locked.example:7443");
        QVERIFY(store.list().isEmpty());
    }

    void brokenStoredEntryIsSkipped()
    {
        auto prefs = freshPrefs();
        WorkspaceStore store(prefs);
        store.add(ws("a", "https://one:7443"));
        QStringList raw = prefs->getStringList(WorkspaceStore::kWorkspacesKey).value();
        // One entry goes before the good one and is not JSON at all; the other goes after it, is
        // valid JSON, but has a number as id and lacks the other fields. Neither may keep the good
        // entry from being read.
        raw.prepend("{not json");
        raw.append("{\"id\":1}");
        prefs->setStringList(WorkspaceStore::kWorkspacesKey, raw);
        QCOMPARE(store.list().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceStore)
#include "tst_workspace_store.moc"
