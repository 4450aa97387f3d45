#include "main/billing/ElectronicHcfaImage.h"
#include "main/shell/ProfileImport.h"
#include "photo/store/PhotoSave.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/HcfaFieldArray.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/profile/ProfileFile.h"
#include "shared/suite/PhotoFolders.h"

#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPictures.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using zshared::ProfileFile;

namespace {

const QString Patient = QStringLiteral("DJ000007");

// One way a program of the suite writes into a folder of the data folder,
// as the program does it. Gives the file written (empty when the write was
// refused).
struct SuiteWrite
{
    const char *name;
    // The folder of the data folder the file goes into.
    QString folder;
    // The name of the file it writes there, when known before: the link's
    // target holds a file of that name.
    QString file;
    std::function<QString(const QString &data)> write;
};

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString written(bool ok, const QString &path)
{
    return ok ? path : QString();
}

QString pdfWritten(const QString &path, const std::function<void()> &write)
{
    try {
        write();
    } catch (const std::exception &) {
        return {};
    }
    return path;
}

QString storedPhoto(const QString &data)
{
    static QTemporaryDir chosen;
    const QString jpeg = ztest::writeJpeg(chosen.filePath(QStringLiteral("chosen.jpg")), QSize(64, 48), Qt::red);
    PhotoSaveRequest r;
    r.dataFolder = data;
    r.patientId = Patient;
    r.date = QStringLiteral("12/15/2026");
    r.files = {jpeg};
    return PhotoSave::StorePhotos(r).value(0);
}

QString storedThumbnail(const QString &data)
{
    const QString photo = storedPhoto(data);
    if (photo.isEmpty())
        return {};
    const QString base = QFileInfo(photo).completeBaseName();
    return QDir(data).filePath(QLatin1String(zshared::ThumbnailFolderName) + QLatin1Char('/') + base
                               + QStringLiteral(".bmp"));
}

const QList<SuiteWrite> &suiteWrites()
{
    static const QDateTime claimTime(QDate(2026, 12, 15), QTime(9, 30));
    static const QList<SuiteWrite> writes = {
        {"printed profile", QStringLiteral("PDFReport"), QStringLiteral("Doe_John_Profile.pdf"),
         [](const QString &data) {
             const QString path = ProfileFile::pdfPath(data, QStringLiteral("Doe"), QStringLiteral("John"));
             QStringList record(94);
             record[1] = QStringLiteral("Doe");
             record[3] = QStringLiteral("John");
             return pdfWritten(path, [&] { CPdfReport(data).WritePatientProfile(path, record); });
         }},
        {"profile record", QStringLiteral("PDFReport"), QStringLiteral("Doe_John.zta"),
         [](const QString &data) {
             ProfileFile record;
             record.setTypeText(ProfileFile::typeTextFull());
             record.setSlot(ProfileFile::LastNameSlot, QStringLiteral("Doe"));
             record.setSlot(ProfileFile::FirstNameSlot, QStringLiteral("John"));
             const QString path = ProfileFile::filePath(data, QStringLiteral("Doe"), QStringLiteral("John"));
             return written(record.write(data, path), path);
         }},
        {"labels", QStringLiteral("PDFReport"), Patient + QStringLiteral("_Label.pdf"),
         [](const QString &data) {
             const QString path = zshared::patientReportFile(data, Patient, QStringLiteral("_Label.pdf"));
             const QStringList values{Patient,
                                      QStringLiteral("Doe"),
                                      QString(),
                                      QStringLiteral("John"),
                                      QStringLiteral("Male"),
                                      QStringLiteral("40"),
                                      QStringLiteral("Adams"),
                                      QString(),
                                      QString(),
                                      QStringLiteral("01/02/1986")};
             return pdfWritten(path, [&] { CPdfReport(data).WriteLabel(path, values); });
         }},
        {"claim form", QStringLiteral("PDFReport"), Patient + QStringLiteral("_HCFA1500.pdf"),
         [](const QString &data) {
             const QString path = zshared::patientReportFile(data, Patient, QStringLiteral("_HCFA1500.pdf"));
             QStringList values(zpdf::HcfaFieldArray::Count);
             values[0] = QStringLiteral("x");
             return written(CPdfReport(data).WriteHcfa1500(path, values, true, 0, 0), path);
         }},
        {"appointment card", QStringLiteral("PDFReport"), QStringLiteral("Appt_Profile.pdf"),
         [](const QString &data) {
             const QString path = zpdf::reportFilePath(data, QStringLiteral("Appt"), QStringLiteral("_Profile.pdf"));
             const QStringList values{
                 QStringLiteral("Adams"), QStringLiteral("12/15/2026"), QStringLiteral("9:30"),    QString(),
                 QStringLiteral("Visit"), QStringLiteral("Check"),      QStringLiteral("John Doe")};
             return pdfWritten(path, [&] { CPdfReport(data).WriteAppointmentCard(path, values); });
         }},
        {"electronic claim", QStringLiteral("ElectronicForms"),
         QFileInfo(zshared::electronicClaimFile(QStringLiteral("/d"), Patient, claimTime)).fileName(),
         [](const QString &data) {
             const QString path = ElectronicHcfaImage::filePath(data, Patient, claimTime);
             return written(ElectronicHcfaImage::write(path, QByteArrayLiteral("claim image\r\n")), path);
         }},
        {"photo", QLatin1String(zshared::PhotoFolderName) + QLatin1Char('/') + zshared::patientFileName(Patient),
         QString(), storedPhoto},
        {"photo, the photographs' folder", QLatin1String(zshared::PhotoFolderName), QString(), storedPhoto},
        {"thumbnail", QLatin1String(zshared::ThumbnailFolderName), QString(), storedThumbnail},
        {"profile set aside", QLatin1String(ProfileImport::RejectedFolder), QStringLiteral("not-a-profile.zta"),
         [](const QString &data) {
             const QString dropped = QDir(data).filePath(QStringLiteral("not-a-profile.zta"));
             put(dropped, "no profile");
             const bool moved = ProfileImport::setAside(dropped);
             return written(moved, QDir(data).filePath(QLatin1String(ProfileImport::RejectedFolder)
                                                       + QStringLiteral("/not-a-profile.zta")));
         }},
        {"mail-merge names", QLatin1String(zshared::MailMergeNamesFile::FolderName),
         QLatin1String(zshared::MailMergeNamesFile::FileName),
         [](const QString &data) {
             const QString path = zshared::MailMergeNamesFile::filePath(data);
             const auto status = zshared::MailMergeNamesFile::write(
                 data, zshared::MailMergeNamesFile::content({{QStringLiteral("Doe"), QStringLiteral("John")}}));
             return written(status == zshared::MailMergeNamesFile::WriteStatus::Ok, path);
         }},
    };
    return writes;
}

// Everything below folder, each file with its content.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        out.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "<folder>");
    }
    return out;
}

} // namespace

