/*
 * Turns the signals of a schedule into text that a test can compare as a list. attach() connects
 * one handler to each signal; a handler adds its line first and then, for a Before event, writes
 * the matching switch into the reference the sender passed. The handlers run directly inside the
 * emit, so the sender can read the answer as soon as the emit returns. They hold a plain pointer
 * to the log, so it must stay in place as long as the schedule can emit.
 */
#pragma once

#include "platform/ui/schedule/ScheduleModel.h"

#include <QObject>
#include <QStringList>

#include <functional>

// Writes down every event of a schedule (the model or the control: both
// carry the same events) as one line each, in the order they came, and
// lets a test answer the Before events' cancel and flag.
struct EventLog
{
    QStringList lines;
    // All off, so nothing is cancelled unless a test asks for it. The switches are read when an
    // event comes, so a test can change them between two actions.
    bool cancelAdd = false, cancelEdit = false, cancelEditText = false, cancelMove = false, clearMoveFlag = false,
         cancelResize = false, cancelDelete = false, cancelDrag = false;

    // Fixed formats keep the lines the same in any locale; the times below drop their seconds.
    static QString d(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
    static QString t(const QTime &time) { return time.toString(QStringLiteral("HH:mm")); }

    template<class S>
    void attach(S *s)
    {
        QObject::connect(s, &S::BeforeAddItem, [this](const QDate &date, const QString &owner, const QTime &start,
                                                      long minutes, bool &cancel) {
            // The arg() with three strings fills %1 to %3, then the number takes the lowest place
            // left, %4.
            lines << QStringLiteral("BeforeAddItem %1 %2 %3 %4").arg(d(date), owner, t(start)).arg(minutes);
            cancel = cancelAdd;
        });
        QObject::connect(s, &S::AfterAddItem, [this](long key) { lines << QStringLiteral("AfterAddItem %1").arg(key); });
        QObject::connect(s, &S::BeforeEditItem, [this](long key, bool &cancel) {
            lines << QStringLiteral("BeforeEditItem %1").arg(key);
            cancel = cancelEdit;
        });
        QObject::connect(s, &S::BeforeEditText, [this](long key, bool &cancel) {
            lines << QStringLiteral("BeforeEditText %1").arg(key);
            cancel = cancelEditText;
        });
        QObject::connect(s, &S::BeforeMoveItem,
                         [this](zui::ScheduleItem *item, long key, long position, const QDate &date, const QString &owner,
                                const QTime &start, long minutes, bool &flag, bool &cancel) {
                             // The values in brackets are read from the item itself, the others
                             // come from the event's arguments, so one line shows both places side
                             // by side.
                             lines << QStringLiteral("BeforeMoveItem %1 %2 %3 %4 %5 %6 (was %7 %8 %9)")
                                          .arg(key)
                                          .arg(position)
                                          .arg(d(date), owner, t(start))
                                          .arg(minutes)
                                          .arg(d(item->ItemDate()), item->OwnerName(), t(item->startTime()));
                             cancel = cancelMove;
                             // Unlike cancel, the flag stays as the sender set it unless a test
                             // asks to clear it.
                             if (clearMoveFlag)
                                 flag = false;
                         });
        QObject::connect(s, &S::AfterMoveItem, [this](zui::ScheduleItem *item) {
            lines << QStringLiteral("AfterMoveItem %1 %2 %3 %4")
                         .arg(item->key())
                         .arg(d(item->ItemDate()), item->OwnerName(), t(item->startTime()));
        });
        QObject::connect(s, &S::BeforeResizeItem, [this](long key, bool &cancel) {
            lines << QStringLiteral("BeforeResizeItem %1").arg(key);
            cancel = cancelResize;
        });
        QObject::connect(s, &S::AfterResizeItem, [this](long key) { lines << QStringLiteral("AfterResizeItem %1").arg(key); });
        QObject::connect(s, &S::BeforeDeleteItem, [this](long key, const QString &text, bool &cancel) {
            lines << QStringLiteral("BeforeDeleteItem %1 %2").arg(key).arg(text);
            cancel = cancelDelete;
        });
        QObject::connect(s, &S::AfterDeleteItem, [this](long key) { lines << QStringLiteral("AfterDeleteItem %1").arg(key); });
        QObject::connect(s, &S::BeforeDragItem, [this](long key, long position, bool &cancel) {
            lines << QStringLiteral("BeforeDragItem %1 %2").arg(key).arg(position);
            cancel = cancelDrag;
        });
    }
};
