/*
 * Checks findRichTextRisks against short QML snippets with a known number of findings, then runs
 * it over the .qml files below src in the tree that ORVANE_SOURCE_DIR names. The table fixes what
 * the scanner reports and what it lets pass, which is what gives the second test's demand for an
 * empty list its meaning. A finding there fails the run and prints the file's relative path with
 * the scanner's text.
 */
#include "app/qml_text_scan.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

// Outside text (from the server or the agent) is never interpreted: every view that
// draws text does it plain unless it builds the markup itself.
class TestQmlTextFormat : public QObject {
    Q_OBJECT

private slots:
    void scannerFindsTheRisks_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<int>("risks");
        QTest::newRow("plain text") << "Text { text: model.title; textFormat: Text.PlainText }" << 0;
        QTest::newRow("default format") << "Item {\n  Text {\n    text: server.message\n  }\n}" << 1;
        // The plain sibling must not cover for the Label, which sets no format: one finding, not
        // zero.
        QTest::newRow("label, nested") << "Column {\n  Label { text: a }\n  Text { textFormat: Text.PlainText }\n}" << 1;
        QTest::newRow("rich without a reason") << "Text {\n  textFormat: Text.RichText\n}" << 1;
        QTest::newRow("auto format") << "TextEdit {\n  textFormat: TextEdit.AutoText\n}" << 1;
        QTest::newRow("rich with its reason")
            << "Text {\n  // Rich text: spans built here from escaped parts.\n  textFormat: Text.RichText\n}" << 0;
        QTest::newRow("wrapper overridden") << "OrvaneText {\n  textFormat: Text.StyledText\n}" << 1;
        QTest::newRow("stock check box") << "CheckBox { text: option.label }" << 1;
        QTest::newRow("button with own content") << "Button {\n  text: x\n  contentItem: OrvaneText { text: x }\n}" << 0;
        QTest::newRow("template label") << "T.Label { }" << 0;
        QTest::newRow("dialog title") << "Dialog {\n  title: user.name\n}" << 1;
        QTest::newRow("attached tool tip") << "Item {\n  ToolTip.text: tool.name\n}" << 1;
        QTest::newRow("names in strings and comments")
            << "Item {\n  // Text { }\n  property string s: \"Label { }\"\n}" << 0;
        // The handler's braces close before TextArea opens, so the scan must still be inside Item
        // when it counts the 1 finding.
        QTest::newRow("text area in a handler block")
            << "Item {\n  Component.onCompleted: { x = 1 }\n  TextArea {\n    text: agent.answer\n  }\n}" << 1;
    }
    void scannerFindsTheRisks()
    {
        QFETCH(QString, qml);
        QFETCH(int, risks);
        const QStringList found = findRichTextRisks(qml);
        QVERIFY2(found.size() == risks, qPrintable(found.join('\n')));
    }

    void appViewsDrawOutsideTextPlain()
    {
        const QString src = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/src");
        // With the variable unset the path is just /src, so a missing setting normally stops here
        // instead of scanning an empty list.
        QVERIFY(QFileInfo(src).isDir());
        QStringList problems;
        int files = 0;
        for (QDirIterator it(src, { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            for (const QString& risk : findRichTextRisks(QString::fromUtf8(file.readAll())))
                problems << QDir(src).relativeFilePath(path) + QStringLiteral(" ") + risk;
        }
        // Without this, a run that matched no file would pass with no problems found.
        QVERIFY(files > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestQmlTextFormat)
#include "tst_qml_text_format.moc"
