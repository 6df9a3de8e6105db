/*
 * Checks four helpers that stand between the user's input and what is sent or shown: image intake,
 * the text of a tool's input, the answers to questions and the store of drafts. The image tests
 * share files that initTestCase() writes into a temporary folder, while the others build their own
 * objects and so do not depend on each other. Functions ending in _data supply the rows for the
 * test of the same name. For the answers the order of calls is fixed: questions are set first,
 * then chips are toggled or text is entered, and _allAnswered() tells whether _submit() has a full
 * set.
 */
#include "chat/application/composer_draft_store.h"
#include "chat/presentation/logic/composer_images.h"
#include "chat/presentation/logic/question_answers.h"
#include "chat/presentation/logic/tool_approval_text.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

// What the composer attaches, what the approval dialog shows of a tool's input
// and what the question dialog answers.
namespace {

// The colour is half transparent on purpose. JPEG has no alpha channel, so the conversion under
// test has to cope with an image that carries one.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 90); // light compression: the big one is built quickly
    return bytes;
}

// 4000 x 3000 px, built once.
const QByteArray& bigPng()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QByteArray bytes = png(4000, 3000);
    return bytes;
}

// The reader detects the format from the content, as no file name is involved. Anything but JPEG
// gives a null image, whose size matches no expected one, so a PNG passed through unchanged fails
// the size checks too.
QImage decodeJpeg(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() != "jpeg")
        return {};
    return reader.read();
}

// The file is flushed and closed when f goes out of scope, so its content is complete on disk once
// this returns.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Without options the key is left out entirely instead of holding an empty list; such a question
// is answered with free text.
QVariantMap question(const QString& text, const QVariantList& options = {}, bool multi = false)
{
    QVariantMap q { { "question", text }, { "multiSelect", multi } };
    if (!options.isEmpty())
        q.insert("options", options);
    return q;
}

QVariantMap option(const QString& label) { return { { "label", label }, { "description", label + " tip" } }; }

} // namespace

class TestComposerInputs : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;

