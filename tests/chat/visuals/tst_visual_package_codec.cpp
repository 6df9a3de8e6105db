/*
 * Feeds package texts to the codec and compares which kind of package comes out or why the text
 * was refused. Most cases start from a complete document of one kind, change one or two keys and
 * reduce the parse result to a short word, so a table row shows input and verdict side by side.
 * The rows with two faults at once also fix the order of the checks: kind, then version, then the
 * remaining keys, with a remote page's origin ahead of its missing keys. Other tests look at the
 * parsed fields, the legacy address form and the names of the error reasons.
 */
#include "chat/visuals/domain/visual_package_codec.h"

#include <QtTest>

using namespace visuals;

namespace {

// Passed to the parser explicitly, so the origin rows do not depend on the built-in host. The url
// that doc() writes for a remote package must stay on this host, or the plain "remote" row would
// be refused.
const QString kHost = QStringLiteral("trusted.example");

// Failure is tested first because the package is dereferenced right after. A rejection goes
// through mapRejection and reasonName, so the tables compare the names of card reasons, not the
// parser's own enum.
QString outcome(const VisualPackageParseResult& r)
{
    if (r.isFailure())
        return QStringLiteral("rejected:") + reasonName(mapRejection(r.rejection));
    if (std::holds_alternative<LocalVisualPackage>(*r.package))
        return QStringLiteral("local");
    if (std::holds_alternative<RemoteVisualPackage>(*r.package))
        return QStringLiteral("remote");
    // Whatever is neither local nor remote is taken for a chart, so a further package type would
    // be reported as "echarts" until it gets a branch here.
    return QStringLiteral("echarts");
}

// A document of `kind` with every key it needs, `edit` applied last ("key": null removes the key).
QString doc(const char* kind, const QJsonObject& edit = {})
{
    QJsonObject o { { "kind", kind }, { "runtimeVersion", 1 }, { "visualId", "v1" }, { "title", "T" },
        { "estimatedHeight", 300 } };
    // Each kind gets its own required keys on top of the five common ones. The choice follows the
    // `kind` argument, not the edit, so a row that edits "kind" to "svg" still carries a chart's
    // option.
    if (QLatin1String(kind) == QLatin1String("visual_package")) {
        o["html"] = "<p>hi</p>";
        o["css"] = "p{}";
        o["js"] = "1;";
    } else if (QLatin1String(kind) == QLatin1String("remote_artifact")) {
        o["url"] = "https://trusted.example/page";
    } else {
        o["option"] = QJsonObject { { "series", QJsonArray() } };
    }
    // Since null means removal here, a document with a real null value cannot be made through
    // edit; localDefaultsAndSets replaces text afterwards to get one.
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        if (it->isNull())
            o.remove(it.key());
        else
            o[it.key()] = *it;
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Replaces `from` with raw JSON text, for numbers QJson would not write as given.
QString raw(QString text, const QString& from, const QString& to) { return text.replace(from, to); }

} // namespace

class TstVisualPackageCodec : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Marks a key for doc() to take out, which is how the rows for missing keys are made.
        const QJsonValue drop = QJsonValue::Null;

