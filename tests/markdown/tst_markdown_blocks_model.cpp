#include "markdown/application/markdown_stream_model.h"
#include "markdown/markdown_samples.h"
#include "markdown/presentation/markdown_blocks_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// The answer view's list model: consistent under the model tester, and a streamed
// answer touches only its last rows.
class TstMarkdownBlocksModel : public QObject {
    Q_OBJECT

private slots:
    void streamingTouchesOnlyTheTail()
    {
        MarkdownBlocksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString text = markdown_samples::demoAnswers().front().text;
        // The same deltas through the streaming model alone tell which rows were settled.
        markdown::MarkdownStreamModel reference;
        // INT_MAX stands for no row touched, so a step that merely inserts rows never counts as
        // touching a settled one.
        int lowestTouched = INT_MAX;
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from) {
            lowestTouched = std::min(lowestTouched, from.row());
        });
        connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [&](const QModelIndex&, int first) {
            lowestTouched = std::min(lowestTouched, first);
        });
        int touchedSettled = 0;
        int settledAtMost = 0;
        for (qsizetype at = 0; at < text.size(); at += 5) {
            // The count is read before the append, because the piece itself may settle more rows.
            // With 4 settled, a change at row 3 is a failure and one at row 4 is allowed.
            const int settled = reference.settledCount();
            settledAtMost = std::max(settledAtMost, settled);
            lowestTouched = INT_MAX;
            model.appendText(text.mid(at, 5));
            reference.appendText(text.mid(at, 5));
            if (lowestTouched < settled)
                ++touchedSettled;
        }
        QCOMPARE(touchedSettled, 0);
        // Without this the check above would also pass if no block ever settled, as no row number
        // is below 0.
        QVERIFY(settledAtMost > 10);
        QVERIFY(model.rowCount() > 10);
        QCOMPARE(model.text(), text);
        // The same rows as the answer set at once.
        MarkdownBlocksModel whole;
        whole.setText(text);
        QCOMPARE(whole.rowCount(), model.rowCount());
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), MarkdownBlocksModel::BlockRole),
                whole.data(whole.index(row), MarkdownBlocksModel::BlockRole));
    }

    void replacingAndClearing()
    {
        MarkdownBlocksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy empty(&model, &MarkdownBlocksModel::emptyChanged);
        model.setText(QStringLiteral("# A\n\nb\n\nc\n"));
        QCOMPARE(model.rowCount(), 3);
        model.setText(QStringLiteral("x"));
        QCOMPARE(model.rowCount(), 1);
        model.setText(QString());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(empty.count(), 2);
        // White space alone draws nothing, and trailing blank lines between streamed
        // pieces neither add a row nor count as a change.
        model.setText(QStringLiteral(" \n\t\n"));
        QCOMPARE(model.rowCount(), 0);
        model.setText(QStringLiteral("a\n\nb"));
        QSignalSpy changed(&model, &MarkdownBlocksModel::textChanged);
        model.setText(QStringLiteral("a\n\nb\n\n  \n"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.text(), QStringLiteral("a\n\nb"));
    }

    // While a feed is set the text comes from it and writes wait; once it is unset the
    // longer text the feed reached stays, and a text that does not continue it is shown.
    void aFeedOverridesTheWrittenText()
    {
        MarkdownBlocksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        GrowingText live;
        model.setText(QStringLiteral("# T"));
        live.follow(QStringLiteral("m1"), QStringLiteral("# T\n\nfirst"));
        model.setFeed(&live);
        QCOMPARE(model.text(), QStringLiteral("# T\n\nfirst"));
        QCOMPARE(model.rowCount(), 2);
        live.follow(QStringLiteral("m1"), QStringLiteral("# T\n\nfirst\n\n- a\n- b\n"));
        QCOMPARE(model.rowCount(), 3);
        model.setText(QStringLiteral("# T\n\nfir"));
        QCOMPARE(model.text(), QStringLiteral("# T\n\nfirst\n\n- a\n- b"));

        model.setFeed(nullptr);
        QCOMPARE(model.text(), QStringLiteral("# T\n\nfirst\n\n- a\n- b"));
        live.follow(QStringLiteral("m1"), QStringLiteral("# T\n\nfirst\n\nmore"));
        QCOMPARE(model.rowCount(), 3);
        model.setText(QStringLiteral("# T\n\nfirst\n\n- a\n- b\n- c"));
        QCOMPARE(model.text(), QStringLiteral("# T\n\nfirst\n\n- a\n- b\n- c"));

        model.setFeed(&live);
        QCOMPARE(model.text(), QStringLiteral("# T\n\nfirst\n\nmore"));
        model.setText(QStringLiteral("other"));
        model.setFeed(nullptr);
        QCOMPARE(model.text(), QStringLiteral("other"));
        QCOMPARE(model.rowCount(), 1);
    }

    void restylingRewritesTheRows()
    {
        MarkdownBlocksModel model;
        model.setText(QStringLiteral("[a](https://e.org)"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The colour is written into each link's html, so the rows have to be described again,
        // reported in a single signal.
        model.setLinkColor(QColor(QStringLiteral("#ff0000")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.data(model.index(0), MarkdownBlocksModel::BlockRole).toMap().value(QStringLiteral("html")).toString().contains(QLatin1String("#ff0000")));
    }
};

QTEST_MAIN(TstMarkdownBlocksModel)
#include "tst_markdown_blocks_model.moc"
