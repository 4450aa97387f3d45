#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

class CComboRows;
class COrvoAppointmentView;
class QCheckBox;
class QComboBox;
class QWidget;
namespace zui {
class PvComboBox;
}

// The lists the appointment dialogs share: start times and durations in
// steps of the schedule's slot, and the office's patients.
namespace AppointmentLists {

// The slot length of the view's interval setting: 0 15, 1 30, 2 60 minutes.
long intervalMinutes(int intervalCode);

// Every slot start of the day from dayStart over hours: "%I:%M  %p".
QStringList startTimes(const QTime &dayStart, long hours, long slotMinutes);
// One slot up to the day's length: " %H:%M " (" 00:15 ").
QStringList durations(long hours, long slotMinutes);
QString durationText(long minutes);
// Minutes of a duration text; -1 for none.
long durationMinutes(const QString &text);

// One row of the scheduler's patient lists: the six text columns the
// appointment, history and patient dialogs read back by position.
struct PatientListRow
{
    enum Column { Name = 0, Phone = 1, Id = 2, Sex = 3, Age = 4, Email = 5, ColumnCount = 6 };
    QString name;   // "Last, First MI" (" MI" only when there is one)
    QString phone;
    QString id;     // PatientId
    QString sex;
    QString age;
    QString email;
};

// Every patient of PatientInformation that has an identifier, a last and a
// first name, by last name, with the progress popup showing message while
// the records are read. recordCount gets the number of records read (those
// left out too). zdb::DbError on a database failure; rows is then what was
// read before it.
void readPatientRows(const QString &dataFolder, const QString &message, QList<PatientListRow> &rows,
                     int *recordCount = nullptr);
// The same rows, compactly (CComboRows, PatientListRow's six columns), read
// with only the columns they show: what the staff and the operating-room
// dialogs list, one set of rows for both. The popup shows message while
// the rows are read. recordCount
// gets the number of records (those left out too). zdb::DbError on a
// database failure; rows then holds what was read before it.
void readPatientList(const QString &dataFolder, const QString &message, CComboRows &rows, int *recordCount = nullptr);
// Shows compact rows (readPatientList) in a patient list, through a model
// of the list's own over the shared rows; nothing chosen.
void showPatientRows(zui::PvComboBox *list, std::shared_ptr<const CComboRows> rows);
// Refills a patient list: one visible column (the name, 200 pixels), the
// other five kept for reading back.
void fillPatientList(zui::PvComboBox *list, const QList<PatientListRow> &rows);
// The appointment dialogs' build of their patient list: the view's poll
// held and its busy flag set for the build's length, building set
// meanwhile, count the records read. The rows read become the view's
// (COrvoAppointmentView::SetPatientRows), which the other appointment
// dialog then shows too: one read and one set of rows for both. A failure
// is told (the database error's text and onDbError, or onOtherError), the
// rows read before it stay in the list, and it is thrown on.
void buildPatientList(COrvoAppointmentView *view, zui::PvComboBox *list, const QString &message, bool &building,
                      int &count, const QString &onDbError, const QString &onOtherError);
// The row whose identifier is id, letter case ignored; -1 when none or id is empty.
int findPatientRow(const zui::PvComboBox *list, const QString &id);
// The six columns of a row of a filled list.
PatientListRow patientRow(const zui::PvComboBox *list, int row);

// Selects the entry whose text is text exactly (-1 when none).
void selectText(QComboBox *combo, const QString &text);

// Enables the scheduler's main window again (the one the view lives in).
void enableMainWindow(QWidget *view);

// A cancelled booking is neither confirmed nor checked in: with Canceled
// ticked, Confirmed and Checked In are cleared, and with toldTo given the
// user, who has just ticked one of them, is told to untick Canceled first.
// False when Canceled is not ticked.
bool clearMarksOfCancelled(const QCheckBox *canceled, QCheckBox *confirmed, QCheckBox *checkedIn,
                           QWidget *toldTo = nullptr);

} // namespace AppointmentLists
