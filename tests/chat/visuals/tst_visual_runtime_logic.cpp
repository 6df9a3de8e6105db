/*
 * Checks the rules that decide how a visual behaves, calling the functions directly with no page
 * or web view. Package texts go through the codec first, and the parsed package then feeds the
 * height bounds and the boot payload. Separate tables cover finding a package in a message,
 * decoding what a page sends, and which navigations are let through. The last test builds the
 * runtime page from its pieces and then looks at the shipped one.
 */
#include "chat/visuals/application/visual_boot.h"
#include "chat/visuals/application/visual_detection.h"
#include "chat/visuals/application/visual_height.h"
#include "chat/visuals/application/visual_navigation.h"
#include "chat/visuals/data/visual_runtime_assets.h"
#include "chat/visuals/domain/bridge_message.h"
#include "chat/visuals/domain/visual_package_codec.h"

#include <QtTest>

using namespace visuals;

namespace {

// The option is chosen for bootPayloads: b stands before a to show that key order is kept, and the
// closing script tag inside a string shows the escaping.
const QString kChart = QStringLiteral("{\"kind\":\"echarts_spec\",\"runtimeVersion\":1,\"visualId\":\"c1\",\"title\":\"t\","
                                      "\"estimatedHeight\":320,\"option\":{\"b\":1,\"a\":\"</script>\"}}");
// Carries bounds of 100 and 400 for the height rows, and a repeated "b" in front of and behind
// "a", so that both the dropped duplicate and the kept order can be seen in the boot payload.
const QString kLocal = QStringLiteral("{\"kind\":\"visual_package\",\"runtimeVersion\":1,\"visualId\":\"l1\",\"title\":\"t\","
                                      "\"estimatedHeight\":200,\"html\":\"<b>x</b>\",\"css\":\"b{}\",\"js\":\"go()\","
                                      "\"minHeight\":100,\"maxHeight\":400,\"interactions\":[\"b\",\"a\",\"b\"]}");

// Takes the package out without checking for failure, so it may be given only texts that parse.
// With no host argument the codec's default applies, which does not matter for the two kinds used
// here.
AnyVisualPackage package(const QString& text)
{
    return *VisualPackageCodec::parse(text).package;
}

// The names are looked up by the variant's index, so they must stand in the order of its
// alternatives. An alternative that is added or moved there needs the same change here, or the
// tests would print the wrong kind or read past the array.
QString kindOf(const BridgeMessage& m)
{
    static const char* names[] = { "ready", "height", "scroll", "event", "error", "log" };
    return QString::fromLatin1(names[m.index()]);
}

} // namespace

