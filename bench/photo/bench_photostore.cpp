// The photo program on an office with 100,000 stored photos of 20,000
// patients: the thumbnail search of one patient's year (the read behind
// every change of a selector) against the sqlite3 tool reading the same
// rows; and a 12-megapixel photo's way into the program (copy, working
// bitmap, thumbnail) and into the viewer (cut into textures), against a
// bare Qt read of the same picture. Each figure and its baseline are
// measured interleaved, round by round (bench/support/BenchTiming.h):
// medians of ZENTA_BENCH_ROUNDS rounds (10 for the search, 3 for the
// pictures unless set) with the lowest and highest round, each ratio the
// median of the rounds' own ratios, beside the load average.
#include "bench/support/BenchTiming.h"
#include "photo/store/PhotoPaths.h"
#include "photo/store/PhotoRecords.h"
#include "photo/store/PhotoSave.h"
#include "photo/viewer/CPhotoObject.h"
#include "platform/db/Database.h"
#include "setup/DataFolderSetup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

constexpr int Patients = 20000;
constexpr int PhotosPerPatient = 5;

QString patientId(int p)
{
    return QStringLiteral("PT%1").arg(p, 6, 10, QLatin1Char('0'));
}

} // namespace

class bench_PhotoStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_picture;

private slots:
    void initTestCase()
    {
        zsetup::DataFolderSetup setup(m_dir.path());
        setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                                 QStringLiteral("u-pass"), QStringLiteral("e-pass")});
        zdb::Database db = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_Photo_DataBase.mdb"));
        zdb::Transaction transaction(db);
        const QStringList columns{QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Procedure"),
                                  QStringLiteral("Photo"), QStringLiteral("ThumbNail"), QStringLiteral("Doctor"),
                                  QStringLiteral("Note")};
        int serial = 0;
        for (int n = 0; n < PhotosPerPatient; ++n)
            for (int p = 0; p < Patients; ++p) {
                const QString id = patientId(p);
                const QDate date = QDate(2004, 1, 1).addDays((p * 7 + n * 151) % 1200);
                db.addRow(QStringLiteral("Photos"), columns,
                          {id, date.toString(QStringLiteral("M/d/yyyy")), n % 2 ? QStringLiteral("Rhinoplasty") : QStringLiteral("Face lift"),
                           PhotoPaths::photoPath(m_dir.path(), id, serial, QStringLiteral("a.jpg")),
                           PhotoPaths::thumbnailPath(m_dir.path(), id, serial), QStringLiteral("Miller, Ann"),
                           QStringLiteral("Before and after.")});
                ++serial;
            }
        transaction.commit();

        // A camera's photo: 4000 x 3000 pixels with detail, as JPEG.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&photo);
        for (int y = 0; y < 3000; y += 50)
            painter.fillRect(0, y, 4000, 50, QColor::fromHsv((y / 50 * 17) % 360, 160, 200));
        painter.setPen(QPen(Qt::black, 9));
        for (int x = 0; x < 4000; x += 125)
            painter.drawLine(x, 0, 4000 - x, 3000);
        painter.end();
        m_picture = QDir(m_dir.path()).filePath(QStringLiteral("camera.jpg"));
        QVERIFY(photo.save(m_picture, "JPG", 90));
    }

    // One patient's thumbnails against the same rows read by the sqlite3
    // command-line tool (process start included).
    void thumbnailSearch()
    {
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(10), {
            [&] {
                QList<PhotoRow> rows;
                const double ms = zbench::timeMs([&] {
                    rows = PhotoRecords::Find(m_dir.path(), {patientId(12345), QStringLiteral("All Procedures"),
                                                             QStringLiteral("All Doctors"), QDate(2004, 1, 1),
                                                             QDate(2007, 12, 31)});
                });
                if (rows.size() != PhotosPerPatient)
                    qFatal("the search found %d photos", int(rows.size()));
                return ms;
            },
            [&] {
                QProcess sqlite;
                sqlite.setStandardOutputFile(QProcess::nullDevice());
                return zbench::timeMs([&] {
                    sqlite.start(QStringLiteral("sqlite3"),
                                 {QDir(m_dir.path()).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                                  QStringLiteral("SELECT * FROM Photos WHERE lower(ID) = 'pt012345'")});
                    if (!sqlite.waitForFinished(30000))
                        qFatal("the sqlite3 tool did not finish");
                });
            },
        });
        qInfo("%d photos of %d patients: thumbnail search, one patient %s; sqlite3 raw read of the same rows %s; "
              "ratio %s; %s",
              Patients * PhotosPerPatient, Patients, qPrintable(r[0].text()), qPrintable(r[1].text()),
              qPrintable(r.ratio(0, 1).text(QString(), 2)), qPrintable(zbench::loadText(r.load)));
    }

    // A photo saved (copy, working bitmap, thumbnail) and loaded into the
    // viewer (192 textures), against a bare Qt read of the picture.
    void photoSaveAndViewer()
    {
        int round = 0;
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(3), {
            [&] {
                PhotoSaveRequest request;
                request.dataFolder = m_dir.path();
                request.patientId = QStringLiteral("BENCH%1").arg(round++);
                request.date = QStringLiteral("3/15/2007");
                request.files = {m_picture};
                int saved = 0;
                const double ms = zbench::timeMs([&] { saved = int(PhotoSave::StorePhotos(request).size()); });
                if (saved != 1)
                    qFatal("the photo was not saved");
                return ms;
            },
            [&] {
                CPhotoObject photo;
                bool loaded = false;
                const double ms = zbench::timeMs([&] { loaded = photo.Load(m_picture); });
                if (!loaded || photo.tileCount() != 16 * 12)
                    qFatal("the viewer did not load the photo");
                return ms;
            },
            [&] {
                QImage image;
                const double ms = zbench::timeMs([&] { image = QImageReader(m_picture).read(); });
                if (image.width() != 4000)
                    qFatal("the picture was not read");
                return ms;
            },
        });
        qInfo("photo save (copy, bitmap, thumb) %s (ratio to the bare read %s); viewer load (192 textures) %s (ratio "
              "%s); bare Qt read of the picture %s; %s",
              qPrintable(r[0].text()), qPrintable(r.ratio(0, 2).text(QString(), 2)), qPrintable(r[1].text()),
              qPrintable(r.ratio(1, 2).text(QString(), 2)), qPrintable(r[2].text()), qPrintable(zbench::loadText(r.load)));
    }
};

QTEST_MAIN(bench_PhotoStore)
#include "bench_photostore.moc"