// Every user of the office group may write the data folder, so anyone may
// put a link where one of its folders stands while a program runs. Whatever
// a program then writes goes into the folder of the data folder (the link
// removed, a folder made in its place) or is not written at all; what the
// link points to is never touched.
class tst_SuiteWrites : public QObject
{
    Q_OBJECT

private slots:
    void aLinkPutInAFoldersPlaceIsNeverWrittenThrough_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("refused");
        for (int i = 0; i < suiteWrites().size(); ++i) {
            const SuiteWrite &w = suiteWrites().at(i);
            // The names file is only ever written where it is, never made:
            // with a link in its folder's place it is not written.
            QTest::newRow(w.name) << i << (w.folder == QLatin1String(zshared::MailMergeNamesFile::FolderName));
        }
    }
    void aLinkPutInAFoldersPlaceIsNeverWrittenThrough()
    {
        QFETCH(int, row);
        QFETCH(bool, refused);
        const SuiteWrite &w = suiteWrites().at(row);
        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        ztest::ScriptedMessages messages;
        const QString folder = data.filePath(w.folder);

        // The program has started and written once: the folder stands.
        QDir().mkpath(folder);
        if (refused)
            put(QDir(folder).filePath(w.file), "earlier names");
        QVERIFY2(!w.write(data.path()).isEmpty() || refused, w.name);

        // Then someone puts a link in the folder's place, to a folder of
        // theirs (or of whoever runs the program) holding a file of the
        // name the program writes.
        QTemporaryDir elsewhere;
        const QString keep = elsewhere.filePath(QStringLiteral("kept"));
        QVERIFY(QDir().mkpath(keep));
        put(QDir(keep).filePath(w.file.isEmpty() ? QStringLiteral("kept.jpg") : w.file), "precious");
        put(QDir(keep).filePath(QStringLiteral("other.txt")), "also precious");
        if (w.folder == QLatin1String(zshared::PhotoFolderName)) {
            // The photographs' folder: its patient folder as well.
            QVERIFY(QDir(keep).mkpath(zshared::patientFileName(Patient)));
            put(QDir(keep).filePath(zshared::patientFileName(Patient) + QStringLiteral("/kept.jpg")), "precious photo");
        }
        const QMap<QString, QByteArray> before = contents(keep);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(keep, folder));
        QVERIFY(QFileInfo(folder).isSymLink());

        messages.clear();
        const QString path = w.write(data.path());

        // What the link points to is as it was, byte for byte.
        QCOMPARE(contents(keep), before);
        if (refused) {
            QVERIFY(path.isEmpty());
            return;
        }
        // The file is the program's own, in a folder of the data folder.
        QVERIFY2(!path.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QVERIFY(!QFileInfo(folder).isSymLink());
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY2(QFileInfo(path).canonicalFilePath().startsWith(QDir(data.path()).canonicalPath() + QLatin1Char('/')),
                 qPrintable(QFileInfo(path).canonicalFilePath()));
        if (!w.file.isEmpty())
            QCOMPARE(QFileInfo(path).fileName(), w.file);
    }

    // The thumbnails' folder turned into a link while a photo is stored
    // (after the photo is copied, before its thumbnail is written): the
    // thumbnail goes into the folder held from the start.
    void aFolderTurnedIntoALinkWhileAPhotoIsStoredIsNeverWrittenThrough()
    {
        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        ztest::ScriptedMessages messages;
        QTemporaryDir chosen, elsewhere;
        const QString folder = data.filePath(QLatin1String(zshared::ThumbnailFolderName));
        QVERIFY(QDir().mkpath(folder));
        put(elsewhere.filePath(QStringLiteral("other.bmp")), "precious");
        const QMap<QString, QByteArray> before = contents(elsewhere.path());
        PhotoSaveRequest r;
        r.dataFolder = data.path();
        r.patientId = Patient;
        r.files = {ztest::writeJpeg(chosen.filePath(QStringLiteral("chosen.jpg")), QSize(64, 48), Qt::red)};
        bool swapped = false;
        r.progress = [&](int, int done) {
            if (done == 1 && !swapped) {
                swapped =
                    QDir(data.path()).rename(QLatin1String(zshared::ThumbnailFolderName), QStringLiteral("Images/held"))
                    && QFile::link(elsewhere.path(), folder);
            }
        };
        const QStringList stored = PhotoSave::StorePhotos(r);
        QVERIFY(swapped);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(contents(elsewhere.path()), before);
        QCOMPARE(QDir(data.filePath(QStringLiteral("Images/held"))).entryList(QDir::Files),
                 QStringList{QFileInfo(stored.constFirst()).completeBaseName() + QStringLiteral(".bmp")});
    }
};

ZENTA_TEST_MAIN(tst_SuiteWrites)
#include "tst_suitewrites.moc"