        QTest::newRow("not json") << "{nope" << "rejected:schemaInvalid";
        QTest::newRow("array") << "[1,2]" << "rejected:schemaInvalid";
        QTest::newRow("empty") << "" << "rejected:schemaInvalid";
        QTest::newRow("no kind") << doc("echarts_spec", { { "kind", drop } }) << "rejected:unsupportedKind";
        QTest::newRow("kind number") << doc("echarts_spec", { { "kind", 3 } }) << "rejected:unsupportedKind";
        // Two faults in one document: the kind is judged before the version, so the answer is
        // unsupportedKind although 9 is not an accepted version either.
        QTest::newRow("unlisted kind and bad version")
            << doc("echarts_spec", { { "kind", "svg" }, { "runtimeVersion", 9 } }) << "rejected:unsupportedKind";
        QTest::newRow("version 0") << doc("echarts_spec", { { "runtimeVersion", 0 } }) << "rejected:runtimeMismatch";
        QTest::newRow("version 3") << doc("echarts_spec", { { "runtimeVersion", 3 } }) << "rejected:runtimeMismatch";
        QTest::newRow("version string") << doc("echarts_spec", { { "runtimeVersion", "1" } }) << "rejected:runtimeMismatch";
        // 1.0 and 1e0 equal 1 as numbers but are refused, so the version has to be written as an
        // integer. QJson would write either as plain 1, which is why these rows go through raw().
        QTest::newRow("version 1.0") << raw(doc("echarts_spec"), "\"runtimeVersion\":1", "\"runtimeVersion\":1.0")
                                     << "rejected:runtimeMismatch";
        QTest::newRow("version 1e0") << raw(doc("echarts_spec"), "\"runtimeVersion\":1", "\"runtimeVersion\":1e0")
                                     << "rejected:runtimeMismatch";
        QTest::newRow("version missing") << doc("echarts_spec", { { "runtimeVersion", drop } }) << "rejected:runtimeMismatch";
        // The largest unsigned 64-bit number. It has to be refused as it stands and must not wrap
        // or be cut into some small value on the way to the comparison.
        QTest::newRow("version huge") << raw(doc("echarts_spec"), "\"runtimeVersion\":1", "\"runtimeVersion\":18446744073709551615")
                                      << "rejected:runtimeMismatch";
        QTest::newRow("version 1") << doc("echarts_spec") << "echarts";
        QTest::newRow("version 2") << doc("echarts_spec", { { "runtimeVersion", 2 } }) << "echarts";
        // The version is judged before the kind's own keys: without the bad version, the missing
        // option would give schemaInvalid.
        QTest::newRow("bad version before missing option")
            << doc("echarts_spec", { { "runtimeVersion", 5 }, { "option", drop } }) << "rejected:runtimeMismatch";

        QTest::newRow("local") << doc("visual_package") << "local";
        QTest::newRow("local without css") << doc("visual_package", { { "css", drop } }) << "rejected:schemaInvalid";
        // One element of the wrong type spoils the whole list; it is not skipped. The rows for
        // permissions follow the same line: a plain string is refused, a list of strings is
        // accepted.
        QTest::newRow("local interactions with number")
            << doc("visual_package", { { "interactions", QJsonArray { "a", 1 } } }) << "rejected:schemaInvalid";
        QTest::newRow("local permissions string") << doc("visual_package", { { "permissions", "all" } }) << "rejected:schemaInvalid";
        QTest::newRow("local permissions strings") << doc("visual_package", { { "permissions", QJsonArray { "x" } } }) << "local";
        QTest::newRow("local data array") << doc("visual_package", { { "data", QJsonArray() } }) << "rejected:schemaInvalid";
        QTest::newRow("local min height string") << doc("visual_package", { { "minHeight", "80" } }) << "rejected:schemaInvalid";
        QTest::newRow("local title number") << doc("visual_package", { { "title", 4 } }) << "rejected:schemaInvalid";
        // Heights may have a fraction, unlike the version. A number in quotes or a boolean is not
        // converted and makes the document invalid.
        QTest::newRow("height fraction") << doc("visual_package", { { "estimatedHeight", 300.5 } }) << "local";
        QTest::newRow("height string") << doc("visual_package", { { "estimatedHeight", "300" } }) << "rejected:schemaInvalid";
        QTest::newRow("height bool") << doc("echarts_spec", { { "estimatedHeight", true } }) << "rejected:schemaInvalid";

        QTest::newRow("remote") << doc("remote_artifact") << "remote";
        // Scheme and host are compared without regard to case, and the port plays no part in the
        // decision.
        QTest::newRow("remote any port, upper case host")
            << doc("remote_artifact", { { "url", "HTTPS://Trusted.Example:8443/p" } }) << "remote";
        QTest::newRow("remote over http") << doc("remote_artifact", { { "url", "http://trusted.example/p" } })
                                          << "rejected:forbiddenOrigin";
        QTest::newRow("remote other host") << doc("remote_artifact", { { "url", "https://evil.example/p" } })
                                           << "rejected:forbiddenOrigin";
        // The host has to match as a whole. This one begins with the trusted name but ends in
        // another domain, so a comparison by prefix would let it through.
        QTest::newRow("remote look-alike host") << doc("remote_artifact", { { "url", "https://trusted.example.evil.example/" } })
                                                << "rejected:forbiddenOrigin";
        // Missing title and visualId would give schemaInvalid by themselves, as the title row
        // below shows. Here the foreign host decides first.
        QTest::newRow("remote foreign before missing keys")
            << doc("remote_artifact", { { "url", "https://evil.example/" }, { "title", drop }, { "visualId", drop } })
            << "rejected:forbiddenOrigin";
        QTest::newRow("remote no url") << doc("remote_artifact", { { "url", drop } }) << "rejected:schemaInvalid";
        QTest::newRow("remote url number") << doc("remote_artifact", { { "url", 5 } }) << "rejected:schemaInvalid";
        // An address that cannot be parsed has no origin to judge, so it counts as a schema fault
        // and not as a forbidden origin.
        QTest::newRow("remote malformed url") << doc("remote_artifact", { { "url", "https://exa mple.com/%zz" } })
                                              << "rejected:schemaInvalid";
        QTest::newRow("remote missing title") << doc("remote_artifact", { { "title", drop } }) << "rejected:schemaInvalid";

