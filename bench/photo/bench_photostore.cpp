// The photo program on an office with 100,000 stored photos of 20,000
// patients: the thumbnail search of one patient's year (the read behind
// every change of a selector) against the sqlite3 tool reading the same
// rows; and a 12-megapixel photo's way into the program (copy, working
// bitmap, thumbnail) and into the viewer (cut into textures), against a
// bare Qt read of the same picture.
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

struct Timing
{
    QList<double> ms;
    void add(qint64 ns) { ms << ns / 1e6; }
    double median() const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.at(s.size() / 2);
    }
};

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
    Timing m_search, m_raw, m_save, m_viewer, m_bareRead;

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

    void thumbnailSearch()
    {
        for (int round = 0; round < 10; ++round) {
            QElapsedTimer clock;
            clock.start();
            const QList<PhotoRow> rows = PhotoRecords::Find(
                m_dir.path(), {patientId(12345), QStringLiteral("All Procedures"), QStringLiteral("All Doctors"),
                               QDate(2004, 1, 1), QDate(2007, 12, 31)});
            m_search.add(clock.nsecsElapsed());
            QCOMPARE(rows.size(), PhotosPerPatient);
        }
    }

    // The same rows read by the sqlite3 command-line tool (process start included).
    void rawReadWithSqlite3()
    {
        for (int round = 0; round < 10; ++round) {
            QProcess sqlite;
            sqlite.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer clock;
            clock.start();
            sqlite.start(QStringLiteral("sqlite3"),
                         {QDir(m_dir.path()).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                          QStringLiteral("SELECT * FROM Photos WHERE lower(ID) = 'pt012345'")});
            QVERIFY(sqlite.waitForFinished(30000));
            m_raw.add(clock.nsecsElapsed());
        }
    }

    void photoSave()
    {
        for (int round = 0; round < 3; ++round) {
            PhotoSaveRequest request;
            request.dataFolder = m_dir.path();
            request.patientId = QStringLiteral("BENCH%1").arg(round);
            request.date = QStringLiteral("3/15/2007");
            request.files = {m_picture};
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(PhotoSave::StorePhotos(request).size(), 1);
            m_save.add(clock.nsecsElapsed());
        }
    }

    void viewerLoad()
    {
        for (int round = 0; round < 3; ++round) {
            CPhotoObject photo;
            QElapsedTimer clock;
            clock.start();
            QVERIFY(photo.Load(m_picture));
            m_viewer.add(clock.nsecsElapsed());
            QCOMPARE(photo.tileCount(), 16 * 12);
        }
    }

    void bareQtRead()
    {
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            const QImage image = QImageReader(m_picture).read();
            m_bareRead.add(clock.nsecsElapsed());
            QCOMPARE(image.width(), 4000);
        }
    }

    void cleanupTestCase()
    {
        qInfo("%d photos of %d patients", Patients * PhotosPerPatient, Patients);
        qInfo("thumbnail search, one patient      median %8.1f ms", m_search.median());
        qInfo("sqlite3 raw read of the same rows  median %8.1f ms", m_raw.median());
        qInfo("photo save (copy, bitmap, thumb)   median %8.1f ms", m_save.median());
        qInfo("viewer load (192 textures)         median %8.1f ms", m_viewer.median());
        qInfo("bare Qt read of the picture        median %8.1f ms", m_bareRead.median());
        if (m_raw.median() > 0 && m_bareRead.median() > 0)
            qInfo("ratios: search / sqlite3 %.2f, save / bare read %.2f, viewer load / bare read %.2f",
                  m_search.median() / m_raw.median(), m_save.median() / m_bareRead.median(),
                  m_viewer.median() / m_bareRead.median());
    }
};

QTEST_MAIN(bench_PhotoStore)
#include "bench_photostore.moc"
