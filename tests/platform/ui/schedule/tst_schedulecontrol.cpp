/*
 * Drives a schedule control in a shown window with synthetic mouse, key and tooltip events, and
 * checks what a user and the surrounding program would notice. Most tests build a Calendar, add
 * items through it, ask the control for the rectangle of an item or slot, and send events at
 * points taken from that rectangle. The outcome is then compared with the signal log, whose lines
 * must match in text and order, and with the items themselves. Refusals are set as flags on the
 * log before the gesture, because its handlers answer while the gesture is running. The screenshot
 * test fills the control with repeatable random appointments instead and saves pictures.
 */
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "tests/platform/ui/schedule/EventLog.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/WindowWaits.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using namespace zui;

namespace {
// Day offsets in the tables count from here, or from 1 March in the month view. The expected log
// lines spell the dates out, so a change here means changing those texts too: offset 3 must come
// out as 2008-03-06.
const QDate Monday(2008, 3, 3);
const QString Brown = QStringLiteral("Brown, Anna");
const QString Carter = QStringLiteral("Carter, Ben");

QTime hm(int h, int m = 0)
{
    return QTime(h, m);
}

// The schedule in a window of its own, as the appointment view shows it:
// a working day of 8:00 to 17:00.
struct Calendar
{
    // Parent of the control, which is therefore destroyed together with it. A QWidget cannot be
    // copied, so a Calendar stays where it was built, and the handler that captures its address
    // depends on that.
    QWidget window;
    ScheduleControl *control;
    // Collects the control's signals as lines of text and carries the cancel flags that a test
    // sets before a gesture.
    EventLog log;
    // The keys of the drags that were over.
    QList<long> dragsEnded;