private slots:
    // Qt Test runs this once before the other tests. BIG.PNG has an upper-case suffix and
    // broken.png holds plain text, so that neither the spelling nor the name alone decides. The
    // gone.png of the drop rows is deliberately not written.
    void initTestCase()
    {
        QVERIFY(QDir(_dir.path()).mkdir("sub"));
        write(_dir.filePath("notes.txt"), "hello");
        write(_dir.filePath("BIG.PNG"), bigPng());
        write(_dir.filePath("small.png"), png(64, 48));
        write(_dir.filePath("broken.png"), "plain text with an image's name");
    }

    // The name alone decides: upper and lower case are equal and the last suffix counts, so
    // "a.png.zip" is refused, as is "png" without a dot.
    void looksLikeImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        for (const char* n : { "a.png", "a.jpg", "a.jpeg", "a.gif", "a.webp", "a.bmp", "a.tif", "a.tiff", "SHOT.PNG",
                 "C:\\Users\\x\\Photo.JPeG" })
            QTest::newRow(n) << QString::fromLatin1(n) << true;
        for (const char* n : { "notes.txt", "png", "a.png.zip", "a.svg", "", "folder" })
            QTest::newRow(n) << QString::fromLatin1(n) << false;
    }
    void looksLikeImage()
    {
        QFETCH(QString, name);
        QFETCH(bool, image);
        QCOMPARE(ComposerImages::_looksLikeImage(name), image);
    }

    // The width is what gets limited, to 1280, and the height follows in proportion: 1500 * 1280 /
    // 2000 = 960. Images at or below that width keep their size and are not enlarged.
    void downscale_data()
    {
        QTest::addColumn<QSize>("in");
        QTest::addColumn<QSize>("out");
        QTest::newRow("wide is cut to 1280") << QSize(2000, 1500) << QSize(1280, 960);
        QTest::newRow("1280 stays") << QSize(1280, 200) << QSize(1280, 200);
        QTest::newRow("narrow stays") << QSize(300, 900) << QSize(300, 900);
    }
    // Decoding the result also proves that an image which needs no scaling is still turned into
    // JPEG.
    void downscale()
    {
        QFETCH(QSize, in);
        QFETCH(QSize, out);
        const std::optional<QByteArray> jpeg = ComposerImages::_downscaleToJpeg(png(in.width(), in.height()));
        QVERIFY(jpeg);
        const QImage decoded = decodeJpeg(*jpeg);
        QCOMPARE(decoded.size(), out);
    }

    // Input that cannot be decoded gives no value instead of an empty image. The third case is the
    // subtle one: a PNG's signature (8 bytes) and header chunk (25 bytes) fit into the 40 bytes
    // kept, so the size can be read but the pixels are missing.
    void downscaleRefusesWhatDoesNotDecode()
    {
        QVERIFY(!ComposerImages::_downscaleToJpeg(QByteArray("not an image at all")));
        QVERIFY(!ComposerImages::_downscaleToJpeg(QByteArray()));
        QVERIFY(!ComposerImages::_downscaleToJpeg(png(50, 50).left(40)));
    }

    // Files are tried in the order they were dropped. A folder, a text file, a missing file or a
    // broken image is passed over, and the first one that decodes wins even when a larger one
    // follows. BIG.PNG comes out at 1280 x 960 because 3000 * 1280 / 4000 = 960.
    void dropTakesTheFirstImageThatDecodes_data()
    {
        QTest::addColumn<QStringList>("dropped"); // names under the temporary folder
        QTest::addColumn<QString>("attached");     // empty: nothing
        QTest::addColumn<QSize>("size");
        QTest::newRow("folder and text file") << QStringList { "sub", "notes.txt" } << "" << QSize();
        QTest::newRow("upper-case png") << QStringList { "BIG.PNG" } << "BIG.PNG" << QSize(1280, 960);
        QTest::newRow("two images") << QStringList { "small.png", "BIG.PNG" } << "small.png" << QSize(64, 48);
        QTest::newRow("broken first") << QStringList { "broken.png", "small.png" } << "small.png" << QSize(64, 48);
        QTest::newRow("image-looking text only") << QStringList { "broken.png" } << "" << QSize();
        QTest::newRow("missing file") << QStringList { "gone.png", "small.png" } << "small.png" << QSize(64, 48);
    }
    void dropTakesTheFirstImageThatDecodes()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, attached);
        QFETCH(QSize, size);
        QList<QUrl> urls;
        for (const QString& name : dropped)
            urls << QUrl::fromLocalFile(_dir.filePath(name));

        QFuture<std::optional<PendingImage>> future = ComposerImages::ingestDroppedFiles(urls);
        // This blocks the thread without running its event loop, so the intake has to finish
        // without needing events delivered here.
        future.waitForFinished();
        const std::optional<PendingImage> result = future.result();
        // Rows that expect nothing end here, because the checks below read through the result.
        if (attached.isEmpty()) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->name, attached);
        QCOMPARE(decodeJpeg(result->bytes).size(), size);
    }

    // One "key: value" line per member, in the order of the input and not sorted. Strings appear
    // without quotes, other values as compact JSON, null included. A string value may be 200 units
    // long: 200 stay whole, 250 become the first 200 followed by "...".
    void formatInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        const QString a200(200, QLatin1Char('a'));
        QTest::newRow("empty") << QByteArray("{}") << "(no input)";
        QTest::newRow("order kept") << QByteArray(R"({"zeta":"z","alpha":"a"})") << "zeta: z\nalpha: a";
        QTest::newRow("non-strings") << QByteArray(R"({"n":3,"f":1.5,"b":true,"l":[1,"x"],"m":{"k":null},"z":null})")
                                     << "n: 3\nf: 1.5\nb: true\nl: [1,\"x\"]\nm: {\"k\":null}\nz: null";
        QTest::newRow("200 kept whole") << QByteArray("{\"command\":\"" + a200.toLatin1() + "\"}") << "command: " + a200;
        QTest::newRow("250 cut to 200") << QByteArray("{\"command\":\"" + QByteArray(250, 'a') + "\"}")
                                        << "command: " + a200 + "...";
        QTest::newRow("multiline string unchanged") << QByteArray(R"({"s":"a\nb"})") << "s: a\nb";
    }
    // The second argument is the text shown when the object has no members.
    void formatInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(ToolApprovalText::_formatInput(Json::parse(input.toStdString()), QStringLiteral("(no input)")),
            expected);
    }

    // The cut at 200 would fall between units 199 and 200, the two halves of the emoji. It moves
    // back by one, so 199 letters remain and the whole emoji is dropped.
    void formatInputDoesNotSplitASurrogatePair()
    {
        // 199 units, then an emoji of two units across the cut.
        const QString value = QString(199, QLatin1Char('a')) + QStringLiteral("😀") + QStringLiteral("tail");
        Json input = Json::object();
        input["k"] = value.toStdString();
        QCOMPARE(ToolApprovalText::_formatInput(input, {}), "k: " + QString(199, QLatin1Char('a')) + "...");
    }

    // Answers are looked up by the question's text, and white space around free text is trimmed.
    // The colour is chosen before a valid name is typed, yet the name comes first in the result:
    // the pairs follow the order of the questions.
    void submitWaitsForEveryAnswer()
    {
        QuestionAnswers qa;
        qa.setQuestions({ question("Name?"), question("Colour?", { option("Red"), option("Blue") }) });
        QVERIFY(!qa._allAnswered());
        qa.setFreeText("Name?", "   \n ");
        QVERIFY(!qa._allAnswered()); // white space alone is no answer
        qa._onToggle("Colour?", "Blue", true);
        QVERIFY(!qa._allAnswered());
        qa.setFreeText("Name?", "  Ada ");
        QVERIFY(qa._allAnswered());
        const std::vector<std::pair<QString, QString>> expected { { "Name?", "Ada" }, { "Colour?", "Blue" } };
        QCOMPARE(qa._submit(), expected);
    }

    // Choices are joined by commas in the order they were made, so B then A gives "B,A" although
    // the options list A first. Taking back the last choice leaves the question unanswered again.
    void multiSelectKeepsTheChoiceOrder()
    {
        QuestionAnswers qa;
        qa.setQuestions({ question("Pick", { option("A"), option("B"), option("C") }, true) });
        qa._onToggle("Pick", "B", true);
        qa._onToggle("Pick", "A", true);
        QCOMPARE(qa._submit().front().second, QStringLiteral("B,A"));
        qa._onToggle("Pick", "A", false);
        QCOMPARE(qa._submit().front().second, QStringLiteral("B"));
        qa._onToggle("Pick", "B", false);
        QVERIFY(!qa._allAnswered());
    }

    // A second choice replaces the first, and switching off the chosen option is ignored, so a
    // single-choice question once answered stays answered.
    void singleSelectReplacesAndNeverClears()
    {
        QuestionAnswers qa;
        qa.setQuestions({ question("One", { option("A"), option("B") }) });
        qa._onToggle("One", "A", true);
        qa._onToggle("One", "B", true);
        QVERIFY(!qa.isSelected("One", "A"));
        qa._onToggle("One", "B", false); // tapping the chosen chip again
        QVERIFY(qa.isSelected("One", "B"));
        QCOMPARE(qa._submit().front().second, QStringLiteral("B"));
    }

    // An option without a label is offered under a placeholder, and that text is also its answer.
    // The options are read again after setUnlabeled(), since the new placeholder applies to
    // questions that were set earlier.
    void unlabeledOptionsAnswerWithTheirShownText()
    {
        QuestionAnswers qa;
        qa.setQuestions({ question("Q", { QVariantMap { { "description", "no label" } } }) });
        const QVariantList options = qa._optionsOf("Q");
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.front().toMap().value("label").toString(), QStringLiteral("(unlabeled)"));
        qa.setUnlabeled(QStringLiteral("（未标注）"));
        qa._onToggle("Q", qa._optionsOf("Q").front().toMap().value("label").toString(), true);
        QCOMPARE(qa._submit().front().second, QStringLiteral("（未标注）"));
    }

    // Two of the four entries have no usable text, one lacking it and one holding a number, so two
    // are shown. Those two share the text "Same" and with it one answer, which completes both and
    // is submitted once.
    void unusableEntriesAndSharedTexts()
    {
        QuestionAnswers qa;
        qa.setQuestions({ QVariantMap { { "header", "no text" } }, QVariantMap { { "question", 42 } }, question("Same"),
            question("Same") });
        QCOMPARE(qa.shown().size(), 2);
        qa.setFreeText("Same", "x");
        QVERIFY(qa._allAnswered());
        QCOMPARE(qa._submit().size(), size_t(1)); // one key, one answer
        const QVariantList pairs = qa.submitPairs();
        QCOMPARE(pairs, (QVariantList { QVariantList { "Same", "x" } }));
    }

    // put() and get() work with a ComposerDraft, save() and load() with a map of the same fields.
    // A conversation without a draft reads as an empty one, and storing an empty draft forgets the
    // earlier one without touching other keys.
    void draftsAreKeptPerConversation()
    {
        ComposerDraftStore store;
        const ComposerDraft a { "half a thought", "image/jpeg", "AAAA", "shot.png" };
        store.put("s1", a);
        store.put("", ComposerDraft { "new one", {}, {}, {} });
        QCOMPARE(store.get("s1"), a);
        QCOMPARE(store.get("").text, QStringLiteral("new one"));
        QVERIFY(store.get("s2").isEmpty());
        // Emptied drafts are forgotten; the new conversation's key is its own.
        store.put("s1", ComposerDraft {});
        QVERIFY(store.get("s1").isEmpty());
        QCOMPARE(store.get(ComposerDraftStore::newKey()).text, QStringLiteral("new one"));
        store.save("s3", { { "text", "t" }, { "name", "n.png" }, { "mime", "image/jpeg" }, { "dataBase64", "QQ==" } });
        QCOMPARE(store.load("s3").value("dataBase64").toString(), QStringLiteral("QQ=="));
        QCOMPARE(store.load("s3").value("name").toString(), QStringLiteral("n.png"));
    }
};

QTEST_GUILESS_MAIN(TestComposerInputs)
#include "tst_composer_inputs.moc"
