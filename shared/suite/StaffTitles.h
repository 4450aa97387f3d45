#pragma once

#include "shared/SuiteProgram.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zui {
class DataTable;
}

namespace zshared {

// The titles of the staff (column Title of Employees) as every staff table
// of the suite offers them in its Title cell: Doctor, Surgeon,
// Anesthesiologist, Consultant, Other. The programs' doctor, surgeon,
// anesthesiologist and consultant lists take a staff member by these
// titles, letter case aside; one titled otherwise ("Dr.", say) is in none.
QStringList StaffTitles();
// The same, tab-separated: the list of a grid's Title column.
QString StaffTitleChoices();

// A list of staff filled by title, and what it says while no staff member
// has one of its titles (it then stays empty, and the user would not know
// why). One such description per list, used both to fill it and to tell:
//
//   const zshared::StaffList Doctors{QStringLiteral("doctor"), {QStringLiteral("Doctor")}, SuiteProgram::Main};
//   names = staff.NamesWithTitle(Doctors.lookedFor());
//   zshared::ShowStaffListHint(list, names.isEmpty(), Doctors);
struct StaffList
{
    QString name;          // the list in the user's words, singular ("doctor")
    QStringList titles;    // the titles it takes, as the Title cell offers them
    SuiteProgram program;  // the program it is shown in: where the titles are set

    // The titles lower-cased, as the staff tables' look-ups compare them.
    QStringList lookedFor() const;
    // "(no staff titled Doctor or Surgeon)": what the empty list shows.
    QString Placeholder() const;
    // Which titles the list takes and where the staff get them: the list's
    // tool tip and the words added to a message about the empty list.
    QString Text() const;
};

// An empty list (a QComboBox, a zui::PvComboBox or a CMultiColumnCombo)
// shows the list's placeholder in its field and its text as its tool tip;
// a list with entries shows neither.
void ShowStaffListHint(QWidget *list, bool empty, const StaffList &staffList);
// The same for a grid cell whose drop-down list is the staff list: the
// placeholder in the cell while it is current and in its editor, the text
// as the cell's tool tip.
void ShowStaffListHint(zui::DataTable *grid, int row, int column, bool empty, const StaffList &staffList);
// A message about the list ("Please select a doctor"), followed by the
// list's text when the list is empty.
QString WithStaffListHint(const QString &message, bool empty, const StaffList &staffList);

} // namespace zshared