    // The tests pass mode 9 for the one-day planner, 2 for days side by side and 8 for the month.
    // Both dates are included in the range, and owners get the positions 1, 2 and so on in list
    // order.
    Calendar(long mode, const QDate &first, const QDate &last, const QStringList &owners, long slot = 30,
             const QSize &size = QSize(1000, 640))
    {
        window.resize(size);
        control = new ScheduleControl(&window);
        control->setGeometry(QRect(QPoint(0, 0), size));
        control->setFont(DialogBuilder::dialogFont());
        control->SetViewMode(mode);
        control->SetDateRange(first, last);
        control->SetDayStartTime(QStringLiteral("8:0:0"));
        control->SetDayHours(9);
        control->SetSlotMinutes(slot);
        for (int i = 0; i < owners.size(); ++i)
            control->Owners().Add(owners.at(i), i + 1);
        log.attach(control);
        QObject::connect(control, &ScheduleControl::DragEnded, [this](long key) { dragsEnded << key; });
        window.show();
        // Rectangles and clicks mean something once the window is really up. A constructor cannot
        // report a failed check to the test, so the whole run stops here rather than failing later
        // in confusing places.
        if (!ztest::waitForExposed(&window))
            qFatal("the schedule's window did not show");
    }
    // Adds an item the way the program does, not the user. This leaves no line in the log, so a
    // test can add what it needs and still compare the log with the gesture's lines alone. Keys
    // are given out from 1, and several expected lines count on that.
    long add(const QDate &date, const QString &owner, const QTime &start, long minutes, const QString &caption = QString())
    {
        ScheduleItem *item = control->Items().Add(QVariant(), date, owner, start, minutes, caption);
        // The default caption contains the key, which exists only once the item has been added, so
        // the caption is set in a second step. The first item becomes "Patient 1".
        item->SetCaption(caption.isEmpty() ? QStringLiteral("Patient %1").arg(item->key()) : caption);
        return item->key();
    }
    // Gives null for a key that has been removed, which the deletion test uses as its proof.
    ScheduleItem *item(long key) { return control->Items().Item(key); }
};

// Moves in steps as a hand would, not in one jump. From (100, 100) to (300, 200) the control sees
// (100, 106), then (200, 150), then (300, 200), and the release at that last point. Points are in
// the widget's own coordinates.
void drag(QWidget *w, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w, from + QPoint(0, 6));
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

// A working week of an office: visit types in their colours, some
// appointments checked in, confirmed or canceled (the fixed status colours),
// a few double-booked.
void fillOffice(ScheduleControl *control, const QDate &first, int days, const QStringList &owners, int perDay)
{
    struct Type
    {
        const char *name;
        QColor color;
    };
    static const Type types[] = {{"New Patient", QColor(173, 206, 245)}, {"Follow-up", QColor(255, 228, 181)},
                                 {"Consultation", QColor(221, 190, 238)}, {"Post-op", QColor(198, 232, 200)},
                                 {"Pre-op", QColor(255, 210, 170)},      {"Botox", QColor(250, 200, 215)}};
    static const char *const names[] = {"Smith, John A",   "Garcia, Maria",   "Johnson, Lee",  "Nguyen, Thi",
                                        "Miller, Sarah K", "Okafor, Chidi",   "Rossi, Marco",  "Kowalski, Anna",
                                        "Brooks, Tamara",  "Yamamoto, Ken",   "Schmidt, Paul", "Haddad, Leila",
                                        "Olsen, Erik",     "Patel, Priya",    "Dubois, Claire", "Murphy, Sean"};
    static const char *const reasons[] = {"Annual check", "Suture removal", "Rhinoplasty consult", "Wound check",
                                          "Laser follow-up", "Lab results",  "Eyelid surgery planning"};
    // The fixed seed gives the same names, lengths and gaps on each run. A draw added or removed
    // anywhere in the loop shifts all the later ones and so changes the whole picture.
    QRandomGenerator random(20080303);
    const QDate today = QDate::currentDate();
    for (int d = 0; d < days; ++d) {
        const QDate date = first.addDays(d);
        for (const QString &owner : owners) {
            // The first appointment begins at 8:00, 8:15 or 8:30.
            int minute = 8 * 60 + int(random.bounded(3)) * 15;
            // Just the start is held before 17:00, so an item of 60 minutes at 16:45 runs to
            // 17:45. After an item of 45 minutes at 9:00 the next begins at 9:45, 10:00 or 10:15,
            // or, one time in six, at 9:22 on top of it.
            for (int i = 0; i < perDay && minute < 17 * 60; ++i) {
                // The 30 stands twice in the list, which makes half an hour twice as likely as the
                // other lengths.
                const int length = QList<int>{15, 30, 30, 45, 60}.at(int(random.bounded(5)));
                const Type &type = types[random.bounded(int(std::size(types)))];
                const QString name = QString::fromLatin1(names[random.bounded(int(std::size(names)))]);
                ScheduleItem *item = control->Items().Add(QVariant(), date, owner, QTime(minute / 60, minute % 60), length);
                // The lines of the caption are parted by CR LF: name, age and sex, telephone,
                // visit type, reason. The ranges keep the number parts at a fixed width, 200 to
                // 899 and 1000 to 9999. The last two texts go in with one call, which fills %6 and
                // %7 together.
                item->SetCaption(QStringLiteral("%1\r\n%2,%3\r\n(555) %4-%5\r\n%6\r\n%7")
                                     .arg(name)
                                     .arg(25 + random.bounded(50))
                                     .arg(random.bounded(2) ? QStringLiteral("F") : QStringLiteral("M"))
                                     .arg(200 + random.bounded(700))
                                     .arg(1000 + random.bounded(9000))
                                     .arg(QString::fromLatin1(type.name),
                                          QString::fromLatin1(reasons[random.bounded(int(std::size(reasons)))])));
                item->SetNoteText(QStringLiteral("Bring previous records."));
                long color = ScheduleItem::colorToRef(type.color);
                // One draw from 0 to 9 settles the status. On past days 0 to 5 mean checked in; on
                // any day 7 is confirmed and 8 is canceled. The remaining draws keep the colour of
                // the visit type, so today and later days show no one as checked in.
                const int state = int(random.bounded(10));
                if (date < today && state < 6) {
                    // Red is in the lowest byte: 100 + 255 * 256 + 150 * 65536 = 9895780. The
                    // colour and the checked-in flag are separate values, so both have to be set.
                    color = 9895780; // checked in
                    item->SetItemCheckedIn(true);
                } else if (state == 7) {
                    color = 64250; // confirmed
                } else if (state == 8) {
                    color = 3289855; // canceled
                }
                item->SetItemBackColor(color);
                item->SetItemAlarm(random.bounded(8) == 0);
                item->Fields().Add(QStringLiteral("Confirmation"), QStringLiteral("NotConfirmed"));
                // Now and then a double booking.
                minute += random.bounded(6) == 0 ? length / 2 : length + int(random.bounded(3)) * 15;
            }
        }
    }
}
} // namespace

