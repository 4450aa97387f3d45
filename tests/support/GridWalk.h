#pragma once

#include <QChar>
#include <QPoint>
#include <QStringList>

#include <functional>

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
// Shift+Tab is sent as the window system sends it (Backtab, with Shift). A
// window without such a grid is a fault: the walk tested nothing.
// The window must be shown and active; message boxes are the caller's
// (a ScriptedMessages). Returns what went wrong, a line a fault naming the
// grid; grids, when given, receives the object names of the grids walked.
QStringList walkGridsByTab(QWidget *window, QStringList *grids = nullptr);

} // namespace ztest

#include <QMap>

#include <functional>

namespace ztest {

// A clerk's random keys in every grid of a window, one grid after the
// other, as sequences drawn from a fixed seed: a unique word typed (one
// the cell takes: digits in a mask's places, a date in a date cell, an
// amount in a money cell; now and then a date or an amount that is none),
// Return, Enter, Tab, Shift+Tab, Up, Down, Page Up, Page Down, Escape, a
// click on another cell. A grid is every
// zui::DataTable of the window that is shown, takes typing and has a cell
// to type in (or takes new rows). After each key and each sequence:
//  - a word stands in the cell that was current and shown when its typing
//    began, as its last edit left it (Escape drops the edit; a later word
//    in the same cell replaces it or, the edit still open, joins it),
//    unless a message or a refused-key note was shown for it; typed into a
//    grid without a current cell, it starts a row of a grid that takes new
//    rows or is refused with a word;
//  - no other cell of the window changed, and no word stands anywhere else;
//    a date or an amount the cell cannot take is refused with a word and
//    the cell gets back what it held; a cell whose edit a word answered
//    holds its edit or what it held (never its edit cut short);
//  - Tab and Shift+Tab (sent as the window system sends it, Backtab) go
//    to the next (previous) cell Tab stops at, and from the last (first)
//    one out of the grid when the window has anywhere else to go; no other
//    key takes the focus out of the grid;
//  - Down on the last row of a grid that takes new rows adds a row, the
//    cursor on it; no other key adds or removes a row;
//  - with save given: what the window shows after a save and a reload is
//    what it showed before (rows that a grid takes new rows in compared as
//    a set, wholly blank rows left out and never stored);
//  - with waysOut given: after a way out, what was typed is kept, stored,
//    or was asked about (Yes to a save question stores it).
// A walk that finds no grid to type in, or where no word typed ever stood
// in a cell, fails: it tested nothing. Keys the forms turn into others
// (Return moving along a row) are held to what the table does with the
// key it is given.
// Returns the faults, each naming the grid, the seed and the keys that
// led to it. The window must be shown; message boxes are answered with
// their default buttons (or by the caller's responder, which still sees
// them).
// What a window shows, by a name that stays the same in another window of
// its kind (its control's id, the kind of box, its place among the id's):
// every shown box (masked, date and money boxes as they show their text),
// list (its text), check box and grid (its rows in the cells one can type
// in; a grid that takes new rows or sorts its rows itself as a sorted set
// without wholly blank rows).
// What a save keeps, unless a test says what else.
QMap<QString, QString> shownIn(QWidget *window);

// What the window shows that its save is to keep: stored false gives what
// is shown before the save, stored true what the window shows of it once it
// was saved and read again. Empty: shownIn, both times.
using ShownBySave = std::function<QMap<QString, QString>(QWidget *window, bool stored)>;

// A way out of a window, taken with what was typed still on it: another
// screen's button, the window's Close or close box, the program's close.
struct WayOut
{
    QString name; // as a fault tells it ("the close box")
    // Takes the way out, then comes back as a clerk would: returns the
    // window that then shows what the program kept (the same one shown
    // again, or one opened anew), or null when it could not.
    std::function<QWidget *(QWidget *window)> take;
    // The sequence before it ends with the cell still in its editor, as
    // the clerk left it; false for a way out whose first key would drop
    // the edit (Escape), which ends it as a save does.
    bool editorLeftOpen = true;
};

// The ways out every dialog has: Escape, its close box (Alt+F4 is the
// same request), and its Cancel button when an id is given. Each comes
// back as a clerk does: the dialog still shown, or reopen()'s new one.
QList<WayOut> waysOutOfDialog(std::function<QWidget *()> reopen, int cancelId = -1);

struct KeyWalk
{
    quint32 seed = 1;
    int sequences = 200; // per grid
    int length = 10;     // actions per sequence
    // Saves what the window shows and returns the window that shows what
    // was stored then (the same one, reloaded, or a new one, shown); the
    // walk goes on in it. A save the program refused with a word (a row it
    // asks more of) sets refused and returns the window as it stands; a
    // save refused without a message or a refused-key note while it ran is
    // a fault. Empty: no save is checked.
    std::function<QWidget *(QWidget *window, bool &refused)> saveAndReload;
    // The saves that must store over the walk (with saveAndReload): fewer
    // is a fault, a window whose saves never store however they are told.
    int leastStored = 1;
    // What the save is to keep; empty: shownIn.
    ShownBySave kept;
    // Each sequence ends with one of these, drawn from the seed (or with
    // the save, when given): what the window showed is kept, stored or
    // asked about; every question asked then is answered Yes or No, drawn
    // too, and Yes to one that offers to save stores what was shown.
    QList<WayOut> waysOut;
    // Object names of the grids to walk; empty: every grid.
    QStringList only;
};
QStringList walkGridsByKeys(QWidget *window, const KeyWalk &walk, QStringList *grids = nullptr);

// The same for the boxes of a window (line edits, masked, date and money
// boxes, boxes of several lines; not the lines of lists): each, clicked,
// takes a few words of what it takes, and each word typed appears in it or
// a message or a refused-key note says why not. A box that only shows a
// value must say so when typed into.
QStringList walkBoxesByKeys(QWidget *window, quint32 seed = 1, QStringList *boxes = nullptr);

// The same in rounds, a word in every box each round, with a save after
// each round when saveAndReload is given (as KeyWalk's): what the window
// shows after the save and a reading is what it showed before (kept), or
// the save was refused with a word; at least leastStored of the saves
// store. While fewer have, the walk goes on for up to four times its
// rounds (a seed may draw refusals only, from a window that stores).
struct BoxWalk
{
    quint32 seed = 1;
    int rounds = 3;
    std::function<QWidget *(QWidget *window, bool &refused)> saveAndReload;
    int leastStored = 1; // as KeyWalk's
    ShownBySave kept;
    // Object names of boxes (or of the controls they are part of) to leave
    // alone: boxes whose typing is another test's.
    QStringList skip;
};
QStringList walkBoxesByKeys(QWidget *window, const BoxWalk &walk, QStringList *boxes = nullptr);

// How the walks press keys and click: straight into Qt (QTest) unless a
// test routes them elsewhere, as a test on an X display of its own does
// through the server (RealInput), with a person's keys. Each member left
// empty keeps QTest's way; setWalkInput({}) restores them all.
struct WalkInput
{
    std::function<void(QWidget *window, int key, Qt::KeyboardModifiers modifiers)> key;
    std::function<void(QWidget *window, QChar typed)> type;
    std::function<void(QWidget *widget, const QPoint &at)> click;
};
void setWalkInput(const WalkInput &input);

// The seed and the number of sequences a test uses: its fixed ones, or
// ZENTA_KEYWALK_SEED and ZENTA_KEYWALK_SEQUENCES when set (other seeds,
// longer walks).
quint32 keyWalkSeed(quint32 fixed);
int keyWalkSequences(int fixed);
// A data column "seed" (quint32) and a row for each of count seeds from
// keyWalkSeed(fixed) on, named "seed N".
void addSeedRows(quint32 fixed, int count);

} // namespace ztest

namespace ztest {

// Keys as a clerk reports them, typed through the window system into root's
// window: words separated by blanks, each a key (Return, Enter, Tab,
// Shift+Tab, Up, Down, PageUp, PageDown, Escape, Home, End), a click
// ("click:ID:row:col" on a cell of the grid of that id, "click:ID" on its
// empty part or on the control of that id) or a text typed as it stands.
void typeAsReported(QWidget *root, const QString &keys);

} // namespace ztest
