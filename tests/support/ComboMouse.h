#pragma once

// The suite's multi-column list box (shared/controls/CMultiColumnCombo) used
// with the mouse on a real X server (RealInput), for the tests that link the
// control library.

#include "shared/controls/CMultiColumnCombo.h"
#include "tests/support/RealInput.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QTest>

namespace ztest {

// How an entry is taken from the dropped list with the mouse.
enum class MousePick {
    Click,       // the list dropped by a click on the arrow, the entry clicked
    Drag,        // pressed on the arrow, released on the entry
    DoubleClick, // the list dropped, the entry double-clicked
    PointReturn, // the list dropped, the entry pointed at, then Return
};

// The arrow that drops the box's list, on the screen.
inline QPoint comboArrow(const CMultiColumnCombo *combo)
{
    return combo->mapToGlobal(QPoint(combo->width() - 5, combo->height() / 2));
}

// Entry item of the box's dropped list, on the screen.
inline QPoint comboEntry(const CMultiColumnCombo *combo, int item)
{
    const QAbstractItemView *list = combo->listView();
    return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(item, 0)).center());
}

// Takes entry item of the box's list as a person does (the events sent, not
// yet handled: RealInput::settle waits for that). False when the list did
// not drop, or the entry pointed at did not become the list's current one.
inline bool pickWithMouse(RealInput &input, CMultiColumnCombo *combo, int item, MousePick way)
{
    const auto dropped = [combo] {
        return QTest::qWaitFor([combo] { return combo->GetDroppedState(); }, Patience)
               && waitForExposed(combo->listView()->window());
    };
    if (way == MousePick::Drag) {
        input.moveTo(comboArrow(combo));
        input.press();
        if (!dropped())
            return false;
        input.moveTo(comboEntry(combo, item));
        input.release();
        return true;
    }
    input.click(comboArrow(combo));
    if (!dropped())
        return false;
    const QPoint entry = comboEntry(combo, item);
    if (way == MousePick::PointReturn) {
        input.moveTo(entry);
        if (!QTest::qWaitFor([combo, item] { return combo->listView()->currentIndex().row() == item; }, Patience))
            return false;
        input.key(QStringLiteral("Return"));
        return true;
    }
    input.click(entry);
    if (way == MousePick::DoubleClick)
        input.click(entry);
    return true;
}

} // namespace ztest
