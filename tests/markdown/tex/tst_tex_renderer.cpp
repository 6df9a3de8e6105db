// The renderer as its users see it: request() returns at once, the picture comes by
// signal, tall delimiters are drawn whole, the text's x-height and colour are kept,
// errors come back as text, and nothing a formula does stops the renderer.
#include "markdown/tex/tex_picture.h"
#include "markdown/tex/tex_renderer.h"
#include "markdown/tex/tex_url.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Colour is ignored, so the check works for any text colour. The threshold leaves out the faint
// fringe of antialiased edges: alpha 97 counts as ink, 96 does not. The caller must keep x and y
// inside the image.
bool inked(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 96;
}

// Rows between the given fractions of the height in which none of the columns
// [x0, x1) has ink.
int emptyRows(const QImage& image, int x0, int x1, qreal from, qreal to)
{
    // Zero is the good result here: each row of the band has ink in the strip, so a stroke runs
    // through it unbroken. The bounds are cut to whole rows; a height of 101 with 0.25 and 0.75
    // checks rows 25 to 74.
    int empty = 0;
    for (int y = int(image.height() * from); y < int(image.height() * to); ++y) {
        bool any = false;
        for (int x = x0; x < x1 && !any; ++x)
            any = inked(image, x, y);
        empty += any ? 0 : 1;
    }
    return empty;
}

// The inked rows' extent: [first, last].
QPair<int, int> inkedRows(const QImage& image)
{
    // Both stay -1 when nothing is inked. Rows are device pixels of the image, so callers divide
    // by the device pixel ratio before comparing with font metrics.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y)) {
                if (first < 0)
                    first = y;
                last = y;
                // Leaves the inner loop only: one inked pixel settles the row, and the scan goes
                // on so that `last` ends at the lowest inked row.
                break;
            }
    return { first, last };
}

} // namespace

// The cases share one renderer with its cache and its settings. A case that needs real work must
// therefore use a formula not drawn before, and one that changes a limit must put it back.
class TstTexRenderer : public QObject {
    Q_OBJECT
    TexRenderer* _renderer = nullptr;

    // Turns the asynchronous request into a plain call. A known answer is returned at once;
    // otherwise the event loop runs until the key has one. A timeout gives a failed result reading
    // "no answer", so callers need only check `failed`.
    TexResult draw(const QString& source, bool display = true, qreal pixelSize = 20, const QColor& color = Qt::black)
    {
        TexRequest request;
        request.source = source;
        request.display = display;
        request.pixelSize = pixelSize;
        request.color = color;
        const QString key = _renderer->request(request);
        if (auto known = _renderer->lookup(key))
            return *known;
        QSignalSpy ready(_renderer, &TexRenderer::ready);
        // The signal may announce some other formula, so the key is looked up again after each one
        // instead of trusting the first.
        while (!_renderer->lookup(key)) {
            if (!ready.wait(20000))
                break;
        }
        const auto result = _renderer->lookup(key);
        return result ? *result : TexResult { true, QStringLiteral("no answer"), {} };
    }

private slots:
    // Loading the script here keeps its cost out of the timed cases. If it fails, Qt Test runs
    // none of them, and the signal's second argument is shown as the reason.
    void initTestCase()
    {
        _renderer = &TexRenderer::instance();
        // The spy must exist before warmUp(), or a signal sent early would be missed and the wait
        // would run out.
        QSignalSpy loaded(_renderer, &TexRenderer::scriptLoaded);
        _renderer->warmUp();
        QVERIFY(loaded.wait(20000));
        QVERIFY2(loaded.first().at(1).toString().isEmpty(), qPrintable(loaded.first().at(1).toString()));
    }

    void requestReturnsAtOnceAndThePictureFollows()
    {
        TexRequest request;
        request.source = QStringLiteral("\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}");
        QSignalSpy ready(_renderer, &TexRenderer::ready);
        QElapsedTimer timer;
        timer.start();
        const QString key = _renderer->request(request);
        // Far below the 20 seconds allowed for the drawing: the call may queue work but must not
        // wait for it. The checks that follow hold because control has not gone back to the event
        // loop yet.
        QVERIFY(timer.elapsed() < 50);
        QVERIFY(!_renderer->lookup(key));
        QVERIFY(_renderer->isPending(key));
        QVERIFY(ready.wait(20000));
        QCOMPARE(ready.first().at(0).toString(), key);
        const auto result = _renderer->lookup(key);
        QVERIFY(result && !result->failed);
        QVERIFY(!result->picture.image.isNull());
        // Asked again: answered from the cache, no second signal.
        ready.clear();
        QCOMPARE(_renderer->request(request), key);
        QVERIFY(_renderer->lookup(key));
        QVERIFY(!_renderer->isPending(key));
    }

