#pragma once

#include <QStringList>

class QWidget;

namespace ztest {

// Walks every grid of a window as a clerk does who uses Tab only: every
// zui::DataTable in it that is shown, takes typing and has a cell Tab stops
// at (an empty one that takes new rows gets one by Insert). For each grid:
//  - a key typed on its last such cell opens the editor, Tab then leaves
//    the grid (the editor closed), and what is typed next changes none of
//    its cells;
//  - the same backwards, Shift+Tab from its first such cell;
//  - Tab from the first cell to where it leaves the grid stops only on
//    cells that are seen and open to typing.
// The window must be shown and active; message boxes are the caller's
// (a ScriptedMessages). Returns what went wrong, a line a fault naming the
// grid; grids, when given, receives the object names of the grids walked.
QStringList walkGridsByTab(QWidget *window, QStringList *grids = nullptr);

} // namespace ztest
