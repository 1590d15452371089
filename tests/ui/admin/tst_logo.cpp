/*
 * Tests the logo pipeline. logoDataUrl turns uploaded picture bytes into a data URL, cargarLogo
 * does the same from a file path, and logoPreview draws a stored URL at a given width. The helpers
 * build inputs in memory: solid-colour pictures in several formats, and a hand-assembled one-bit
 * PNG whose header declares a large size while its compressed body stays small. That PNG lets the
 * reader's allocation limit be tested without big files. decoded() turns a data URL back into an
 * image so each test can check the stored size, alpha and colour.
 */
#include "ui/admin/logo.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <array>

using namespace kelu;

namespace {

// Saves the image through a QBuffer, so tests get encoded bytes without touching disk; the format
// string picks Qt's image writer.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, format);
    return out;
}

// One opaque colour fills the whole picture, so any pixel should stay close to it after scaling;
// storedAsSmallPng samples the centre and allows a small error.
QByteArray picture(QSize size, const char* format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(225, 102, 63));
    return encoded(image, format);
}

// The PNG payload of a data URL, decoded.
QImage decoded(const QString& url, QByteArray* mime = nullptr)
{
    // Everything after the first comma is the base64 payload. For the media type, mid(5, …) skips
    // the five characters of "data:" and stops at the first ';', so "data:image/png;base64,…"
    // yields "image/png".
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    if (mime)
        *mime = url.mid(5, url.indexOf(QLatin1Char(';')) - 5).toLatin1();
    return QImage::fromData(QByteArray::fromBase64(url.mid(comma + 1).toLatin1()));
}

quint32 crc32(const QByteArray& bytes)
{
    // CRC-32 as PNG chunks carry it: a 256-entry table built once on first use, a register started
    // at all ones, one table lookup per byte, and the result inverted at the end.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Builds one PNG chunk: a big-endian length that counts only the data, then the type and data,
// then the CRC of type plus data, so decoders accept the hand-made file.
QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, 0);
    qToBigEndian<quint32>(data.size(), out.data());
    const QByteArray typed = QByteArray(type) + data;
    QByteArray crc(4, 0);
    qToBigEndian<quint32>(crc32(typed), crc.data());
    return out + typed + crc;
}

// A one-bit grey PNG of side × side pixels, black above and white below: 18 MB of rows for
// 12,000, a few kilobytes on disk.
QByteArray hugePng(int side)
{
    // The 13-byte header holds width and height big-endian, then bit depth 1 and colour type 0;
    // the compression, filter and interlace bytes stay zero.
    QByteArray ihdr(13, 0);
    qToBigEndian<quint32>(side, ihdr.data());
    qToBigEndian<quint32>(side, ihdr.data() + 4);
    ihdr[8] = 1; // bit depth
    ihdr[9] = 0; // grey
    // Each scanline is one filter byte plus the pixels packed eight to a byte, rounded up. For
    // side 12,000 that is 1 + 1,500 = 1,501 bytes, times 12,000 rows, about 18 MB. In black rows
    // the leading zero is the filter byte; white rows set it back to zero after the 0xFF fill.
    QByteArray black(1 + (side + 7) / 8, char(0x00)), white(black.size(), char(0xFF));
    white[0] = 0; // no filter
    QByteArray raw;
    raw.reserve(black.size() * side);
    for (int y = 0; y < side; ++y)
        raw += y < side / 2 ? black : white;
    // Level 1, the fastest, is enough because thousands of identical rows compress to almost
    // nothing; qCompress puts a 4-byte length before the zlib stream.
    const QByteArray zlib = qCompress(raw, 1).mid(4); // without Qt's length prefix
    // The file is the eight-byte PNG signature, then IHDR, a single IDAT and an empty IEND.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", {});
}

} // namespace