        QTest::newRow("chart option array") << doc("echarts_spec", { { "option", QJsonArray() } }) << "rejected:schemaInvalid";
        QTest::newRow("chart missing visualId") << doc("echarts_spec", { { "visualId", drop } }) << "rejected:schemaInvalid";
        // The brackets balance, so the text is well-formed JSON and only the depth of 5000 leads
        // to the refusal. It must come back as an ordinary rejection and not exhaust the stack.
        QTest::newRow("deeply nested") << raw(doc("echarts_spec"), "\"series\":[]",
                                              "\"series\":" + QString(5000, '[') + QString(5000, ']'))
                                       << "rejected:schemaInvalid";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(outcome(VisualPackageCodec::parse(text, kHost)), expected);
    }

    void localDefaultsAndSets()
    {
        const auto bare = VisualPackageCodec::parse(doc("visual_package"), kHost);
        QVERIFY(!bare.isFailure());
        const auto& local = std::get<LocalVisualPackage>(*bare.package);
        QCOMPARE(local.visualId, QStringLiteral("v1"));
        QCOMPARE(local.estimatedHeight, 300.0);
        // Keys left out of a local package get defaults: data becomes an empty object and not
        // null, the height bounds become 80 and 1200, and interactions stays empty.
        QVERIFY(local.data.is_object() && local.data.empty());
        QCOMPARE(local.minHeight, 80.0);
        QCOMPARE(local.maxHeight, 1200.0);
        QVERIFY(local.interactions.isEmpty());

        const auto full = VisualPackageCodec::parse(doc("visual_package",
            { { "data", QJsonObject { { "n", 2 } } }, { "minHeight", 100 }, { "maxHeight", 400.5 },
                { "interactions", QJsonArray { "click", "input", "click" } }, { "estimatedHeight", 212.25 } }), kHost);
        QVERIFY(!full.isFailure());
        const auto& f = std::get<LocalVisualPackage>(*full.package);
        // The number is kept as an integer, so it is written back as 2 and not as 2.0.
        QCOMPARE(f.data.dump(), std::string("{\"n\":2}"));
        QCOMPARE(f.minHeight, 100.0);
        QCOMPARE(f.maxHeight, 400.5);
        // Interactions behave as a set: the second "click" of the three entries is dropped.
        QCOMPARE(f.interactions, QStringList({ "click", "input" }));
        QCOMPARE(f.estimatedHeight, 212.25);

        // doc() would remove a null key, so the string "x" is written first and then replaced,
        // quotes included, by a bare null. For this optional key null means the same as absent,
        // hence 80 and not schemaInvalid.
        const auto nulls = VisualPackageCodec::parse(doc("visual_package",
            { { "minHeight", "x" } }).replace("\"x\"", "null"), kHost);
        QVERIFY(!nulls.isFailure());
        QCOMPARE(std::get<LocalVisualPackage>(*nulls.package).minHeight, 80.0);
    }

    // The text is written by hand because QJsonObject sorts its keys and would hide a lost order.
    // z, a, m and the inner y, b are out of alphabetical order on purpose, so a parser that sorted
    // them would fail the comparison.
    void chartOptionKeepsItsOrder()
    {
        const QString text = "{\"kind\":\"echarts_spec\",\"runtimeVersion\":2,\"visualId\":\"c\",\"title\":\"t\","
                             "\"estimatedHeight\":320,\"option\":{\"z\":1,\"a\":[1.5,2],\"m\":{\"y\":1,\"b\":2}}}";
        const auto r = VisualPackageCodec::parse(text, kHost);
        QVERIFY(!r.isFailure());
        QCOMPARE(std::get<EChartsVisualPackage>(*r.package).option.dump(), std::string("{\"z\":1,\"a\":[1.5,2],\"m\":{\"y\":1,\"b\":2}}"));
    }

    void legacyHtmlUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Blanks and the line break around the address are trimmed before it is parsed.
        QTest::newRow("trusted") << "  https://trusted.example/app?x=1 \n" << "remote";
        QTest::newRow("http") << "http://trusted.example/app" << "rejected:forbiddenOrigin";
        QTest::newRow("other host") << "https://other.example/app" << "rejected:forbiddenOrigin";
        QTest::newRow("not a url") << "https://exa mple/%zz" << "rejected:schemaInvalid";
        // This parses as a URL but has neither scheme nor host, so it fails the origin check. The
        // row above does not parse at all and is therefore schemaInvalid.
        QTest::newRow("relative") << "app/page" << "rejected:forbiddenOrigin";
    }
    void legacyHtmlUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(outcome(VisualPackageCodec::parseLegacyHtmlUrl(text, kHost)), expected);
    }

    // A bare address brings no id, so one is derived from it. The same address has to give the
    // same id each time, even with a blank in front, because trimming comes before the derivation;
    // two different paths must give different ids.
    void legacyIdIsStableAndPerAddress()
    {
        const auto a = VisualPackageCodec::parseLegacyHtmlUrl("https://trusted.example/a", kHost);
        const auto again = VisualPackageCodec::parseLegacyHtmlUrl(" https://trusted.example/a", kHost);
        const auto b = VisualPackageCodec::parseLegacyHtmlUrl("https://trusted.example/b", kHost);
        const auto& ra = std::get<RemoteVisualPackage>(*a.package);
        QVERIFY(ra.visualId.startsWith("legacy-"));
        // mid(7) skips "legacy-". toULongLong gives 0 for text that is not a number, so a value
        // above 0 proves that digits follow; a real zero is let through by comparing the whole id.
        QVERIFY(ra.visualId.mid(7).toULongLong() > 0 || ra.visualId == "legacy-0");
        QCOMPARE(ra.visualId, std::get<RemoteVisualPackage>(*again.package).visualId);
        QVERIFY(ra.visualId != std::get<RemoteVisualPackage>(*b.package).visualId);
        QCOMPARE(ra.estimatedHeight, 800.0);
        QCOMPARE(ra.url, QUrl("https://trusted.example/a"));
    }

    // Leaves out the host argument, so the parser falls back on trustedVisualHost(). A page on
    // that host is accepted, while the url doc() writes for kHost is now foreign.
    void trustedHostIsTheDefaultServers()
    {
        QCOMPARE(outcome(VisualPackageCodec::parse(doc("remote_artifact", { { "url", "https://" + trustedVisualHost() + "/x" } }))),
            QStringLiteral("remote"));
        QCOMPARE(outcome(VisualPackageCodec::parse(doc("remote_artifact"))), QStringLiteral("rejected:forbiddenOrigin"));
    }

    void rejectionsNameTheirCard()
    {
        const std::pair<VisualPackageRejection, QString> cases[] = {
            { VisualPackageRejection::schemaInvalid, "schemaInvalid" },
            { VisualPackageRejection::unsupportedKind, "unsupportedKind" },
            { VisualPackageRejection::runtimeMismatch, "runtimeMismatch" },
            { VisualPackageRejection::forbiddenOrigin, "forbiddenOrigin" },
        };
        for (const auto& [rejection, name] : cases)
            QCOMPARE(reasonName(mapRejection(rejection)), name);
        // The label and the order of this line are fixed text that the copy button also puts on
        // the clipboard, and "details=" stays even when there is no detail.
        QCOMPARE(errorDetailsText(VisualErrorReason::bridgeTimeout, {}), QStringLiteral("reason=VisualErrorReason.bridgeTimeout details="));
        QCOMPARE(errorDetailsText(VisualErrorReason::runtimeError, "boom"), QStringLiteral("reason=VisualErrorReason.runtimeError details=boom"));
        QCOMPARE(reasonFromName("runtimeError"), std::optional(VisualErrorReason::runtimeError));
        // An unknown name gives an empty optional and not some default reason.
        QVERIFY(!reasonFromName("nope"));
    }
};

QTEST_APPLESS_MAIN(TstVisualPackageCodec)
#include "tst_visual_package_codec.moc"
