#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/PdfDocument.h"

#include "tests/support/FullDisk.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The documents written page by page as they are drawn (long letters,
// labels and reports): every page as the library lays it out, and a
// failure half way leaves no file.
class tst_PdfStream : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Texts of every kind a name or an address brings: plain letters,
    // Latin-1 and Windows letters, signs the font lacks, control
    // characters, the signs a PDF string escapes.
    static QString randomText(QRandomGenerator &random)
    {
        static const QString pool = QStringLiteral("aZq09 ,.-()\\%/#<>[]{}éßüÑÿŒ€“”—✓\t\n\x01") + QChar(0xd83d)
                                    + QChar(0xde00);
        QString text;
        const int length = random.bounded(30);
        for (int i = 0; i < length; ++i) {
            const int at = random.bounded(int(pool.size()));
            // A surrogate pair stays whole.
            if (pool.at(at).isHighSurrogate())
                text += pool.mid(at, 2);
            else if (!pool.at(at).isLowSurrogate())
                text += pool.at(at);
        }
        return text;
    }

    static zpdf::Rgb randomColour(QRandomGenerator &random)
    {
        static const zpdf::Rgb colours[] = {zpdf::Black, zpdf::White, zpdf::Red, zpdf::BandBlue, {1, 1, 0.5}};
        return colours[random.bounded(5)];
    }

    static double coordinate(QRandomGenerator &random) { return random.bounded(8000) / 10.0; }

    // A drawing made from a seed, page after page as the long writers draw
    // (pages of three sizes, a few at a time, drawn before the next ones
    // come), with every drawing call of the writers in a random order.
    // The same seed draws the same into any document.
    static void randomDrawing(zpdf::PdfDocument &doc, quint32 seed, int pages)
    {
        static const QSizeF sizes[] = {{612, 792}, {792, 612}, {595.3, 841.9}};
        QRandomGenerator random(seed);
        doc.setFontSize(10);
        while (doc.pageCount() < pages) {
            const int first = doc.pageCount();
            const int count = 1 + random.bounded(3);
            const QSizeF size = sizes[random.bounded(3)];
            doc.addPages(count, size.width(), size.height());
            doc.setPage(first);
            const int steps = random.bounded(14);
            for (int s = 0; s < steps; ++s) {
                switch (random.bounded(11)) {
                case 0:
                    doc.setPage(first + random.bounded(count));
                    break;
                case 1:
                    doc.setFontSize(6 + random.bounded(29) * 0.5);
                    break;
                case 2:
                    doc.setFill(randomColour(random));
                    break;
                case 3:
                    doc.setStroke(randomColour(random));
                    break;
                case 4:
                    doc.setLineWidth(0.5 + random.bounded(40) * 0.5);
                    break;
                case 5:
                    doc.text(coordinate(random), coordinate(random), randomText(random));
                    break;
                case 6: {
                    QStringList lines;
                    for (int l = random.bounded(6); l > 0; --l)
                        lines << randomText(random);
                    doc.textLines(coordinate(random), coordinate(random), 8 + random.bounded(8), lines);
                    break;
                }
                case 7: {
                    const double left = coordinate(random), top = coordinate(random);
                    doc.textRect(left, top, left + 20 + random.bounded(200), top - 8 - random.bounded(60),
                                 randomText(random) + QLatin1Char(' ') + randomText(random));
                    break;
                }
                case 8: {
                    QList<QList<double>> paths;
                    for (int p = 1 + random.bounded(3); p > 0; --p) {
                        QList<double> path;
                        for (int n = 2 + random.bounded(4); n > 0; --n)
                            path << coordinate(random) << coordinate(random);
                        paths << path;
                    }
                    doc.strokePaths(paths);
                    break;
                }
                case 9:
                    doc.line(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
                    break;
                default:
                    // What a writer sets on the page through the library itself.
                    HPDF_Page_SetTextLeading(doc.page(doc.currentPage()), HPDF_REAL(4 + random.bounded(12)));
                    doc.check();
                    break;
                }
            }
        }
    }

    // A writer of a long document that passes the given size.
    static void writeLong(const QString &kind, const QString &folder, const QString &path, int count)
    {
        CPdfReport report(folder);
        QStringList list;
        if (kind == QLatin1String("letters")) {
            for (int i = 0; i < count; ++i)
                list << QStringLiteral("03/15/24") << QStringLiteral("Last%1").arg(i) << QStringLiteral("Q")
                     << QStringLiteral("First%1").arg(i) << QStringLiteral("%1 Elm Street").arg(i)
                     << QStringLiteral("Springfield") << QStringLiteral("IL") << QStringLiteral("62701") << QString()
                     << QString() << QString();
            QStringList body;
            for (int i = 0; i < 30; ++i)
                body << QStringLiteral("Line %1 of the letter the office sends this month.").arg(i);
            report.WriteLetters(path, list, body);
        } else if (kind == QLatin1String("labels")) {
            for (int i = 0; i < count; ++i)
                list << QString() << QStringLiteral("Last%1").arg(i) << QStringLiteral("Q")
                     << QStringLiteral("First%1").arg(i) << QStringLiteral("%1 Elm Street").arg(i)
                     << QStringLiteral("Springfield") << QStringLiteral("IL") << QStringLiteral("62701") << QString()
                     << QString();
            report.WriteAddressLabels(path, list);
        } else {
            for (int i = 0; i < count; ++i)
                list << QString() << QStringLiteral("Patient %1").arg(i) << QStringLiteral("Main")
                     << QStringLiteral("Dr.%1").arg(i / 40) << QStringLiteral("Consultant")
                     << QStringLiteral("Referral") << QStringLiteral("Reason for the consultation %1").arg(i)
                     << QStringLiteral("03/01/24") << QString::number(i) << QStringLiteral("03/05/24") << QString()
                     << QStringLiteral("Open");
            report.WritePatientTracking(path, list);
        }
    }

private slots:
    // Every page of a streamed document is the page the library keeps and
    // saves itself: the same size, the same content, the same font under
    // the same name. 300 pages pass the library documents the pages are
    // drawn in (made anew after 128).
    void streamedPagesAsTheLibraryLaysThemOut_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("compress");
        QTest::newRow("seed 1") << 1u << false;
        QTest::newRow("seed 2, compressed") << 2u << true;
        QTest::newRow("seed 3") << 3u << false;
        if (qEnvironmentVariableIsSet("ZENTA_PDFSTREAM_SEED"))
            QTest::newRow("seed of ZENTA_PDFSTREAM_SEED")
                << quint32(qEnvironmentVariableIntValue("ZENTA_PDFSTREAM_SEED")) << true;
    }
    void streamedPagesAsTheLibraryLaysThemOut()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, compress);
        constexpr int Pages = 300;
        const QString kept = m_dir.filePath(QStringLiteral("kept-%1.pdf").arg(seed));
        const QString streamed = m_dir.filePath(QStringLiteral("streamed-%1.pdf").arg(seed));
        const auto draw = [seed](zpdf::PdfDocument &doc) { randomDrawing(doc, seed, Pages); };
        ztest::ScriptedMessages messages;
        CPdfReport::write(m_dir.path(), kept, compress, CPdfReport::OnFailure::ShowAndPassOn, draw,
                          zpdf::PageOutput::Kept);
        CPdfReport::write(m_dir.path(), streamed, compress, CPdfReport::OnFailure::ShowAndPassOn, draw,
                          zpdf::PageOutput::Streamed);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ztest::qpdfProblems(streamed), QString());
        const QList<ztest::PdfPageLayout> expected = ztest::pdfPageLayouts(kept);
        const QList<ztest::PdfPageLayout> pages = ztest::pdfPageLayouts(streamed);
        QVERIFY(expected.size() >= Pages);
        QCOMPARE(pages.size(), expected.size());
        for (int p = 0; p < pages.size(); ++p) {
            const ztest::PdfPageLayout &a = pages.at(p);
            const ztest::PdfPageLayout &b = expected.at(p);
            QVERIFY2(a == b, qPrintable(QStringLiteral("page %1 of seed %2: %3 %4 %5 %6, not %7 %8 %9 %10")
                                            .arg(p + 1)
                                            .arg(seed)
                                            .arg(a.mediaBox, a.fonts.join(QLatin1Char(',')), a.procSet,
                                                 QString::fromLatin1(a.content.left(200)), b.mediaBox,
                                                 b.fonts.join(QLatin1Char(',')), b.procSet,
                                                 QString::fromLatin1(b.content.left(200)))));
        }
        // Compressed as asked.
        QFile file(streamed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().contains("/FlateDecode"), compress);
    }

    // A disk that runs full while a long document is written (its first
    // part already on the disk) is told as a full disk, and leaves the
    // earlier file as it was and nothing beside it.
    void fullDiskHalfWay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count"); // more than the disk's 512 KB
        QTest::newRow("letters") << QStringLiteral("letters") << 400;
        QTest::newRow("labels") << QStringLiteral("labels") << 40000;
        QTest::newRow("tracking report") << QStringLiteral("tracking") << 3000;
    }
    void fullDiskHalfWay()
    {
        QFETCH(QString, kind);
        QFETCH(int, count);
        ZTEST_WHERE_DISKS_MOUNT();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("PDFReport"));
        ztest::FullDisk disk(folder);
        if (!disk.isAvailable())
            QSKIP(qPrintable(disk.why()));
        const QString path = QDir(folder).filePath(QStringLiteral("report.pdf"));
        writeLong(kind, dir.path(), path, 5);
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray earlier = old.readAll();
        old.close();

        ztest::ScriptedMessages messages;
        bool thrown = false;
        try {
            writeLong(kind, dir.path(), path, count);
        } catch (const zpdf::PdfReportError &e) {
            thrown = e.kind() == zpdf::PdfReportError::File && e.systemError() == ENOSPC;
        }
        QVERIFY(thrown);
        QCOMPARE(
            messages.texts(),
            QStringList{
                (QStringLiteral("The disk that holds \"%1\" is full.\n") + CPdfReport::MakeRoomMessage).arg(path)});
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), earlier);
        old.close();
        QCOMPARE(ztest::qpdfProblems(path), QString());
    }
};

ZENTA_TEST_CLASS(tst_PdfStream)
#include "tst_pdfstream.moc"
