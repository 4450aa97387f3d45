/*
 * Checks the schedule's model without a window: which times conflict, where a free start is found,
 * how long keys last, and how a user's gesture runs through its Before and After signals. The
 * Schedule struct sets up a working week with two owners and attaches an event log, which records
 * the signals in order and can refuse a gesture when a flag was set beforehand. Calls on Items()
 * act for the program, while the methods beginning with user act for the user and may be refused
 * by a handler. The remaining tests pin down how properties, time texts, colours, fields and owner
 * columns are read, limited and given back.
 */
#include "platform/ui/schedule/ScheduleModel.h"
#include "tests/platform/ui/schedule/EventLog.h"

#include <QTest>

using namespace zui;

namespace {
const QDate Monday(2008, 3, 3);

// A working day of 8:00 to 17:00 in 30-minute slots, two owners.
struct Schedule
{
    ScheduleModel model;
    EventLog log;

    // The range is Monday to Friday, both included. Nine hours from 8:00 put the end of the day at
    // 17:00, the limit that the search for a free start works against.
    Schedule()
    {
        model.SetDateRange(Monday, Monday.addDays(4));
        model.SetDayStartTime(QStringLiteral("8:0:0"));
        model.SetDayHours(9);
        model.SetSlotMinutes(30);
        model.Owners().Add(QStringLiteral("Brown, Anna"), 1);
        model.Owners().Add(QStringLiteral("Carter, Ben"), 2);
        log.attach(&model);
    }
    // Adds as the program does, which the log does not record, and returns the new key. Keys start
    // at 1 in a fresh Schedule, and the tables refer to items by these numbers.
    long add(const QString &owner, const QString &start, long minutes, const QDate &date = Monday)
    {
        return model.Items().Add(QVariant(), date, owner, QTime::fromString(start, QStringLiteral("HH:mm")), minutes)->key();
    }
};

// Text that does not fit the pattern gives an invalid time, not an error, so hours need both
// digits.
QTime hm(const char *text)
{
    return QTime::fromString(QLatin1String(text), QStringLiteral("HH:mm"));
}
} // namespace

