// The brand mark's glow: the picture filled with one colour, blurred into the border
// around it, with its ink kept.
#include "theme/presentation/glow_image.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A filled square in the middle of a 40 x 40 picture.
const char kSquare[] = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'>"
                       "<rect x='10' y='10' width='20' height='20' fill='#123456'/></svg>";

double inkOf(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

class TstGlowImage : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;
    QString _square;

private slots:
    void initTestCase()
    {
        _square = _dir.filePath("square.svg");
        QFile file(_square);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kSquare);
    }

    void glowSpreadsIntoTheBorderInOneColour()
    {
        const QColor ink(200, 40, 10);
        const int radius = 10;
        const QImage sharp = GlowImage::glowOf(_square, QSize(40, 40), ink, 0);
        const QImage glow = GlowImage::glowOf(_square, QSize(40, 40), ink, radius);
        QCOMPARE(sharp.size(), QSize(40, 40));
        QCOMPARE(glow.size(), QSize(60, 60));
        // Unblurred, the square's edge is sharp; blurred, ink reaches past it and the
        // middle stays solid.
        QCOMPARE(qAlpha(sharp.pixel(8, 20)), 0);
        QVERIFY(qAlpha(glow.pixel(radius + 8, radius + 20)) > 0);
        QCOMPARE(qAlpha(glow.pixel(2, 2)), 0);
        QVERIFY(qAlpha(glow.pixel(30, 30)) > 240);
        // Blurring moves the ink, it does not add or lose much of it.
        QVERIFY2(qAbs(inkOf(glow) - inkOf(sharp)) < 0.03 * inkOf(sharp),
            qPrintable(QStringLiteral("%1 against %2").arg(inkOf(glow)).arg(inkOf(sharp))));
        // Every inked pixel has the glow's colour, not the picture's own.
        const QColor middle = QColor::fromRgba(glow.pixel(30, 30));
        QCOMPARE(middle.red(), ink.red());
        QCOMPARE(middle.green(), ink.green());
        QCOMPARE(middle.blue(), ink.blue());
    }

    void nothingToDrawGivesNoImage()
    {
        QVERIFY(GlowImage::glowOf(_dir.filePath("missing.svg"), QSize(40, 40), Qt::black, 4).isNull());
        QVERIFY(GlowImage::glowOf(_square, QSize(0, 40), Qt::black, 4).isNull());
    }
};

QTEST_MAIN(TstGlowImage)
#include "tst_glow_image.moc"
