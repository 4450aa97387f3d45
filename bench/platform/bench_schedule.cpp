// How long the schedule control takes to take a week of a busy office's
// appointments and show them: 5,000 items over seven days for 20 owners,
// loaded as the appointment view loads (drawing off, every old item and
// column removed first, each item given its texts, colour, check-in flag
// and confirmation field), then painted once. The baseline is a bare Qt
// window of the same size painted in the same rounds. Each figure is the
// median of ZENTA_BENCH_ROUNDS rounds (5 unless set) with the lowest and
// highest round, beside the load average.
#include "bench/support/BenchTiming.h"
#include "platform/ui/schedule/ScheduleControl.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace zui;

using zbench::Interleaved;
using zbench::Sample;

namespace {

constexpr int Items = 5000;
constexpr int Owners = 20;
constexpr int Days = 7;
const QSize WindowSize(1280, 800);

struct Row
{
    QDate date;
    QString owner;
    QTime start;
    int minutes;
    QString caption;
    QString note;
    QString detail;
    long color;
    bool checkedIn;
    QString confirmation;
};

// What the loader reads from the appointment table for the week.
std::vector<Row> weekOfRows(const QDate &first)
{
    QRandomGenerator random(5000);
    std::vector<Row> rows;
    rows.reserve(Items);
    for (int i = 0; i < Items; ++i) {
        Row row;
        row.date = first.addDays(random.bounded(Days));
        row.owner = QStringLiteral("Doctor %1, Staff").arg(random.bounded(Owners) + 1);
        row.start = QTime(7 + random.bounded(11), 15 * random.bounded(4));
        row.minutes = 15 * (1 + random.bounded(4));
        row.caption = QStringLiteral("Patient %1, Name\r\n%2,F\r\n(555) 555-%3\r\nFollow-up\r\nReason %4")
                          .arg(i)
                          .arg(20 + random.bounded(60))
                          .arg(1000 + random.bounded(9000))
                          .arg(i);
        row.note = QStringLiteral("Comment %1").arg(i);
        row.detail = QStringLiteral("PP%1\r\nPatient %1, Name\r\n40\r\nF\r\n(555) 555-1234\r\nFollow-up\r\nReason").arg(i);
        row.color = random.bounded(0x1000000);
        row.checkedIn = random.bounded(4) == 0;
        row.confirmation = QStringLiteral("NotConfirmed");
        rows.push_back(row);
    }
    return rows;
}

void load(ScheduleControl &control, const std::vector<Row> &rows)
{
    control.SetRedraw(false);
    control.Items().Clear();
    control.Owners().Clear();
    for (int o = 0; o < Owners; ++o)
        control.Owners().Add(QStringLiteral("Doctor %1, Staff").arg(o + 1), o + 1);
    for (const Row &row : rows) {
        ScheduleItem *item = control.Items().Add(QVariant(), row.date, row.owner, row.start, row.minutes, QString(),
                                                 QString(), true);
        item->SetCaption(row.caption);
        item->SetNoteText(row.note);
        item->SetDetailText(row.detail);
        item->SetItemBackColor(row.color);
        item->SetItemCheckedIn(row.checkedIn);
        item->Fields().Add(QStringLiteral("Confirmation"), row.confirmation);
    }
    control.SetRedraw(true);
}

// The baseline: a window that paints its background and nothing else.
class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

class bench_Schedule : public QObject
{
    Q_OBJECT

    const QDate m_first = QDate(2008, 3, 2);
    const std::vector<Row> m_rows = weekOfRows(m_first);

    std::unique_ptr<ScheduleControl> shownControl(long mode)
    {
        auto control = std::make_unique<ScheduleControl>();
        control->resize(WindowSize);
        control->SetViewMode(mode);
        if (mode == ScheduleModel::Monthly)
            control->SetDateRange(QDate(2008, 3, 1), QDate(2008, 3, 31));
        else
            control->SetDateRange(m_first, mode == ScheduleModel::DailyPlanner ? m_first : m_first.addDays(Days - 1));
        control->SetDayStartTime(QStringLiteral("8:0:0"));
        control->SetDayHours(10);
        control->SetSlotMinutes(15);
        control->show();
        if (!QTest::qWaitForWindowExposed(control.get()))
            qFatal("no window");
        return control;
    }

    void measure(const char *name, long mode)
    {
        auto control = shownControl(mode);
        BareWindow bare;
        bare.resize(WindowSize);
        bare.show();
        if (!QTest::qWaitForWindowExposed(&bare))
            qFatal("no window");
        Sample paint;
        const Interleaved r = zbench::interleave(zbench::rounds(), {
            [&] {
                const double loaded = zbench::timeMs([&] { load(*control, m_rows); });
                paint.add(zbench::timeMs([&] { control->repaint(); }));
                return loaded;
            },
            [&] { return zbench::timeMs([&] { control->repaint(); }); },
            [&] { return zbench::timeMs([&] { bare.repaint(); }); },
        });
        QCOMPARE(control->Items().Count(), Items);
        qInfo("%-13s load %s, first paint %s, repaint %s; bare window paint %s (first paint %s, repaint %s times the "
              "bare paint); %s",
              name, qPrintable(r[0].text()), qPrintable(paint.text()), qPrintable(r[1].text()),
              qPrintable(r[2].text(QStringLiteral("ms"), 2)), qPrintable(zbench::ratios(paint, r[2]).text(QString(), 0)),
              qPrintable(r.ratio(1, 2).text(QString(), 0)), qPrintable(zbench::loadText(r.load)));
    }

private slots:
    void sevenDays() { measure("seven days", ScheduleModel::MultiDay); }
    void dailyPlanner() { measure("daily planner", ScheduleModel::DailyPlanner); }
    void month() { measure("month", ScheduleModel::Monthly); }

    // The query the free-slot search asks up to a thousand times a search.
    void freeStartQuery()
    {
        auto control = shownControl(ScheduleModel::MultiDay);
        load(*control, m_rows);
        const Interleaved r = zbench::interleave(zbench::rounds(), {[&] {
            return zbench::timeMs([&] {
                for (int d = 0; d < 1000; ++d)
                    control->AddItemAt(QVariant(), m_first.addDays(d % Days), QStringLiteral("Doctor 3, Staff"),
                                       QTime(9, 0), 30);
            });
        }});
        qInfo("1,000 free-start queries over the loaded week: %s; %s", qPrintable(r[0].text(QStringLiteral("ms"), 2)),
              qPrintable(zbench::loadText(r.load)));
    }
};

QTEST_MAIN(bench_Schedule)
#include "bench_schedule.moc"
