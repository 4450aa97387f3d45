// Windows bitmap files as the photo program writes them, read back by the
// "file" tool and by Qt's own reader; images in memory (CRasterImage).

#include "photo/gl/CRasterImage.h"
#include "photo/gl/SaveBitmapFile.h"
#include "tests/support/WindowWaits.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Reads four bytes, lowest first, whatever the byte order of the machine. Header fields start at
// offsets such as 2 and 10, which are not multiples of 4, so the bytes are read through
// qFromLittleEndian and not through a cast pointer. The caller must keep offset + 4 within the
// array.
quint32 u32(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

quint16 u16(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint16>(b.constData() + offset);
}

// Returns what the "file" program says about the path; -b leaves the file name out of the answer.
// If the program cannot be started the result is empty, so the caller's text checks fail.
QString fileTool(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    p.waitForFinished(ztest::Patience);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class tst_BitmapFile : public QObject
{
    Q_OBJECT

private slots:
    // rowBytes is the length of a stored row, filled up to a multiple of 4. The 60 pixels of the
    // thumbnail take 180 bytes and need no filling, while 3 pixels take 9 bytes and become 12.
    void headerLayout_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("rowBytes");

        QImage rgb(60, 50, QImage::Format_RGB32);
        rgb.fill(QColor(10, 120, 230));
        QTest::newRow("thumbnail, 24 bits") << rgb << 24 << 0 << 180;
        QImage odd(3, 2, QImage::Format_ARGB32);
        odd.fill(Qt::red);
        QTest::newRow("rows padded to 4 bytes") << odd << 24 << 0 << 12;
        // Only three colours are set, yet the file must carry a table of 256. A row of 5 one-byte
        // pixels is stored in 8 bytes.
        QImage indexed(5, 3, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)});
        indexed.fill(1);
        QTest::newRow("8 bits, 256 colours in the table") << indexed << 8 << 256 << 8;
        // Nine pixels of one bit need 2 bytes, which the filling turns into 4.
        QImage mono(9, 2, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mono.fill(1);
        QTest::newRow("1 bit, 2 colours") << mono << 1 << 2 << 4;
    }
    void headerLayout()
    {
        QFETCH(QImage, image);
        QFETCH(int, bits);
        QFETCH(int, entries);
        QFETCH(int, rowBytes);
        const QByteArray b = bitmapFileBytes(image);
        const int imageSize = rowBytes * image.height();
        // The pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per table
        // entry. With 256 entries that is 1078, and three rows of 8 bytes make a file of 1102
        // bytes.
        const int offset = 14 + 40 + 4 * entries;
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(int(u32(b, 2)), offset + imageSize);
        QCOMPARE(b.size(), offset + imageSize);
        QCOMPARE(u32(b, 6), 0u);
        QCOMPARE(int(u32(b, 10)), offset);
        QCOMPARE(u32(b, 14), 40u);
        QCOMPARE(int(u32(b, 18)), image.width());
        // The height is stored as a positive number, which in this format means that the bottom
        // row comes first.
        QCOMPARE(int(u32(b, 22)), image.height());
        QCOMPARE(u16(b, 26), quint16(1));
        QCOMPARE(int(u16(b, 28)), bits);
        // Zero stands for uncompressed pixels, so the image size below is simply row length times
        // height.
        QCOMPARE(u32(b, 30), 0u);
        QCOMPARE(int(u32(b, 34)), imageSize);
        QCOMPARE(u32(b, 38), 0u);
        QCOMPARE(u32(b, 42), 0u);
        QCOMPARE(int(u32(b, 46)), entries);
        QCOMPARE(u32(b, 50), 0u);

        // Qt's reader sees the same pixels.
        QImage back;
        QVERIFY(back.loadFromData(b, "BMP"));
        QCOMPARE(back.size(), image.size());
        // Building a QColor from a QRgb drops the alpha value, so images of different formats
        // compare by red, green and blue alone.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(QColor(back.pixel(x, y)).rgb(), QColor(image.pixel(x, y)).rgb());
    }

    void pixelsBottomRowFirstInBlueGreenRed()
    {
        QImage image(2, 2, QImage::Format_RGB888);
        image.setPixel(0, 0, qRgb(1, 2, 3));
        image.setPixel(1, 0, qRgb(4, 5, 6));
        image.setPixel(0, 1, qRgb(7, 8, 9));
        image.setPixel(1, 1, qRgb(10, 11, 12));
        const QByteArray b = bitmapFileBytes(image);
        // A 24-bit file has no colour table, so its pixels start at 14 + 40 = 54. Each row holds 6
        // bytes of colour and 2 zero bytes of filling; fromHex skips the blanks.
        QCOMPARE(b.mid(54), QByteArray::fromHex("090807 0c0b0a 0000 030201 060504 0000"));
    }

    void thumbnailReadByTheFileTool()
    {
        QTemporaryDir dir;
        QImage image(60, 50, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(QStringLiteral("JS000012-4711.bmp"));
        // SaveBitmapFile returns 0 for success, the reverse of CRasterImage::Save further down.
        QCOMPARE(SaveBitmapFile(image, path), 0);
        const QString said = fileTool(path);
        QVERIFY2(said.contains(QLatin1String("PC bitmap")) && said.contains(QLatin1String("60 x 50 x 24")),
                 qPrintable(said));
        QCOMPARE(QFileInfo(path).size(), 14 + 40 + 9000);
    }

    void unwritableOrEmptyFails()
    {
        QTemporaryDir dir;
        QVERIFY(SaveBitmapFile(QImage(), dir.filePath(QStringLiteral("a.bmp"))) != 0);
        QImage image(4, 4, QImage::Format_RGB32);
        // The folder "missing" does not exist, and saving must report that with a non-zero result.
        QVERIFY(SaveBitmapFile(image, dir.filePath(QStringLiteral("missing/a.bmp"))) != 0);
    }

    void rasterImageRowsBeginAtTheBottom()
    {
        QTemporaryDir dir;
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(0, 0, qRgb(200, 0, 0));    // top left
        picture.setPixel(0, 1, qRgb(0, 0, 200));    // bottom left
        // PNG keeps colours exactly, so the bytes below can be compared without a tolerance.
        const QString png = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(picture.save(png));

        CRasterImage image;
        QCOMPARE(image.Load(png, CRasterImage::Rgb, 0), 1);
        QCOMPARE(image.GetImageWidth(), 3);
        QCOMPARE(image.GetImageHeight(), 2);
        const unsigned char *d = image.GetImageData();
        // The first three bytes are the bottom left pixel in the order red, green, blue.
        QCOMPARE((QList<int>{d[0], d[1], d[2]}), (QList<int>{0, 0, 200}));
        // Rows in memory are not filled up: 3 pixels of 3 bytes put the next row, here the top
        // one, at index 9.
        QCOMPARE((QList<int>{d[9], d[10], d[11]}), (QList<int>{200, 0, 0}));

        const QString bmp = dir.filePath(QStringLiteral("temp.bmp"));
        QVERIFY(image.Save(bmp, CRasterImage::FormatBitmap) != 0);
        QCOMPARE(QImage(bmp).convertToFormat(QImage::Format_RGB32), picture);
    }

    void rasterImageTellsWhyItCannotLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        CRasterImage image;
        QCOMPARE(image.Load(path, CRasterImage::Rgb, 0), 0);
        QVERIFY(image.GetLastErrorMessage().contains(path));
        // The same object must still be usable after a failed load.
        QVERIFY(image.CreateImage(256, 256));
        QCOMPARE(image.GetImageWidth(), 256);
        // The last byte of 256 x 256 pixels at 3 bytes each, index 196607, is there and zero.
        QCOMPARE(image.GetImageData()[256 * 256 * 3 - 1], 0);
    }
};

QTEST_GUILESS_MAIN(tst_BitmapFile)
#include "tst_bitmapfile.moc"
