#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleItem.h"

#include <QComboBox>
#include <QWidget>

namespace AppointmentLists {

QStringList startTimes(const QTime &dayStart, long hours, long slotMinutes)
{
    QStringList list;
    const QTime start = dayStart.isValid() ? dayStart : QTime(8, 0);
    const int first = start.hour() * 60 + start.minute();
    const int step = int(qMax(5L, slotMinutes));
    for (int m = first; m < qMin(24 * 60, first + int(hours) * 60); m += step)
        list << zui::ScheduleItem::formatStart(QTime(m / 60, m % 60));
    return list;
}

QString durationText(long minutes)
{
    return QStringLiteral(" %1:%2 ").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QStringList durations(long hours, long slotMinutes)
{
    QStringList list;
    const long step = qMax(5L, slotMinutes);
    for (long m = step; m <= qMax(step, hours * 60); m += step)
        list << durationText(m);
    return list;
}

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

QList<Patient> patients(const QString &dataFolder)
{
    QList<Patient> list;
    zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
    zdb::Recordset rs = db.openTable(QStringLiteral("PatientInformation"), QStringLiteral("LastName"));
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        Patient p;
        p.id = rs.text(QStringLiteral("ID"));
        if (p.id.isEmpty())
            continue;
        p.name = ztext::withoutTrailingBlanks(rs.text(QStringLiteral("LastName")) + QStringLiteral(", ")
                                              + rs.text(QStringLiteral("FirstName")) + QLatin1Char(' ')
                                              + rs.text(QStringLiteral("MI")));
        p.phone = rs.text(QStringLiteral("HomePhoneNumber"));
        p.email = rs.text(QStringLiteral("Email"));
        p.age = rs.text(QStringLiteral("Age"));
        p.sex = rs.text(QStringLiteral("Sex"));
        list << p;
    }
    return list;
}

void fillPatientList(zui::PvComboBox *list, const QList<Patient> &patients)
{
    list->clear();
    if (list->columnCount() < 3) {
        list->addColumn(180, QStringLiteral("Patient"));
        list->addColumn(80, QStringLiteral("ID"));
        list->addColumn(110, QStringLiteral("Phone"));
    }
    for (const Patient &p : patients) {
        const int row = list->addItem(p.name);
        list->setItemText(row, 1, p.id);
        list->setItemText(row, 2, p.phone);
    }
}

void selectText(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

void enableMainWindow(QWidget *view)
{
    if (view)
        view->window()->setEnabled(true);
}

} // namespace AppointmentLists
