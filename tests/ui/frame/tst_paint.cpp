#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

using namespace kelu;

namespace {
// The glow as a continuous figure: the accent at 13 % over bg at the centre, fading linearly to
// nothing at 560 px.
double exactChannel(double bg, double accent, double dist)
{
    const double a = dist < 560 ? 33.0 / 255.0 * (1 - dist / 560) : 0;
    return bg + (accent - bg) * a;
}
} // namespace

class TstPaint : public QObject
{
    Q_OBJECT
  private slots:
    void backgroundGlowHasNoBands_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addRow("dark") << false;
        QTest::addRow("light") << true;
    }

    // An 8-bit gradient this faint steps one level every 20 px or so: flat rings. Averaged over
    // small blocks, a banded glow misses the smooth figure by up to half a level; a dithered one
    // stays close to it everywhere.
    void backgroundGlowHasNoBands()
    {
        QFETCH(bool, light);
        const Tokens& t = Theme::tokens(light);
        QImage img(1280, 800, QImage::Format_RGB32);
        {
            QPainter p(&img);
            paint::background(p, img.rect(), t);
        }
        const QPointF centre(1280 - 120, 60);
        constexpr int B = 8;
        double worst = 0;
        for (int by = 0; by + B <= 640; by += B) {
            for (int bx = 560; bx + B <= 1280; bx += B) {
                double sum[3] = {0, 0, 0}, want[3] = {0, 0, 0};
                for (int y = by; y < by + B; ++y)
                    for (int x = bx; x < bx + B; ++x) {
                        const QRgb px = img.pixel(x, y);
                        const double d = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                        sum[0] += qRed(px);
                        sum[1] += qGreen(px);
                        sum[2] += qBlue(px);
                        want[0] += exactChannel(t.bg.red(), t.accent.red(), d);
                        want[1] += exactChannel(t.bg.green(), t.accent.green(), d);
                        want[2] += exactChannel(t.bg.blue(), t.accent.blue(), d);
                    }
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(sum[c] - want[c]) / (B * B));
            }
        }
        QVERIFY2(worst < 0.25,
                 qPrintable(QStringLiteral("a block is %1 levels off the smooth glow").arg(worst)));
    }

    void backgroundGlowSitsAtTheTopRight()
    {
        const Tokens& t = Theme::tokens(true);
        QImage img(1000, 700, QImage::Format_RGB32);
        {
            QPainter p(&img);
            paint::background(p, img.rect(), t);
        }
        // Far from the glow the background is the bg token, exactly.
        QCOMPARE(QColor(img.pixel(10, 690)), t.bg);
        QCOMPARE(QColor(img.pixel(200, 10)), t.bg);
        // At its centre the accent shows at about 13 %.
        const QColor c = img.pixelColor(880, 60);
        QVERIFY(std::abs(c.blue() - exactChannel(t.bg.blue(), t.accent.blue(), 0)) <= 1);
        QVERIFY(c.blue() < t.bg.blue() - 20);
    }
};

QTEST_MAIN(TstPaint)
#include "tst_paint.moc"
