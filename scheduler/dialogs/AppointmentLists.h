#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class QComboBox;
class QWidget;
namespace zui {
class PvComboBox;
}

// The lists the appointment dialogs share: start times and durations in
// steps of the schedule's slot, and the office's patients.
namespace AppointmentLists {

// Every slot start of the day from dayStart over hours: "%I:%M  %p".
QStringList startTimes(const QTime &dayStart, long hours, long slotMinutes);
// One slot up to the day's length: " %H:%M " (" 00:15 ").
QStringList durations(long hours, long slotMinutes);
QString durationText(long minutes);
// Minutes of a duration text; -1 for none.
long durationMinutes(const QString &text);

// One patient of PatientInformation as the appointment dialogs list them.
struct Patient
{
    QString name;   // "Last, First MI"
    QString id;
    QString phone;
    QString email;
    QString age;
    QString sex;
};
// Every patient, by last name (zdb::DbError on failure).
QList<Patient> patients(const QString &dataFolder);
// Fills a patient list: name, identifier and phone columns.
void fillPatientList(zui::PvComboBox *list, const QList<Patient> &patients);

// Selects the entry whose text is text exactly (-1 when none).
void selectText(QComboBox *combo, const QString &text);

// Enables the scheduler's main window again (the one the view lives in).
void enableMainWindow(QWidget *view);

} // namespace AppointmentLists
