/*
 * Takes a slash command from the typed text to its insertion. detectSlashTokenAtCaret finds the
 * token, filterSlashCommands picks the commands that fit its query, and
 * SlashAutocompleteController joins the two, keeps the menu's state and emits applyText with the
 * new text and caret. The first tests call the free functions directly; the later ones drive the
 * controller through Field, which plays the text field in both directions. Each test builds its
 * own Field, so no selection or locale carries over.
 */
#include "chat/presentation/logic/slash_autocomplete_controller.h"
#include "chat/presentation/logic/slash_commands.h"

#include <QSignalSpy>
#include <QtTest>

// The "/" word under the caret, the command filter and the menu's controller.
class TestSlashCommands : public QObject {
    Q_OBJECT

    // Types `text` with the caret at its end, the way the composer reports it;
    // writes the controller's insertions back the way the field does.
    struct Field {
        SlashAutocompleteController controller;
        QString text;
        int caret = 0;
        Field()
        {
            // The connection is direct, so the text and caret are already updated when
            // insertSelected() or select() returns. The lambda holds this, so a Field has to stay
            // where it was built.
            QObject::connect(&controller, &SlashAutocompleteController::applyText, &controller,
                [this](const QString& t, int c) {
                    // Both values are stored before the echo, because the echo calls back into the
                    // controller while it is still emitting and must report the new state.
                    text = t;
                    caret = c;
                    controller.onTextChanged(text, caret); // the field's echo
                });
        }
        void type(const QString& t)
        {
            text = t;
            // Caret positions count UTF-16 code units, as QString::size() does.
            caret = int(t.size());
            controller.onTextChanged(text, caret);
        }
    };

private slots:
    void detect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("start"); // -1: no token
        QTest::addColumn<QString>("query");
        QTest::newRow("bare slash") << "/" << 1 << 0 << "";
        QTest::newRow("word") << "/he" << 3 << 0 << "he";
        // The query stops at the caret: with the caret at 3 in "/heat" it is "he", and the "at"
        // behind it is ignored.
        QTest::newRow("caret inside the word") << "/heat" << 3 << 0 << "he";
        // start is the index of the slash. In "a /he" the slash sits at 2, and the query covers
        // positions 3 and 4, up to the caret at 5.
        QTest::newRow("after a space") << "a /he" << 5 << 2 << "he";
        QTest::newRow("after a line break") << "a\n/he" << 5 << 2 << "he";
        QTest::newRow("after a tab") << "a\t/he" << 5 << 2 << "he";
        // A slash counts only at the start of the text or after white space, which keeps paths and
        // fractions from opening the menu.
        QTest::newRow("inside a word") << "a/he" << 4 << -1 << "";
        QTest::newRow("chinese letters") << QStringLiteral("/大盘") << 3 << 0 << QStringLiteral("大盘");
        QTest::newRow("hyphen and digits") << "/he-llo_2" << 9 << 0 << "he-llo_2";
        QTest::newRow("full stop breaks the shape") << "/he.llo" << 7 << -1 << "";
        // The space between the slash and the caret ends the token, even though the text begins
        // with a valid one.
        QTest::newRow("caret past the word") << "/he x" << 5 << -1 << "";
        QTest::newRow("caret at the start") << "/he" << 0 << -1 << "";
        // A caret outside the text, -1 here or 4 in a text of length 3 below, yields no token
        // instead of being moved into range.
        QTest::newRow("negative caret") << "/he" << -1 << -1 << "";
        QTest::newRow("caret beyond the text") << "/he" << 4 << -1 << "";
        QTest::newRow("empty text") << "" << 0 << -1 << "";
        QTest::newRow("no slash") << "hello" << 5 << -1 << "";
    }
    void detect()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, start);
        QFETCH(QString, query);
        const std::optional<SlashTokenSpan> span = detectSlashTokenAtCaret(text, caret);
        // Rows without a token check only that the result is empty; their query column is not
        // used.
        if (start < 0) {
            QVERIFY(!span);
            return;
        }
        QVERIFY(span);
        // The span ends at the caret, not at the end of the word: "/heat" with the caret at 3
        // gives { 0, 3, "he" }.
        QCOMPARE(*span, (SlashTokenSpan { start, caret, query }));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty gives the table") << "" << QStringList { "heatmap" };
        QTest::newRow("english prefix") << "he" << QStringList { "heatmap" };
        QTest::newRow("case ignored") << "HeAt" << QStringList { "heatmap" };
        QTest::newRow("inner substring") << "map" << QStringList { "heatmap" };
        // The filter takes no locale, so a command can be found by its Chinese name whatever the
        // interface language is.
        QTest::newRow("chinese name") << QStringLiteral("大盘") << QStringList { "heatmap" };
        // The whole query has to occur in a name; sharing the first two letters with "heatmap" is
        // not enough.
        QTest::newRow("no match") << "hex" << QStringList {};
        QTest::newRow("hyphenated no match") << "he-llo" << QStringList {};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QStringList got;
        for (const SlashCommandSpec& spec : filterSlashCommands(query))
            got << spec.id;
        QCOMPARE(got, ids);
    }

    void localizedName_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en" << "heatmap";
        QTest::newRow("zh_CN") << "zh_CN" << QStringLiteral("大盘热力图");
        // Both separators are accepted, and a region as well as a script subtag leads to the same
        // Chinese name.
        QTest::newRow("zh-Hans") << "zh-Hans" << QStringLiteral("大盘热力图");
        QTest::newRow("unknown falls back to en") << "fr_FR" << "heatmap";
    }
    void localizedName()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        QCOMPARE(slashCommandLocalizedName(slashCommandTable().front(), locale), name);
    }

    void localizedNameFallsBackToTheFirstName()
    {
        // With neither Japanese nor English in the list, the first pair in list order is used, so
        // the order of the names matters.
        const SlashCommandSpec spec { QStringLiteral("x"),
            { { QStringLiteral("de"), QStringLiteral("karte") }, { QStringLiteral("fr"), QStringLiteral("carte") } },
            {}, {} };
        QCOMPARE(slashCommandLocalizedName(spec, QStringLiteral("ja")), QStringLiteral("karte"));
        // A retired code reads as its replacement.
        const SlashCommandSpec hebrew { QStringLiteral("y"),
            { { QStringLiteral("en"), QStringLiteral("a") }, { QStringLiteral("he"), QStringLiteral("b") } }, {}, {} };
        // "iw" is the old language code for Hebrew, now "he". English comes first in this list, so
        // a missed mapping would return "a" instead of "b".
        QCOMPARE(slashCommandLocalizedName(hebrew, QStringLiteral("iw_IL")), QStringLiteral("b"));
    }

    void typingOpensAndClosesTheMenu()
    {
        Field f;
        QSignalSpy changed(&f.controller, &SlashAutocompleteController::changed);
        f.type(QStringLiteral("/"));
        QVERIFY(f.controller.isOpen());
        QCOMPARE(f.controller.matches().size(), 1);
        f.type(QStringLiteral("/he"));
        QVERIFY(f.controller.isOpen());
        // "/hex" has the shape of a token but matches no command. The controller then drops the
        // span as well, so a closed menu keeps no range that could be replaced.
        f.type(QStringLiteral("/hex"));
        QVERIFY(!f.controller.isOpen());
        QVERIFY(!f.controller.span());
        f.type(QStringLiteral("a /he"));
        QVERIFY(f.controller.isOpen());
        f.type(QStringLiteral("a/he"));
        QVERIFY(!f.controller.isOpen());
        // The menu opens, closes, opens and closes again, which is four changes. Only a lower
        // bound is checked, as a step that leaves it open may signal too.
        QVERIFY(changed.count() >= 4);
    }

    void insertReplacesTheTokenInTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << "en" << "see /he" << "see /heatmap ";
        QTest::newRow("chinese") << "zh_CN" << QStringLiteral("/大") << QStringLiteral("/大盘热力图 ");
    }
    void insertReplacesTheTokenInTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Field f;
        f.controller.setLocale(locale);
        f.type(typed);
        QVERIFY(f.controller.isOpen());
        // The inserted name ends with a space, so the echoed caret stands behind white space where
        // no token is found, and the menu stays closed.
        f.controller.insertSelected();
        QCOMPARE(f.text, expected);
        QCOMPARE(f.caret, int(expected.size()));
        // The field's echo of the insertion does not reopen the menu.
        QVERIFY(!f.controller.isOpen());
    }

    void insertKeepsTheTextAfterTheCaret()
    {
        Field f;
        // type() would put the caret at the end, behind " tail", where there is no token; here it
        // has to stand right after "/he".
        f.text = QStringLiteral("/he tail");
        f.caret = 3;
        f.controller.onTextChanged(f.text, f.caret);
        f.controller.select(QStringLiteral("heatmap"));
        // One of the two spaces comes with the insertion and the other was already there. The
        // caret lands between them, at 9, the length of "/heatmap ".
        QCOMPARE(f.text, QStringLiteral("/heatmap  tail"));
        QCOMPARE(f.caret, 9);
    }

    void selectionWrapsAndDismissResets()
    {
        Field f;
        f.type(QStringLiteral("/"));
        f.controller.moveSelectionDown();
        QCOMPARE(f.controller.selectedIndex(), 0); // one match: wraps onto itself
        f.controller.moveSelectionUp();
        QCOMPARE(f.controller.selectedIndex(), 0);
        // Attached after the menu has opened, so the count covers the dismissals alone.
        QSignalSpy changed(&f.controller, &SlashAutocompleteController::changed);
        f.controller.dismiss();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!f.controller.isOpen());
        f.controller.dismiss(false);
        QCOMPARE(changed.count(), 1);
        // Escape keeps the text.
        QCOMPARE(f.text, QStringLiteral("/"));
    }

    void insertWithoutASpanOnlyDismisses()
    {
        Field f;
        QSignalSpy applied(&f.controller, &SlashAutocompleteController::applyText);
        // Nothing has been typed, so there is no range to replace and applyText must not fire.
        f.controller.insertSelected();
        QCOMPARE(applied.count(), 0);
        QVERIFY(!f.controller.isOpen());
    }

    void matchesCarryTheInterfaceTexts()
    {
        Field f;
        f.controller.setLocale(QStringLiteral("zh_CN"));
        f.type(QStringLiteral("/"));
        const QVariantMap row = f.controller.matchesValue().front().toMap();
        QCOMPARE(row.value("name").toString(), QStringLiteral("大盘热力图"));
        QCOMPARE(row.value("description").toString(), QStringLiteral("打开 A 股大盘资金热力图 dashboard"));
        // The locale changes while the menu is open: the rows follow at once, without another
        // keystroke.
        f.controller.setLocale(QStringLiteral("en"));
        QCOMPARE(f.controller.matchesValue().front().toMap().value("description").toString(),
            QStringLiteral("Open the A-share market fund-flow dashboard"));
    }
};

QTEST_GUILESS_MAIN(TestSlashCommands)
#include "tst_slash_commands.moc"