class TstLogo : public QObject
{
    Q_OBJECT
private slots:
    // Expected sizes fit the longer side into 200 pixels and keep the ratio: 1000×500 → 200×100,
    // 1600×1200 → 200×150, and 333×1000 → 66.6 wide, stored as 67. Pictures already within 200
    // keep their size.
    void storedAsSmallPng_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("stored");
        QTest::addRow("1000 × 500") << QSize(1000, 500) << QByteArray("PNG") << QSize(200, 100);
        QTest::addRow("120 × 80, never enlarged") << QSize(120, 80) << QByteArray("PNG") << QSize(120, 80);
        QTest::addRow("333 × 1000") << QSize(333, 1000) << QByteArray("PNG") << QSize(67, 200);
        QTest::addRow("a JPEG") << QSize(1600, 1200) << QByteArray("JPG") << QSize(200, 150);
        QTest::addRow("a BMP") << QSize(400, 100) << QByteArray("BMP") << QSize(200, 50);
    }
    void storedAsSmallPng()
    {
        QFETCH(QSize, size);
        QFETCH(QByteArray, format);
        QFETCH(QSize, stored);
        // The file name carries the format in lower case, such as "logo.jpg", next to the bytes.
        const auto url = logoDataUrl(picture(size, format.constData()), QStringLiteral("logo.") + format.toLower());
        QVERIFY(url);
        QVERIFY(url->startsWith(QLatin1String("data:image/png;base64,")));
        QByteArray mime;
        const QImage image = decoded(*url, &mime);
        QCOMPARE(image.size(), stored);
        QVERIFY(image.hasAlphaChannel()); // drawn on a transparent canvas
        const QColor centre = image.pixelColor(stored.width() / 2, stored.height() / 2);
        // A tolerance of 8 per channel covers JPEG loss and the smoothing of the scale-down; the
        // colour name is printed if the check fails.
        QVERIFY2(qAbs(centre.red() - 225) < 8 && qAbs(centre.green() - 102) < 8, qPrintable(centre.name()));
    }

    void failedPngEncodingKeepsTheFileAsItIs()
    {
        const QByteArray jpeg = picture(QSize(1000, 500), "JPG");
        // The encoder hook returns no bytes, so PNG encoding fails here; the URL must then carry
        // the original JPEG bytes unchanged under a JPEG media type.
        const auto url = logoDataUrl(jpeg, QStringLiteral("logo.jpg"), [](const QImage&) { return QByteArray(); });
        QVERIFY(url);
        QCOMPARE(*url, QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64()));
    }

    void notAPictureIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("text") << QByteArray("Esto no es una imagen");
        QTest::addRow("empty") << QByteArray();
        // Sixty bytes keep the PNG signature and header but cut off the pixel data.
        QTest::addRow("a cut PNG") << picture(QSize(300, 300)).left(60);
    }
    void notAPictureIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!logoDataUrl(bytes, QStringLiteral("logo.png")));
    }

    void hugePictureNeverDecodedWhole_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("loaded");
        // 4,000 × 4,000 fits the reader's allocation limit: shrunk like any other picture.
        QTest::addRow("large") << 4000 << true;
        // 12,000 × 12,000 would need 144 MB at one byte a pixel, over the limit: refused from its
        // header, before any of it is decoded, and the logo stays as it was.
        QTest::addRow("huge") << 12000 << false;
    }
    void hugePictureNeverDecodedWhole()
    {
        QFETCH(int, side);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        // The picture goes to a real file because cargarLogo takes a path.
        const QString path = dir.filePath(QStringLiteral("enorme.png"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(hugePng(side));
        }
        // The reader gives the declared size from the header alone, which shows the file is well
        // formed, so the huge row fails on its size.
        QCOMPARE(QImageReader(path).size(), QSize(side, side));
        const auto url = cargarLogo(path);
        QCOMPARE(url.has_value(), loaded);
        if (!loaded)
            return;
        QVERIFY(url->startsWith(QLatin1String("data:image/png;base64,")));
        const QImage image = decoded(*url);
        // 4000×4000 comes out as 200×200; row 40 lies in its top half and row 160 in its bottom
        // half.
        QCOMPARE(image.size(), QSize(200, 200));
        // The whole picture shrunk, not a corner of it: black above, white below, opaque.
        QCOMPARE(image.pixelColor(100, 40), QColor(Qt::black));
        QCOMPARE(image.pixelColor(100, 160), QColor(Qt::white));
    }

    void missingFileIsRefused()
    {
        // A path that cannot be opened gives no URL.
        QVERIFY(!cargarLogo(QStringLiteral("/no/existe/logo.png")));
    }

    void previewOfAStoredLogo()
    {
        const auto url = logoDataUrl(picture(QSize(1000, 500)), QStringLiteral("a.png"));
        QVERIFY(url);
        // A 1000×500 picture is stored as 200×100, so a preview 108 wide keeps the 2:1 ratio,
        // 108×54; text that is not a data URL gives a null image.
        QCOMPARE(logoPreview(*url, 108).size(), QSize(108, 54));
        QVERIFY(logoPreview(QStringLiteral("no es un logo"), 108).isNull());
    }
};

QTEST_MAIN(TstLogo)
#include "tst_logo.moc"
