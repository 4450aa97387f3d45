/*
 * Fills the lists of the appointment dialogs and holds small steps they share. In
 * buildPatientList(), readPatientList() reads the patients into a CComboRows, showPatientRows()
 * puts it behind the combo box, and the view then gets the same rows. readPatientRows() and
 * fillPatientList() do this with PatientListRow entries copied into the combo's own items. Both
 * ways use the PatientListRow column numbers, by which findPatientRow() and patientRow() read the
 * list.
 */
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/text/PlainText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleItem.h"
#include "shared/controls/CComboRows.h"
#include "shared/controls/CComboRowsModel.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/ReportFailure.h"
#include "scheduler/core/COrvoAppointmentView.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QWidget>

#include <algorithm>
#include <string>

namespace AppointmentLists {

// Code 0 and any unknown code give 15.
long intervalMinutes(int intervalCode)
{
    return intervalCode == 2 ? 60 : intervalCode == 1 ? 30 : 15;
}

QStringList startTimes(const QTime &dayStart, long hours, long slotMinutes)
{
    QStringList list;
    const QTime start = dayStart.isValid() ? dayStart : QTime(8, 0);
    const int first = start.hour() * 60 + start.minute();
    // At least 5 minutes, since a slot length of 0 would keep the loop from advancing.
    const int step = int(qMax(5L, slotMinutes));
    // The end is left out: 6:00 with 12 hours and 30 minutes gives 24 entries, the last at 17:30.
    // The cap at 24 * 60 keeps the hour below 24, as QTime takes no later one.
    for (int m = first; m < qMin(24 * 60, first + int(hours) * 60); m += step)
        list << zui::ScheduleItem::formatStart(QTime(m / 60, m % 60));
    return list;
}

QString durationText(long minutes)
{
    // 90 minutes become " 01:30 ". The blanks at both ends are trimmed again by durationMinutes().
    return QStringLiteral(" %1:%2 ").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QStringList durations(long hours, long slotMinutes)
{
    QStringList list;
    const long step = qMax(5L, slotMinutes);
    // The end is included here, so the whole day can be chosen: 12 hours in steps of 30 run from "
    // 00:30 " to " 12:00 ". With 0 hours one step is still offered.
    for (long m = step; m <= qMax(step, hours * 60); m += step)
        list << durationText(m);
    return list;
}

// Reverses durationText(): " 01:30 " gives 1 * 60 + 30 = 90. A text that is not two numbers around
// one colon gives -1, which a caller must tell from a length.
long durationMinutes(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    bool h = false, m = false;
    if (parts.size() != 2)
        return -1;
    const long hours = parts.at(0).toLong(&h);
    const long minutes = parts.at(1).toLong(&m);
    return h && m ? hours * 60 + minutes : -1;
}

void readPatientRows(const QString &dataFolder, const QString &message, QList<PatientListRow> &rows,
                     int *recordCount)
{
    rows.clear();
    // Set before the database is opened, so a failure there leaves 0 and not an earlier count.
    if (recordCount)
        *recordCount = 0;
    CDlgProgress progress;
    progress.Open(message);
    zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
    zdb::Recordset rs = db.query(QStringLiteral("SELECT * FROM PatientInformation ORDER BY LastName ASC"));
    const int total = rs.count();
    if (recordCount)
        *recordCount = total;
    int added = 0;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        PatientListRow p;
        p.id = rs.text(QStringLiteral("ID"));
        const QString last = rs.text(QStringLiteral("LastName"));
        const QString first = rs.text(QStringLiteral("FirstName"));
        const QString mi = rs.text(QStringLiteral("MI"));
        // A row needs an ID and both names to be listed. recordCount includes the rows left out,
        // so it can be larger than rows.size().
        if (!p.id.isEmpty() && !last.isEmpty() && !first.isEmpty()) {
            QString name = last + QStringLiteral(", ") + first;
            if (!mi.isEmpty())
                name += QLatin1Char(' ') + mi;
            p.name = ztext::withoutTrailingBlanks(name);
            p.phone = rs.text(QStringLiteral("HomePhoneNumber"));
            p.sex = rs.text(QStringLiteral("Sex"));
            p.age = rs.text(QStringLiteral("Age"));
            p.email = rs.text(QStringLiteral("Email"));
            rows << p;
            ++added;
        }
        // Rows left out advance the bar too: it may end short of full.
        progress.DrawProgress(total, added);
    }
}

void readPatientList(const QString &dataFolder, const QString &message, CComboRows &rows, int *recordCount)
{
    rows.clear();
    if (recordCount)
        *recordCount = 0;
    CDlgProgress progress;
    progress.Open(message);
    zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
    // Counted apart from the read below, so the two can differ when patients are added or removed
    // in between.
    const int total = zshared::PatientRecords::Count(db);
    if (recordCount)
        *recordCount = total;
    rows.reserve(total, qsizetype(total) * PatientListRow::ColumnCount, qsizetype(total) * 80);
    // Only the columns shown, in the order of the table's last names; a
    // row's cells go straight from the read into the rows as UTF-8.
    zdb::RowReader rs(db, QStringLiteral("SELECT ID, LastName, MI, FirstName, HomePhoneNumber, Sex, Age, Email "
                                         "FROM PatientInformation ORDER BY LastName ASC"));
    // Declared outside the loop so that one buffer serves the names of all rows.
    std::string name;
    int added = 0;
    int read = 0;
    while (rs.next()) {
        // The numbers are positions in the SELECT above, where MI stands before FirstName; a
        // change to one needs the same change in the other.
        const QByteArrayView id = rs.utf8(0);
        const QByteArrayView last = rs.utf8(1);
        const QByteArrayView mi = rs.utf8(2);
        const QByteArrayView first = rs.utf8(3);
        if (!id.isEmpty() && !last.isEmpty() && !first.isEmpty()) {
            // The cells follow the list's columns, not the SELECT: the ID, read first, goes third.
            const QByteArrayView cells[PatientListRow::ColumnCount] = {
                CComboRows::patientName(name, last, first, mi), rs.utf8(4), id, rs.utf8(5), rs.utf8(6), rs.utf8(7)};
            rows.appendRow(cells, PatientListRow::ColumnCount);
            ++added;
        }
        // Rows left out advance the bar too: it may end short of full. The
        // bar grows a pixel at a time: a look every few hundred rows is
        // enough.
        if ((++read & 255) == 0)
            progress.DrawProgress(std::max(total, read), added);
    }
    // The larger of the two: 100 counted but 103 read gives 103.
    if (recordCount)
        *recordCount = std::max(total, read);
    // Lists of fewer than 256 rows are drawn only here, as the loop draws at 256, 512 and so on.
    progress.DrawProgress(std::max(total, read), added);
}

// Puts the rows behind the combo box without copying them; the model shares them with whoever else
// holds the pointer.
void showPatientRows(zui::PvComboBox *list, std::shared_ptr<const CComboRows> rows)
{
    // The model is made on the first call and kept for later ones, which only exchange its rows.
    auto *model = qobject_cast<CComboRowsModel *>(list->rowModel());
    if (!model) {
        model = new CComboRowsModel(PatientListRow::ColumnCount, list);
        list->setRowModel(model);
        // One visible column, the name, as the list's own entries had it.
        list->setColumnWidth(PatientListRow::Name, 200);
        // Width 0 hides the other columns, but their texts can still be read, which
        // findPatientRow() and patientRow() depend on.
        for (int c = 1; c < PatientListRow::ColumnCount; ++c)
            list->setColumnWidth(c, 0);
    }
    // A list dropped while its rows are read again (another workstation
    // changed patients) stays where the person was in it: the patient
    // highlighted and the patient at the top of the view are the same,
    // wherever the new rows put them, so that Enter chooses the patient the
    // person went to.
    QAbstractItemView *view = list->comboBox()->view();
    const bool dropped = view && view->isVisible();
    // Takes the ID of the index's row, whichever column the index is in. An invalid index gives an
    // empty text, for which findPatientRow() returns -1.
    const auto idOf = [model](const QModelIndex &index) {
        return index.isValid() ? model->index(index.row(), PatientListRow::Id).data().toString() : QString();
    };
    // Both IDs must be taken before setRows(): row numbers may belong to other patients
    // afterwards, while the ID still finds the same one.
    const QString highlighted = dropped ? idOf(view->currentIndex()) : QString();
    const QString top = dropped ? idOf(view->indexAt(QPoint(1, 1))) : QString();
    model->setRows(std::move(rows));
    // Nothing chosen until the owner chooses.
    list->setCurrentIndex(-1);
    if (!dropped)
        return;
    // A patient no longer in the rows gives -1, and the view is left as it is.
    if (const int row = findPatientRow(list, top); row >= 0)
        view->scrollTo(model->index(row, PatientListRow::Name), QAbstractItemView::PositionAtTop);
    // Set in the view's selection model and not with the list's setCurrentIndex(), so the patient
    // is highlighted without being chosen.
    if (const int row = findPatientRow(list, highlighted); row >= 0)
        view->selectionModel()->setCurrentIndex(model->index(row, PatientListRow::Name),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void fillPatientList(zui::PvComboBox *list, const QList<PatientListRow> &rows)
{
    list->clear();
    // Columns are added only while some are missing, so filling the list again does not widen it.
    if (list->columnCount() < PatientListRow::ColumnCount) {
        // The first call sizes the list's own first column.
        list->addColumn(200);
        while (list->columnCount() < PatientListRow::ColumnCount)
            list->addColumn(0);
    }
    for (const PatientListRow &p : rows) {
        const int row = list->addItem(p.name);
        list->setItemText(row, PatientListRow::Phone, p.phone);
        list->setItemText(row, PatientListRow::Id, p.id);
        list->setItemText(row, PatientListRow::Sex, p.sex);
        list->setItemText(row, PatientListRow::Age, p.age);
        list->setItemText(row, PatientListRow::Email, p.email);
    }
    // Nothing chosen until the owner chooses.
    list->setCurrentIndex(-1);
}

// Reads the patients anew, shows them and shares them with the view. On a failure the user is told
// and the exception goes on to the caller, who must expect it; the view's rows are then not
// replaced. building is true while the list is being filled, so the owner can tell these changes
// from the user's.
void buildPatientList(COrvoAppointmentView *view, zui::PvComboBox *list, const QString &message, bool &building,
                      int &count)
{
    // No poll starts a second build meanwhile; the view's own busy state
    // (an appointment being edited) is as it was afterwards.
    zshared::ChangePoller::Hold hold(view ? view->Poller() : nullptr);
    const bool wasBusy = view ? view->m_bEditing : false;
    if (view)
        view->m_bEditing = true;
    building = true;
    // Shared, because the combo's model and the view both keep these rows after the function ends.
    auto rows = std::make_shared<CComboRows>();
    const auto end = [&] {
        building = false;
        if (view)
            view->m_bEditing = wasBusy;
    };
    try {
        readPatientList(view ? view->DataFolder() : QString(), message, *rows, &count);
        showPatientRows(list, rows);
    } catch (const std::exception &e) {
        // Shows the rows read before the failure, which may be none, in place of the earlier list.
        showPatientRows(list, rows);
        // Before the message and the rethrow, so that neither finds the list still marked as being
        // built.
        end();
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in building the patient list (Appointment)"),
                                    QStringLiteral("Unhandle exceptions - building the patient list (Appointment)")},
                                   QStringLiteral("The patient list"),
                                   QStringLiteral("It is read again when a patient is saved, when another workstation "
                                                  "changes a patient, or when the program is started again."),
                                   list->window());
        throw;
    }
    end();
    // Reached only after a complete read, so the view does not get a partial list from here.
    if (view)
        view->SetPatientRows(std::move(rows), count, list->window());
}

int findPatientRow(const zui::PvComboBox *list, const QString &id)
{
    // IDs are compared without regard to letter case; an empty one is not searched for.
    return id.isEmpty() ? -1 : list->findItem(id, PatientListRow::Id, 0, Qt::CaseInsensitive);
}

PatientListRow patientRow(const zui::PvComboBox *list, int row)
{
    PatientListRow p;
    // A row of -1, from no choice or a failed search, gives an entry with empty texts, so a result
    // of findPatientRow() can be passed in unchecked.
    if (row < 0 || row >= list->count())
        return p;
    p.name = list->itemText(row, PatientListRow::Name);
    p.phone = list->itemText(row, PatientListRow::Phone);
    p.id = list->itemText(row, PatientListRow::Id);
    p.sex = list->itemText(row, PatientListRow::Sex);
    p.age = list->itemText(row, PatientListRow::Age);
    p.email = list->itemText(row, PatientListRow::Email);
    return p;
}

void selectText(QComboBox *combo, const QString &text)
{
    // A text not in the list gives -1, which clears the choice.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

void enableMainWindow(QWidget *view)
{
    // The view may sit deep inside the main window; window() finds the top-level one that has to
    // be enabled.
    if (view)
        view->window()->setEnabled(true);
}

// Keeps a cancelled appointment from being confirmed or checked in. True tells the caller that
// Cancel is checked and both marks were taken off; false means nothing was touched.
bool clearMarksOfCancelled(const QCheckBox *canceled, QCheckBox *confirmed, QCheckBox *checkedIn, QWidget *toldTo)
{
    if (!canceled->isChecked())
        return false;
    confirmed->setChecked(false);
    checkedIn->setChecked(false);
    // The marks are already off when the message appears. Without a toldTo widget they are cleared
    // silently.
    if (toldTo)
        zui::messageBox(QStringLiteral("To change the state of these settings, uncheck the Cancel first"), zui::MbOk,
                        QString(), toldTo);
    return true;
}

} // namespace AppointmentLists