class TstVisualRuntimeLogic : public QObject {
    Q_OBJECT

private slots:
    void bridgeMessages_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("decoded"); // kind and value, or "" when ignored
        QTest::newRow("ready") << R"({"visualId":"v","type":"ready"})" << "ready";
        QTest::newRow("height") << R"({"visualId":"v","type":"height","value":240.5})" << "height 240.5";
        // Numbers in quotes are not converted. The whole message is then ignored, the same as when
        // the value is missing.
        QTest::newRow("height as string") << R"({"visualId":"v","type":"height","value":"240"})" << "";
        QTest::newRow("height missing") << R"({"visualId":"v","type":"height"})" << "";
        QTest::newRow("scroll") << R"({"visualId":"v","type":"scroll","deltaY":-120})" << "scroll -120";
        QTest::newRow("event") << R"({"visualId":"v","type":"event","name":"click","payload":{"i":2}})" << "event click {\"i\":2}";
        // A payload that is not an object is replaced by an empty one and the event is still
        // delivered, whereas an event without a name is dropped altogether.
        QTest::newRow("event payload not object") << R"({"visualId":"v","type":"event","name":"n","payload":[1]})" << "event n {}";
        QTest::newRow("event without name") << R"({"visualId":"v","type":"event"})" << "";
        QTest::newRow("error") << R"({"visualId":"v","type":"error","message":"boom"})" << "error boom";
        QTest::newRow("log") << R"({"visualId":"v","type":"log","level":"warn","message":"m"})" << "log warn m";
        QTest::newRow("log without level") << R"({"visualId":"v","type":"log","message":"m"})" << "";
        // Messages are matched by id: this one is well formed but belongs to "w" while the test
        // decodes for "v". An id that is a number can never match.
        QTest::newRow("other visual") << R"({"visualId":"w","type":"ready"})" << "";
        QTest::newRow("id not string") << R"({"visualId":1,"type":"ready"})" << "";
        QTest::newRow("unknown type") << R"({"visualId":"v","type":"resize"})" << "";
        QTest::newRow("not an object") << R"(["v","ready"])" << "";
        QTest::newRow("nothing") << "" << "";
    }
    void bridgeMessages()
    {
        QFETCH(QString, json);
        QFETCH(QString, decoded);
        const auto m = decodeBridgeMessage(json, QStringLiteral("v"));
        // Stays empty when nothing was decoded, which is what the "" rows expect. The variant
        // holds one alternative, so at most one of the branches below adds its values; "ready" has
        // none and stays a bare word.
        QString got;
        if (m) {
            got = kindOf(*m);
            if (const auto* h = std::get_if<BridgeHeight>(&*m))
                got += ' ' + QString::number(h->value);
            if (const auto* s = std::get_if<BridgeScroll>(&*m))
                got += ' ' + QString::number(s->deltaY);
            if (const auto* e = std::get_if<BridgeEvent>(&*m))
                got += ' ' + e->name + ' ' + QString::fromUtf8(QJsonDocument(e->payload).toJson(QJsonDocument::Compact));
            if (const auto* e = std::get_if<BridgeError>(&*m))
                got += ' ' + e->message;
            if (const auto* l = std::get_if<BridgeLog>(&*m))
                got += ' ' + l->level + ' ' + l->message;
        }
        QCOMPARE(got, decoded);
    }

    void heightRule_data()
    {
        QTest::addColumn<QString>("packageText");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("next"); // -1: no change
        // The report is clamped first and compared with the current height afterwards: 50 becomes
        // 100, which is 100 away from 200, so the height changes.
        QTest::newRow("local under its minimum") << kLocal << 200.0 << 50.0 << 100.0;
        QTest::newRow("local over its maximum") << kLocal << 200.0 << 1000.0 << 400.0;
        QTest::newRow("chart over 1200") << kChart << 320.0 << 2000.0 << 1200.0;
        QTest::newRow("chart under 80") << kChart << 320.0 << 10.0 << 80.0;
        // A change counts from 2 units on, in both directions: 301.5 against 300 is dropped, while
        // 302 and 298 are taken.
        QTest::newRow("1.5 more is ignored") << kChart << 300.0 << 301.5 << -1.0;
        QTest::newRow("2 more resizes") << kChart << 300.0 << 302.0 << 302.0;
        QTest::newRow("2 less resizes") << kChart << 300.0 << 298.0 << 298.0;
        // 900 is cut to 400, which is the current height already. The difference is taken after
        // clamping and is 0, so a page that keeps asking for more does not cause repeated resizes.
        QTest::newRow("clamped to where it is") << kLocal << 400.0 << 900.0 << -1.0;
        // NaN has to be turned away explicitly, since comparisons with it are false and it could
        // otherwise pass through the clamp into the layout.
        QTest::newRow("not a number") << kChart << 300.0 << qQNaN() << -1.0;
        // With minimum 400 and maximum 100 the two are put in order, so the range is again 100 to
        // 400 and 50 becomes 100. std::clamp has undefined behaviour when the lower bound is above
        // the upper one.
        QTest::newRow("swapped bounds still clamp")
            << QString(kLocal).replace("\"minHeight\":100,\"maxHeight\":400", "\"minHeight\":400,\"maxHeight\":100") << 200.0
            << 50.0 << 100.0;
    }
    void heightRule()
    {
        QFETCH(QString, packageText);
        QFETCH(double, current);
        QFETCH(double, reported);
        QFETCH(double, next);
        const auto got = nextHeight(heightBounds(package(packageText)), current, reported);
        // An empty result means leave the height alone and is shown as -1, which cannot be
        // mistaken for a height because the bounds used here are positive.
        QCOMPARE(got.value_or(-1), next);
    }

    void detection_data()
    {
        QTest::addColumn<QVariant>("visualPackageJson"); // invalid: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("visualId");           // "" when the message has no visual
        // The fence is surrounded by ordinary text, so the package has to be cut out of the middle
        // of a message. It holds the chart, and the separate JSON holds the local package, so the
        // id tells which source was used.
        const QString fenced = "Intro\n\n```visualpackage\n" + kChart + "\n```\n\nAfter";
        QTest::newRow("package json") << QVariant(kLocal) << "" << "l1";
        // The JSON field may itself be fenced, and a blank after the tag does no harm.
        QTest::newRow("package json fenced") << QVariant("```visualpackage \n" + kLocal + "\n```") << "" << "l1";
        QTest::newRow("json wins over text") << QVariant(kLocal) << fenced << "l1";
        // A field that is present but does not parse does not end the search; the text is tried
        // next. An empty field is treated the same way.
        QTest::newRow("bad json falls back to text") << QVariant("{bad") << fenced << "c1";
        QTest::newRow("text fence") << QVariant() << fenced << "c1";
        QTest::newRow("empty json, text fence") << QVariant("") << fenced << "c1";
        // The fence matches but its content is no package, so the message has no visual.
        QTest::newRow("invalid fence") << QVariant() << "```visualpackage\n{\"kind\":1}\n```" << "";
        QTest::newRow("upper case tag is not the pattern") << QVariant() << "```VisualPackage\n" + kChart + "\n```" << "";
        // Without the closing fence nothing is found, even though the JSON after the opening one
        // is complete.
        QTest::newRow("unclosed fence") << QVariant() << "```visualpackage\n" + kChart << "";
        QTest::newRow("plain text") << QVariant() << "no visual here" << "";
        QTest::newRow("first of two fences")
            << QVariant() << fenced + "\n```visualpackage\n" + kLocal + "\n```" << "c1";
    }
    void detection()
    {
        QFETCH(QVariant, visualPackageJson);
        QFETCH(QString, text);
        QFETCH(QString, visualId);
        // An invalid QVariant stands for a message without the field, while an empty string stands
        // for a field that is present but empty. Both cases have rows, so the difference must
        // survive this conversion.
        const std::optional<QString> json = visualPackageJson.isValid() ? std::optional(visualPackageJson.toString()) : std::nullopt;
        const auto found = _visualPackageOrNull(json, text);
        QCOMPARE(found ? common(found->package).visualId : QString(), visualId);
        // The json handed back has to parse by itself, so the fence and its tag must already have
        // been removed from it.
        if (found)
            QVERIFY(!VisualPackageCodec::parse(found->json).isFailure());
    }

    void bootPayloads()
    {
        // Each "</" is written as "<\/", which a script reads as the same string but which cannot
        // end the script element around it. The duplicate interaction is gone with b still ahead
        // of a, and the missing data appears as an empty object.
        QCOMPARE(*visualBootPayloadJson(package(kLocal)),
            QStringLiteral(R"js({"visualId":"l1","html":"<b>x<\/b>","css":"b{}","js":"go()","data":{},"interactions":["b","a"],"theme":{}})js"));
        // The chart payload names its kind and carries its estimate, written as 320.0 because the
        // height is held as a double. The option keeps b ahead of a.
        QCOMPARE(*visualBootPayloadJson(package(kChart)),
            QStringLiteral(R"({"visualId":"c1","kind":"echarts_spec","option":{"b":1,"a":"<\/script>"},"estimatedHeight":320.0})"));
        // A remote package has a page of its own and is not booted through the runtime, so there
        // is no payload.
        const auto remote = VisualPackageCodec::parseLegacyHtmlUrl("https://" + trustedVisualHost() + "/x");
        QVERIFY(!visualBootPayloadJson(*remote.package));

        // The two arguments are treated differently: the payload is inserted as it is, as a script
        // expression, while the id is written as an escaped string literal. That is why the quote
        // in a"b comes out with a backslash.
        const QString boot = bootScript(QStringLiteral("a\"b"), QStringLiteral("{}"));
        QVERIFY(boot.contains(QStringLiteral("window.OrvaneVisualBoot({})")));
        QVERIFY(boot.contains(QStringLiteral("visualId: \"a\\\"b\", type: 'error', message: 'boot threw: '")));
        // The try block swallows the error thrown when the page has no OrvaneVisualCommand, so
        // disposing of a page that never booted stays quiet.
        QCOMPARE(disposeScript(QStringLiteral("x")),
            QStringLiteral("(function () { try { window.OrvaneVisualCommand({ visualId: \"x\", type: 'dispose' }); } catch (e) { } })();"));
    }

    void navigation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("allowed");
        // The table carries the kinds as plain integers, which also makes room for a number that
        // is no enumerator.
        const int link = int(NavigationKind::linkClicked), typed = int(NavigationKind::typed),
                  form = int(NavigationKind::formSubmitted), back = int(NavigationKind::backForward),
                  reload = int(NavigationKind::reload), other = int(NavigationKind::other),
                  redirect = int(NavigationKind::redirect);
        const QString page = QStringLiteral("https://trusted.example/p");
        // The runtime page is loaded as a data address. It is let through both as typed and as
        // other, the two kinds under which the host's own load is listed here.
        QTest::newRow("runtime page as data") << typed << "data:text/html;charset=UTF-8,x" << false << true;
        QTest::newRow("runtime page by the host") << other << "data:text/html,x" << false << true;
        QTest::newRow("link in runtime page") << link << "https://example.com/" << false << false;
        QTest::newRow("script navigates away") << other << "https://example.com/" << false << false;
        // The address in this row and the next two is the very one allowed above, so it is the
        // kind alone that leads to the refusal.
        QTest::newRow("form") << form << "data:text/html,x" << false << false;
        QTest::newRow("back") << back << "data:text/html,x" << false << false;
        QTest::newRow("reload") << reload << "data:text/html,x" << false << false;
        QTest::newRow("remote page") << typed << page << true << true;
        // A redirect of a remote page is followed as long as it stays on the trusted host over
        // https; the next row leaves the host and is stopped.
        QTest::newRow("remote redirect on host") << redirect << page + "/2" << true << true;
        QTest::newRow("remote redirect away") << redirect << "https://elsewhere.example/" << true << false;
        QTest::newRow("remote over http") << typed << "http://trusted.example/p" << true << false;
        // A clicked link is refused even when it leads to the page's own trusted address.
        QTest::newRow("remote link") << link << page << true << false;
        // 42 matches no enumerator. The address would be fine for a typed load, so an unknown kind
        // must fall to refusal and not to a permissive default.
        QTest::newRow("unknown kind") << 42 << page << true << false;
    }
    void navigation()
    {
        QFETCH(int, kind);
        QFETCH(QString, url);
        QFETCH(bool, remote);
        QFETCH(bool, allowed);
        QCOMPARE(allowVisualNavigation(static_cast<NavigationKind>(kind), QUrl(url), remote, QStringLiteral("trusted.example")),
            allowed);
    }

    void combinedPageInlinesBothScripts()
    {
        const QString page = QStringLiteral("<head><script src=\"qwebchannel.js\"></script><script src=\"echarts.min.js\"></script>"
                                            "<script src=\"visual_runtime.js\"></script></head>");
        // The library mentions the runtime's tag itself: only the page's own tag is replaced.
        const QString library = QStringLiteral("var a='</script><script src=\"visual_runtime.js\"></script>';");
        const QString out = VisualRuntimeAssets::combine(page, library, QStringLiteral("go('</SCRIPT>')"), QStringLiteral("ch()"));
        // The pieces take the places of their tags: channel, library, runtime. Closing tags inside
        // the scripts become "<\/script>", also for the upper case one, so that none of them ends
        // its element early. The tag quoted inside the library stays text and does not receive the
        // runtime.
        QCOMPARE(out, QStringLiteral("<head><script>ch()</script><script>var a='<\\/script><script src=\"visual_runtime.js\"><\\/script>';"
                                     "</script><script>go('<\\/script>')</script></head>"));
        // A page without the expected tags gives an empty result and not a page that lacks its
        // scripts.
        QVERIFY(VisualRuntimeAssets::combine(QStringLiteral("<p>no tags</p>"), library, QStringLiteral("x"), {}).isEmpty());

        // The shipped page: both scripts inlined, its policy kept, built once.
        const QString shipped = VisualRuntimeAssets::wrappedHtml();
        QVERIFY(!shipped.contains(QStringLiteral("src=\"echarts.min.js\"")));
        QVERIFY(!shipped.contains(QStringLiteral("src=\"visual_runtime.js\"")));
        QVERIFY(!shipped.contains(QStringLiteral("src=\"qwebchannel.js\"")));
        QVERIFY(shipped.contains(QStringLiteral("window.OrvaneVisualBoot")));
        QVERIFY(shipped.contains(QStringLiteral("Content-Security-Policy")));
        QVERIFY(shipped.size() > VisualRuntimeAssets::chartLibrary().size());
        // QString shares its buffer between copies, so equal data pointers show that the second
        // call returned the stored page. A page assembled anew would have equal text at another
        // address.
        QCOMPARE(VisualRuntimeAssets::wrappedHtml().constData(), shipped.constData());
    }
};

QTEST_APPLESS_MAIN(TstVisualRuntimeLogic)
#include "tst_visual_runtime_logic.moc"
