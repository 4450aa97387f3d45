// The photo files, thumbnails and rows of Photos, in a data folder made by
// the set-up command, checked with sqlite3 and the "file" tool.

#include "photo/gl/SaveBitmapFile.h"
#include "photo/store/CDib.h"
#include "photo/store/PhotoImport.h"
#include "photo/store/PhotoPaths.h"
#include "photo/store/PhotoRecords.h"
#include "photo/store/PhotoSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "shared/patients/PatientFiles.h"
#include "shared/patients/PatientRecords.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "platform/os/AccessControlList.h"
#include "tests/support/AccessLists.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPictures.h"
#include "tests/support/WindowWaits.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

namespace {

// The patient whom request() and putOnFile() use unless told otherwise. Many expected file names
// below spell the identifier out, such as "JS000012-120.jpg", so it cannot be changed here alone.
const QString Patient = QStringLiteral("JS000012");

// The Photos table lies in this database. Patients, invoices and the serial counter lie in the one
// mainDb() names, so a deletion of a patient has to change both, which is why the tests of cut
// deletions look at both.
QString photoDb(const ztest::TestDataFolder &data)
{
    return data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
}

QString mainDb(const ztest::TestDataFolder &data)
{
    return data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
}

// The top left quarter is white and the rest has the given colour, so a thumbnail can be told from
// that of another picture and from a mirrored one. Shrunk to 60 x 50 the white part covers x below
// 30 and y below 25. The painter is a temporary and ends with its statement, before the image is
// saved.
QString picture(const QTemporaryDir &dir, const QString &name, const char *format, QColor colour = Qt::darkGreen)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(0, 0, 160, 120, Qt::white);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// A picture of one white pixel as a GIF file (Qt reads GIF but does not write it).
QString gifPicture(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    // The file is closed when the function returns, so the caller finds the bytes written out.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b"));
    return path;
}

QString fileTool(const QString &path)
{
    // The option -b leaves the file's name out of the answer, so a name that happens to hold a
    // looked-for word cannot satisfy a check. If the tool cannot be started the answer is empty,
    // and the checks on it fail.
    QProcess p;
    p.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    p.waitForFinished(ztest::Patience);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A request with fixed values for everything but the files. Tests that need another patient,
// folder or a progress callback change the returned copy before storing. The note has a line
// break, so a save that flattened or cut notes would show.
PhotoSaveRequest request(const ztest::TestDataFolder &data, const QStringList &files)
{
    PhotoSaveRequest r;
    r.dataFolder = data.path();
    r.patientId = Patient;
    r.date = QStringLiteral("3/15/2007");
    r.procedure = QStringLiteral("Rhinoplasty");
    r.doctor = QStringLiteral("Jones, Bob");
    r.note = QStringLiteral("before\nsurgery");
    r.files = files;
    return r;
}

// What a row holds for a file of the data folder: its path in the folder.
QString inFolder(const ztest::TestDataFolder &data, const QString &path)
{
    return QDir(data.path()).relativeFilePath(path);
}

QStringList inFolder(const ztest::TestDataFolder &data, const QStringList &paths)
{
    // Keeps the order of the paths, so the result can be joined and compared with the rows as the
    // table gives them.
    QStringList relative;
    for (const QString &path : paths)
        relative << inFolder(data, path);
    return relative;
}

// The patient of the photos on file, as the photo program stores for one.
void putOnFile(const ztest::TestDataFolder &data, const QString &id = Patient)
{
    // Needed wherever the save goes through Batch::StoreForPatient, as in the helper process,
    // which reports a patient who is not on file as removed. Tests that call
    // PhotoSave::StorePhotos directly do without this row.
    ztest::sqlite(
        mainDb(data),
        QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('%1', 'Smith', 'Ann')")
            .arg(id));
}

// The count is the serial the next stored photo takes: set to 120, two photos become 120 and 121
// and the count ends at 122. Tests set it so that they can name the files they expect beforehand.
void setUsageCount(const ztest::TestDataFolder &data, int count)
{
    ztest::sqlite(mainDb(data), QStringLiteral("UPDATE Configuration SET \"Usage Count\" = %1").arg(count));
}

QString usageCount(const ztest::TestDataFolder &data)
{
    return ztest::sqlite(mainDb(data), QStringLiteral("SELECT \"Usage Count\" FROM Configuration"));
}

// Writes a row without any files behind it, for tests that look only at rows or lay the files
// themselves. The thumbnail is the same "/t.bmp" for every row, so a test that deletes such a row
// has to give that path as well.
void addRow(const ztest::TestDataFolder &data, const QString &id, const QString &date, const QString &procedure,
            const QString &doctor, const QString &photo = QStringLiteral("/p.jpg"))
{
    // No columns are named, so the values must follow the table's own order: ID, Date, Procedure,
    // Photo, ThumbNail, Doctor, Note. Quotes are doubled for the photo's path alone, which lets
    // noteOfAPhoto use "O'Neil.jpg"; the other values must hold no quote.
    ztest::sqlite(photoDb(data),
                  QStringLiteral("INSERT INTO Photos VALUES ('%1', '%2', '%3', '%4', '/t.bmp', '%5', '')")
                      .arg(id, date, procedure, QString(photo).replace(QLatin1Char('\''), QLatin1String("''")), doctor));
}

// Every file below the data folder's "Images" is one a row names, and every
// file a row names is there, the photos byte for byte one of the chosen
// files, the thumbnails bitmaps of 60 x 50.
void checkFilesAgainstRows(const ztest::TestDataFolder &data, const QStringList &chosen)
{
    // Takes the rows as the truth and compares in both directions. A failed check returns from
    // this helper only, and the calling test runs on, though it is still counted as failed.
    QStringList named;
    const QString rows = ztest::sqlite(photoDb(data), QStringLiteral("SELECT Photo || '|' || ThumbNail FROM Photos"));
    // One row adds two names, the photo's and the thumbnail's.
    for (const QString &row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        named << row.split(QLatin1Char('|'));
    QStringList there;
    // Hidden files and folders are looked through too, so a note or a half-made copy left in
    // "Images/.saving" counts as a file that no row names and fails the comparison.
    QDirIterator it(data.filePath(QStringLiteral("Images")), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        there << QDir(data.path()).relativeFilePath(it.next());
    named.sort();
    there.sort();
    // Both lists are sorted and keep duplicates, so two rows that name the same file fail here as
    // well.
    QCOMPARE(there, named);
    QList<QByteArray> pictures;
    for (const QString &file : chosen) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        pictures << f.readAll();
    }
    // A photo has to equal some chosen picture, not a certain one. Reading the bytes rather than
    // the size catches a copy that was cut short. Thumbnails are decoded instead, since their
    // bytes have no original to be compared with.
    for (const QString &file : std::as_const(named)) {
        QFile f(data.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (file.startsWith(QLatin1String("Images/thumbnails/")))
            QCOMPARE(QImage::fromData(bytes).size(), QSize(60, 50));
        else
            QVERIFY2(pictures.contains(bytes), qPrintable(file));
    }
}

// The patient of the photos and another, AB000013, on file, the other
// with a photo of the third of three pictures made for the test. Returns
// the pictures.
QStringList withAnotherPatientsPhoto(const ztest::TestDataFolder &data, const QTemporaryDir &chosen)
{
    // Both patients need a row in the main database: the first because the helper process saves
    // for a patient on file, the second so that the deletion of the first has someone to leave
    // alone.
    putOnFile(data);
    putOnFile(data, QStringLiteral("AB000013"));
    const QStringList pictures{picture(chosen, QStringLiteral("a.jpg"), "JPG", Qt::red),
                               picture(chosen, QStringLiteral("b.png"), "PNG", Qt::blue),
                               picture(chosen, QStringLiteral("c.jpg"), "JPG", Qt::green)};
    // The other patient gets the third picture. The full list of pictures is returned, so
    // checkFilesAgainstRows() accepts that photo after the first patient's are gone.
    PhotoSaveRequest other = request(data, {pictures.at(2)});
    other.patientId = QStringLiteral("AB000013");
    // QCOMPARE leaves the function it stands in with a plain return, which does not compile in a
    // function that returns a list. The lambda takes that return; the caller then has to ask
    // QTest::currentTestFailed() whether the preparation worked.
    [&] { QCOMPARE(PhotoSave::StorePhotos(other).size(), 1); }();
    return pictures;
}

// Nothing of the patient is left, no file naming them, no photo row, no
// note; the other patient's photo is whole.
void checkOnlyTheOtherPatientsPhoto(const ztest::TestDataFolder &data, const QStringList &pictures)
{
    // Looks for the identifier in file names below the whole data folder, not only in "Images", so
    // a document or a set-aside file that outlived the patient is found too.
    QCOMPARE(ztest::filesNaming(data.path(), Patient), QStringList());
    // The IDs are joined into one text, so it equals "AB000013" only if there is exactly one row:
    // a second photo of the same patient would give "AB000013,AB000013".
    QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT group_concat(ID) FROM Photos")),
             QStringLiteral("AB000013"));
    // Checked apart from the names above, as a note need not carry the patient's identifier in its
    // file name.
    QCOMPARE(ztest::notesAside(data.path()), QStringList());
    checkFilesAgainstRows(data, pictures);
}

// A patient to delete, JS000012 (Smith, Ann), with two stored photos, an
// invoice row and every other kind of file the suite writes for a patient:
// a document, a claim image, the printed profile and a line of the
// mail-merge names file; and another patient, AB000013, with a photo, a
// document and a line of their own. Returns the pictures stored.
QStringList patientsOnFile(const ztest::TestDataFolder &data, const QTemporaryDir &chosen, QStringList *documents,
                           QStringList *othersDocuments)
{
    // The row in ChargesHistory stands for what a patient has in the main database beyond their
    // own entry. The test of a cut deletion counts that table, so the other patient gets no row
    // there.
    ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                               "('JS000012', 'Smith', 'Ann'), ('AB000013', 'Baker', 'Al'); "
                                               "INSERT INTO ChargesHistory (ID) VALUES ('JS000012')"));
    // With the count at 120 the patient's two photos take 120 and 121 and the other patient's
    // takes 122.
    setUsageCount(data, 120);
    const QStringList pictures{picture(chosen, QStringLiteral("a.jpg"), "JPG", Qt::red),
                               picture(chosen, QStringLiteral("b.png"), "PNG", Qt::blue),
                               picture(chosen, QStringLiteral("c.jpg"), "JPG", Qt::green)};
    PhotoSave::StorePhotos(request(data, pictures.mid(0, 2)));
    PhotoSaveRequest other = request(data, pictures.mid(2));
    other.patientId = QStringLiteral("AB000013");
    PhotoSave::StorePhotos(other);
    // A fixed time, so that the claim file's name does not depend on when the test runs.
    const QDateTime claimed(QDate(2007, 3, 15), QTime(10, 42));
    // Both patients get the same kinds of documents, and the reference picks the caller's list to
    // add them to. A deletion that went by the kind of file instead of by the patient would then
    // take the other's documents too.
    for (const QString &id : {Patient, other.patientId}) {
        QStringList &list = id == Patient ? *documents : *othersDocuments;
        list << zshared::patientReportFile(data.path(), id, QStringLiteral("_Visit.pdf"))
             << zshared::electronicClaimFile(data.path(), id, claimed);
    }
    for (const QString &file : *documents + *othersDocuments)
        ztest::writeFile(file);
    *documents << ztest::writePrintedProfile(data.path(), Patient, QStringLiteral("Smith"), QStringLiteral("Ann"));
    // The identifier is the last of the eight values of a line. The test of a cut deletion finds
    // the lines by it, once to see the patient's line gone and once to see the other's kept.
    zshared::MailMergeNamesFile::write(
        data.path(), zshared::MailMergeNamesFile::content(
                         {{QStringLiteral("Smith"), QStringLiteral("Ann"), {}, {}, {}, {}, {}, Patient},
                          {QStringLiteral("Baker"), QStringLiteral("Al"), {}, {}, {}, {}, {}, other.patientId}}));
    // All three pictures, the other patient's included, as checkFilesAgainstRows() needs every
    // picture that may still be stored.
    return pictures;
}

} // namespace

