// The account records as read from the kernel's replies, and the words and numbers
// of a usage card.
#include "account/application/usage_controller.h"
#include "account/domain/identity_profile.h"
#include "account/domain/usage.h"
#include "account/domain/usage_text.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "l10n/app_localizations.h"

#include <QTest>

class TestAccountRecords : public QObject {
    Q_OBJECT
private slots:
    void usageBuckets_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected"); // the decoded usage written back

        // A null counts as absent: used becomes 0 and the null reset_at is not written back, so a
        // day of {"used": null} comes out as {"used":0}.
        QTest::newRow("nulls and absents") << R"({"day": {"used": null}, "month": {"used": 10, "limit": 100, "reset_at": null}})"
                                           << true << R"({"day":{"used":0},"month":{"used":10,"limit":100}})";
        QTest::newRow("all members") << R"({"day": {"used": 5, "limit": 9, "reset_at": "2026-01-02T00:00:00Z"}, "month": {}})"
                                     << true << R"({"day":{"used":5,"limit":9,"reset_at":"2026-01-02T00:00:00Z"},"month":{"used":0}})";
        // A missing bucket is refused although a missing member inside a bucket is not; wrongly
        // typed values are refused at both levels.
        QTest::newRow("no month") << R"({"day": {"used": 1}})" << false << QString();
        QTest::newRow("month not an object") << R"({"day": {}, "month": 3})" << false << QString();
        QTest::newRow("used as text") << R"({"day": {"used": "5"}, "month": {}})" << false << QString();
        QTest::newRow("limit a fraction") << R"({"day": {"limit": 1.5}, "month": {}})" << false << QString();
        QTest::newRow("reset_at a number") << R"({"day": {"reset_at": 7}, "month": {}})" << false << QString();
    }
    void usageBuckets()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        const Json json = Json::parse(reply.toStdString());
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(ContractException, Usage::fromJson(json));
            return;
        }
        // Writing the usage back and comparing the text checks values, omitted members and their
        // order in one go.
        QCOMPARE(QString::fromStdString(Usage::fromJson(json).toJson().dump()), expected);
    }

    void profiles_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");

        // id and tenant_id are required in the reply yet do not appear in the written form, so
        // they are absent from the expected text.
        QTest::newRow("full") << R"({"id": "i1", "email": "a@x", "display_name": "Ann", "role": "tenant_admin", "tenant_id": "t", "tenant_slug": "acme"})"
                              << true << R"({"email":"a@x","display_name":"Ann","role":"tenant_admin","tenant_slug":"acme"})";
        QTest::newRow("no tenant slug, null name") << R"({"id": "i1", "email": "a@x", "display_name": null, "role": "user", "tenant_id": "t"})"
                                                   << true << R"({"email":"a@x","role":"user"})";
        QTest::newRow("no tenant id") << R"({"id": "i1", "email": "a@x", "role": "user"})" << false << QString();
        QTest::newRow("no id") << R"({"email": "a@x", "role": "user", "tenant_id": "t"})" << false << QString();
        QTest::newRow("role not text") << R"({"id": "i1", "email": "a@x", "role": 1, "tenant_id": "t"})" << false << QString();
        // Optional is not the same as unchecked: a slug that is there must be text.
        QTest::newRow("slug not text") << R"({"id": "i1", "email": "a@x", "role": "user", "tenant_id": "t", "tenant_slug": 2})"
                                       << false << QString();
    }
    void profiles()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        const Json json = Json::parse(reply.toStdString());
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(ContractException, IdentityProfile::fromJson(json));
            return;
        }
        QCOMPARE(QString::fromStdString(IdentityProfile::fromJson(json).toJson().dump()), expected);
    }

    // The rows straddle the grouping points: 999 has no comma, 1000 has the first, and 123456 must
    // not begin with one.
    void numbers_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("four digits") << qint64(1000) << "1,000";
        QTest::newRow("seven digits") << qint64(1234567) << "1,234,567";
        QTest::newRow("six digits") << qint64(123456) << "123,456";
        QTest::newRow("negative") << qint64(-1234) << "-1,234";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9,223,372,036,854,775,807";
        // The smallest value has no positive counterpart in 64 bits, so formatting it by negating
        // it first would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
    }
    void numbers()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(UsageText::_fmt(value), text);
    }

    // The text shows days and hours, hours and minutes, or minutes alone, and drops the rest: 2d
    // 3h 10m reads "2d 3h".
    void resetTexts_data()
    {
        QTest::addColumn<QVariant>("resetAt"); // null: no reset time
        QTest::addColumn<qint64>("aheadSeconds"); // used when resetAt is empty text
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");

        // An empty but valid text marks a row whose reset time is worked out as now plus
        // aheadSeconds, whereas QVariant() is invalid and means none.
        const QVariant relative = QString();
        QTest::newRow("no reset time") << QVariant() << qint64(0) << "Unlimited" << "无限制";
        QTest::newRow("not a date") << QVariant(QStringLiteral("tomorrow")) << qint64(0) << "Resets at tomorrow" << "将于 tomorrow 重置";
        QTest::newRow("a minute ago") << relative << qint64(-60) << "Already reset" << "已重置";
        // The product is 51 hours and 10 minutes, 184200 seconds; the 10 minutes are dropped.
        QTest::newRow("2d 3h 10m") << relative << qint64(((2 * 24 + 3) * 60 + 10) * 60) << "Resets in 2d 3h" << "2 天 3 小时后重置";
        // At 86400 seconds the day form takes over; one second less, in the row two below, still
        // reads 23h 59m.
        QTest::newRow("exactly one day") << relative << qint64(24 * 3600) << "Resets in 1d 0h" << "1 天 0 小时后重置";
        QTest::newRow("3h 5m") << relative << qint64((3 * 60 + 5) * 60) << "Resets in 3h 5m" << "3 小时 5 分钟后重置";
        QTest::newRow("23h 59m 59s") << relative << qint64(24 * 3600 - 1) << "Resets in 23h 59m" << "23 小时 59 分钟后重置";
        QTest::newRow("exactly one hour") << relative << qint64(3600) << "Resets in 1h 0m" << "1 小时 0 分钟后重置";
        // One second short of 3600, so the hour form does not apply yet and 59 whole minutes are
        // shown.
        QTest::newRow("59m 59s") << relative << qint64(3600 - 1) << "Resets in 59m" << "59 分钟后重置";
        // Still ahead, so it is not "Already reset", though no whole minute is left.
        QTest::newRow("30 seconds") << relative << qint64(30) << "Resets in 0m" << "0 分钟后重置";
    }
    void resetTexts()
    {
        QFETCH(QVariant, resetAt);
        QFETCH(qint64, aheadSeconds);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // The current time is an argument, so a fixed moment makes the rows independent of the
        // clock.
        const QDateTime now(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
        std::optional<QString> at;
        if (resetAt.isValid()) {
            const QString text = resetAt.toString();
            // The computed time is handed over as ISO text with milliseconds, in UTC like now, and
            // has to be parsed back.
            at = text.isEmpty() ? now.addSecs(aheadSeconds).toString(Qt::ISODateWithMs) : text;
        }
        QCOMPARE(UsageText::_resetText(at, now, nullptr), english);
        QCOMPARE(UsageText::_resetText(at, now, &AppLocalizations::english()), english);
        QCOMPARE(UsageText::_resetText(at, now, &AppLocalizations::chinese()), chinese);
    }

    // A reset time with an offset counts in absolute time, whatever the local zone.
    void resetTimeWithOffset()
    {
        const QDateTime now(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
        // 15:30 at +02:00 is 13:30 UTC, which is 1h 30m after 12:00; ignoring the offset would
        // give 3h 30m.
        QCOMPARE(UsageText::_resetText(QStringLiteral("2026-03-14T15:30:00+02:00"), now, nullptr),
            QStringLiteral("Resets in 1h 30m"));
    }

    // fraction is used divided by limit, capped at 1, and danger starts strictly above nine
    // tenths. 1500 / 2000 gives 0.75 and no danger.
    void cards_data()
    {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("hasBar");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("danger");

        QTest::newRow("three quarters") << R"({"used": 1500, "limit": 2000})" << "1,500" << " / 2,000 tokens" << true << 0.75 << false;
        // 1800 / 2000 is 0.9 and still not in danger, so a comparison that includes the bound
        // would break this row.
        QTest::newRow("nine tenths exactly") << R"({"used": 1800, "limit": 2000})" << "1,800" << " / 2,000 tokens" << true << 0.9 << false;
        QTest::newRow("past nine tenths") << R"({"used": 1900, "limit": 2000})" << "1,900" << " / 2,000 tokens" << true << 0.95 << true;
        // 2500 / 2000 would be 1.25; the bar stops at 1.0 while the used text still shows the real
        // 2,500.
        QTest::newRow("over the quota") << R"({"used": 2500, "limit": 2000})" << "2,500" << " / 2,000 tokens" << true << 1.0 << true;
        // With a zero quota there is no ratio to draw: no bar, fraction 0 and no danger, but the
        // unit text still names the quota.
        QTest::newRow("zero quota") << R"({"used": 5, "limit": 0})" << "5" << " / 0 tokens" << false << 0.0 << false;
        QTest::newRow("no quota") << R"({"used": 12345})" << "12,345" << "tokens" << false << 0.0 << false;
    }
    void cards()
    {
        QFETCH(QString, bucket);
        QFETCH(QString, used);
        QFETCH(QString, unit);
        QFETCH(bool, hasBar);
        QFETCH(double, fraction);
        QFETCH(bool, danger);
        const QVariantMap card = UsageController::cardFor(UsageBucket::fromJson(Json::parse(bucket.toStdString())),
            QDateTime::currentDateTime(), nullptr);
        QCOMPARE(card.value("usedText").toString(), used);
        QCOMPARE(card.value("unitText").toString(), unit);
        QCOMPARE(card.value("hasBar").toBool(), hasBar);
        // QCOMPARE compares doubles with a tolerance, so 0.9 and 0.95 need not match bit for bit.
        QCOMPARE(card.value("fraction").toDouble(), fraction);
        QCOMPARE(card.value("danger").toBool(), danger);
        // Without a reset time the line reads "Unlimited", quota or not.
        QCOMPARE(card.value("resetText").toString(), QStringLiteral("Unlimited"));
    }
};

QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_account_records.moc"