class tst_ScheduleControl : public QObject
{
    Q_OBJECT

private slots:
    void builderPlacesTheSchedule()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, {101, QString(), 529, 153,
                                       {{1002, ControlKind::Schedule, QString(), 0, 0, 500, 120}}});
        // The lookup goes by control id and type. The check after it must come first, since a null
        // pointer would crash the geometry comparison, which expects the builder's own conversion
        // of 0, 0, 500, 120 to pixels.
        auto *schedule = control<ScheduleControl>(&dialog, 1002);
        QVERIFY(schedule);
        QCOMPARE(schedule->geometry(), DialogBuilder::toPixels(0, 0, 500, 120));
    }

    void doubleClickOnAnEmptySlotAdds_data()
    {
        // The values in a row must have exactly the column's type, hence 9L for the long mode next
        // to a plain 1 for the int number of days.
        QTest::addColumn<long>("mode");
        QTest::addColumn<int>("days");
        QTest::addColumn<long>("slot");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("daily planner") << 9L << 1 << 30L << 0 << Carter << hm(10, 30)
                                       << "BeforeAddItem 2008-03-03 Carter, Ben 10:30 30";
        // Day 3 from Monday is 6 March. The new item's length, last in the expected line, is one
        // slot, here 15 minutes.
        QTest::newRow("five days, 15 minutes") << 2L << 5 << 15L << 3 << Brown << hm(14, 15)
                                               << "BeforeAddItem 2008-03-06 Brown, Anna 14:15 15";
        QTest::newRow("one day, hours") << 2L << 1 << 60L << 0 << Carter << hm(16)
                                        << "BeforeAddItem 2008-03-03 Carter, Ben 16:00 60";
        // A month cell stands for a whole day and has no time of its own, so the item gets the
        // start of the working day. Day 17 counted from 1 March is the 18th.
        QTest::newRow("month: the day's start") << 8L << 31 << 30L << 17 << Brown << hm(8)
                                                << "BeforeAddItem 2008-03-18 Brown, Anna 08:00 30";
    }

    void doubleClickOnAnEmptySlotAdds()
    {
        QFETCH(long, mode);
        QFETCH(int, days);
        QFETCH(long, slot);
        QFETCH(int, day);
        QFETCH(QString, owner);
        QFETCH(QTime, start);
        QFETCH(QString, expected);
        const QDate first = mode == 8 ? QDate(2008, 3, 1) : Monday;
        // The last date is included, so five days from 3 March end on the 7th, four days later.
        Calendar c(mode, first, first.addDays(days - 1), {Brown, Carter}, slot);
        // Takes key 1, an hour before the clicked slot. The item made by the double click is
        // therefore expected to be number 2.
        c.add(first.addDays(day), owner, start.addSecs(-3600), 30); // in the way of nothing
        const QRect slotRect = c.control->slotRect(first.addDays(day), owner, start);
        QVERIFY(!slotRect.isEmpty());
        // A double click on an item would open it instead of adding one. In a month cell the click
        // therefore goes 20 pixels below the middle, and 40 the second time, when the day already
        // holds two items.
        QTest::mouseDClick(c.control, Qt::LeftButton, Qt::NoModifier, slotRect.center() + QPoint(0, mode == 8 ? 20 : 0));
        QCOMPARE(c.log.lines, (QStringList{expected, QStringLiteral("AfterAddItem 2")}));
        const ScheduleItem *added = c.item(2);
        QVERIFY(added);
        QCOMPARE(added->ItemDate(), first.addDays(day));
        QCOMPARE(added->OwnerName(), owner);
        QCOMPARE(added->startTime(), start);
        QCOMPARE(added->Minutes(), slot);
        // A newly booked item is selected at once.
        QCOMPARE(c.control->selectedKey(), 2L);

        // Refused: nothing is added.
        c.log.lines.clear();
        c.log.cancelAdd = true;
        // Two hours on, clear of the item just booked: after one at 10:30 the second try goes to
        // 12:30. A month cell has the same place for both times.
        const QRect later = c.control->slotRect(first.addDays(day), owner, start.addSecs(2 * 3600));
        QTest::mouseDClick(c.control, Qt::LeftButton, Qt::NoModifier, later.center() + QPoint(0, mode == 8 ? 40 : 0));
        // The one line is the question that was refused. Neither an AfterAddItem nor a third item
        // may follow it.
        QCOMPARE(c.log.lines.size(), 1);
        QCOMPARE(c.control->Items().Count(), 2);
    }

    void doubleClickOnAnItemOpensIt()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter});
        const long key = c.add(Monday, Carter, hm(9), 60, QStringLiteral("Smith, John"));
        // The program opens its own dialog and refuses the control's editor.
        c.log.cancelEdit = true;
        QTest::mouseDClick(c.control, Qt::LeftButton, Qt::NoModifier, c.control->itemRect(key).center());
        // With the first question refused, the second one, BeforeEditText, must not be asked at
        // all.
        QCOMPARE(c.log.lines, QStringList{QStringLiteral("BeforeEditItem %1").arg(key)});
        QVERIFY(!c.control->textEditor());

        // Let through with the text editor switched on, the caption is typed
        // on the item itself.
        c.log.lines.clear();
        c.log.cancelEdit = false;
        c.control->SetEditInPlace(true);
        QTest::mouseDClick(c.control, Qt::LeftButton, Qt::NoModifier, c.control->itemRect(key).center());
        // The order is fixed: first whether the item may be edited, then whether its text may be
        // typed in place. The editor opens once both have been let through.
        QCOMPARE(c.log.lines, (QStringList{QStringLiteral("BeforeEditItem %1").arg(key), QStringLiteral("BeforeEditText %1").arg(key)}));
        QPlainTextEdit *editor = c.control->textEditor();
        QVERIFY(editor);
        // The typed name has to replace "Smith, John" completely, not be added to it, as the final
        // comparison shows.
        QTest::keyClicks(editor, QStringLiteral("Jones, Mary"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor may go away through the event loop, so the test waits for it. The editor
        // pointer must not be used after this.
        ZENTA_TRY_VERIFY(!c.control->textEditor());
        QCOMPARE(c.item(key)->Caption(), QStringLiteral("Jones, Mary"));
    }

    void dragMovesTheItem_data()
    {
        QTest::addColumn<long>("mode");
        QTest::addColumn<int>("toDay");
        QTest::addColumn<QString>("toOwner");
        QTest::addColumn<QTime>("toStart");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QStringList>("expected");
        // The first number in a log line is the item's key. In these rows the second number of
        // BeforeMoveItem is 2 for a drop on Carter and 1 for a drop that stays with Brown.
        QTest::newRow("to the other owner") << 9L << 0 << Carter << hm(11) << ""
                                            << QStringList{"BeforeDragItem 1 1",
                                                           "BeforeMoveItem 1 2 2008-03-03 Carter, Ben 11:00 30 (was 2008-03-03 Brown, Anna 09:00)",
                                                           "AfterMoveItem 1 2008-03-03 Carter, Ben 11:00"};
        QTest::newRow("to another day and owner") << 2L << 3 << Carter << hm(14, 30) << ""
                                                  << QStringList{"BeforeDragItem 1 1",
                                                                 "BeforeMoveItem 1 2 2008-03-06 Carter, Ben 14:30 30 (was 2008-03-03 Brown, Anna 09:00)",
                                                                 "AfterMoveItem 1 2008-03-06 Carter, Ben 14:30"};
        QTest::newRow("earlier the same day") << 2L << 0 << Brown << hm(8) << ""
                                              << QStringList{"BeforeDragItem 1 1",
                                                             "BeforeMoveItem 1 1 2008-03-03 Brown, Anna 08:00 30 (was 2008-03-03 Brown, Anna 09:00)",
                                                             "AfterMoveItem 1 2008-03-03 Brown, Anna 08:00"};
        // A drop on a month cell changes the day and keeps the time: offset 9 from 1 March is the
        // 10th, still at 9:00.
        QTest::newRow("month: another day, same time") << 8L << 9 << Brown << hm(9) << ""
                                                       << QStringList{"BeforeDragItem 1 1",
                                                                      "BeforeMoveItem 1 1 2008-03-10 Brown, Anna 09:00 30 (was 2008-03-03 Brown, Anna 09:00)",
                                                                      "AfterMoveItem 1 2008-03-10 Brown, Anna 09:00"};
        // Refusing at the start stops everything: no question about the move follows, and no end
        // of a drag is reported, since none began.
        QTest::newRow("the drag guard refuses") << 9L << 0 << Carter << hm(11) << "drag" << QStringList{"BeforeDragItem 1 1"};
        QTest::newRow("the move is cancelled") << 9L << 0 << Carter << hm(11) << "move"
                                               << QStringList{"BeforeDragItem 1 1",
                                                              "BeforeMoveItem 1 2 2008-03-03 Carter, Ben 11:00 30 (was 2008-03-03 Brown, Anna 09:00)"};
    }

    void dragMovesTheItem()
    {
        QFETCH(long, mode);
        QFETCH(int, toDay);
        QFETCH(QString, toOwner);
        QFETCH(QTime, toStart);
        QFETCH(QString, refuse);
        QFETCH(QStringList, expected);
        const QDate first = mode == 8 ? QDate(2008, 3, 1) : Monday;
        // The range has to hold the target day: 31 days for the month, one for the planner, Monday
        // to Friday otherwise.
        Calendar c(mode, first, first.addDays(mode == 8 ? 30 : mode == 9 ? 0 : 4), {Brown, Carter});
        const long key = c.add(Monday, Brown, hm(9), 30);
        c.log.cancelDrag = refuse == QLatin1String("drag");
        c.log.cancelMove = refuse == QLatin1String("move");
        const QDate toDate = first.addDays(toDay);
        // The item is grabbed in its middle: the drop point lies as far below
        // the new start as the grab lay below the old one.
        QRect target = c.control->slotRect(toDate, toOwner, toStart);
        const QRect from = c.control->itemRect(key);
        QVERIFY(!from.isEmpty() && !target.isEmpty());
        // If the item's top is at 100 and its middle at 114, the grab lies 14 pixels down. With
        // the target slot's top at 220 the release goes to 234, which puts the item's top on the
        // slot line. The month view needs no such correction, as the whole cell is the target.
        const QPoint to = mode == 8 ? target.center() : QPoint(target.center().x(), target.top() + from.center().y() - from.top());
        drag(c.control, from.center(), to);
        // The log is compared before the item is, so a failure shows first which question was
        // missing or extra.
        QCOMPARE(c.log.lines, expected);
        const bool moved = refuse.isEmpty();
        QCOMPARE(c.item(key)->ItemDate(), moved ? toDate : Monday);
        QCOMPARE(c.item(key)->OwnerName(), moved ? toOwner : Brown);
        QCOMPARE(c.item(key)->startTime(), moved ? toStart : hm(9));
        QCOMPARE(c.item(key)->Minutes(), 30L);
        // The end of every drag the program let begin is told, after the move.
        QCOMPARE(c.dragsEnded, refuse == QLatin1String("drag") ? QList<long>() : QList<long>{key});
    }

    // Coming back to the old place is not a move, so the program is not asked about one. The drag
    // did begin, though, and its end must be reported so that whatever the program started with it
    // can be finished.
    void dragDroppedWhereItBeganEndsWithoutAMove()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter});
        const long key = c.add(Monday, Brown, hm(9), 30);
        const QRect from = c.control->itemRect(key);
        // The steps are sent by hand because drag() with equal ends would stray just 6 pixels.
        // Going 60 pixels away first makes sure that a drag has really begun.
        QTest::mousePress(c.control, Qt::LeftButton, Qt::NoModifier, from.center());
        QTest::mouseMove(c.control, from.center() + QPoint(0, 60));
        QTest::mouseMove(c.control, from.center());
        QTest::mouseRelease(c.control, Qt::LeftButton, Qt::NoModifier, from.center());
        QCOMPARE(c.log.lines, QStringList{"BeforeDragItem 1 1"});
        QCOMPARE(c.dragsEnded, QList<long>{key});
        // Both values are read by name through Qt's property system, so the names and the format
        // of the summaries are part of what callers may rely on. A misspelt name would give 0
        // here, not a compile error.
        QCOMPARE(c.control->property("itemCount").toInt(), 1);
        QCOMPARE(c.control->property("itemSummaries").toStringList(),
                 QStringList{QStringLiteral("2008-03-03 09:00  AM Brown, Anna 30 Patient 1")});
    }

    // The control must not hold on to an item across events, because the program may empty the
    // schedule between two mouse moves. What it can still report at the end is the key.
    void dragOfAnItemTheProgramRemovesEndsQuietly()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter});
        const long key = c.add(Monday, Brown, hm(9), 30);
        const QRect from = c.control->itemRect(key);
        QTest::mousePress(c.control, Qt::LeftButton, Qt::NoModifier, from.center());
        QTest::mouseMove(c.control, from.center() + QPoint(0, 40));
        // A reload empties the schedule in the middle of the drag.
        c.control->Items().Clear();
        // This move and the release after it arrive when the item is already gone. Both must pass
        // without a question about a move.
        QTest::mouseMove(c.control, from.center() + QPoint(0, 80));
        QTest::mouseRelease(c.control, Qt::LeftButton, Qt::NoModifier, from.center() + QPoint(0, 80));
        // The text after the key in BeforeDeleteItem is empty for a Clear, which is why that line
        // ends in a blank.
        QCOMPARE(c.log.lines, (QStringList{"BeforeDragItem 1 1", "BeforeDeleteItem 1 ", "AfterDeleteItem 1"}));
        QCOMPARE(c.dragsEnded, QList<long>{key});
    }

    void escapeDropsADrag()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter});
        const long key = c.add(Monday, Brown, hm(9), 30);
        const QRect from = c.control->itemRect(key);
        QTest::mousePress(c.control, Qt::LeftButton, Qt::NoModifier, from.center());
        QTest::mouseMove(c.control, from.center() + QPoint(0, 60));
        QTest::keyClick(c.control, Qt::Key_Escape);
        // The button is still down after Escape, so its release arrives 60 pixels below the start.
        // It must count neither as a drop nor as a second end of the drag.
        QTest::mouseRelease(c.control, Qt::LeftButton, Qt::NoModifier, from.center() + QPoint(0, 60));
        QCOMPARE(c.log.lines, QStringList{"BeforeDragItem 1 1"});
        QCOMPARE(c.item(key)->startTime(), hm(9));
        QCOMPARE(c.dragsEnded, QList<long>{key});
    }

    // The item runs from 9:00 to 10:00. newEnd names the slot at whose top line the edge is let
    // go, so 10:30 makes 90 minutes and 9:15 makes 15. The cancelled row expects the old 60.
    void bottomEdgeResizes_data()
    {
        QTest::addColumn<long>("slot");
        QTest::addColumn<QTime>("newEnd");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<long>("minutes");
        QTest::newRow("30-minute slots, longer") << 30L << hm(10, 30) << false << 90L;
        QTest::newRow("15-minute slots, shorter") << 15L << hm(9, 15) << false << 15L;
        QTest::newRow("hour slots") << 60L << hm(11) << false << 120L;
        QTest::newRow("cancelled") << 30L << hm(10, 30) << true << 60L;
    }

    void bottomEdgeResizes()
    {
        QFETCH(long, slot);
        QFETCH(QTime, newEnd);
        QFETCH(bool, cancel);
        QFETCH(long, minutes);
        Calendar c(2, Monday, Monday, {Brown, Carter}, slot);
        const long key = c.add(Monday, Carter, hm(9), 60);
        c.log.cancelResize = cancel;
        const QRect target = c.control->slotRect(Monday, Carter, newEnd);
        const QRect item = c.control->itemRect(key);
        // The grab is one pixel above the item's last row, near enough to the edge to resize. The
        // release is two pixels inside the slot at newEnd, and the result must settle on that
        // slot's top line. In the shortening row the first step of drag() still goes down, so the
        // release point has to decide.
        drag(c.control, QPoint(item.center().x(), item.bottom() - 1), QPoint(item.center().x(), target.top() + 2));
        // No BeforeDragItem may appear: a grab at the edge is a resize and never becomes a drag of
        // the item.
        QCOMPARE(c.log.lines, cancel ? QStringList{"BeforeResizeItem 1"} : (QStringList{"BeforeResizeItem 1", "AfterResizeItem 1"}));
        QCOMPARE(c.item(key)->Minutes(), minutes);
        QCOMPARE(c.item(key)->startTime(), hm(9));
    }

    void deleteKeyRemovesTheSelectedItem()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter});
        const long keep = c.add(Monday, Brown, hm(9), 30);
        const long gone = c.add(Monday, Brown, hm(10), 30, QStringLiteral("Garcia, Maria"));
        QTest::mouseClick(c.control, Qt::LeftButton, Qt::NoModifier, c.control->itemRect(gone).center());
        QCOMPARE(c.control->selectedKey(), gone);
        // A refused deletion leaves the item selected as well. The second Delete is sent without
        // another click and must reach the same item.
        c.log.cancelDelete = true;
        QTest::keyClick(c.control, Qt::Key_Delete);
        QVERIFY(c.item(gone));
        c.log.cancelDelete = false;
        QTest::keyClick(c.control, Qt::Key_Delete);
        QCOMPARE(c.log.lines, (QStringList{"BeforeDeleteItem 2 Garcia, Maria", "BeforeDeleteItem 2 Garcia, Maria",
                                           "AfterDeleteItem 2"}));
        QVERIFY(!c.item(gone));
        QVERIFY(c.item(keep));
        // Key 0 stands for no selection. The selection must not stay on a removed key, or the next
        // Delete would ask about an item that is gone.
        QCOMPARE(c.control->selectedKey(), 0L);
        // Nothing selected: Delete does nothing.
        QTest::keyClick(c.control, Qt::Key_Delete);
        QCOMPARE(c.log.lines.size(), 3);
    }

    // The first two items share 9:30 to 10:00 and have to split the column. The other two meet at
    // 12:00 without sharing a minute, so they must not be treated as overlapping.
    void overlappingItemsStandSideBySide()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter});
        const long a = c.add(Monday, Brown, hm(9), 60);
        const long b = c.add(Monday, Brown, hm(9, 30), 60);
        const long alone = c.add(Monday, Brown, hm(11), 60);
        const long touching = c.add(Monday, Brown, hm(12), 60);
        const QRect ra = c.control->itemRect(a), rb = c.control->itemRect(b);
        const QRect rAlone = c.control->itemRect(alone), rTouching = c.control->itemRect(touching);
        QVERIFY(!ra.intersects(rb));
        QVERIFY(ra.left() < rb.left());
        // Two pixels are allowed for rounding when an odd width is halved.
        QVERIFY(qAbs(ra.width() - rb.width()) <= 2);
        QVERIFY(ra.width() * 2 <= rAlone.width() + 2);
        // Items that only touch keep the whole width.
        QCOMPARE(rTouching.width(), rAlone.width());
        QCOMPARE(rTouching.left(), rAlone.left());
        // The bottom of a QRect is its last row inside, so being greater means that the two items
        // share no row of pixels.
        QVERIFY(rTouching.top() > rAlone.bottom());
    }

    void opensOnTheWorkingHoursAndShowsAskedTimes()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter});
        const long early = c.add(Monday, Brown, hm(8), 30);
        auto *bar = c.control->findChild<QScrollBar *>();
        // A value above 0 shows that the grid has hours before the working day and was scrolled
        // past them on opening.
        QVERIFY(bar->value() > 0);
        const QRect r = c.control->itemRect(early);
        QVERIFY(!r.isEmpty());
        QVERIFY(r.top() < c.control->height() / 4);
        // The free-slot search shows the time it found; the slot is marked
        // (on the first owner), so Return books it.
        c.control->ShowDate(QDateTime(QDate(1899, 12, 30), hm(16, 30)));
        // Carter's item at the same time gets key 2 and does not stand in the way of the booking
        // below, which goes to Brown and gets key 3.
        const long late = c.add(Monday, Carter, hm(16, 30), 30);
        QVERIFY(!c.control->itemRect(late).isEmpty());
        c.control->setFocus();
        QTest::keyClick(c.control, Qt::Key_Return);
        QCOMPARE(c.log.lines, (QStringList{"BeforeAddItem 2008-03-03 Brown, Anna 16:30 30", "AfterAddItem 3"}));
    }

    void nothingIsPaintedWhileRedrawIsOff()
    {
        Calendar c(2, Monday, Monday.addDays(4), {Brown, Carter});
        // Counts paint events on their way to the control. Returning false lets them through, so
        // watching does not change what is painted.
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        } counter;
        // Painting still pending from the opening of the window has to be done before the counting
        // starts, or it would be taken for painting with redraw off.
        QCoreApplication::processEvents();
        c.control->installEventFilter(&counter);
        c.control->SetRedraw(false);
        for (int i = 0; i < 50; ++i)
            c.add(Monday.addDays(i % 5), i % 2 ? Brown : Carter, hm(8 + i % 9), 30);
        c.control->Owners().Add(QStringLiteral("Diaz, Elena"), 3);
        // Updates are normally posted and carried out later. Without running the event loop here a
        // count of 0 would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        c.control->SetRedraw(true);
        ZENTA_TRY_VERIFY(counter.paints > 0);
        // The layout must catch up with what was added in the meantime, including the third owner,
        // who makes the columns narrower.
        QVERIFY(!c.control->itemRect(1).isEmpty());
    }

    void plannerListSelectsItsItem()
    {
        Calendar c(9, Monday, Monday, {Brown, Carter}, 30, QSize(1000, 640));
        c.add(Monday, Brown, hm(8), 30);
        const long evening = c.add(Monday, Carter, hm(16), 60, QStringLiteral("Olsen, Erik"));
        // The planner lists the day's items in time order beside the grid:
        // the second row is the evening item.
        const int x = c.control->width() - 100;
        int y = 0;
        // The height of a row is not assumed. The test clicks down the list every 2 pixels until
        // the selection is the evening item; y stays 0 until then, which also serves as "not
        // found" below.
        for (int probe = 0; probe < c.control->height() && !y; probe += 2) {
            QTest::mouseClick(c.control, Qt::LeftButton, Qt::NoModifier, QPoint(x, probe));
            if (c.control->selectedKey() == evening)
                y = probe;
        }
        QVERIFY2(y > 0, "no row of the planner selects the evening item");
        QVERIFY(!c.control->itemRect(evening).isEmpty());
        // Selecting by a click is not an event for the program, so none of the probing clicks may
        // leave a line.
        QVERIFY(c.log.lines.isEmpty());
    }

    void monthDayListsWhatItsCellCannotHold()
    {
        Calendar c(8, QDate(2008, 3, 1), QDate(2008, 3, 31), {Brown}, 30, QSize(700, 480));
        // Starts run every half hour from 8:00. The last, with i = 11, is at 13:30 and has both
        // key 12 and the caption "Patient 12".
        for (int i = 0; i < 12; ++i)
            c.add(Monday, Brown, hm(8 + i / 2, 30 * (i % 2)), 30, QStringLiteral("Patient %1\r\n40,F").arg(i + 1));
        const QRect cell = c.control->slotRect(Monday, Brown, hm(8));
        QVERIFY(c.control->itemRect(12).isEmpty()); // no room for the last
        // The point is 4 pixels above the bottom of the cell, where the tooltip is expected to
        // speak for the whole day and not for one item. The event needs the position both in the
        // control and on the screen.
        QHelpEvent help(QEvent::ToolTip, cell.bottomLeft() + QPoint(cell.width() / 2, -4),
                        c.control->mapToGlobal(cell.bottomLeft() + QPoint(cell.width() / 2, -4)));
        QCoreApplication::sendEvent(c.control, &help);
        ZENTA_TRY_VERIFY(QToolTip::isVisible());
        // The day's tooltip gives one line per item with the first line of its caption, so "40,F"
        // does not appear. Its end shows that the item without room in the cell is listed too.
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Monday, March 3\n8:00 AM  Patient 1\n")));
        QVERIFY(QToolTip::text().endsWith(QStringLiteral("1:30 PM  Patient 12")));
        // On an item, its times, caption and notes.
        c.item(1)->SetNoteText(QStringLiteral("Bring the referral."));
        // Over an item the whole caption appears, its CR LF turned into plain line feeds, then an
        // empty line and the note.
        const QPoint onItem = c.control->itemRect(1).center();
        QHelpEvent itemHelp(QEvent::ToolTip, onItem, c.control->mapToGlobal(onItem));
        QCoreApplication::sendEvent(c.control, &itemHelp);
        ZENTA_TRY_COMPARE(QToolTip::text(),
                          QStringLiteral("8:00 AM \u2013 8:30 AM (30 min)\nPatient 1\n40,F\n\nBring the referral."));
    }

    void screenshots_data()
    {
        // The row names also serve as the names of the saved pictures. The month row passes 0 days
        // because its length comes from the calendar.
        QTest::addColumn<long>("mode");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("owners");
        QTest::addColumn<QSize>("size");
        QTest::newRow("schedule_day") << 9L << 1 << 3 << QSize(1100, 720);
        QTest::newRow("schedule_week") << 2L << 5 << 2 << QSize(1200, 720);
        QTest::newRow("schedule_month") << 8L << 0 << 1 << QSize(1100, 720);
    }

    void screenshots()
    {
        QFETCH(long, mode);
        QFETCH(int, days);
        QFETCH(int, owners);
        QFETCH(QSize, size);
        const QStringList all{Brown, Carter, QStringLiteral("Diaz, Elena")};
        const QStringList shown = all.mid(0, owners);
        // The week or month of today, so that today and the time are marked.
        const QDate today = QDate::currentDate();
        QDate first = today;
        QDate last = today;
        if (mode == 2) {
            // Goes back to Monday, which is day 1 of Qt's week: on a Wednesday, day 3, this adds
            // -2 days.
            first = today.addDays(1 - today.dayOfWeek());
            last = first.addDays(days - 1);
        } else if (mode == 8) {
            first = QDate(today.year(), today.month(), 1);
            last = first.addDays(first.daysInMonth() - 1);
        }
        Calendar c(mode, first, last, shown, 30, size);
        c.control->SetRedraw(false);
        // daysTo leaves out the first day, hence the + 1: Monday to Friday gives 4 + 1 = 5. The
        // month gets three items per day and owner, the other views up to nine.
        fillOffice(c.control, first, int(first.daysTo(last)) + 1, shown, mode == 8 ? 3 : 9);
        c.control->SetRedraw(true);
        if (mode != 8)
            c.control->selectItem(c.control->Items().keys().at(3));
        // The day view is the tightest case: three owners with nine items give at most 27, fewer
        // if an owner's day reaches 17:00 early. This also makes sure that the picture is not of a
        // nearly empty schedule.
        QVERIFY(c.control->Items().Count() >= 24);
        const QString path = ztest::saveScreenshot(&c.window, QString::fromLatin1(QTest::currentDataTag()));
        // Reading the picture back shows that it was written. A missing or broken file gives a
        // null image of width 0.
        QVERIFY(QImage(path).width() == size.width());
    }
};

QTEST_MAIN(tst_ScheduleControl)
#include "tst_schedulecontrol.moc"
