// Two workstations adding photos at the same time, as two processes on one
// data folder: each adds one photo after the other of its own patient (a
// picture of that patient's own colour) for the given seconds, through the
// photo program's store routine. Afterwards each stored photo and thumbnail
// is compared with its patient's colour, and every file of the photo
// folders with the rows of Photos. Prints the tries, the failed adds, the
// photos and thumbnails that show the other patient's picture, the files
// without a row and the rows without their files; all but the tries and
// the stored photos should be 0. The baseline is the same routine run by
// one process alone for the same time. A last run adds, each try, the
// good picture and after it a damaged one (a JPEG's first bytes and no
// picture), which must be refused without leaving anything behind.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_photoadds [SECONDS]   (default 60)
#include "photo/store/PhotoPaths.h"
#include "photo/store/PhotoRecords.h"
#include "photo/store/PhotoSave.h"
#include "platform/ui/MessageBox.h"
#include "setup/DataFolderSetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Patient
{
    QString id;
    QColor colour;
};

const Patient Patients[2] = {{QStringLiteral("AA000001"), QColor(210, 40, 40)},
                             {QStringLiteral("BB000002"), QColor(40, 60, 210)}};

bool near(QColor seen, QColor expected)
{
    return std::abs(seen.red() - expected.red()) < 16 && std::abs(seen.green() - expected.green()) < 16
           && std::abs(seen.blue() - expected.blue()) < 16;
}

// One workstation: adds the picture (and the damaged one, when given) for
// the patient until the time is up; prints "tries N failed M messages K"
// (failed: the calls that did not return the one good picture stored).
int child(const QString &folder, const QString &patient, const QString &picture, int seconds,
          const QString &damaged)
{
    int messages = 0;
    zui::setMessageResponder([&messages](const zui::MessageRecord &record) {
        ++messages;
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::arguments().value(3)),
                     qPrintable(QString(record.text).replace(QLatin1Char('\n'), QLatin1String(" | "))));
        return int(zui::IdOk);
    });
    int tries = 0;
    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        ++tries;
        PhotoSaveRequest request;
        request.dataFolder = folder;
        request.patientId = patient;
        request.date = QStringLiteral("3/15/2007");
        request.procedure = QStringLiteral("Rhinoplasty");
        request.doctor = QStringLiteral("Miller, Ann");
        request.files = {picture};
        if (!damaged.isEmpty())
            request.files << damaged;
        try {
            if (PhotoSave::StorePhotos(request).size() != 1)
                ++failed;
        } catch (const std::exception &) {
            ++failed;
        }
    }
    std::printf("tries %d failed %d messages %d\n", tries, failed, messages);
    return 0;
}

struct Figures
{
    int tries = 0;
    int failed = 0;
    int stored = 0;
    int wrongPhotos = 0;
    int wrongThumbnails = 0;
    int filesWithoutRow = 0;
    int rowsWithoutFiles = 0;
};

Figures run(int workstations, int seconds, bool withDamaged = false)
{
    Figures f;
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    zsetup::DataFolderSetup setup(folder);
    setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                             QStringLiteral("u-pass"), QStringLiteral("e-pass")});
    QList<QProcess *> children;
    for (int w = 0; w < workstations; ++w) {
        const Patient &patient = Patients[w];
        // A camera's small photo, 1600 x 1200, in the patient's colour.
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(patient.colour);
        const QString picture = QDir(dir.path()).filePath(patient.id + QStringLiteral(".jpg"));
        image.save(picture, "JPG", 90);
        QString damaged;
        if (withDamaged) {
            damaged = QDir(dir.path()).filePath(patient.id + QStringLiteral("-damaged.jpg"));
            QFile cut(damaged);
            cut.open(QIODevice::WriteOnly);
            cut.write(QByteArray("\xff\xd8\xff\xe0 the start of a JPEG and no picture"));
        }
        auto *process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setProgram(QCoreApplication::applicationFilePath());
        process->setArguments({QStringLiteral("--child"), folder, patient.id, picture, QString::number(seconds),
                               damaged});
        children << process;
    }
    for (QProcess *process : children)
        process->start();
    for (QProcess *process : children) {
        process->waitForFinished(int(seconds + 120) * 1000);
        const QStringList words =
            QString::fromUtf8(process->readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        f.tries += words.value(1).toInt();
        delete process;
    }

    QSet<QString> named;
    const QList<PhotoRow> rows = PhotoRecords::Find(
        folder, {QStringLiteral("All Patients"), QStringLiteral("All Procedures"), QStringLiteral("All Doctors"),
                 QDate(2000, 1, 1), QDate(2100, 1, 1)});
    f.stored = int(rows.size());
    // Each try adds one good picture: a try fails when it is not stored
    // (an add that stores it and then throws on the damaged one still
    // stored it).
    f.failed = f.tries - f.stored;
    for (const PhotoRow &row : rows) {
        const QColor colour = row.id == Patients[0].id ? Patients[0].colour : Patients[1].colour;
        named << QFileInfo(row.photo).absoluteFilePath() << QFileInfo(row.thumbnail).absoluteFilePath();
        if (!QFileInfo::exists(row.photo) || !QFileInfo::exists(row.thumbnail)) {
            ++f.rowsWithoutFiles;
            continue;
        }
        const QImage photo(row.photo);
        if (photo.isNull() || !near(photo.pixelColor(photo.width() / 2, photo.height() / 2), colour))
            ++f.wrongPhotos;
        const QImage thumbnail(row.thumbnail);
        if (thumbnail.isNull() || !near(thumbnail.pixelColor(30, 25), colour))
            ++f.wrongThumbnails;
    }
    QStringList folders{PhotoPaths::thumbnailsFolder(folder)};
    for (int w = 0; w < workstations; ++w)
        folders << PhotoPaths::patientFolder(folder, Patients[w].id);
    for (const QString &sub : folders)
        for (const QFileInfo &file : QDir(sub).entryInfoList(QDir::Files | QDir::Hidden))
            if (!named.contains(file.absoluteFilePath()))
                ++f.filesWithoutRow;
    return f;
}

void print(const char *what, const Figures &f)
{
    std::printf("%-34s %7d %7d %7d %12d %16d %16d %17d\n", what, f.tries, f.stored, f.failed, f.wrongPhotos,
                f.wrongThumbnails, f.filesWithoutRow, f.rowsWithoutFiles);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(args.value(2), args.value(3), args.value(4), args.value(5).toInt(),
                     args.value(6));
    const int seconds = args.size() > 1 ? args.value(1).toInt() : 60;
    std::printf("photo adds for %d s, one photo (1600 x 1200 JPEG) a try\n", seconds);
    std::printf("%-34s %7s %7s %7s %12s %16s %16s %17s\n", "", "tries", "stored", "failed", "wrong photos",
                "wrong thumbnails", "files without row", "rows without files");
    print("one workstation alone (baseline)", run(1, seconds));
    print("two workstations, two patients", run(2, seconds));
    print("the same, a damaged picture a try", run(2, seconds, true));
    return 0;
}