// Runs the storing, searching and deleting of photos against real data folders and compares what
// is left in the databases with what is left on disk. Most tests write their starting rows with
// sqlite, call PhotoSave, PhotoRecords or PhotoPaths, and then read tables and files back by other
// means. Crashes and second workstations are played by helper processes that stop at a numbered
// moment, print "at MOMENT" and are killed or let go on. The last tests need no data folder: they
// feed bitmaps to PhotoImport and CDib, some with headers that claim impossible sizes.
class tst_PhotoStore : public QObject
{
    Q_OBJECT

private slots:
    void pathsOfAPatientsFiles()
    {
        // The photo takes its extension from the chosen file in small letters, "Face.JPG" giving
        // ".jpg", and nothing else of that name. Photos lie in a folder for each patient, while
        // thumbnails share one folder and are bitmaps whatever the photo is.
        QCOMPARE(PhotoPaths::photoPath(QStringLiteral("/data"), Patient, 4711, QStringLiteral("/home/a/Face.JPG")),
                 QStringLiteral("/data/Images/JS000012/JS000012-4711.jpg"));
        QCOMPARE(PhotoPaths::thumbnailPath(QStringLiteral("/data"), Patient, 4711),
                 QStringLiteral("/data/Images/thumbnails/JS000012-4711.bmp"));
        // A chosen file without an extension gives a name without a dot, not one that ends in a
        // dot.
        QCOMPARE(PhotoPaths::photoPath(QStringLiteral("/data"), Patient, 5, QStringLiteral("/scan")),
                 QStringLiteral("/data/Images/JS000012/JS000012-5"));
    }

    void pathsOfAStoredIdentifierStayInTheImagesFolder_data()
    {
        // An identifier comes from the database and may hold any character. Slashes and dots are
        // written as %2F and %2E, so "../00001" becomes the single folder name "%2E%2E%2F00001"
        // and cannot lead upwards. A character in the extension that would change how the name is
        // displayed becomes "_".
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("thumbnail");
        QTest::newRow("slash in front") << "/P000012"
                                        << "/home/a/Face.jpg"
                                        << "/data/Images/%2FP000012/%2FP000012-5.jpg"
                                        << "/data/Images/thumbnails/%2FP000012-5.bmp";
        QTest::newRow("parent folder") << "../00001"
                                       << "/home/a/Face.jpg"
                                       << "/data/Images/%2E%2E%2F00001/%2E%2E%2F00001-5.jpg"
                                       << "/data/Images/thumbnails/%2E%2E%2F00001-5.bmp";
        QTest::newRow("right-to-left override in the extension")
            << "JS000012" << QStringLiteral("/home/a/Face.gp\u202Ej") << "/data/Images/JS000012/JS000012-5.gp_j"
            << "/data/Images/thumbnails/JS000012-5.bmp";
    }
    void pathsOfAStoredIdentifierStayInTheImagesFolder()
    {
        QFETCH(QString, id);
        QFETCH(QString, chosen);
        QFETCH(QString, photo);
        QFETCH(QString, thumbnail);
        // One serial, 5, for both paths. The folder that patientFolder() gives must be the very
        // one the photo's path lies in, since a folder worked out differently would be missed when
        // the patient's files are looked for.
        QCOMPARE(PhotoPaths::photoPath(QStringLiteral("/data"), id, 5, chosen), photo);
        QCOMPARE(PhotoPaths::thumbnailPath(QStringLiteral("/data"), id, 5), thumbnail);
        QCOMPARE(PhotoPaths::patientFolder(QStringLiteral("/data"), id), QFileInfo(photo).path());
    }

    void twoPicturesTakeTwoSerials()
    {
        // The plain case from end to end: a JPEG and a GIF, so that both a format the test can
        // write with Qt and one it can only read pass through the save.
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        setUsageCount(data, 120);
        QList<int> steps;
        PhotoSaveRequest r = request(data, {picture(chosen, QStringLiteral("a.JPG"), "JPG"),
                                            gifPicture(chosen, QStringLiteral("b.gif"))});
        r.progress = [&](int total, int done) {
            // Four steps a picture make eight for two pictures. The steps reported run from 0 to
            // 7: the callback is told how many are done as a step begins, so the total itself is
            // not reported.
            QCOMPARE(total, 8);
            steps << done;
        };
        const QStringList stored = PhotoSave::StorePhotos(r);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(steps, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        const QString folder = QDir(data.path()).filePath(QStringLiteral("Images/JS000012/"));
        QCOMPARE(stored, (QStringList{folder + QStringLiteral("JS000012-120.jpg"), folder + QStringLiteral("JS000012-121.gif")}));
        // 120 plus the two serials taken. A count left at 121 would give the next photo the name
        // of the second one.
        QCOMPARE(usageCount(data), QStringLiteral("122"));
        // The "file" tool reads the header independently of Qt and of the program's own bitmap
        // code. It must find 24 bits a pixel for the GIF's thumbnail too, although a GIF has a
        // palette.
        for (const QString &name : {QStringLiteral("JS000012-120.bmp"), QStringLiteral("JS000012-121.bmp")}) {
            const QString thumbnail = data.filePath(QStringLiteral("Images/thumbnails/") + name);
            const QString said = fileTool(thumbnail);
            QVERIFY2(said.contains(QLatin1String("PC bitmap")) && said.contains(QLatin1String("60 x 50 x 24")),
                     qPrintable(said));
        }
        // The copies are the chosen files, byte for byte.
        QFile original(r.files.at(1)), copy(stored.at(1));
        // The GIF is the one compared: had the photo been decoded and written again, the bytes
        // could not be the same, as Qt does not write GIF.
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
        // The rows hold paths relative to the data folder, while StorePhotos returns whole paths;
        // inFolder() turns the one into the other.
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT ID, Date, Procedure, Photo, ThumbNail, Doctor FROM Photos")),
                 QStringLiteral("JS000012|3/15/2007|Rhinoplasty|%1|Images/thumbnails/JS000012-120.bmp|Jones, Bob\n"
                                "JS000012|3/15/2007|Rhinoplasty|%2|Images/thumbnails/JS000012-121.bmp|Jones, Bob")
                     .arg(inFolder(data, stored.at(0)), inFolder(data, stored.at(1))));
        // DISTINCT folds the two equal notes into one. Without it the line break inside the note
        // could not be told from the one between two rows.
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT DISTINCT Note FROM Photos")), r.note);
        // The thumbnail shows the picture shrunk: white top left, green bottom right.
        const QImage thumb(data.filePath(QStringLiteral("Images/thumbnails/JS000012-120.bmp")));
        // The point 5, 5 lies well inside the white quarter and 55, 45 well inside the green rest.
        // The limit of 80 is far below the 128 of Qt's dark green, which leaves room for the
        // losses of JPEG and of the shrinking.
        QCOMPARE(thumb.size(), QSize(60, 50));
        QCOMPARE(QColor(thumb.pixel(5, 5)), QColor(Qt::white));
        QVERIFY(QColor(thumb.pixel(55, 45)).green() > 80);
    }

    // The programs never look at a patient's photo folder's default list
    // (tst_datafolderaccess): a photo is made in "Images/.saving" and moved
    // into the patient's folder whole, so it keeps the rights it was made
    // with, whatever that folder's list would give a file made there.
    void aPatientsFolderListGivesAStoredPhotoNothing()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // The folder is made before the save, so that it can be given its default list while it is
        // still empty.
        const QString folder = data.filePath(QStringLiteral("Images/") + Patient);
        QVERIFY(QDir().mkpath(folder));
        if (!ztest::setAcl(folder, "user::rwx,group::rwx,other::r-x,user:54321:rwx,mask::rwx", true))
            QSKIP("the temporary folder's file system keeps no access control lists");
        // What the list would give a file made in the folder.
        const QString made = QDir(folder).filePath(QStringLiteral("made-here"));
        // A trial file shows that the list works here: made with rights for its owner alone, it
        // must still end up letting others in. Without this the checks further down would pass on
        // a system where the list has no effect, and would prove nothing.
        ztest::writeContent(made, "x", 0600);
        struct stat st
        {};
        QVERIFY(::stat(QFile::encodeName(made).constData(), &st) == 0);
        QVERIFY(!zos::aclEntriesLettingOthersIn(made, st.st_uid, st.st_gid).isEmpty());
        // The trial file has to go before the save, so that the folder holds nothing but what the
        // save puts there.
        QVERIFY(QFile::remove(made));