class tst_ScheduleModel : public QObject
{
    Q_OBJECT

private slots:
    // An item takes up its start but not its end, so one ending at 10:00 and one starting at 10:00
    // do not conflict. The key column names the item to be left out of the comparison, as when an
    // item is checked against its own new time.
    void overlap_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<bool>("conflict");
        // Against one item of Brown, Monday 10:00-11:00 (key 1).
        QTest::newRow("ends as it starts") << "Brown, Anna" << 0 << "09:00" << 60 << QVariant() << false;
        QTest::newRow("starts as it ends") << "Brown, Anna" << 0 << "11:00" << 30 << QVariant() << false;
        // 9:30 plus 31 minutes ends at 10:01, one minute inside the item. With 30 minutes it would
        // end exactly at 10:00 and be free.
        QTest::newRow("reaches into its start") << "Brown, Anna" << 0 << "09:30" << 31 << QVariant() << true;
        // The matching limit at the other end: 10:59 is the last minute still taken, 11:00 is
        // free.
        QTest::newRow("starts in its last minute") << "Brown, Anna" << 0 << "10:59" << 30 << QVariant() << true;
        QTest::newRow("inside") << "Brown, Anna" << 0 << "10:15" << 15 << QVariant() << true;
        QTest::newRow("same slot") << "Brown, Anna" << 0 << "10:00" << 60 << QVariant() << true;
        // From 9:00 to 12:00 neither end lies inside the item, so a check that looked at the two
        // ends alone would miss this conflict.
        QTest::newRow("covers it") << "Brown, Anna" << 0 << "09:00" << 180 << QVariant() << true;
        QTest::newRow("other owner") << "Carter, Ben" << 0 << "10:00" << 60 << QVariant() << false;
        QTest::newRow("other day") << "Brown, Anna" << 1 << "10:00" << 60 << QVariant() << false;
        // 10:30 to 11:30 does overlap item 1, but that is the item being checked, so it does not
        // count against itself.
        QTest::newRow("its own key") << "Brown, Anna" << 0 << "10:30" << 60 << QVariant(1) << false;
        // Keys may come as text and must work the same as numbers.
        QTest::newRow("its own key as text") << "Brown, Anna" << 0 << "10:30" << 60 << QVariant(QStringLiteral("1")) << false;
        // The text "-1" matches no item, so nothing is left out and the conflict stands.
        QTest::newRow("no item (-1)") << "Brown, Anna" << 0 << "10:30" << 60 << QVariant(QStringLiteral("-1")) << true;
        // Key 2 exists but belongs to Carter's item. Leaving that one out does not free Brown's
        // hour.
        QTest::newRow("another item's key") << "Brown, Anna" << 0 << "10:30" << 60 << QVariant(2) << true;
    }

    void overlap()
    {
        QFETCH(QString, owner);
        QFETCH(int, dayOffset);
        QFETCH(QString, start);
        QFETCH(int, minutes);
        QFETCH(QVariant, key);
        QFETCH(bool, conflict);
        Schedule s;
        // The rows above name the keys 1 and 2, so the order of these two additions must not
        // change.
        QCOMPARE(s.add(QStringLiteral("Brown, Anna"), QStringLiteral("10:00"), 60), 1L);
        QCOMPARE(s.add(QStringLiteral("Carter, Ben"), QStringLiteral("14:00"), 60), 2L);
        const QTime t = QTime::fromString(start, QStringLiteral("HH:mm"));
        QCOMPARE(s.model.ConflictChecker().HasConflict(Monday.addDays(dayOffset), owner, t, minutes, key), conflict);
    }

    void keysStayUntilRemovedAndAreNeverReused()
    {
        Schedule s;
        const long a = s.add(QStringLiteral("Brown, Anna"), QStringLiteral("09:00"), 30);
        const long b = s.add(QStringLiteral("Brown, Anna"), QStringLiteral("10:00"), 30);
        const long c = s.add(QStringLiteral("Carter, Ben"), QStringLiteral("09:00"), 30);
        ScheduleItem *itemA = s.model.Items().Item(a);
        ScheduleItem *itemC = s.model.Items().Item(c);
        QVERIFY(s.model.Items().Remove(b));
        // The same pointers must come back: removing one item may not move the others in memory,
        // since callers may be holding on to them.
        QCOMPARE(s.model.Items().Item(a), itemA);
        QCOMPARE(s.model.Items().Item(c), itemC);
        QVERIFY(!s.model.Items().Item(b));
        // Changing an item keeps its key.
        itemA->SetStartText(QStringLiteral("11:30  AM"));
        itemA->SetOwnerName(QStringLiteral("Carter, Ben"));
        QCOMPARE(s.model.Items().Item(a), itemA);
        // This takes the very time that the removed item had, yet it must get a new key and not
        // the freed one.
        const long d = s.add(QStringLiteral("Brown, Anna"), QStringLiteral("10:00"), 30);
        QVERIFY(d != a && d != b && d != c);
        s.model.Items().Clear();
        QCOMPARE(s.model.Items().Count(), 0);
        const long e = s.add(QStringLiteral("Brown, Anna"), QStringLiteral("10:00"), 30);
        // Clear empties the list but does not start the count again. A key remembered from before
        // a reload therefore finds nothing, never a different appointment.
        QVERIFY(e > d);
        // Removing a key that is already gone is answered with false and does no harm.
        QVERIFY(!s.model.Items().Remove(b));
    }

    void addItemAt_data()
    {
        QTest::addColumn<QStringList>("taken"); // "owner start minutes" of Brown's day
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QVariant>("key");
        // In the form that StartText gives, with two blanks before AM or PM. An empty text means
        // that no start was found.
        QTest::addColumn<QString>("found");
        QTest::newRow("empty day, free start") << QStringList() << "09:00" << 30 << QVariant() << "09:00  AM";
        // The search does not round to the 30-minute slots: a free 9:10 is answered as 9:10.
        QTest::newRow("empty day, off the grid") << QStringList() << "09:10" << 30 << QVariant() << "09:10  AM";
        // A start before the working day is moved up to its beginning.
        QTest::newRow("empty day, before the working day") << QStringList() << "06:00" << 30 << QVariant() << "08:00  AM";
        // 16:30 plus 30 minutes ends exactly at 17:00, which still fits. In the next row 16:45
        // would end at 17:15, and nothing later is left to try.
        QTest::newRow("empty day, last slot") << QStringList() << "16:30" << 30 << QVariant() << "04:30  PM";
        QTest::newRow("empty day, runs past the end") << QStringList() << "16:45" << 30 << QVariant() << "";
        QTest::newRow("empty day, after the end") << QStringList() << "19:00" << 30 << QVariant() << "";
        QTest::newRow("taken, next after it") << QStringList{"09:00 60"} << "09:00" << 30 << QVariant() << "10:00  AM";
        // The next try begins where the item in the way ends, 9:00 plus 20 minutes, not at the
        // next slot line.
        QTest::newRow("taken, its end off the grid") << QStringList{"09:00 20"} << "09:00" << 30 << QVariant() << "09:20  AM";
        // Between 10:00 and 10:15 there is no room for 30 minutes, so the search goes on to the
        // end of the second item, 11:15.
        QTest::newRow("gap too short") << QStringList{"09:00 60", "10:15 60"} << "09:00" << 30 << QVariant() << "11:15  AM";
        // A gap from 10:00 to 10:30 is exactly long enough and must be used.
        QTest::newRow("gap that fits") << QStringList{"09:00 60", "10:30 60"} << "09:00" << 30 << QVariant() << "10:00  AM";
        QTest::newRow("its own key is free") << QStringList{"09:00 60"} << "09:00" << 30 << QVariant(1) << "09:00  AM";
        // 8:00 plus 240 minutes is 12:00, and 12:00 plus 300 is 17:00, so the day has no free
        // minute left.
        QTest::newRow("full day") << QStringList{"08:00 240", "12:00 300"} << "08:00" << 15 << QVariant() << "";
        // Keys follow the order of the taken list, so 2 is the item at 12:00. With it left out,
        // its own time is free again.
        QTest::newRow("full day but its own item") << QStringList{"08:00 240", "12:00 300"} << "12:00" << 15 << QVariant(2)
                                                   << "12:00  PM";
    }

    void addItemAt()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, start);
        QFETCH(int, minutes);
        QFETCH(QVariant, key);
        QFETCH(QString, found);
        Schedule s;
        // An entry such as "09:00 60" is split at the blank into start and length. These items are
        // added before Carter's, so that their keys begin at 1 as the rows expect.
        for (const QString &t : taken)
            s.add(QStringLiteral("Brown, Anna"), t.section(QLatin1Char(' '), 0, 0), t.section(QLatin1Char(' '), 1).toLong());
        // Carter's full day is not in Brown's way.
        s.add(QStringLiteral("Carter, Ben"), QStringLiteral("08:00"), 540);
        const int before = s.model.Items().Count();
        // The answer comes back as a value of its own, filled with the day, owner and length asked
        // for. The start is the one part that the search may change.
        const ScheduleItem answer = s.model.AddItemAt(key, Monday, QStringLiteral("Brown, Anna"),
                                                      QTime::fromString(start, QStringLiteral("HH:mm")), minutes,
                                                      QStringLiteral("probe"));
        QCOMPARE(answer.StartText(), found);
        QCOMPARE(answer.ItemDate(), Monday);
        QCOMPARE(answer.OwnerName(), QStringLiteral("Brown, Anna"));
        QCOMPARE(answer.Minutes(), long(minutes));
        // Key 0 marks an item that is not in the schedule.
        QCOMPARE(answer.key(), 0L);
        // A question only: nothing added, nobody told.
        QCOMPARE(s.model.Items().Count(), before);
        QVERIFY(s.log.lines.isEmpty());
    }

    // The refuse column names the one question that the handler turns down. The done column is
    // what the gesture returns, which can be false without any refusal.
    void gestureEvents_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("done");
        // Item 1: Brown, Monday 10:00, 30 minutes, caption "Smith".
        QTest::newRow("add") << "add" << "" << QStringList{"BeforeAddItem 2008-03-03 Carter, Ben 09:30 30", "AfterAddItem 2"} << true;
        QTest::newRow("add cancelled") << "add" << "add" << QStringList{"BeforeAddItem 2008-03-03 Carter, Ben 09:30 30"} << false;
        // Nobody refuses here, yet the result is false: with the own editor off the model has
        // nothing to open and leaves the editing to the program.
        QTest::newRow("edit, own editor off") << "edit" << "" << QStringList{"BeforeEditItem 1"} << false;
        QTest::newRow("edit cancelled") << "edit" << "edit" << QStringList{"BeforeEditItem 1"} << false;
        // With the own editor on, a second question follows, and both must be let through for the
        // result to be true.
        QTest::newRow("edit, own editor on") << "edit in place" << "" << QStringList{"BeforeEditItem 1", "BeforeEditText 1"} << true;
        QTest::newRow("edit, text refused") << "edit in place" << "text" << QStringList{"BeforeEditItem 1", "BeforeEditText 1"} << false;
        QTest::newRow("drag") << "drag" << "" << QStringList{"BeforeDragItem 1 1"} << true;
        QTest::newRow("drag refused") << "drag" << "drag" << QStringList{"BeforeDragItem 1 1"} << false;
        QTest::newRow("move") << "move" << ""
                              << QStringList{"BeforeMoveItem 1 2 2008-03-04 Carter, Ben 11:00 30 (was 2008-03-03 Brown, Anna 10:00)",
                                             "AfterMoveItem 1 2008-03-04 Carter, Ben 11:00"}
                              << true;
        QTest::newRow("move cancelled") << "move" << "move"
                                        << QStringList{"BeforeMoveItem 1 2 2008-03-04 Carter, Ben 11:00 30 (was 2008-03-03 Brown, Anna 10:00)"}
                                        << false;
        // A handler has two ways to stop a move, setting cancel or clearing the flag. Both must
        // leave the item where it was and send no AfterMoveItem.
        QTest::newRow("move, flag cleared") << "move" << "flag"
                                            << QStringList{"BeforeMoveItem 1 2 2008-03-04 Carter, Ben 11:00 30 (was 2008-03-03 Brown, Anna 10:00)"}
                                            << false;
        QTest::newRow("resize") << "resize" << "" << QStringList{"BeforeResizeItem 1", "AfterResizeItem 1"} << true;
        QTest::newRow("resize cancelled") << "resize" << "resize" << QStringList{"BeforeResizeItem 1"} << false;
        // When the user deletes, the text sent along is the item's caption. For a removal by the
        // program it is the reason that was passed in.
        QTest::newRow("delete") << "delete" << "" << QStringList{"BeforeDeleteItem 1 Smith", "AfterDeleteItem 1"} << true;
        QTest::newRow("delete cancelled") << "delete" << "delete" << QStringList{"BeforeDeleteItem 1 Smith"} << false;
        QTest::newRow("program's removal") << "remove" << "" << QStringList{"BeforeDeleteItem 1 why", "AfterDeleteItem 1"} << true;
        // The program's own removal is not the user's to refuse.
        QTest::newRow("program's removal, cancel ignored") << "remove" << "delete"
                                                           << QStringList{"BeforeDeleteItem 1 why", "AfterDeleteItem 1"} << true;
        // Clear reports the items one after the other, each with its Before and After pair before
        // the next begins, and with an empty reason.
        QTest::newRow("program's clear") << "clear" << ""
                                         << QStringList{"BeforeDeleteItem 1 ", "AfterDeleteItem 1", "BeforeDeleteItem 2 ",
                                                        "AfterDeleteItem 2"}
                                         << true;
    }

    void gestureEvents()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, refuse);
        QFETCH(QStringList, expected);
        QFETCH(bool, done);
        Schedule s;
        ScheduleItem *item = s.model.Items().Add(QVariant(), Monday, QStringLiteral("Brown, Anna"), hm("10:00"), 30,
                                                 QStringLiteral("Smith"));
        // All flags come from the same word, so at most one question is refused in a row and the
        // others keep their plain answer.
        s.log.cancelAdd = refuse == QLatin1String("add");
        s.log.cancelEdit = refuse == QLatin1String("edit");
        s.log.cancelEditText = refuse == QLatin1String("text");
        s.log.cancelDrag = refuse == QLatin1String("drag");
        s.log.cancelMove = refuse == QLatin1String("move");
        s.log.clearMoveFlag = refuse == QLatin1String("flag");
        s.log.cancelResize = refuse == QLatin1String("resize");
        s.log.cancelDelete = refuse == QLatin1String("delete");

        // A gesture name that none of the branches knows leaves this false, so a misspelt row that
        // expects success fails.
        bool result = false;
        if (gesture == QLatin1String("add")) {
            // The new item's key is returned, and 0 stands for a refused addition, which is turned
            // into the common bool here.
            result = s.model.userAddItem(Monday, QStringLiteral("Carter, Ben"), hm("09:30"), 30) != 0;
            QCOMPARE(s.model.Items().Count(), done ? 2 : 1);
        } else if (gesture == QLatin1String("edit")) {
            result = s.model.userEditItem(1);
        } else if (gesture == QLatin1String("edit in place")) {
            s.model.SetEditInPlace(true);
            result = s.model.userEditItem(1);
        } else if (gesture == QLatin1String("drag")) {
            result = s.model.userDragItem(1);
        } else if (gesture == QLatin1String("move")) {
            result = s.model.userMoveItem(1, Monday.addDays(1), QStringLiteral("Carter, Ben"), hm("11:00"));
            // The log alone would not show a half-done move. Day, owner and start have to change
            // together or not at all, and the length stays as it was.
            QCOMPARE(item->ItemDate(), done ? Monday.addDays(1) : Monday);
            QCOMPARE(item->OwnerName(), done ? QStringLiteral("Carter, Ben") : QStringLiteral("Brown, Anna"));
            QCOMPARE(item->StartText(), done ? QStringLiteral("11:00  AM") : QStringLiteral("10:00  AM"));
            QCOMPARE(item->Minutes(), 30L);
        } else if (gesture == QLatin1String("resize")) {
            // 75 minutes is no multiple of the 30-minute slot, and the model takes it as given.
            result = s.model.userResizeItem(1, 75);
            QCOMPARE(item->Minutes(), done ? 75L : 30L);
        } else if (gesture == QLatin1String("delete")) {
            result = s.model.userDeleteItem(1);
        } else if (gesture == QLatin1String("remove")) {
            result = s.model.Items().Remove(1, QStringLiteral("why"), true);
        } else if (gesture == QLatin1String("clear")) {
            // A second item, key 2, so that the row can show the order in which Clear reports
            // them.
            s.add(QStringLiteral("Carter, Ben"), QStringLiteral("10:00"), 30);
            s.model.Items().Clear();
            result = s.model.Items().Count() == 0;
        }
        QCOMPARE(s.log.lines, expected);
        QCOMPARE(result, done);
        // Asks by key and not through the item pointer, which must no longer be used once the item
        // has been removed.
        if (gesture == QLatin1String("delete") || gesture == QLatin1String("remove"))
            QCOMPARE(s.model.Items().Item(1) == nullptr, done);
    }

    // The handlers share one bool by reference, so each sees what those connected before it have
    // decided, and the last one to write has the final word. This holds for direct connections,
    // which run in the order in which they were made.
    void cancelPassesByReferenceInTheOrderOfConnection()
    {
        Schedule s;
        const long key = s.add(QStringLiteral("Brown, Anna"), QStringLiteral("10:00"), 30);
        QStringList seen;
        connect(&s.model, &ScheduleModel::BeforeDeleteItem, this, [&](long, const QString &, bool &cancel) {
            seen << QStringLiteral("first saw %1").arg(cancel);
            cancel = true;
        });
        connect(&s.model, &ScheduleModel::BeforeDeleteItem, this, [&](long, const QString &, bool &cancel) {
            seen << QStringLiteral("second saw %1").arg(cancel);
        });
        // The second handler changes nothing, so the first one's refusal stands.
        QVERIFY(!s.model.userDeleteItem(key));
        QCOMPARE(seen, (QStringList{"first saw 0", "second saw 1"}));
        QVERIFY(s.model.Items().Item(key));
        // A later handler may also let it go again.
        connect(&s.model, &ScheduleModel::BeforeDeleteItem, this, [&](long, const QString &, bool &cancel) { cancel = false; });
        // The first handler still sets cancel on this call too. The item goes because the third
        // one clears it again afterwards.
        QVERIFY(s.model.userDeleteItem(key));
        QVERIFY(!s.model.Items().Item(key));
    }

    void handlerThatRemovesTheItemEndsTheGesture()
    {
        Schedule s;
        const long key = s.add(QStringLiteral("Brown, Anna"), QStringLiteral("10:00"), 30);
        // The item disappears while the model is waiting for the answer. The model must look it up
        // again by key after the signal and give up when it is gone, instead of resizing through
        // an old pointer.
        connect(&s.model, &ScheduleModel::BeforeResizeItem, this, [&](long k, bool &) { s.model.Items().Remove(k); });
        QVERIFY(!s.model.userResizeItem(key, 60));
        // The log was attached when the Schedule was built, before the handler above, so its
        // BeforeResizeItem line comes ahead of the deletion. No AfterResizeItem may follow.
        QCOMPARE(s.log.lines, (QStringList{"BeforeResizeItem 1", "BeforeDeleteItem 1 ", "AfterDeleteItem 1"}));
    }

    void afterEventsSeeTheChangedItem()
    {
        Schedule s;
        const long key = s.add(QStringLiteral("Brown, Anna"), QStringLiteral("10:00"), 30);
        // -1 is no possible length here, so a handler that was never called shows up in the
        // comparison.
        long minutesBefore = -1, minutesAfter = -1;
        connect(&s.model, &ScheduleModel::BeforeResizeItem, this,
                [&](long k, bool &) { minutesBefore = s.model.Items().Item(k)->Minutes(); });
        connect(&s.model, &ScheduleModel::AfterResizeItem, this,
                [&](long k) { minutesAfter = s.model.Items().Item(k)->Minutes(); });
        // The new length must not be in the item before the question has been answered, and must
        // be there when AfterResizeItem is sent.
        QVERIFY(s.model.userResizeItem(key, 90));
        QCOMPARE(minutesBefore, 30L);
        QCOMPARE(minutesAfter, 90L);
        // A drop where the item already is, is no move.
        QVERIFY(!s.model.userMoveItem(key, Monday, QStringLiteral("Brown, Anna"), hm("10:00")));
    }

    void properties()
    {
        ScheduleModel model;
        model.SetDayStartTime(QStringLiteral("6:0:0"));
        QCOMPARE(model.dayStart(), QTime(6, 0));
        // The getter gives the time back in one fixed form, whatever form it was set in.
        QCOMPARE(model.DayStartTime(), QStringLiteral("6:00:00 AM"));
        model.SetDayStartTime(QStringLiteral("1:30 PM"));
        QCOMPARE(model.dayStart(), QTime(13, 30));
        // Text that cannot be read leaves the last good value in place, here 13:30, and does not
        // fall back to a default.
        model.SetDayStartTime(QStringLiteral("not a time"));
        QCOMPARE(model.dayStart(), QTime(13, 30));
        // More than 24 hours are cut to 24.
        model.SetDayHours(30);
        QCOMPARE(model.DayHours(), 24L);
        // The day begins at 13:30 at this point, so 24 hours would run far into the next one. The
        // end is held at midnight, minute 1440.
        QCOMPARE(model.dayEndMinute(), 24 * 60);
        for (long slot : {15L, 30L, 60L}) {
            model.SetSlotMinutes(slot);
            QCOMPARE(model.SlotMinutes(), slot);
        }
        // The loop left the slot at 60, so getting 30 shows that an unsupported length falls back
        // to 30 and does not keep the previous one.
        model.SetSlotMinutes(45);
        QCOMPARE(model.SlotMinutes(), 30L);
        // Dates given in the wrong order are swapped.
        model.SetDateRange(Monday.addDays(6), Monday);
        QCOMPARE(model.FirstDate(), Monday);
        QCOMPARE(model.LastDate(), Monday.addDays(6));
        // The planner shows just the first day, although the range still covers seven. Going back
        // to several days brings them all back.
        model.SetViewMode(ScheduleModel::DailyPlanner);
        QCOMPARE(model.shownDays(), QList<QDate>{Monday});
        model.SetViewMode(ScheduleModel::MultiDay);
        QCOMPARE(model.shownDays().size(), 7);
        QVERIFY(model.ShowDate(QDateTime(Monday.addDays(2), QTime(14, 5))));
        QCOMPARE(model.markedDate(), Monday.addDays(2));
        // The marked time is kept to the minute and not moved to a slot line.
        QCOMPARE(model.markedTime(), QTime(14, 5));
        // The time alone, as the free-slot search passes it: the first day.
        QVERIFY(!model.ShowDate(QDateTime(QDate(1899, 12, 30), QTime(9, 0))));
        // 30 December 1899 is day zero of OLE Automation dates, so a value holding nothing but a
        // time carries it. The model takes such a value to mean the first day of the range.
        QCOMPARE(model.markedDate(), Monday);
        QCOMPARE(model.markedTime(), QTime(9, 0));
    }

    // The item starts out at 8:00. A text that cannot be read must leave that start alone, so
    // those rows expect "08:00  AM" and not an empty text.
    void itemTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("startText");
        // The stored form has two blanks before AM or PM. Input with one blank is accepted as
        // well, but the output always has two in these rows.
        QTest::newRow("the tables' form") << "09:30  AM" << "09:30  AM";
        QTest::newRow("one blank") << "9:30 AM" << "09:30  AM";
        QTest::newRow("afternoon") << "2:05 PM" << "02:05  PM";
        QTest::newRow("noon") << "12:00 PM" << "12:00  PM";
        // 12:15 AM is a quarter past midnight and must not be taken for noon, just as 12:00 PM in
        // the row above must not become midnight.
        QTest::newRow("midnight") << "12:15 AM" << "12:15  AM";
        QTest::newRow("seconds") << "10:30:00 AM" << "10:30  AM";
        QTest::newRow("24-hour") << "16:45" << "04:45  PM";
        QTest::newRow("no time keeps the start") << "half past" << "08:00  AM";
        // 13 does not exist on a 12-hour clock, so the text is refused as a whole and not read as
        // 1 PM or 13:00.
        QTest::newRow("hour 13 PM keeps the start") << "13:00 PM" << "08:00  AM";
    }

    void itemTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, startText);
        ScheduleModel model;
        ScheduleItem *item = model.Items().Add(QVariant(), Monday, QStringLiteral("A"), QTime(8, 0), 30);
        item->SetStartText(text);
        QCOMPARE(item->StartText(), startText);
    }

    void itemValuesAndFields()
    {
        ScheduleModel model;
        ScheduleItem *item = model.Items().Add(QVariant(), Monday, QStringLiteral("A"), QTime(8, 0), 30,
                                               QStringLiteral("first"), QStringLiteral("tag"), true);
        QCOMPARE(item->Caption(), QStringLiteral("first"));
        QCOMPARE(item->tag(), QVariant(QStringLiteral("tag")));
        // An item begins white: all three bytes are 255, which makes 16777215.
        QCOMPARE(item->ItemBackColor(), 16777215L);
        // Red is the lowest byte and blue the highest: 100 + 255 * 256 + 150 * 65536. With the
        // order reversed, red and blue would change places.
        item->SetItemBackColor(9895780); // RGB(100, 255, 150)
        QCOMPARE(ScheduleItem::colorFromRef(item->ItemBackColor()), QColor(100, 255, 150));
        // The other direction: 250 + 250 * 256 + 0 = 64250.
        QCOMPARE(ScheduleItem::colorToRef(QColor(250, 250, 0)), 64250L);
        item->SetDetailText(QStringLiteral("PP000001\r\nSmith, John"));
        item->SetItemCheckedIn(true);
        item->SetItemAlarm(true);
        item->SetItemEvent(true);
        item->SetItemId(7);
        item->SetItemPriority(2);
        QCOMPARE(item->Fields().Count(), 0);
        item->Fields().Add(QStringLiteral("Confirmation"), QStringLiteral("NotConfirmed"));
        // Fields are counted from 1. The new value is read back below through a fresh call, so
        // Item must hand out the stored field and not a copy.
        item->Fields().Item(1).SetValue(QStringLiteral("Confirmed"));
        QCOMPARE(item->Fields().Count(), 1);
        QCOMPARE(item->Fields().Item(1).Name(), QStringLiteral("Confirmation"));
        QCOMPARE(item->Fields().Item(1).Value().toString(), QStringLiteral("Confirmed"));
        QVERIFY(item->ItemCheckedIn() && item->ItemAlarm() && item->ItemEvent());
        QCOMPARE(item->ItemId(), 7L);
        QCOMPARE(item->ItemPriority(), 2L);
        QCOMPARE(item->DetailText(), QStringLiteral("PP000001\r\nSmith, John"));
        // A copy is a value outside the schedule.
        ScheduleItem copy = *item;
        // Changing the copy must leave the scheduled item alone. The copy keeps the key, so a key
        // in hand does not prove that an item is the one in the schedule.
        copy.SetMinutes(90);
        QCOMPARE(item->Minutes(), 30L);
        QCOMPARE(copy.key(), item->key());
    }

    void ownerColumns()
    {
        ScheduleModel model;
        // Positions may leave gaps (an empty room name) and come in any order.
        model.Owners().Add(QStringLiteral("OR 3"), 3);
        model.Owners().Add(QStringLiteral("OR 1"), 1);
        // Two owners may share a position. They then stand in the order in which they were added.
        model.Owners().Add(QStringLiteral("OR 1b"), 1);
        // This name is already there, so the addition is ignored: the count stays at 3 and "OR 1"
        // keeps its first position.
        model.Owners().Add(QStringLiteral("OR 1"), 5);
        QCOMPARE(model.Owners().Count(), 3);
        QCOMPARE(model.Owners().Name(0), QStringLiteral("OR 1"));
        QCOMPARE(model.Owners().Name(1), QStringLiteral("OR 1b"));
        // Owners are counted from 0 without gaps, in the order of their positions. The owner at
        // index 2 still reports the position 3 that it was given.
        QCOMPARE(model.Owners().Name(2), QStringLiteral("OR 3"));
        QCOMPARE(model.Owners().Position(2), 3L);
        // Names are compared with upper and lower case kept apart, and -1 stands for not found.
        QCOMPARE(model.Owners().indexOf(QStringLiteral("or 3")), -1);
        model.Owners().Clear();
        QCOMPARE(model.Owners().Count(), 0);
    }
};

// Runs with a core application alone. This keeps the model free of anything that needs a window;
// the colour values used here work without one.
QTEST_GUILESS_MAIN(tst_ScheduleModel)
#include "tst_schedulemodel.moc"
