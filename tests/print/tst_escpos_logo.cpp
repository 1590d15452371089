#include "print/escpos_logo.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace kelu;

namespace {
QString dataUrl(const QImage& img)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.toBase64());
}

// Width in bytes and height in dots, from the raster command's header.
QPair<int, int> size(const QByteArray& raster)
{
    const auto u = [&](int i) { return int(static_cast<unsigned char>(raster.at(i))); };
    return {u(4) + 256 * u(5), u(6) + 256 * u(7)};
}
} // namespace

class TstEscPosLogo : public QObject
{
    Q_OBJECT

  private slots:
    void logo_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("mm58");
        QTest::addColumn<int>("rowBytes");
        QTest::addColumn<int>("rows");
        // As on a printed receipt: 96 pixels per inch at 8 dots per millimetre (100 px = 212 dots),
        // shrunk into the 40 × 18 mm box (320 × 144 dots), never enlarged beyond that.
        QTest::addRow("small keeps its printed size") << 100 << 40 << false << 27 << 85;
        QTest::addRow("wide shrinks to the box's width") << 1152 << 200 << false << 40 << 56;
        QTest::addRow("wide on 58 mm paper") << 768 << 200 << true << 40 << 83;
        QTest::addRow("tall shrinks to the box's height") << 100 << 200 << false << 9 << 144;
    }

    void logo()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, mm58);
        QFETCH(int, rowBytes);
        QFETCH(int, rows);
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::transparent); // transparent prints as paper
        for (int y = 0; y < h / 4; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(0, 0, 0));
        const QByteArray raster = logoEscPos(dataUrl(img), mm58 ? Papel::mm58 : Papel::mm80);
        QVERIFY(raster.startsWith(QByteArray("\x1dv0\x00", 4)));
        QCOMPARE(size(raster), qMakePair(rowBytes, rows));
        QCOMPARE(raster.size(), 8 + rowBytes * rows);
        QCOMPARE(static_cast<unsigned char>(raster.at(8)), 0xff);  // the black top band
        QCOMPARE(static_cast<unsigned char>(raster.back()), 0x00); // the transparent rest
    }

    void noPictureNoRaster()
    {
        QCOMPARE(logoEscPos({}, Papel::mm80), QByteArray());
        QCOMPARE(logoEscPos("data:image/png;base64,bm90IGEgcGljdHVyZQ==", Papel::mm80), QByteArray());
    }
};

QTEST_MAIN(TstEscPosLogo)
#include "tst_escpos_logo.moc"