        const QStringList stored = PhotoSave::StorePhotos(
            request(data, {picture(chosen, QStringLiteral("a.jpg"), "JPG")}));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(stored.size(), 1);
        // The counter is not set in this test, so the serial is read from the photo's name: the
        // part after the last "-" of "JS000012-N" is N, and the thumbnail carries the same one.
        const QString thumbnail = data.filePath(
            QStringLiteral("Images/thumbnails/JS000012-%1.bmp")
                .arg(QFileInfo(stored.at(0)).completeBaseName().section(QLatin1Char('-'), -1)));
        // The thumbnail is held to the same rule as the photo. The owner and group of each file
        // are read anew, because the check counts as others only those who are neither.
        for (const QString &file : {stored.at(0), thumbnail}) {
            QVERIFY2(::stat(QFile::encodeName(file).constData(), &st) == 0, qPrintable(file));
            QCOMPARE(zos::aclEntriesLettingOthersIn(file, st.st_uid, st.st_gid), QStringList());
        }
    }

    void anExistingTargetIsNeverWrittenInto()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // The first picture takes serial 7 and the second 8, the name that is already taken.
        setUsageCount(data, 7);
        const QString taken = data.filePath(QStringLiteral("Images/JS000012/JS000012-8.jpg"));
        ztest::writeFile(taken);
        // The size is noted before the save, to show afterwards that the file there was neither
        // replaced nor added to.
        const qint64 takenSize = QFileInfo(taken).size();
        const PhotoSaveRequest r = request(data, {picture(chosen, QStringLiteral("a.jpg"), "JPG"),
                                                  picture(chosen, QStringLiteral("b.jpg"), "JPG")});
        // One picture refused does not stop the batch: the list returned holds the stored photo
        // alone, and the caller sees from its length that something is missing.
        QCOMPARE(PhotoSave::StorePhotos(r).size(), 1);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Error in saving the picture.A file with the same name already exists.\n"
                                            "\"%1\" is there already.\n\nThese pictures were not stored:\n%2\n\n"
                                            "The other pictures were stored.")
                                 .arg(taken, r.files.at(1))});
        // The file that was there is left as it was, and nothing else of
        // the refused picture stays.
        QCOMPARE(QFileInfo(taken).size(), takenSize);
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Images/thumbnails/JS000012-8.bmp"))));
        // The first photo stays stored; the serial of the refused one is used
        // up, so the next save does not meet the same name again.
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("1"));
        // From 7 to 9, so serial 8 is spent although no photo carries it.
        QCOMPARE(usageCount(data), QStringLiteral("9"));
        // The refusal's message is dropped first, so that the count at the end speaks of the
        // second save alone.
        messages.clear();
        QCOMPARE(PhotoSave::StorePhotos(request(data, {r.files.at(1)})).constFirst(),
                 data.filePath(QStringLiteral("Images/JS000012/JS000012-9.jpg")));
        QCOMPARE(messages.count(), 0);
    }

    // A batch with a picture that cannot be stored between two good ones:
    // the good ones are stored, the bad one leaves no file and no row, and
    // one message names it with the reason.
    void aBatchStoresEveryPictureThatCanBeRead_data()
    {
        // A row gives either the bytes of the bad file or, with a valid "claimed" size, a JPEG
        // whose header claims that size. In the reason %1 stands for the file's path, which is
        // known only once the test has made its folder.
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QSize>("claimed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("corrupt") << QByteArray("\xff\xd8\xff\xe0 this is no picture at all") << QSize()
                                 << QStringLiteral("Cannot read the picture %1: ");
        QTest::newRow("empty file") << QByteArray() << QSize() << QStringLiteral("Cannot read the picture %1: ");
        // 30000 x 30000 is 900 megapixels, over the limit of 120. Each side is below 65535, so it
        // is the number of pixels that has to refuse this one.
        QTest::newRow("header of 30000 x 30000")
            << QByteArray() << QSize(30000, 30000)
            << QStringLiteral("The picture %1 is too large: 30000 x 30000 pixels. Pictures of up to 120 megapixels "
                              "can be used.\n");
        // Tiny files whose canvas is far larger than their header says, or
        // than their bytes can hold: refused for their size before a pixel
        // is decoded (they are kept with the fuzzing seeds).
        const auto seed = [](const char *name) {
            // A seed that cannot be opened comes back empty. The row then behaves as an empty file
            // and fails on its reason, so a wrong ZENTA_SOURCE_DIR shows as a failure and not as a
            // test passed by chance.
            QFile file(qEnvironmentVariable("ZENTA_SOURCE_DIR") + QStringLiteral("/fuzz/corpus/photo_import/")
                       + QLatin1String(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // 8937 x 11308 is 101,059,596 pixels, under the limit of 120 megapixels, and both sides
        // are under 65535. Only the comparison with the 42 bytes of the file can refuse it.
        QTest::newRow("GIF drawn on a screen of 101 megapixels")
            << seed("gif-screen-8937x11308-frame-8x11308.gif") << QSize()
            << QStringLiteral("The picture %1 is too large for its file: 8937 x 11308 pixels cannot come from 42 "
                              "bytes, so it is not a picture that can be used.\n");
        // The product is just 33,554,428 pixels, which the limit on megapixels would let through;
        // the limit of 65535 on a side is what refuses it.
        QTest::newRow("top-down bitmap of 2 x 16777214")
            << seed("bmp-top-down-2x16777214.bmp") << QSize()
            << QStringLiteral("The picture %1 is too large: 2 x 16777214 pixels. Pictures with sides of up to "
                              "65535 pixels can be used.\n");
        // 30 megapixels with ordinary sides pass both limits, so here again the length of the file
        // decides.
        QTest::newRow("bitmap of 6000 x 5000 in 130 bytes")
            << seed("bmp-top-down-6000x5000.bmp") << QSize()
            << QStringLiteral("The picture %1 is too large for its file: 6000 x 5000 pixels cannot come from 130 "
                              "bytes, so it is not a picture that can be used.\n");
    }
    void aBatchStoresEveryPictureThatCanBeRead()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QSize, claimed);
        QFETCH(QString, reason);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        setUsageCount(data, 30);
        // The bad file is called "b.jpg" whatever its content, so a GIF or a bitmap under a wrong
        // extension is among the cases.
        const QString broken = chosen.filePath(QStringLiteral("b.jpg"));
        if (claimed.isValid()) {
            ztest::writeJpegClaiming(broken, claimed);
        } else {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bad);
        }
        // The bad picture stands between the good ones, so the test shows both that the earlier
        // one is kept and that the later one is still reached.
        const PhotoSaveRequest r = request(data, {picture(chosen, QStringLiteral("a.jpg"), "JPG", Qt::red), broken,
                                                  picture(chosen, QStringLiteral("c.png"), "PNG", Qt::blue)});
        // The top of the data folder is listed before and after, so that a working file left there
        // would be noticed too.
        const QStringList before = QDir(data.path()).entryList(QDir::Files | QDir::Hidden);
        const QStringList stored = PhotoSave::StorePhotos(r);
        QCOMPARE(messages.count(), 1);
        const QString said = messages.lastText();
        // The routine's message first, the cause after it.
        QVERIFY2(
            said.startsWith(QStringLiteral("Error in converting picture to bitmap.\n") + reason.arg(broken).trimmed()),
            qPrintable(said));
        // The list in the message names the broken file alone, followed directly by the closing
        // line; the two good pictures must not be mentioned anywhere in the text.
        QVERIFY2(said.contains(QStringLiteral("\n\nThese pictures were not stored:\n%1\n").arg(broken)),
                 qPrintable(said));
        QVERIFY2(!said.contains(r.files.at(0)) && !said.contains(r.files.at(2)), qPrintable(said));
        QVERIFY(said.endsWith(QLatin1String("\n\nThe other pictures were stored.")));
        // The picture is read before anything is written: the refused one
        // takes no serial and leaves nothing behind.
        QCOMPARE(QDir(data.filePath(QStringLiteral("Images/JS000012"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("JS000012-30.jpg"), QStringLiteral("JS000012-31.png")}));
        // The thumbnails carry the serials 30 and 31 without a gap, matching the photos one by
        // one.
        QCOMPARE(QDir(data.filePath(QStringLiteral("Images/thumbnails"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("JS000012-30.bmp"), QStringLiteral("JS000012-31.bmp")}));
        QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(stored.size(), 2);
        // The rows follow the order of the returned list, which is the order in which the pictures
        // were chosen.
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT Photo FROM Photos")),
                 inFolder(data, stored).join(QLatin1Char('\n')));
        QCOMPARE(usageCount(data), QStringLiteral("32"));
        // Each thumbnail shows its own picture.
        const QImage red(data.filePath(QStringLiteral("Images/thumbnails/JS000012-30.bmp")));
        const QImage blue(data.filePath(QStringLiteral("Images/thumbnails/JS000012-31.bmp")));
        QVERIFY(QColor(red.pixel(55, 45)).red() > 200 && QColor(red.pixel(55, 45)).blue() < 50);
        QVERIFY(QColor(blue.pixel(55, 45)).blue() > 200 && QColor(blue.pixel(55, 45)).red() < 50);
    }

    // Without their rows the photos are taken back: no file stays that no
    // row names, and one message names the pictures.
    void aRowThatCannotBeWrittenTakesItsFilesBack()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // Without its table the database can still be opened, so the save gets as far as writing
        // the rows and fails only there, when there are already files to take back.
        ztest::sqlite(photoDb(data), QStringLiteral("DROP TABLE Photos"));
        const PhotoSaveRequest r = request(
            data, {picture(chosen, QStringLiteral("a.jpg"), "JPG"), picture(chosen, QStringLiteral("b.jpg"), "JPG")});
        // An empty list tells the caller that nothing was stored, although both pictures could be
        // read.
        QCOMPARE(PhotoSave::StorePhotos(r), QStringList());
        // One message: the routine's, then why, then the pictures.
        QCOMPARE(messages.count(), 1);
        const QString said = messages.lastText();
        QVERIFY2(said.startsWith(QLatin1String("Error in Save Photo routine\nThe database answered ")),
                 qPrintable(said));
        // The message ends with the two names: the line about the other pictures being stored,
        // which a batch with one bad picture gets, must not appear when none was.
        QVERIFY2(said.endsWith(
                     QStringLiteral(".\n\nThese pictures were not stored:\n%1\n%2").arg(r.files.at(0), r.files.at(1))),
                 qPrintable(said));
        // A folder that does not exist lists as empty too, so this holds whether the patient's
        // folder was made for the save or not.
        QCOMPARE(QDir(data.filePath(QStringLiteral("Images/JS000012"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
        QCOMPARE(QDir(data.filePath(QStringLiteral("Images/thumbnails"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A camera's photo of 45 megapixels is stored like any other.
    void aPhotoOf45MegapixelsIsStored()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // 8192 x 5464 is 44,761,088 pixels, well over the size of an ordinary test picture and
        // well under the limit of 120 megapixels.
        const QString camera = ztest::writeJpeg(chosen.filePath(QStringLiteral("camera.jpg")), QSize(8192, 5464),
                                                QColor(200, 30, 30));
        const QStringList stored = PhotoSave::StorePhotos(request(data, {camera}));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT Photo FROM Photos")), inFolder(data, stored.constFirst()));
        const QImage thumb(data.filePath(ztest::sqlite(photoDb(data), QStringLiteral("SELECT ThumbNail FROM Photos"))));
        QCOMPARE(thumb.size(), QSize(60, 50));
        // The picture has one colour throughout, so any point would do. The red value may be off
        // by up to 7 from 200 for the losses of JPEG and of the shrinking.
        QVERIFY(qAbs(QColor(thumb.pixel(30, 25)).red() - 200) < 8);
    }

    // A save or a deletion of photos cut at each of its moments (a process
    // of its own killed there, as a crash or a power cut stops the
    // program): once the next start has finished what was cut, every file
    // of the photo folders is named by a row and every row's files are
    // there, whole. Cut before its rows were written a save leaves
    // nothing; cut after, it is completed. A deletion cut before its row
    // went leaves the photo as it was; after, nothing of it.
    void aKillAtAnyMomentLeavesNoFileWithoutItsRow_data()
    {
        // "count" says at which arrival at the moment the helper stops: with two pictures
        // CopyOpened is reached twice, and 2 stops at the second copy. "rowsAfter" is the number
        // of rows once the next start has cleaned up.
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rowsAfter");
        using M = PhotoSaveMoment;
        // The rows being written is the turning point: the moments before it end with 0 rows and
        // those from it on with 2. No case expects 1, as the two pictures of a save stand or fall
        // together.
        const struct
        {
            const char *name;
            M moment;
            int count;
            int rows;
        } saves[] = {
            {"the first copy made, empty", M::CopyOpened, 1, 0},
            {"the first copy written", M::CopyWritten, 1, 0},
            {"the first thumbnail written", M::ThumbnailWritten, 1, 0},
            {"the second copy made, empty", M::CopyOpened, 2, 0},
            {"the second copy written", M::CopyWritten, 2, 0},
            {"both pictures written", M::ThumbnailWritten, 2, 0},
            {"the names noted", M::Noted, 1, 0},
            {"the rows written", M::RowsStored, 1, 2},
            {"the first photo placed", M::PhotoPlaced, 1, 2},
            {"the first thumbnail placed", M::ThumbnailPlaced, 1, 2},
            {"the second photo placed", M::PhotoPlaced, 2, 2},
            {"everything placed", M::ThumbnailPlaced, 2, 2},
        };
        for (const auto &c : saves)
            QTest::addRow("save, %s", c.name) << false << int(c.moment) << c.count << c.rows;
        // The one photo stored beforehand gives the 1 of the first two cases. In a deletion the
        // moment RowsStored is reached when the files have been set aside, not when rows are
        // written, so its meaning depends on the work that reports it.
        QTest::newRow("deletion, noted") << true << int(M::Noted) << 1 << 1;
        QTest::newRow("deletion, files set aside") << true << int(M::RowsStored) << 1 << 1;
        QTest::newRow("deletion, row gone") << true << int(M::RowDeleted) << 1 << 0;
    }
    void aKillAtAnyMomentLeavesNoFileWithoutItsRow()
    {
        QFETCH(bool, deletion);
        QFETCH(int, moment);
        QFETCH(int, count);
        QFETCH(int, rowsAfter);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // The serial is set so that the deletion's thumbnail can be named below without looking
        // for it.
        setUsageCount(data, 120);
        putOnFile(data);
        const QStringList files{picture(chosen, QStringLiteral("a.jpg"), "JPG", Qt::red),
                                picture(chosen, QStringLiteral("b.png"), "PNG", Qt::blue)};
        // "kill" makes the helper end itself with SIGKILL, so no destructor or handler of its own
        // runs and the files stay exactly as they were at that moment.
        QStringList arguments{data.path(), QString::number(moment), QString::number(count), QStringLiteral("kill")};
        if (deletion) {
            // The photo to delete is stored by the test itself, in full, so the helper is cut in
            // the deletion alone.
            const QStringList stored = PhotoSave::StorePhotos(request(data, {files.at(0)}));
            QCOMPARE(stored.size(), 1);
            arguments << QStringLiteral("delete") << Patient << stored.constFirst()
                      << PhotoPaths::thumbnailPath(data.path(), Patient, 120);
        } else {
            arguments << QStringLiteral("save") << Patient << files;
        }
        QProcess saver;
        // The helper is looked for beside the test program, so the two have to be built into the
        // same folder.
        saver.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-photo-saver")),
                    arguments);
        QVERIFY(saver.waitForFinished(ztest::Patience));
        // The line proves that the moment was reached. If the work ended before its count-th
        // arrival the helper would print "done", and the test would have cut nothing.
        QCOMPARE(saver.readAllStandardOutput().trimmed(), QByteArray("at ") + QByteArray::number(moment));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        // The next start of the photo program.
        PhotoSave::FinishInterruptedSaves(data.path());
        // The count is checked apart from the files, since an empty folder without rows would
        // satisfy the comparison of files and rows in the cases that must keep the photos.
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")),
                 QString::number(rowsAfter));
        checkFilesAgainstRows(data, files);
        QCOMPARE(messages.count(), 0);
    }

    // Another workstation's program that starts while a save is under way
    // leaves the save's files alone: the save ends as if nobody had looked.
    void aSaveUnderWayIsLeftToItsProgram_data()
    {
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("count");
        // One moment before the rows are written and one after. Were the save taken for a cut one,
        // the start would throw the files away in the first case and place them itself in the
        // second.
        QTest::newRow("both pictures written") << int(PhotoSaveMoment::ThumbnailWritten) << 2;
        QTest::newRow("the rows written") << int(PhotoSaveMoment::RowsStored) << 1;
    }
    void aSaveUnderWayIsLeftToItsProgram()
    {
        QFETCH(int, moment);
        QFETCH(int, count);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        // The helper saves for a patient on file, so without this row it would answer "removed"
        // and not reach the moment.
        putOnFile(data);
        const QStringList files{picture(chosen, QStringLiteral("a.jpg"), "JPG", Qt::red),
                                picture(chosen, QStringLiteral("b.png"), "PNG", Qt::blue)};
        QProcess saver;
        // "hold" leaves the helper waiting on its standard input, alive and in the middle of its
        // work, as a program at another workstation would be.
        saver.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-photo-saver")),
                    QStringList{data.path(), QString::number(moment), QString::number(count), QStringLiteral("hold"),
                                QStringLiteral("save"), Patient}
                        << files);
        // The wait also ends when the helper has stopped, so a helper that failed is reported by
        // the next comparison at once and not after the whole waiting time.
        ZENTA_TRY_VERIFY(saver.canReadLine() || saver.state() == QProcess::NotRunning);
        QCOMPARE(saver.readLine().trimmed(), QByteArray("at ") + QByteArray::number(moment));
        const QDir saving(data.filePath(QStringLiteral("Images/.saving")));
        const QStringList aside = saving.entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(aside.size(), 5); // the note, two copies, two thumbnails
        // Called in the test's own process while the helper still lives: the names of the files
        // set aside must be the same before and after.
        PhotoSave::FinishInterruptedSaves(data.path());
        QCOMPARE(saving.entryList(QDir::Files | QDir::Hidden), aside);
        // Closing the pipe gives the helper the end of its input, which is what it waits for; it
        // then carries on from the moment it stopped at.
        saver.closeWriteChannel();
        QVERIFY(saver.waitForFinished(ztest::Patience));
        QCOMPARE(saver.exitCode(), 0);
        // The line "at MOMENT" was read above, so what is left of the output is the closing word
        // alone.
        QCOMPARE(saver.readAllStandardOutput().trimmed(), QByteArray("done"));
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("2"));
        checkFilesAgainstRows(data, files);
    }

    // A save of three photos at one workstation (a process of its own)
    // while another workstation deletes the patient (a process of its own
    // too), at each moment of the save: nothing of the patient outlives
    // the deletion, no photo, thumbnail, row or note, whether the save then
    // goes on (and is told the patient was removed) or is killed there and
    // left to the next start. The other patient's photos stay.
    void aSaveMeetingItsPatientsDeletionLeavesNothingOfThePatient_data()
    {
        // The eleven moments are tried twice, with the save going on and with the save killed,
        // which makes 22 rows. Three pictures are saved, so a count of 3 stands for the last of
        // them.
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("killed");
        using M = PhotoSaveMoment;
        const struct
        {
            // The first two moments come before any copy is made, and the last comes when the save
            // has nothing left to do: the deletion falls before, within and after the handling of
            // the files.
            const char *name;
            M moment;
            int count;
        } moments[] = {
            {"the pictures read", M::PicturesRead, 1},
            {"the serials taken", M::SerialsTaken, 1},
            {"the first copy made", M::CopyOpened, 1},
            {"the third thumbnail written", M::ThumbnailWritten, 3},
            {"the names noted", M::Noted, 1},
            {"the rows written", M::RowsStored, 1},
            {"the first photo placed", M::PhotoPlaced, 1},
            {"the first thumbnail placed", M::ThumbnailPlaced, 1},
            {"the third photo placed", M::PhotoPlaced, 3},
            {"the third thumbnail placed", M::ThumbnailPlaced, 3},
            {"finished", M::Finished, 1},
        };
        // The tag joins the moment and the way it ends, since the same moment appears once for
        // each way and the tags must differ.
        for (const bool killed : {false, true})
            for (const auto &c : moments)
                QTest::addRow("%s, %s", c.name, killed ? "killed there" : "going on")
                    << int(c.moment) << c.count << killed;
    }
    void aSaveMeetingItsPatientsDeletionLeavesNothingOfThePatient()
    {
        QFETCH(int, moment);
        QFETCH(int, count);
        QFETCH(bool, killed);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // The third picture is already stored for the other patient and is saved for this one too,
        // so files with the same bytes lie under both names. A clean-up has to go by the name or
        // the row, not by the content.
        const QStringList pictures = withAnotherPatientsPhoto(data, chosen);
        // The helper above can fail without ending this test, so that is asked for here before a
        // process is started on an unfinished data folder.
        QVERIFY(!QTest::currentTestFailed());

        QProcess saver;
        saver.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-photo-saver")),
                    QStringList{data.path(), QString::number(moment), QString::number(count), QStringLiteral("hold"),
                                QStringLiteral("save"), Patient}
                        << pictures);
        ZENTA_TRY_VERIFY(saver.canReadLine() || saver.state() == QProcess::NotRunning);
        QCOMPARE(saver.readLine().trimmed(), QByteArray("at ") + QByteArray::number(moment));
        // The deletion runs to its end while the save stands still at its moment, so the order of
        // the two is the same on each run and does not depend on timing.
        QVERIFY(ztest::removePatientElsewhere(data.path(), ztest::otherStation(), Patient));
        if (killed) {
            // Killed from outside while it holds, so the save cannot notice the deletion. Clearing
            // up is then wholly the task of the next start.
            saver.kill();
            QVERIFY(saver.waitForFinished(ztest::Patience));
            // The next start of the photo program.
            PhotoSave::FinishInterruptedSaves(data.path());
        } else {
            saver.closeWriteChannel();
            QVERIFY(saver.waitForFinished(ztest::Patience));
            // Told the patient was removed, unless it had looked at the
            // patient before the deletion (which then took the photos).
            const bool looked = moment == int(PhotoSaveMoment::Finished);
            QCOMPARE(saver.readAllStandardOutput().trimmed(), looked ? QByteArray("done") : QByteArray("removed"));
        }
        // The same end is asked for in both ways: whoever clears up, the save itself or the next
        // start, nothing of the patient may remain.
        checkOnlyTheOtherPatientsPhoto(data, pictures);
        QCOMPARE(messages.count(), 0);
    }

    // The same save, the patient deleted at another workstation before its
    // rows were written, and the look at the patient once the photos are
    // stored finding the main database held at a third one (a long write
    // there): the save cannot tell, and its note stays for the next start
    // of the photo program, which looks again and takes the photos along
    // with the patient.
    void aSaveThatCannotLookAtItsPatientAgainLeavesTheLookToTheNextStart()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        const QStringList pictures = withAnotherPatientsPhoto(data, chosen);
        QVERIFY(!QTest::currentTestFailed());

        const ztest::ShortDatabaseWait wait;
        // The third workstation is a process of its own, so that the database is held by somebody
        // else than the program that saves.
        ztest::HolderProcess third;
        bool deleted = false;
        bool held = false;
        // The hook is called from inside the batch's work in this same process, at the moment the
        // names are noted. Deleting first and holding second matters: the deletion has to change
        // the main database, which it could not do once it is held.
        PhotoSave::WhenReached([&](PhotoSaveMoment moment) {
            if (moment != PhotoSaveMoment::Noted)
                return;
            deleted = ztest::removePatientElsewhere(data.path(), ztest::otherStation(), Patient);
            held = third.holdDatabase(mainDb(data));
        });
        // The steps the helper process takes are taken here directly, since the test has to act in
        // the middle of the save and look at its note afterwards.
        PhotoSave::Batch batch(request(data, {pictures.at(0)}));
        batch.Prepare();
        batch.StoreForPatient(Patient);
        // The hook is kept outside the batch and its lambda refers to variables of this test, so
        // it has to be cleared before they go. It is done ahead of the checks, because a failed
        // check leaves the test at once.
        PhotoSave::WhenReached({});
        // Had either of the two not worked, the save would have met an ordinary situation and the
        // check on the note would mean something else.
        QVERIFY(deleted);
        QVERIFY(held);
        // The note that stays is the only thing that tells the next start to look at the patient
        // again.
        QCOMPARE(ztest::notesAside(data.path()).size(), 1);

        // Let go first: as long as the database is held, the next start could not look at the
        // patient either.
        third.release();
        PhotoSave::FinishInterruptedSaves(data.path());
        checkOnlyTheOtherPatientsPhoto(data, pictures);
        QCOMPARE(messages.count(), 0);
    }

    // A patient's deletion (the same in every program) killed at any
    // moment: once the next start of the photo program or of the main
    // program has finished what was cut, the patient is whole, rows and
    // files, or nothing of the patient is left: no photo row of nobody, no
    // photo, document, claim or line of the names file without its patient.
    void aKillInAPatientsDeletionLeavesNoHalfOfThePatient_data()
    {
        // The same five moments are run with two ways of clearing up, the photo program's start
        // and the main program's, so either has to be able to finish the deletion without the
        // other.
        QTest::addColumn<int>("moment");
        QTest::addColumn<bool>("photoProgram");
        QTest::addColumn<bool>("patientStays");
        using M = zshared::PatientRecords::DeleteMoment;
        // The first change to the rows decides: cut at the note alone the patient stays, cut at
        // any later moment listed here the patient goes.
        const struct
        {
            const char *name;
            M moment;
            bool stays;
        } moments[] = {
            {"noted", M::Noted, true},
            {"the patient's rows gone", M::PatientRowsDeleted, false},
            {"the photo rows gone", M::PhotoRowsDeleted, false},
            {"the files gone", M::FilesRemoved, false},
            {"finished", M::Finished, false},
        };
        for (const bool photoProgram : {true, false})
            for (const auto &c : moments)
                QTest::addRow("%s start, %s", photoProgram ? "photo program" : "main program", c.name)
                    << int(c.moment) << photoProgram << c.stays;
    }
    void aKillInAPatientsDeletionLeavesNoHalfOfThePatient()
    {
        QFETCH(int, moment);
        QFETCH(bool, photoProgram);
        QFETCH(bool, patientStays);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        QStringList documents, othersDocuments;
        // The patient has something of each kind that a deletion must find, and the other patient
        // has the like, so both a forgotten kind and a deletion that reaches too far would show.
        const QStringList pictures = patientsOnFile(data, chosen, &documents, &othersDocuments);
        // The state is taken before the helper starts, as the measure for the case in which the
        // patient has to come out whole.
        const QString before = ztest::officeState(data.path());

        QProcess deleter;
        deleter.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-photo-saver")),
                      {data.path(), QString::number(moment), QStringLiteral("1"), QStringLiteral("kill"),
                       QStringLiteral("patient"), Patient});
        QVERIFY(deleter.waitForFinished(ztest::Patience));
        QCOMPARE(deleter.readAllStandardOutput().trimmed(), QByteArray("at ") + QByteArray::number(moment));
        // The helper must have died by the signal; an ordinary end would mean that it finished or
        // failed by itself.
        QCOMPARE(deleter.exitStatus(), QProcess::CrashExit);

        // The next start.
        if (photoProgram)
            PhotoSave::FinishInterruptedSaves(data.path());
        else
            zshared::PatientRecords::FinishInterruptedDeletes(data.path());
        // The note has to go in both outcomes: left behind, it would have later starts take up the
        // same deletion again.
        QVERIFY(ztest::notesAside(data.path()).isEmpty());
        if (patientStays) {
            // Not only the patient's entry is compared but the whole state, so a deletion that was
            // dropped may not have changed anything on the way.
            QCOMPARE(ztest::officeState(data.path()), before);
        } else {
            // The tables of both databases are looked at one by one, since a cut between the
            // patient's rows and the photo rows leaves the one done and the other not.
            QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT group_concat(ID) FROM PatientInformation")),
                     QStringLiteral("AB000013"));
            QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT count(*) FROM ChargesHistory")),
                     QStringLiteral("0"));
            QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT group_concat(ID) FROM Photos")),
                     QStringLiteral("AB000013"));
            for (const QString &file : std::as_const(documents))
                QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
            // The names file is rewritten rather than deleted, because it holds the lines of other
            // patients as well: the one line must be gone and the other still there.
            QFile names(zshared::MailMergeNamesFile::filePath(data.path()));
            QVERIFY(names.open(QIODevice::ReadOnly));
            const QByteArray lines = names.readAll();
            QVERIFY(!lines.contains(Patient.toUtf8()));
            QVERIFY(lines.contains("AB000013"));
        }
        // In the case where the patient stays this covers three photos, otherwise the other
        // patient's one.
        checkFilesAgainstRows(data, pictures);
        for (const QString &file : std::as_const(othersDocuments))
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QCOMPARE(messages.count(), 0);
    }

    // The start of a program at another workstation while a patient is
    // being deleted leaves the deletion to its program: nothing of the
    // patient changes under its feet, and the deletion ends whole.
    void aPatientsDeletionUnderWayIsLeftToItsProgram_data()
    {
        // The moments at which there is still work to be taken over wrongly: at the note the
        // patient is whole, at the next the rows are gone but the photo rows are not, and at the
        // last the files are still there.
        QTest::addColumn<int>("moment");
        using M = zshared::PatientRecords::DeleteMoment;
        QTest::newRow("noted") << int(M::Noted);
        QTest::newRow("the patient's rows gone") << int(M::PatientRowsDeleted);
        QTest::newRow("the photo rows gone") << int(M::PhotoRowsDeleted);
    }
    void aPatientsDeletionUnderWayIsLeftToItsProgram()
    {
        QFETCH(int, moment);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        QStringList documents, othersDocuments;
        const QStringList pictures = patientsOnFile(data, chosen, &documents, &othersDocuments);
        QProcess deleter;
        // The same helper as for the saves, with "patient" in place of "save"; the moment's number
        // is then read as one of PatientRecords::DeleteMoment.
        deleter.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-photo-saver")),
                      {data.path(), QString::number(moment), QStringLiteral("1"), QStringLiteral("hold"),
                       QStringLiteral("patient"), Patient});
        ZENTA_TRY_VERIFY(deleter.canReadLine() || deleter.state() == QProcess::NotRunning);
        QCOMPARE(deleter.readLine().trimmed(), QByteArray("at ") + QByteArray::number(moment));
        // Taken while the deletion stands still, so the state may be a half one. What counts is
        // that it is the same after the two starts.
        const QString during = ztest::officeState(data.path());
        QCOMPARE(ztest::notesAside(data.path()).size(), 1);
        // Both programs' starts are tried in a row, as either may be opened at another workstation
        // during the deletion.
        PhotoSave::FinishInterruptedSaves(data.path());
        zshared::PatientRecords::FinishInterruptedDeletes(data.path());
        QCOMPARE(ztest::officeState(data.path()), during);
        // The helper goes on from the held moment and has to find everything as it left it, its
        // note included.
        deleter.closeWriteChannel();
        QVERIFY(deleter.waitForFinished(ztest::Patience));
        QCOMPARE(deleter.exitCode(), 0);
        QCOMPARE(deleter.readAllStandardOutput().trimmed(), QByteArray("done"));
        QVERIFY(ztest::notesAside(data.path()).isEmpty());
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT group_concat(ID) FROM Photos")),
                 QStringLiteral("AB000013"));
        for (const QString &file : std::as_const(documents))
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        checkFilesAgainstRows(data, pictures);
    }

    void deletingAPhotoRemovesItsRowAndFiles()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        const PhotoSaveRequest r = request(data, {picture(chosen, QStringLiteral("a.jpg"), "JPG"),
                                                  picture(chosen, QStringLiteral("b.jpg"), "JPG")});
        const QStringList stored = PhotoSave::StorePhotos(r);
        // The counter is not set here, and in a new data folder it begins at 0, so the first
        // photo's thumbnail has serial 0.
        const QString thumbnail = PhotoPaths::thumbnailPath(data.path(), Patient, 0);
        // A photo that may only be read must go as well; its missing write permission is no reason
        // to keep it.
        QFile::setPermissions(stored.at(0), QFile::ReadOwner);
        // The values are the patient, date, procedure, photo and thumbnail; the last two stay
        // empty, as the deletion does not need them. The photo is given by its whole path while
        // the row holds the path relative to the folder, so the two have to be matched.
        QVERIFY(PhotoSave::DeletePhoto(data.path(), {Patient, r.date, r.procedure, stored.at(0), thumbnail, {}, {}}));
        QVERIFY(!QFileInfo::exists(stored.at(0)));
        QVERIFY(!QFileInfo::exists(thumbnail));
        // The second photo shares patient, date and procedure with the first, so only the paths
        // tell them apart. It must keep its file and its row.
        QVERIFY(QFileInfo::exists(stored.at(1)));
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT Photo FROM Photos")), inFolder(data, stored.at(1)));
        QCOMPARE(messages.count(), 0);
    }

    void deletingAPhotoTouchesOnlyItsOwnFiles_data()
    {
        // Where the row's photo lies, and whether it is the data folder's.
        QTest::addColumn<QString>("place");
        // Four ways in which the path of a row can end at a file that is not the data folder's. In
        // each the row has to go and the file has to stay.
        QTest::newRow("a link in the photo's place") << "link";
        QTest::newRow("the patient's folder a link") << "folder link";
        QTest::newRow("a row naming a file elsewhere") << "elsewhere";
        QTest::newRow("a row leading out of the folder") << "parent";
    }
    void deletingAPhotoTouchesOnlyItsOwnFiles()
    {
        QFETCH(QString, place);
        ztest::TestDataFolder data;
        QTemporaryDir outside;
        ztest::ScriptedMessages messages;
        // The file outside has the name the photo would have inside, so a deletion that went by
        // the name or followed a link would hit it.
        ztest::writeFile(outside.filePath(QStringLiteral("JS000012-7.jpg")));
        const QString folder = data.filePath(QStringLiteral("Images/JS000012"));
        QString photo = data.filePath(QStringLiteral("Images/JS000012/JS000012-7.jpg"));
        if (place == QLatin1String("link")) {
            QDir().mkpath(folder);
            // The link stands where the photo should be. It belongs to the folder and may be
            // removed, its target may not.
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("JS000012-7.jpg")), photo));
        } else if (place == QLatin1String("folder link")) {
            // Here the link is one level higher: the photo's path looks ordinary from beginning to
            // end, and only the folder on the way leads outside.
            QVERIFY(QFile::link(outside.path(), folder));
        } else if (place == QLatin1String("elsewhere")) {
            photo = outside.filePath(QStringLiteral("JS000012-7.jpg"));
        } else {
            // The path begins with "Images/", as a proper one does, and then climbs out with "..".
            // Looking at the beginning of the text alone would take it for one of the folder's
            // files.
            photo = data.filePath(
                QStringLiteral("Images/../")
                + QDir(data.path()).relativeFilePath(outside.filePath(QStringLiteral("JS000012-7.jpg"))));
        }
        addRow(data, Patient, QStringLiteral("1/2/2007"), QStringLiteral("Knee"), QString(), photo);
        // The deletion counts as done in all four cases: a file that is not touched is no failure,
        // and the row must not stay because of it.
        QVERIFY(PhotoSave::DeletePhoto(
            data.path(),
            {Patient, QStringLiteral("1/2/2007"), QStringLiteral("Knee"), photo, QStringLiteral("/t.bmp"), {}, {}}));
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("0"));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("JS000012-7.jpg"))));
        // A link in the photo's place is gone itself. In the other cases the path names no link,
        // so the check holds there without more.
        QVERIFY(!QFileInfo(photo).isSymLink());
        QCOMPARE(messages.count(), 0);
    }

    void deletingAPatientTakesOnlyTheirFiles()
    {
        // A data folder whose own name holds the identifier.
        ztest::TestDataFolder data(QStringLiteral("JS000012 office XXXXXX"));
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // The counter starts at 0 in a new folder, so this photo has serial 0 and the other
        // patient's has 1, the number in the names expected below.
        PhotoSave::StorePhotos(request(data, {picture(chosen, QStringLiteral("a.jpg"), "JPG")}));
        PhotoSaveRequest other = request(data, {picture(chosen, QStringLiteral("b.jpg"), "JPG")});
        other.patientId = QStringLiteral("AB000013");
        PhotoSave::StorePhotos(other);
        // A file that no row names, in a subfolder and without write permission: the patient's
        // folder has to go with whatever lies in it, not only with the photos on record.
        ztest::writeFile(data.filePath(QStringLiteral("Images/JS000012/notes/old.txt")), QFile::ReadOwner);

        zdb::Database db = zdb::Database::open(data.path(), QStringLiteral("ORVO_DataBase.mdb"));
        // The patient has no entry in the main database here. The photo rows and files must go all
        // the same.
        zshared::PatientRecords::Delete(db, data.path(), Patient);
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT ID FROM Photos")), QStringLiteral("AB000013"));
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Images/JS000012"))));
        // The thumbnails of both patients lie in one folder, so the right ones have to be picked
        // by name. The data folder's own name holds the identifier too, and a search in the whole
        // path would have taken the other patient's thumbnail along.
        QCOMPARE(QDir(data.filePath(QStringLiteral("Images/thumbnails"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("AB000013-1.bmp")});
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("Images/AB000013/AB000013-1.jpg"))));
        QCOMPARE(messages.count(), 0);
    }

    // A workstation that reaches the data folder by another path (the
    // shared folder mounted elsewhere: here a second link to the folder's
    // parent, the first one gone) finds the photos: those stored now,
    // relative to the folder, and those of rows stored before with the
    // whole path, by this path or by the one that is gone.
    void photosAreFoundWhereverTheFolderIsMounted_data()
    {
        // The value says what the row is made to hold after the save: the relative path as stored,
        // or a whole path that begins with the second link or with the first.
        QTest::addColumn<QString>("row");
        QTest::newRow("stored now") << "stored now";
        QTest::newRow("stored before, by this path") << "this path";
        QTest::newRow("stored before, by the path that is gone") << "path gone";
    }
    void photosAreFoundWhereverTheFolderIsMounted()
    {
        QFETCH(QString, row);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        QTemporaryDir mounts;
        ztest::ScriptedMessages messages;
        // The links point to the parent of the data folder, so the folder keeps its own name and
        // only the part in front of it changes, as with a share mounted at another place.
        const QString parent = QFileInfo(data.path()).absolutePath();
        const QString name = QFileInfo(data.path()).fileName();
        const QString first = mounts.filePath(QStringLiteral("first"));
        const QString second = mounts.filePath(QStringLiteral("second"));
        QVERIFY(QFile::link(parent, first));
        const QString firstFolder = first + QLatin1Char('/') + name;

        // The first workstation stores the photo through its path.
        PhotoSaveRequest r = request(data, {picture(chosen, QStringLiteral("a.jpg"), "JPG")});
        // Only the folder is replaced by its path through the link, so whatever the save writes
        // into the row starts from there.
        r.dataFolder = firstFolder;
        const QStringList stored = PhotoSave::StorePhotos(r);
        QCOMPARE(stored.size(), 1);
        const QString photoName = QFileInfo(stored.constFirst()).fileName();
        const QString photoTail = QStringLiteral("Images/%1/%2").arg(Patient, photoName);
        QString thumbTail;
        // There is one thumbnail in the folder, so the loop finds that one. Its serial need not be
        // known for this.
        for (const QString &file : QDir(data.filePath(QStringLiteral("Images/thumbnails"))).entryList(QDir::Files))
            thumbTail = QStringLiteral("Images/thumbnails/") + file;
        // What the row holds is the same for every workstation.
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT Photo || '|' || ThumbNail FROM Photos")),
                 photoTail + QLatin1Char('|') + thumbTail);
        if (row != QLatin1String("stored now")) {
            // Rows of the older kind are made by putting a folder in front of the relative path.
            // For the path that is gone it is the first link, which no longer exists when the
            // search runs.
            const QString base = row == QLatin1String("this path") ? second + QLatin1Char('/') + name : firstFolder;
            ztest::sqlite(photoDb(data), QStringLiteral("UPDATE Photos SET Photo = '%1/%2', ThumbNail = '%1/%3'")
                                             .arg(base, photoTail, thumbTail));
        }

        // The shared folder is now reached by another path only.
        QVERIFY(QFile::remove(first));
        // The first link is removed before the second is made, so nothing can be found through the
        // old path by accident.
        QVERIFY(QFile::link(parent, second));
        const QString folder = second + QLatin1Char('/') + name;
        PhotoSearch search{Patient, QStringLiteral("All Procedures"), QStringLiteral("All Doctors"),
                           QDate(2007, 1, 1), QDate(2007, 12, 31)};
        // The search has to return one photo whichever form the row has: a path that begins with
        // the missing link still names a file of this folder.
        const QList<PhotoRow> found = PhotoRecords::Find(folder, search);
        QCOMPARE(found.size(), 1);
        // Paths come back whole and under the folder given to the search, so a caller can open
        // them without knowing how the row spelled them.
        QCOMPARE(found.constFirst().photo, folder + QLatin1Char('/') + photoTail);
        QCOMPARE(found.constFirst().thumbnail, folder + QLatin1Char('/') + thumbTail);
        QVERIFY(QFileInfo::exists(found.constFirst().photo));
        QCOMPARE(QImage(found.constFirst().thumbnail).size(), QSize(60, 50));
        // Its note is read and written by the path the program holds.
        bool known = false;
        // The note is asked for by the path the search returned, which differs from the row's text
        // in two of the three cases. The look-up therefore has to match the paths in the same way
        // the search does.
        QCOMPARE(PhotoRecords::ReadNote(folder, found.constFirst().photo, &known), QStringLiteral("before\nsurgery"));
        QVERIFY(known);
        QVERIFY(PhotoRecords::WriteNote(folder, found.constFirst().photo, QStringLiteral("healed")));
        QCOMPARE(PhotoRecords::ReadNote(folder, found.constFirst().photo), QStringLiteral("healed"));
        // Deleted with its row and both files.
        QVERIFY(PhotoSave::DeletePhoto(folder, found.constFirst()));
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(data.filePath(photoTail)));
        QVERIFY(!QFileInfo::exists(data.filePath(thumbTail)));
        QCOMPARE(messages.texts(), QStringList());
    }

    void deletePhotoRecordTakesTheFirstExactRow()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        // Two rows equal in every value, and a third without a date added below. Deleting the
        // photo's record may take only one of the equal ones: three rows become two.
        for (int i = 0; i < 2; ++i)
            addRow(data, Patient, QStringLiteral("1/2/2007"), QStringLiteral("Knee"), QStringLiteral("A"));
        ztest::sqlite(photoDb(data), QStringLiteral("INSERT INTO Photos (ID, Procedure, Photo, ThumbNail) VALUES ('JS000012', 'Knee', '/p.jpg', '/t.bmp')"));
        PhotoRecords::DeletePhotoRecord(data.path(), {Patient, QStringLiteral("1/2/2007"), QStringLiteral("Knee"),
                                                      QStringLiteral("/p.jpg"), QStringLiteral("/t.bmp"), {}, {}});
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("2"));
        // A row without a date goes for an empty date.
        PhotoRecords::DeletePhotoRecord(data.path(), {Patient, {}, QStringLiteral("Knee"), QStringLiteral("/p.jpg"),
                                                      QStringLiteral("/t.bmp"), {}, {}});
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos WHERE Date IS NULL")),
                 QStringLiteral("0"));
        // The identifier in small letters deletes nothing, so the one row is still counted.
        // Deleting by patient compares exactly, unlike the search, and the same call with the
        // identifier as stored then empties the table.
        PhotoRecords::DeletePhotoRecords(data.path(), QStringLiteral("js000012"));
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("1"));
        PhotoRecords::DeletePhotoRecords(data.path(), Patient);
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("0"));
        QCOMPARE(messages.count(), 0);
    }

    void findWithinTheDateRange_data()
    {
        // The names expected are in the order the rows were written, which the search keeps; it
        // does not sort them by date.
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QStringList>("photos");
        QTest::newRow("all, bounds included")
            << QStringLiteral("All Patients") << QStringLiteral("All Procedures") << QStringLiteral("All Doctors")
            << QStringList{QStringLiteral("from.jpg"), QStringLiteral("to.jpg"), QStringLiteral("other.jpg")};
        // The words that stand for every procedure and every doctor are given in other letter
        // cases here, and must still not be looked for as names.
        QTest::newRow("one patient, any case")
            << QStringLiteral("js000012") << QStringLiteral("ALL PROCEDURES") << QStringLiteral("all doctors")
            << QStringList{QStringLiteral("from.jpg"), QStringLiteral("to.jpg")};
        // The stored "Knee " and "Jones, Bob " end in a blank, the procedure looked for has none
        // and the doctor has two, so blanks at the end must not count on either side.
        QTest::newRow("procedure and doctor")
            << QStringLiteral("All Patients") << QStringLiteral("knee") << QStringLiteral("jones, bob  ")
            << QStringList{QStringLiteral("to.jpg")};
    }
    void findWithinTheDateRange()
    {
        QFETCH(QString, patient);
        QFETCH(QString, procedure);
        QFETCH(QString, doctor);
        QFETCH(QStringList, photos);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        // The photos the rows name, files of the folder's "Images" (a row
        // naming any other file is none: PhotoPaths::usedPath).
        addRow(data, Patient, QStringLiteral("3/15/2006"), QStringLiteral("Face"), QStringLiteral("Jones, Bob"),
               QStringLiteral("Images/from.jpg"));
        // The last day of the range, with a leading zero in the month: this date has to be read as
        // the same day as 3/15/2007 and still be included.
        addRow(data, Patient, QStringLiteral("03/15/2007"), QStringLiteral("Knee "), QStringLiteral("Jones, Bob "),
               QStringLiteral("Images/to.jpg"));
        // A date written with the year first has to be understood as well; compared as text it
        // would not fall between the other two.
        addRow(data, QStringLiteral("AB000001"), QStringLiteral("2006-09-01"), QStringLiteral("Knee"),
               QStringLiteral("Smith, Al"), QStringLiteral("Images/other.jpg"));
        // One day before the range, and further down one day after it: together with the rows on
        // 3/15/2006 and 3/15/2007 they fix both ends to the day.
        addRow(data, Patient, QStringLiteral("3/14/2006"), QStringLiteral("Face"), QStringLiteral("Jones, Bob"),
               QStringLiteral("Images/before.jpg"));
        addRow(data, Patient, QStringLiteral("3/16/2007"), QStringLiteral("Face"), QStringLiteral("Jones, Bob"),
               QStringLiteral("Images/after.jpg"));
        // A date that cannot be read leaves the row out, without a message and without stopping
        // the search.
        addRow(data, Patient, QStringLiteral("soon"), QStringLiteral("Face"), QStringLiteral("Jones, Bob"),
               QStringLiteral("Images/unreadable.jpg"));
        // The date is within the range, but the row names no photo, so there is nothing to show
        // and it is left out.
        addRow(data, Patient, QStringLiteral("6/1/2006"), QStringLiteral("Face"), QStringLiteral("Jones, Bob"),
               QString());
        const QList<PhotoRow> rows = PhotoRecords::Find(
            data.path(), {patient, procedure, doctor, QDate(2006, 3, 15), QDate(2007, 3, 15)});
        QStringList got;
        for (const PhotoRow &row : rows)
            got << QFileInfo(row.photo).fileName();
        QCOMPARE(got, photos);
        QCOMPARE(messages.count(), 0);
    }

    // The search compares as every look-up of the suite does (full case
    // folding), whatever the alphabet of the initials in the identifier or
    // of the names of the procedure and the doctor; trailing blanks of the
    // stored values do not count.
    void findIgnoresLetterCaseInEveryAlphabet_data()
    {
        // The stored and the searched values are packed into one text with '|' between them, which
        // keeps a row of the table readable; none of the values may hold that character.
        QTest::addColumn<QString>("stored");   // the row's ID, Procedure and Doctor, apart by '|'
        QTest::addColumn<QString>("searched"); // the search's three
        QTest::addColumn<bool>("found");
        const auto row = [](const char *tag, const QString &stored, const QString &searched, bool found) {
            QTest::newRow(tag) << stored << searched << found;
        };
        // The ending for rows that are about the identifier alone: any procedure and any doctor
        // will do.
        const QString any = QStringLiteral("|All Procedures|All Doctors");
        row("Å, as made", QStringLiteral("\u00c5Z000002|Face|Doe, Al"), QStringLiteral("\u00c5Z000002") + any, true);
        row("Å, other case", QStringLiteral("\u00c5Z000002|Face|Doe, Al"), QStringLiteral("\u00e5z000002") + any, true);
        row("å stored, Å searched", QStringLiteral("\u00e5z000002|Face|Doe, Al"), QStringLiteral("\u00c5Z000002") + any,
            true);
        row("É", QStringLiteral("\u00c9V000003|Face|Doe, Al"), QStringLiteral("\u00e9v000003") + any, true);
        row("Ö", QStringLiteral("\u00d6O000004|Face|Doe, Al"), QStringLiteral("\u00f6o000004") + any, true);
        row("Ç", QStringLiteral("\u00c7C000005|Face|Doe, Al"), QStringLiteral("\u00e7c000005") + any, true);
        row("Ł", QStringLiteral("\u0141U000006|Face|Doe, Al"), QStringLiteral("\u0142u000006") + any, true);
        row("Ω", QStringLiteral("\u03a9\u0391000007|Face|Doe, Al"), QStringLiteral("\u03c9\u03b1000007") + any, true);
        row("Cyrillic", QStringLiteral("\u0416\u0410000008|Face|Doe, Al"), QStringLiteral("\u0436\u0430000008") + any,
            true);
        row("Å with a trailing blank", QStringLiteral("\u00c5Z000002 |Face|Doe, Al"),
            QStringLiteral("\u00e5z000002") + any, true);
        // Ignoring the case must not mean ignoring the ring: A and Å are different letters, so
        // this patient may not be found.
        row("Å is no A", QStringLiteral("AZ000002|Face|Doe, Al"), QStringLiteral("\u00c5Z000002") + any, false);
        // The identifiers differ in one digit only, which shows that the whole identifier is
        // compared and not just its letters.
        row("another patient of the same letters", QStringLiteral("\u00c5Z000012|Face|Doe, Al"),
            QStringLiteral("\u00c5Z000002") + any, false);
        row("procedure and doctor beyond ASCII",
            QStringLiteral("\u00c5Z000002|\u00c9pilation |\u0141uczak, \u00d6rjan "),
            QStringLiteral("\u00e5z000002|\u00e9PILATION|\u0142UCZAK, \u00f6RJAN  "), true);
        // The stored name ends in the small final sigma, the searched one in a capital sigma.
        // Turned to small letters one by one they stay different; folded, both become the ordinary
        // small sigma. The stored "All Patients" is only a mark, for which the test puts an
        // identifier of its own.
        row("Greek doctor, final sigma",
            QStringLiteral("All Patients|Face|\u039f\u03b4\u03c5\u03c3\u03c3\u03b5\u03cd\u03c2, \u03a9"),
            QStringLiteral("All Patients|All Procedures|\u039f\u0394\u03a5\u03a3\u03a3\u0395\u038e\u03a3, \u03c9"),
            true);
        row("Cyrillic procedure", QStringLiteral("\u0416\u0410000008|\u0420\u0438\u043d\u043e|Doe, Al"),
            QStringLiteral("All Patients|\u0420\u0418\u041d\u041e|all doctors"), true);
        // The sharp s folds to "ss", so "Straße" and "STRASSE" match although they differ in
        // length. A comparison letter by letter could not find this one.
        row("German sharp s", QStringLiteral("SA000009|Face|Stra\u00dfe, Al"),
            QStringLiteral("sa000009|ALL PROCEDURES|STRASSE, AL"), true);
    }
    void findIgnoresLetterCaseInEveryAlphabet()
    {
        QFETCH(QString, stored);
        QFETCH(QString, searched);
        QFETCH(bool, found);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        // Blanks are kept by the split, so the trailing ones of the stored and searched values
        // reach the table and the search.
        const QStringList row = stored.split(QLatin1Char('|'));
        const QStringList search = searched.split(QLatin1Char('|'));
        // Rows of other patients around it, of plain letters and of others.
        addRow(data, QStringLiteral("AB000001"), QStringLiteral("3/15/2007"), QStringLiteral("Face"),
               QStringLiteral("Doe, Al"), QStringLiteral("Images/first.jpg"));
        // A row that is searched for among all patients still needs a real identifier, and gets
        // one beyond ASCII.
        const QString id = row.at(0) == QLatin1String("All Patients") ? QStringLiteral("\u00c9\u00c9000010")
                                                                      : row.at(0);
        addRow(data, id, QStringLiteral("3/15/2007"), row.at(1), row.at(2), QStringLiteral("Images/her.jpg"));
        // One row before and one after the one looked for, so a search that stopped at the first
        // or returned the last would be noticed.
        addRow(data, QStringLiteral("\u0429\u0429000011"), QStringLiteral("3/15/2007"), QStringLiteral("Knee"),
               QStringLiteral("Roe, Bo"), QStringLiteral("Images/last.jpg"));
        const QList<PhotoRow> rows = PhotoRecords::Find(
            data.path(), {search.at(0), search.at(1), search.at(2), QDate(2007, 1, 1), QDate(2007, 12, 31)});
        QStringList got;
        for (const PhotoRow &r : rows)
            got << QFileInfo(r.photo).fileName();
        QVERIFY2(got.contains(QStringLiteral("her.jpg")) == found, qPrintable(got.join(QLatin1Char(','))));
        // With one patient asked for, the number of rows is exact as well. Among all patients only
        // the presence of the expected row is checked, as the others might match the rest of the
        // search.
        if (search.at(0) != QLatin1String("All Patients"))
            QCOMPARE(got.size(), found ? 1 : 0);
        QCOMPARE(messages.count(), 0);
    }

    void noteOfAPhoto()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        // The quote in the file name has to survive being looked up and written; put into the SQL
        // text as it is, it would end the text there.
        addRow(data, Patient, QStringLiteral("1/2/2007"), QStringLiteral("Knee"), QStringLiteral("A"),
               QStringLiteral("/data/images/O'Neil.jpg"));
        // Starts as true, so the check below shows that ReadNote sets it to false for an unknown
        // photo and does not merely leave it alone. The empty text alone would not do, since a
        // photo can have an empty note.
        bool found = true;
        QCOMPARE(PhotoRecords::ReadNote(data.path(), QStringLiteral("/nowhere.jpg"), &found), QString());
        QVERIFY(!found);
        // Writing a note for a photo without a row reports failure and must not add a row for it.
        QVERIFY(!PhotoRecords::WriteNote(data.path(), QStringLiteral("/nowhere.jpg"), QStringLiteral("x")));
        QVERIFY(PhotoRecords::WriteNote(data.path(), QStringLiteral("/data/images/O'Neil.jpg"), QStringLiteral("healed")));
        QCOMPARE(PhotoRecords::ReadNote(data.path(), QStringLiteral("/data/images/O'Neil.jpg"), &found),
                 QStringLiteral("healed"));
        QVERIFY(found);
    }

    void missingDatabaseIsToldAndThrown()
    {
        // A folder without a database. The list of photos to save is empty, so the failure can
        // only come from opening the database, not from a row.
        QTemporaryDir empty;
        ztest::ScriptedMessages messages;
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, PhotoRecords::SavePhotoRecords(empty.path(), {}));
        // One box: the routine's line, then the database's text.
        QCOMPARE(messages.count(), 1);
        // The text is split into the routine's own line and the database's cause, so the two can
        // be checked apart: the line in full, the cause by its beginning only.
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, QStringLiteral("Error in Save Photo routine"));
        QVERIFY2(said.cause.startsWith(QLatin1String("Code = ")), qPrintable(said.cause));
    }

    void thumbnailKeepsTheBitmapsDepth_data()
    {
        // The depth is looked for in the words of the "file" tool, which gives width, height and
        // bits a pixel in this form.
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QString>("depth");
        QTest::newRow("24 bits") << QImage::Format_RGB888 << QStringLiteral("60 x 50 x 24");
        QTest::newRow("8 bits with its palette") << QImage::Format_Indexed8 << QStringLiteral("60 x 50 x 8");
        QTest::newRow("1 bit") << QImage::Format_Mono << QStringLiteral("60 x 50 x 1");
    }
    void thumbnailKeepsTheBitmapsDepth()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QString, depth);
        QTemporaryDir dir;
        ztest::ScriptedMessages messages;
        // Left half black, right half white; a top-down bitmap reads the same.
        QImage image(300, 200, QImage::Format_RGB32);
        // Painted in 32 bits and converted afterwards, because QPainter cannot paint on an image
        // with a palette of 8 bits. The threshold keeps the two halves plain; a dither with
        // patterns could put single dots of the other colour where the test looks.
        image.fill(Qt::white);
        QPainter(&image).fillRect(0, 0, 150, 200, Qt::black);
        image = image.convertToFormat(format, Qt::ThresholdDither);
        QByteArray bitmap;
        QBuffer buffer(&bitmap);
        // The bitmap is made in memory, which is the form MakeThumbnail takes it in.
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP"));
        const QString thumbnail = dir.filePath(QStringLiteral("t.bmp"));
        // SaveBitmapFile returns 0 when it has written the file.
        QCOMPARE(SaveBitmapFile(PhotoImport::MakeThumbnail(bitmap), thumbnail), 0);
        QVERIFY2(fileTool(thumbnail).contains(depth), qPrintable(fileTool(thumbnail)));
        // 300 x 200 becomes 60 x 50, a fifth across and a quarter down, so the proportions are not
        // kept. The halves meet at x = 30; 10 and 50 lie far enough from it to be free of mixed
        // colours. A palette written wrongly would show here as a wrong colour.
        const QImage back(thumbnail);
        QCOMPARE(QColor(back.pixel(10, 25)), QColor(Qt::black));
        QCOMPARE(QColor(back.pixel(50, 25)), QColor(Qt::white));
        QCOMPARE(messages.count(), 0);
    }

    void thumbnailOfABrokenBitmapIsNone()
    {
        // Bytes that are no bitmap give a null image and not an exception, so a caller has to ask
        // for isNull() before using the result. The second one starts with the right two letters,
        // so the check cannot rest on those alone.
        QVERIFY(PhotoImport::MakeThumbnail(QByteArray()).isNull());
        QVERIFY(PhotoImport::MakeThumbnail(QByteArray("BM this is no bitmap")).isNull());
    }

    void dibReadsABitmapWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("paletteSize");
        // Two colours are set, both neither black nor white, and the picture is filled with the
        // second. The bitmap is written by Qt, so the reading is not checked against code of its
        // own.
        QImage indexed(4, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
        indexed.fill(1);
        QByteArray eight;
        QBuffer b8(&eight);
        b8.open(QIODevice::WriteOnly);
        indexed.save(&b8, "BMP");
        QImage rgb(4, 4, QImage::Format_RGB888);
        rgb.fill(Qt::red);
        QByteArray twentyFour;
        QBuffer b24(&twentyFour);
        b24.open(QIODevice::WriteOnly);
        rgb.save(&b24, "BMP");
        // The field at offset 46 of a bitmap is the number of colours used, where 0 stands for the
        // full table, 256 at 8 bits. The expected size is read from the file because it is Qt that
        // decides how many to write.
        QTest::newRow("8 bits") << eight << qint64(eight.size()) << int(qFromLittleEndian<quint32>(eight.constData() + 46) ? qFromLittleEndian<quint32>(eight.constData() + 46) : 256);
        QTest::newRow("24 bits, no palette") << twentyFour << qint64(twentyFour.size()) << 0;
        // The bytes are many enough for a header but do not begin with "BM", so the length 0 comes
        // from the mark.
        QTest::newRow("not BM") << QByteArray("PNG...............................................................") << qint64(0) << 0;
        // The file header of 14 bytes and the info header of 40 make 54; cut at 30 bytes the file
        // ends within the second one.
        QTest::newRow("shorter than its header") << eight.left(30) << qint64(0) << 0;
    }
    void dibReadsABitmapWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, length);
        QFETCH(int, paletteSize);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        CDib dib;
        // Read returns the number of bytes taken, the whole file for a good bitmap and 0 for a
        // refused one.
        QCOMPARE(dib.Read(buffer), length);
        QCOMPARE(dib.palette().size(), paletteSize);
        // A refused bitmap must leave the object empty, without a palette or parts of the header,
        // so that it can be asked about afterwards.
        QCOMPARE(dib.isEmpty(), length == 0);
        if (length)
            QCOMPARE(dib.toImage().size(), QSize(4, 4));
    }

    // Bitmaps whose header claims sizes the file cannot hold (118 bytes in
    // all): each size is bounded before it is used, so nothing is read
    // outside the pixels there are and no arithmetic wraps.
    void dibRefusesSizesItDoesNotHold_data()
    {
        // "shown" says whether a picture can be drawn from the file at all; the reading itself
        // succeeds in each of the cases.
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("height");
        QTest::addColumn<quint16>("bits");
        QTest::addColumn<quint32>("colours");
        QTest::addColumn<bool>("shown");
        // At 4 bytes a pixel the product is close to 2^64, more than a signed 64-bit number holds,
        // so width, height and depth cannot simply be multiplied and compared with the length.
        QTest::newRow("2^31 - 1 squared, 32 bits")
            << qint32(0x7fffffff) << qint32(0x7fffffff) << quint16(32) << 0u << false;
        QTest::newRow("2^31 - 1 squared, 24 bits")
            << qint32(0x7fffffff) << qint32(0x7fffffff) << quint16(24) << 0u << false;
        // One row of 2^31 - 1 pixels at 3 bytes takes 6,442,450,941 bytes, more than 32 bits hold.
        // Cut to 32 bits the length of the row would look smaller than it is.
        QTest::newRow("wide, one row") << qint32(0x7fffffff) << qint32(1) << quint16(24) << 0u << false;
        // Written as a subtraction because 2^31 is no qint32 and cannot be negated into one. For
        // the same reason the height cannot be turned positive within 32 bits, as is usual for a
        // top-down bitmap.
        QTest::newRow("height -2^31") << qint32(16) << qint32(-0x7fffffff - 1) << quint16(8) << 0u << false;
        // Here the sign can be turned, but 16 bytes a row times 2^31 - 1 rows is about 34 billion
        // bytes, against 64 in the file.
        QTest::newRow("top-down, 2^31 - 1 high") << qint32(4) << qint32(-0x7fffffff) << quint16(32) << 0u << false;
        // The table holds 256 colours at most, whatever the header says.
        QTest::newRow("colours used 2^32 - 1") << qint32(4) << qint32(4) << quint16(8) << 0xffffffffu << true;
    }
    void dibRefusesSizesItDoesNotHold()
    {
        QFETCH(qint32, width);
        QFETCH(qint32, height);
        QFETCH(quint16, bits);
        QFETCH(quint32, colours);
        QFETCH(bool, shown);
        // 54 bytes of headers and 64 after them. The filler is not zero, so fields the test leaves
        // unset hold odd values and not convenient ones.
        QByteArray file(118, '\x55');
        char *b = file.data();
        b[0] = 'B';
        b[1] = 'M';
        qToLittleEndian<quint32>(118, b + 2);
        qToLittleEndian<quint32>(0, b + 6);
        // The pixels are said to begin right behind the headers, at 54, so at most 64 bytes of
        // them exist. The one case that is shown needs 16 of these, 4 rows of 4 pixels at 8 bits.
        qToLittleEndian<quint32>(54, b + 10);
        qToLittleEndian<quint32>(40, b + 14);
        qToLittleEndian<qint32>(width, b + 18);
        qToLittleEndian<qint32>(height, b + 22);
        // The numbers are put in byte by byte order from the lowest, as the bitmap format has
        // them, at offsets that need not suit the machine's alignment; qToLittleEndian copes with
        // both.
        qToLittleEndian<quint16>(1, b + 26);
        qToLittleEndian<quint16>(bits, b + 28);
        qToLittleEndian<quint32>(0, b + 30);
        qToLittleEndian<quint32>(0, b + 34);
        // The number of colours, at the offset from which the test of whole bitmaps reads it.
        // Multiplied by 4 bytes a colour, 2^32 - 1 would not fit in 32 bits.
        qToLittleEndian<quint32>(colours, b + 46);
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        CDib dib;
        // The whole file is taken even when its sizes are impossible: the reading keeps to the
        // bytes there are, and the refusal comes only when a picture is asked for.
        QCOMPARE(dib.Read(buffer), qint64(118));
        // Holds for every row, the one claiming 2^32 - 1 colours included.
        QVERIFY(dib.palette().size() <= 256);
        // The refusal is a null image. The thumbnail made from the same bytes has to come to the
        // same verdict, so no way to a picture goes around the checks on size.
        QCOMPARE(!dib.stretched(60, 50).isNull(), shown);
        QCOMPARE(!PhotoImport::MakeThumbnail(file).isNull(), shown);
    }
};

ZENTA_TEST_MAIN(tst_PhotoStore)
#include "tst_photostore.moc"
