// Large photos: the time and the peak memory of storing a camera's JPEG
// (12, 45 and 100 megapixels) and of cutting it into the viewer's
// textures, each in a fresh process, against a bare Qt read of the same
// file in a fresh process (no allocation limit); and the store of a file
// whose header claims 30000 x 30000 pixels, against a process that only
// starts. The three of a photo (and the two of the claiming file) run
// interleaved, round by round, each round beginning with another of them
// (bench/support/BenchTiming.h); each figure is the median of
// ZENTA_BENCH_ROUNDS rounds (5 unless set) with the lowest and highest
// round, a ratio the median of the rounds' own ratios, beside the load
// average.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_photoimport
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTiming.h"
#include "photo/store/PhotoSave.h"
#include "photo/viewer/CPhotoObject.h"
#include "platform/ui/MessageBox.h"
#include "setup/DataFolderSetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// One measurement in this process: prints "ms peak-KB result".
int child(const QString &mode, const QString &file, const QString &folder)
{
    QString result = QStringLiteral("ok");
    zui::setMessageResponder([&result](const zui::MessageRecord &record) {
        result = QString(record.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        return int(zui::IdOk);
    });
    QElapsedTimer clock;
    clock.start();
    if (mode == QLatin1String("read")) {
        QImageReader reader(file);
        reader.setAllocationLimit(0);
        if (reader.read().isNull())
            result = reader.errorString();
    } else if (mode == QLatin1String("store")) {
        PhotoSaveRequest request;
        request.dataFolder = folder;
        request.patientId = QStringLiteral("BENCH%1").arg(QCoreApplication::applicationPid());
        request.date = QStringLiteral("3/15/2007");
        request.files = {file};
        try {
            if (PhotoSave::StorePhotos(request).size() != 1 && result == QLatin1String("ok"))
                result = QStringLiteral("not stored");
        } catch (const std::exception &) {
            if (result == QLatin1String("ok"))
                result = QStringLiteral("not stored");
        }
    } else if (mode == QLatin1String("view")) {
        CPhotoObject photo;
        if (!photo.Load(file))
            result = photo.errorString();
    }
    std::printf("%.0f %lld %s\n", clock.nsecsElapsed() / 1e6, static_cast<long long>(zbench::peakKiB()), qPrintable(result));
    return 0;
}

struct Measure
{
    double ms = 0;
    double peakMb = 0;
    QString result;
};

Measure measure(const QString &mode, const QString &file, const QString &folder)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, file, folder});
    process.waitForFinished(600000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return {out.section(QLatin1Char(' '), 0, 0).toDouble(), out.section(QLatin1Char(' '), 1, 1).toDouble() / 1024,
            out.section(QLatin1Char(' '), 2)};
}

// A camera's photo with detail (bands of colour crossed by lines), as JPEG.
QString cameraPhoto(const QString &dir, int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    for (int y = 0; y < height; y += 64)
        painter.fillRect(0, y, width, 64, QColor::fromHsv((y / 64 * 17) % 360, 160, 200));
    painter.setPen(QPen(Qt::black, 9));
    for (int x = 0; x < width; x += 150)
        painter.drawLine(x, 0, width - x, height);
    painter.end();
    const QString path = QDir(dir).filePath(QStringLiteral("camera-%1x%2.jpg").arg(width).arg(height));
    photo.save(path, "JPG", 90);
    return path;
}

// A small JPEG whose frame header claims that size.
QString claiming(const QString &dir, int width, int height)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    const QString path = QDir(dir).filePath(QStringLiteral("claims-%1x%2.jpg").arg(width).arg(height));
    small.save(path, "JPG");
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    QByteArray bytes = file.readAll();
    const qsizetype sof = bytes.indexOf(QByteArray::fromHex("ffc0"));
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width);
    file.seek(0);
    file.write(bytes);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(args.value(2), args.value(3), args.value(4));

    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("office"));
    QDir().mkpath(folder);
    zsetup::DataFolderSetup setup(folder);
    setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                             QStringLiteral("u-pass"), QStringLiteral("e-pass")});
    std::printf("%-26s %-6s %-22s %-20s %-12s %-12s %-18s %s\n", "picture", "step", "ms", "peak MB", "ms/bare",
                "MB/bare", "load", "result");
    // The works of one picture interleaved: each returns its time and
    // keeps its peak and result.
    const auto compare = [](const QString &picture, const QList<std::pair<const char *, std::function<Measure()>>> &steps) {
        QList<zbench::Sample> peaks(steps.size());
        QList<QString> results(steps.size());
        QList<std::function<double()>> works;
        for (qsizetype k = 0; k < steps.size(); ++k)
            works << [&, k] {
                const Measure m = steps.at(k).second();
                peaks[k].add(m.peakMb);
                results[k] = m.result;
                return m.ms;
            };
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(), works);
        for (qsizetype k = 0; k < steps.size(); ++k)
            std::printf("%-26s %-6s %-22s %-20s %-12s %-12s %-18s %s\n", qPrintable(picture), steps.at(k).first,
                        qPrintable(r[k].text()), qPrintable(peaks.at(k).text(QString(), 0)),
                        qPrintable(r.ratio(k, 0).text(QString(), 2)),
                        qPrintable(zbench::ratios(peaks.at(k), peaks.at(0)).text(QString(), 2)),
                        qPrintable(r.load.text(QString())), qPrintable(results.at(k)));
        std::fflush(stdout);
    };
    const struct
    {
        const char *name;
        int width;
        int height;
    } photos[] = {{"12 MP (4000 x 3000)", 4000, 3000},
                  {"45 MP (8192 x 5464)", 8192, 5464},
                  {"100 MP (12000 x 8400)", 12000, 8400}};
    for (const auto &p : photos) {
        const QString file = cameraPhoto(dir.path(), p.width, p.height);
        compare(QLatin1String(p.name), {{"read", [&] { return measure(QStringLiteral("read"), file, folder); }},
                                        {"store", [&] { return measure(QStringLiteral("store"), file, folder); }},
                                        {"view", [&] { return measure(QStringLiteral("view"), file, folder); }}});
    }
    const QString claims = claiming(dir.path(), 30000, 30000);
    compare(QStringLiteral("header 30000 x 30000"),
            {{"idle", [&] { return measure(QStringLiteral("idle"), QString(), folder); }},
             {"store", [&] { return measure(QStringLiteral("store"), claims, folder); }}});
    return 0;
}