    // The picture must show the whole delimiter: its middle was drawn in a nested
    // <svg> that the SVG renderer dropped, with everything after it.
    void tallDelimitersAreDrawnWhole_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("parentheses around five rows") << "\\left(\\begin{matrix}1\\\\2\\\\3\\\\4\\\\5\\end{matrix}\\right)";
        QTest::newRow("bmatrix") << "\\begin{bmatrix}1 & 2\\\\3 & 4\\\\5 & 6\\end{bmatrix}";
        QTest::newRow("nested fractions") << "\\left(\\frac{\\frac{\\frac{a}{b}}{c}}{\\frac{d}{\\frac{e}{f}}}\\right)";
    }
    void tallDelimitersAreDrawnWhole()
    {
        QFETCH(QString, source);
        const TexResult result = draw(source);
        QVERIFY2(!result.failed, qPrintable(result.errorText));
        const QImage& image = result.picture.image;
        // draw() uses 20 pixels by default, so the picture must be more than 50 high. A delimiter
        // of normal height would make the gap checks below meaningless.
        QVERIFY2(result.picture.size.height() > 2.5 * 20, "taller than a line of text");
        // Along the middle half, where the extenders are, the delimiters' strokes lie
        // in the outer sixths; the contents between them.
        const int edge = qMax(3, image.width() / 6);
        // A picture 90 pixels wide gets strips of 15 columns on each side; one 12 wide would get
        // 2, which is raised to 3 so that a thin stroke still falls inside.
        QCOMPARE(emptyRows(image, 0, edge, 0.25, 0.75), 0);
        QCOMPARE(emptyRows(image, image.width() - edge, image.width(), 0.25, 0.75), 0);
    }

    void arrowsAndRulesAreDrawn()
    {
        const TexResult arrow = draw(QStringLiteral("\\xrightarrow{\\text{a long label}}"), false);
        QVERIFY2(!arrow.failed, qPrintable(arrow.errorText));
        // The shaft runs the whole width somewhere below the label.
        const QImage& image = arrow.picture.image;
        // Ink is counted over the row, not as one unbroken run: at a width of 100 a row needs at
        // least 91 inked pixels. Starting at half the height keeps the label's letters from being
        // taken for the shaft.
        bool shaft = false;
        for (int y = image.height() / 2; y < image.height() && !shaft; ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x)
                run += inked(image, x, y) ? 1 : 0;
            shaft = run > image.width() * 9 / 10;
        }
        QVERIFY(shaft);

        const TexResult table = draw(QStringLiteral("\\begin{array}{c|c} a & b \\\\ \\hline c & d \\end{array}"));
        QVERIFY2(!table.failed, qPrintable(table.errorText));
        const QImage& t = table.picture.image;
        // Five columns around the middle, 28 to 32 at a width of 60, leave room for a vertical
        // rule that is slightly off centre. The horizontal rule alone could fill only a few of
        // these rows.
        QCOMPARE(emptyRows(t, t.width() / 2 - 2, t.width() / 2 + 3, 0.1, 0.9), 0);
    }

    // One viewBox unit is 1/1000 em and the formula's x-height is 442 units; scaled so
    // that it matches the text's x-height, with the baseline where the SVG puts it.
    void xHeightAndBaselineFollowTheText()
    {
        // A large size keeps the rounding to whole pixels small beside the 20 percent tolerance
        // used below.
        const qreal pixelSize = 40;
        const TexResult x = draw(QStringLiteral("x"), false, pixelSize);
        QVERIFY(!x.failed);
        QFont font = QGuiApplication::font();
        font.setPixelSize(int(pixelSize));
        const qreal textXHeight = QFontMetricsF(font).xHeight();
        const auto rows = inkedRows(x.picture.image);
        // Both rows are inclusive, hence the added one: rows 3 to 22 are 20 rows. The division
        // brings device pixels back to the units of the font metrics.
        const qreal inkHeight = (rows.second - rows.first + 1) / x.picture.image.devicePixelRatio();
        QVERIFY2(qAbs(inkHeight - textXHeight) < textXHeight * 0.2,
            qPrintable(QStringLiteral("ink %1, text x-height %2").arg(inkHeight).arg(textXHeight)));
        // "x" sits on the baseline, "y" hangs below it.
        QVERIFY(qAbs(x.picture.baseline - (rows.second + 1)) < 2.5);
        const TexResult y = draw(QStringLiteral("y"), false, pixelSize);
        QVERIFY(y.picture.baseline < y.picture.size.height() - 4);
    }

    void colourAndDevicePixelRatioAreApplied()
    {
        // Built by hand because draw() has no parameter for the device pixel ratio.
        TexRequest request;
        request.source = QStringLiteral("\\frac{\\alpha}{2}");
        request.pixelSize = 20;
        request.color = QColor(200, 30, 40);
        request.devicePixelRatio = 2;
        const QString key = _renderer->request(request);
        QSignalSpy ready(_renderer, &TexRenderer::ready);
        QTRY_VERIFY_WITH_TIMEOUT(_renderer->lookup(key).has_value(), 20000);
        const TexResult result = *_renderer->lookup(key);
        QCOMPARE(result.picture.image.devicePixelRatio(), 2.0);
        // The bitmap is rounded up so that the edge is not cut: a logical width of 20.3 at ratio 2
        // gives 41 pixels, not 40.
        QCOMPARE(result.picture.image.width(), qCeil(result.picture.size.width() * 2));
        int solid = 0;
        for (int y = 0; y < result.picture.image.height(); ++y)
            for (int x = 0; x < result.picture.image.width(); ++x) {
                const QColor c = result.picture.image.pixelColor(x, y);
                // Pixels on antialiased edges are partly transparent and their colour may be
                // rounded, so only opaque ones are compared exactly.
                if (c.alpha() == 255) {
                    ++solid;
                    QCOMPARE(c.rgb(), request.color.rgb());
                }
            }
        // Without this a blank picture would pass, since the loop would have compared nothing.
        QVERIFY(solid > 10);
    }

    void errorsComeBackAsText_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        QTest::newRow("undefined") << "a + \\foo" << "Undefined control sequence \\foo";
        QTest::newRow("brace") << "\\frac{1}{2" << "Missing close brace";
        // One character over the limit, the shortest source that must be refused for its length.
        QTest::newRow("too long") << QString(TexRenderer::maxSourceLength + 1, QLatin1Char('x')) << "too long";
        QTest::newRow("empty") << "  " << "empty";
    }
    void errorsComeBackAsText()
    {
        QFETCH(QString, source);
        QFETCH(QString, error);
        const TexResult result = draw(source);
        QVERIFY(result.failed);
        // A failure carries no picture, so a view can't show a half-drawn formula beside the
        // error.
        QVERIFY(result.picture.image.isNull());
        QVERIFY2(result.errorText.contains(error), qPrintable(result.errorText));
    }

    // The engine's default call depth gave out near fifty nested groups.
    void deepNestingRendersOrFailsCleanly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("mustRender");
        QTest::newRow("60 groups") << QString(60, QLatin1Char('{')) + QLatin1Char('x') + QString(60, QLatin1Char('}')) << true;
        QString fractions = QStringLiteral("x");
        // Each turn wraps the text so far as the denominator: \frac{1}{x}, then
        // \frac{1}{\frac{1}{x}}, and so on to a depth of 60.
        for (int i = 0; i < 60; ++i)
            fractions = QStringLiteral("\\frac{1}{%1}").arg(fractions);
        QTest::newRow("60 fractions") << fractions << true;
        QTest::newRow("600 groups") << QString(600, QLatin1Char('{')) + QLatin1Char('x') + QString(600, QLatin1Char('}')) << false;
    }
    void deepNestingRendersOrFailsCleanly()
    {
        QFETCH(QString, source);
        QFETCH(bool, mustRender);
        const TexResult result = draw(source, false);
        // At 600 levels either outcome is accepted, as long as a failure has a message and a
        // success has an image.
        if (mustRender)
            QVERIFY2(!result.failed, qPrintable(result.errorText));
        else
            QVERIFY(result.failed ? !result.errorText.isEmpty() : !result.picture.image.isNull());
        QVERIFY(!draw(QStringLiteral("a^2"), false).failed);
    }

    void runawayFormulaIsStopped()
    {
        const std::chrono::milliseconds limit(150);
        _renderer->setCallLimit(limit);
        QString slow;
        // Each piece is 10 characters and the loop stops 20 short of the limit, so the last piece
        // and the "y" still fit. The formula must be refused for its time, not its length.
        while (slow.size() < TexRenderer::maxSourceLength - 20)
            slow += QStringLiteral("x^{2}_{i}+");
        slow += QLatin1Char('y');
        QElapsedTimer timer;
        timer.start();
        const TexResult result = draw(slow);
        const qint64 elapsed = timer.elapsed();
        // Restored before the checks, because a failing QVERIFY returns from the function and
        // would leave the short limit to the later cases.
        _renderer->setCallLimit(TexRenderer::defaultCallLimit);
        QVERIFY(result.failed);
        QVERIFY2(result.errorText.contains(QLatin1String("took too long")), qPrintable(result.errorText));
        // With a limit of 150 ms this allows 1650 ms, leaving room for stopping the engine and
        // reporting the error.
        QVERIFY2(elapsed < limit.count() + 1500, qPrintable(QString::number(elapsed)));
        const TexResult after = draw(QStringLiteral("e^{i\\pi} + 1 = 0"));
        QVERIFY2(!after.failed, qPrintable(after.errorText));
    }

    // At rest the engine is let go; drawn formulas stay, a new one loads it again.
    void idleEngineIsLetGoAndComesBack()
    {
        const TexResult before = draw(QStringLiteral("\\int_0^1 x\\,dx"));
        QVERIFY(!before.failed);
        QVERIFY(_renderer->isScriptLoaded());
        // Both spies start after the first drawing, so their counts cover just the release and the
        // reload.
        QSignalSpy unloaded(_renderer, &TexRenderer::scriptUnloaded);
        QSignalSpy loaded(_renderer, &TexRenderer::scriptLoaded);
        _renderer->setIdleRelease(std::chrono::milliseconds(100));
        // The new period applies from the next formula on.
        QVERIFY(!draw(QStringLiteral("\\sqrt{2}"), false).failed);
        QVERIFY(unloaded.wait(5000));
        QVERIFY(!_renderer->isScriptLoaded());
        QCOMPARE(loaded.count(), 0);

        // The same source, size and colour as `before`, so the answer comes from the cache; the
        // load count staying at zero shows that the engine was not needed.
        const TexResult cached = draw(QStringLiteral("\\int_0^1 x\\,dx"));
        QVERIFY(!cached.failed);
        QCOMPARE(cached.picture.image, before.picture.image);
        QCOMPARE(loaded.count(), 0);

        // Put back before the next drawing, otherwise the engine could be released again before
        // the last checks.
        _renderer->setIdleRelease(TexRenderer::defaultIdleRelease);
        const TexResult fresh = draw(QStringLiteral("\\frac{\\pi}{4}"));
        QVERIFY2(!fresh.failed, qPrintable(fresh.errorText));
        QVERIFY(!fresh.picture.image.isNull());
        QCOMPARE(loaded.count(), 1);
        QVERIFY(_renderer->isScriptLoaded());
        QCOMPARE(unloaded.count(), 1);
    }

    void urlsRoundTrip_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("plain") << "x^2";
        // Characters that separate the parts of a URL must come back as text of the formula.
        QTest::newRow("delimiters") << "\\frac{a}{b} / c ? d # e & f";
        // "%41" is the escape for "A": decoding once too often would change the source.
        QTest::newRow("percent") << "50\\% + 20%41";
        QTest::newRow("spaces and CJK") << "\\text{面积 area} \n + 1";
    }
    void urlsRoundTrip()
    {
        QFETCH(QString, source);
        const QString url = TexUrl::format(source, true, 15.5, QColor(0x12, 0xab, 0xef));
        QVERIFY(url.startsWith(QLatin1String("image://orvanetex/1/15.5/12abef/")));
        const auto request = TexUrl::parse(QUrl(url));
        QVERIFY(request);
        QCOMPARE(request->source, source);
        QVERIFY(request->display);
        QCOMPARE(request->pixelSize, 15.5);
        QCOMPARE(request->color, QColor(0x12, 0xab, 0xef));
        QVERIFY(!TexUrl::parse(QUrl(QStringLiteral("image://other/1/15/000000/x"))));
        // The first field is the display flag, written as 1 for true above; 2 is refused rather
        // than read as true.
        QVERIFY(!TexUrl::parse(QUrl(QStringLiteral("image://orvanetex/2/15/000000/x"))));
    }
};

// Needs a GUI application, since the cases use the application font.
QTEST_MAIN(TstTexRenderer)
#include "tst_tex_renderer.moc"
