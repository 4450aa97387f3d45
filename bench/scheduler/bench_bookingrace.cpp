// Two workstations booking the same operating room at the same time, at the
// level of the appointment tables' writer: two processes on one data folder
// walk the same slots of OR 2 (half an hour each, 7:00 to 17:00, day after
// day) and each books every slot it finds free, both trying slot n at the
// same moment (every 50 ms from a common start), for a given time (60 s
// unless told). Run once each way:
//
//   separate   the stored bookings of the room are read first, as the room
//              dialog's check did before (every row of the room, the day and
//              times compared in code, outside any transaction), and the
//              booking is then written in a transaction of its own, as the
//              view did;
//   together   the check and the write are one transaction
//              (AppointmentStore::setConflictCheck), as every save now does.
//
// It prints, for each way, the slots tried by both processes (tries), the
// rows they stored, the slots booked, and the slots booked twice (double
// bookings: two rows of the same room, day and time). A figure, not a test: it
// never fails on a count.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_bookingrace [seconds]
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/AppointmentStore.h"
#include "setup/DataFolderSetup.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

const QString Room = QStringLiteral("OR 2");
const QDate FirstDay(2030, 1, 7);
constexpr int SlotsPerDay = 20;
constexpr qint64 PeriodMs = 50;

// The slot n of the walk.
AppointmentRecord slot(int n, int worker)
{
    AppointmentRecord r;
    r.room = Room;
    r.personalName = QStringLiteral("Brown, Amy");
    r.date = FirstDay.addDays(n / SlotsPerDay);
    r.startTime = QTime(7, 0).addSecs(30 * 60 * (n % SlotsPerDay));
    r.duration = 30;
    r.appointmentName = QStringLiteral("Patient of workstation %1").arg(worker);
    r.appointmentReason = QStringLiteral("Arthroscopy");
    return r;
}

// The check as it was made apart from the write.
bool bookedApart(const QString &folder, const AppointmentRecord &r)
{
    namespace C = AppointmentTables::Column;
    zdb::Database db = zdb::Database::open(QDir(folder).filePath(AppointmentTables::FileName));
    zdb::Recordset rs = db.findRows(AppointmentTables::OperatingRooms, C::Room, r.room);
    const int from = r.startTime.msecsSinceStartOfDay() / 60000;
    const int to = from + int(r.duration);
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        if (rs.text(C::Room) != r.room || rs.value(C::Date).toDateTime().date() != r.date)
            continue;
        const int rowFrom = rs.value(C::StartTime).toDateTime().time().msecsSinceStartOfDay() / 60000;
        const int rowTo = rowFrom + rs.value(C::Duration).toInt();
        if (rowFrom < to && from < rowTo)
            return true;
    }
    return false;
}

// One workstation: books every free slot of the walk until the time is up;
// prints its tries and bookings.
int runWorker(const QString &folder, const QString &way, int seconds, int worker, qint64 startAt)
{
    // Both workstations begin at the same moment, as two front desks would
    // book the same slots at once.
    while (QDateTime::currentMSecsSinceEpoch() < startAt)
        QThread::msleep(1);
    AppointmentStore store(folder);
    const bool together = way == QLatin1String("together");
    store.setConflictCheck(together);
    QElapsedTimer clock;
    clock.start();
    int tries = 0;
    int booked = 0;
    for (int n = 0; clock.elapsed() < seconds * 1000LL; ++n) {
        // Slot n at its moment; one already late is tried at once.
        while (QDateTime::currentMSecsSinceEpoch() < startAt + n * PeriodMs)
            QThread::msleep(1);
        const AppointmentRecord r = slot(n, worker);
        ++tries;
        try {
            if (!together && bookedApart(folder, r))
                continue;
            if (store.write(AppointmentStore::Entry::Room, AppointmentStore::AddRow, r, r.personalName, {})
                == AppointmentStore::Result::Written)
                ++booked;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "workstation %d: %s\n", worker, e.what());
        }
    }
    std::printf("%d %d\n", tries, booked);
    return 0;
}

struct Figures
{
    int tries = 0;
    int booked = 0;
    int slotsBooked = 0;
    int doubled = 0;
};

Figures race(const QString &program, const QString &way, int seconds)
{
    QTemporaryDir dir;
    zsetup::DataFolderSetup setup(dir.path());
    setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                             QStringLiteral("u-pass"), QStringLiteral("e-pass")});
    QList<QProcess *> workers;
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 2000;
    for (int w = 1; w <= 2; ++w) {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {QStringLiteral("--worker"), dir.path(), way, QString::number(seconds), QString::number(w),
                           QString::number(startAt)});
        workers << p;
    }
    Figures f;
    for (QProcess *p : std::as_const(workers)) {
        p->waitForFinished(-1);
        const QStringList counts = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char(' '));
        f.tries += counts.value(0).trimmed().toInt();
        f.booked += counts.value(1).trimmed().toInt();
        delete p;
    }
    zdb::Database db = zdb::Database::open(QDir(dir.path()).filePath(AppointmentTables::FileName));
    zdb::Recordset rs = db.query(QStringLiteral("SELECT count(*), sum(n > 1) FROM (SELECT count(*) AS n FROM "
                                                "OperatingRooms GROUP BY Room, Date, \"Start Time\")"));
    f.slotsBooked = rs.value(0).toInt();
    f.doubled = rs.value(1).toInt();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    // The set-up draws the office's pictures: a (headless) GUI application.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--worker"))
        return runWorker(args.value(2), args.value(3), args.value(4).toInt(), args.value(5).toInt(),
                         args.value(6).toLongLong());
    const int seconds = args.size() > 1 ? qMax(1, args.value(1).toInt()) : 60;
    QTextStream out(stdout);
    out << "Two processes booking the slots of one room for " << seconds << " s each way\n";
    out << "way         tries   rows stored  slots booked  booked twice\n";
    for (const char *way : {"separate", "together"}) {
        const Figures f = race(app.applicationFilePath(), QLatin1String(way), seconds);
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QLatin1String(way), -8)
                   .arg(f.tries, 8)
                   .arg(f.booked, 13)
                   .arg(f.slotsBooked, 13)
                   .arg(f.doubled, 13);
        out.flush();
    }
    return 0;
}
