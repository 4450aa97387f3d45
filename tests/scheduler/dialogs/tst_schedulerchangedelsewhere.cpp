// A record the scheduler's user is typing in, changed meanwhile at another
// workstation (a process of its own, writing as its Save does): the
// patient dialog's patient, a staff or operating-room booking, a business
// centre entry, the set-up's hours, lists and staff. The user's Save
// stores what was typed here beside what the other workstation stored in
// the fields left alone here; a field both changed keeps the typing, and
// the user is told after the Save what the other workstation had stored in
// it, in the box every program shows. A row the other workstation added
// meanwhile stays.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgBusinessAppointment.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/patients/ChangedElsewhere.h"
#include "shared/suite/ChangePoller.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

namespace {

const QString Typed = QStringLiteral("Salem");
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString SchedulerDatabase = QStringLiteral("Scheduler_DataBase.mdb");

// Where the other workstation writes: a database of the folder, a table,
// the row's key column and key (an empty key column adds a row).
struct Target
{
    QString database;
    QString table;
    QString keyColumn;
    QString key;
};

void showMonday(V *view, int radio)
{
    QTest::mouseClick(view->Radio(radio), Qt::LeftButton);
    ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    QComboBox *style = view->DayStyleCombo();
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(style, Qt::Key_Down);
}

QList<QPair<QString, QString>> pairsOf(const QStringList &changes)
{
    QList<QPair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < changes.size(); i += 2)
        pairs.append({changes.at(i), changes.at(i + 1)});
    return pairs;
}

} // namespace

Q_DECLARE_METATYPE(Target)

class tst_SchedulerChangedElsewhere : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    void aSaveKeepsWhatTheOtherWorkstationStored_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<Target>("target");
        QTest::addColumn<QStringList>("changes"); // column, value, ...; a second target's after "+"
        QTest::addColumn<QString>("query");       // on the target's database, after the save
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told"); // "column: theirs"; empty: nothing told
        const Target patient{MainDatabase, QString(), QString(), QStringLiteral("DJ000001")};
        const QString patientRow = QStringLiteral(
            "SELECT HomeAddressCity || '|' || ifnull(HomeAddress, '') FROM PatientInformation WHERE ID = 'DJ000001'");
        QTest::newRow("patient, another field") << "patient" << patient << QStringList{"HomeAddress", "99 Oak Road"}
                                                << patientRow << "Salem|99 Oak Road" << QString();
        QTest::newRow("patient, the same field too")
            << "patient" << patient << QStringList{"HomeAddressCity", "Boston", "HomeAddress", "99 Oak Road"}
            << patientRow << "Salem|99 Oak Road"
            << "HomeAddressCity: Boston";

        const Target staff{SchedulerDatabase, QStringLiteral("Personal"), QStringLiteral("Name"),
                           QStringLiteral("DJ000001")};
        const QString staffRow = QStringLiteral("SELECT Comments || '|' || CheckedIn || '|' || \"Appointment Reason\" "
                                                "FROM Personal WHERE Name = 'DJ000001'");
        QTest::newRow("staff booking, another field")
            << "staff" << staff << QStringList{"CheckedIn", "1", "Appointment Reason", "Knee, left"} << staffRow
            << "Salem|1|Knee, left" << QString();
        QTest::newRow("staff booking, the same field too")
            << "staff" << staff << QStringList{"CheckedIn", "1", "Comments", "call first"} << staffRow << "Salem|1|Knee"
            << "Comments: call first";

        const Target room{SchedulerDatabase, QStringLiteral("OperatingRooms"), QStringLiteral("Name"),
                          QStringLiteral("DJ000001")};
        const QString roomRow = QStringLiteral(
            "SELECT Comments || '|' || \"Anesthetic Type\" FROM OperatingRooms WHERE Name = 'DJ000001'");
        QTest::newRow("operating-room booking, another field")
            << "room" << room << QStringList{"Anesthetic Type", "Local"} << roomRow << "Salem|Local" << QString();
        QTest::newRow("operating-room booking, the same field too")
            << "room" << room << QStringList{"Anesthetic Type", "Local", "Comments", "fasting"} << roomRow
            << "Salem|Local"
            << "Comments: fasting";

        const Target business{SchedulerDatabase, QStringLiteral("Personal"), QStringLiteral("Personal Name"),
                              QStringLiteral("Business Center")};
        const QString businessRow = QStringLiteral(
            "SELECT Comments || '|' || Confirmation FROM Personal WHERE \"Personal Name\" = 'Business Center'");
        QTest::newRow("business centre, another field")
            << "business" << business << QStringList{"Confirmation", "Confirmed"} << businessRow << "Salem|Confirmed"
            << QString();
        QTest::newRow("business centre, the same field too")
            << "business" << business << QStringList{"Comments", "Payroll"} << businessRow << "Salem|NotConfirmed"
            << "Comments: Payroll";

        const Target settings{MainDatabase, QStringLiteral("Configuration"), QStringLiteral("Scheduler End Time"),
                              QStringLiteral("1800")};
        const QString settingsRow = QStringLiteral("SELECT \"Scheduler Start Time\" || '|' || \"Scheduler Interval\" "
                                                   "FROM Configuration");
        QTest::newRow("set-up hours, another field")
            << "hours" << settings << QStringList{"Scheduler Interval", "30"} << settingsRow << "800|30" << QString();
        QTest::newRow("set-up hours, the same field too")
            << "hours" << settings << QStringList{"Scheduler Interval", "30", "Scheduler Start Time", "900"}
            << settingsRow << "800|30"
            << "Scheduler Start Time: 900";

        const Target visitTypes{MainDatabase, QStringLiteral("VisitType"), QStringLiteral("Type"),
                                QStringLiteral("Follow-up")};
        const QString visitTypeRows = QStringLiteral("SELECT group_concat(Type || ':' || Color, ',') FROM VisitType");
        QTest::newRow("set-up visit types, one added")
            << "visit type" << Target{MainDatabase, QStringLiteral("VisitType"), QString(), QString()}
            << QStringList{"Type", "Consult", "Color", "50"} << visitTypeRows
            << "New Patient:12640511,Follow-up:255,Post-op:13828050,Consult:50" << QString();
        QTest::newRow("set-up visit types, the same colour")
            << "visit type" << visitTypes << QStringList{"Color", "50"} << visitTypeRows
            << "New Patient:12640511,Follow-up:255,Post-op:13828050"
            << "Color (Follow-up): 50";

        const Target employee{MainDatabase, QStringLiteral("Employees"), QStringLiteral("ID"), QStringLiteral("JS1")};
        const QString employeeRows = QStringLiteral(
            "SELECT group_concat(ID || ':' || ifnull(City, '') || ':' || ifnull(\"Phone Number\", ''), ',') "
            "FROM Employees");
        QTest::newRow("set-up staff, another field and a person added")
            << "employee" << employee
            << QStringList{"Phone Number", "(555)555-0100", "+",   "Title", "Doctor", "Last Name",
                           "Zeta",         "First Name",    "Zoe", "ID",    "ZZ1"}
            << employeeRows << "JS1:Salem:(555)555-0100,AB1::,BG1::,ZZ1::" << QString();
        QTest::newRow("set-up staff, the same field too")
            << "employee" << employee << QStringList{"City", "Boston"} << employeeRows << "JS1:Salem:,AB1::,BG1::"
            << "City (JS1): Boston";
    }
    void aSaveKeepsWhatTheOtherWorkstationStored()
    {
        QFETCH(QString, save);
        QFETCH(Target, target);
        QFETCH(QStringList, changes);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        ztest::SchedulerFixture s([&](const QString &folder) {
            storeStaff(folder, appointment(Monday, QTime(7, 30), 30));
            AppointmentRecord booking = appointment(Monday, QTime(7, 30), 30);
            booking.room = Room1;
            storeRoom(folder, booking);
            AppointmentRecord entry = appointment(Monday, QTime(9, 0), 30);
            entry.name.clear();
            entry.comments = QStringLiteral("Staff meeting");
            storeBusinessCenter(folder, entry);
            ztest::sqlite(QDir(folder).filePath(MainDatabase),
                          QStringLiteral("UPDATE Configuration SET \"Scheduler Start Time\" = 600, "
                                         "\"Scheduler End Time\" = 1800, \"Scheduler Interval\" = 15"));
        });
        V *view = s.view();
        ztest::ScriptedMessages messages;
        bool changed = false;
        // The other workstation's write, while the user's typing waits.
        const auto otherWorkstation = [&] {
            const qsizetype plus = changes.indexOf(QStringLiteral("+"));
            const QList<QPair<QString, QString>> first = pairsOf(changes.mid(0, plus));
            if (target.table.isEmpty())
                changed = ztest::changePatientElsewhere(s.folder(), OtherStation, target.key, first);
            else
                changed = ztest::changeTableElsewhere(s.folder(), OtherStation, target.database, target.table,
                                                      target.keyColumn, target.key, first);
            // A row added beside the change.
            if (plus >= 0)
                changed = changed
                          && ztest::changeTableElsewhere(s.folder(), OtherStation, target.database, target.table,
                                                         QString(), QString(), pairsOf(changes.mid(plus + 1)));
        };
        const auto modal = [](const std::function<void(QWidget *)> &act) {
            ztest::whenModal([act](QWidget *shown) {
                QVERIFY(ztest::waitForExposed(shown));
                act(shown);
            });
        };

        QWidget *shot = nullptr;
        if (save == QLatin1String("patient")) {
            CDlgPatient dialog(s.folder());
            dialog.m_strPatientId = QStringLiteral("DJ000001");
            modal([&](QWidget *shown) {
                ztest::DialogDriver d(shown);
                d.type(CDlgPatient::IDC_CITY, Typed);
                otherWorkstation();
                ztest::saveScreenshot(shown, QStringLiteral("schedulerchangedelsewhere_patient"));
                d.click(1);
            });
            QCOMPARE(dialog.DoModal(), int(IDOK));
        } else if (save == QLatin1String("staff") || save == QLatin1String("room")) {
            const bool rooms = save == QLatin1String("room");
            QWidget *dialog = openBookingAt730(view, rooms);
            QVERIFY(dialog);
            QVERIFY(!view->m_bNewItem);
            ztest::DialogDriver d(dialog);
            d.type(rooms ? int(CDlgRoomAppointment::IDC_COMMENTS) : int(CDlgStaffAppointment::IDC_COMMENTS), Typed);
            otherWorkstation();
            shot = dialog;
            ztest::saveScreenshot(dialog, QStringLiteral("schedulerchangedelsewhere_%1").arg(save));
            d.click(rooms ? int(CDlgRoomAppointment::IDC_SAVE) : int(CDlgStaffAppointment::IDC_SAVE));
            QVERIFY2(!dialog->isVisible(), qPrintable(messages.texts().join(QLatin1Char('/'))));
        } else if (save == QLatin1String("business")) {
            showMonday(view, V::IDC_BUSINESS_RADIO);
            bool saved = false;
            modal([&](QWidget *shown) {
                ztest::DialogDriver d(shown);
                d.type(CDlgBusinessAppointment::IDC_NOTES, Typed);
                otherWorkstation();
                ztest::saveScreenshot(shown, QStringLiteral("schedulerchangedelsewhere_business"));
                d.click(CDlgBusinessAppointment::IDC_SAVE);
                saved = !shown->isVisible();
            });
            const QRect slot = view->Schedule()->slotRect(Monday, QStringLiteral("Business Center"), QTime(9, 0));
            QVERIFY(!slot.isEmpty());
            QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
            ZENTA_TRY_VERIFY(saved);
        } else {
            CDlgSchedulerSetup::SetColorChooser([](QWidget *) { return QColor(255, 0, 0); });
            CDlgSchedulerSetup setup;
            setup.m_pView = view;
            modal([&](QWidget *shown) {
                ztest::DialogDriver d(shown);
                if (save == QLatin1String("hours")) {
                    auto *start = d.as<QComboBox>(CDlgSchedulerSetup::IDC_START);
                    start->setCurrentIndex(8);
                    emit start->activated(8);
                } else if (save == QLatin1String("visit type")) {
                    // Follow-up's colour cell, then the chooser's red.
                    d.clickCell(CDlgSchedulerSetup::IDC_VISITTYPES, 1, 1);
                } else {
                    d.editCell(CDlgSchedulerSetup::IDC_EMPLOYEES, 0, 6, Typed);
                }
                otherWorkstation();
                ztest::saveScreenshot(shown,
                                      QStringLiteral("schedulerchangedelsewhere_%1").arg(save).replace(' ', '_'));
                d.click(CDlgSchedulerSetup::IDC_OK);
            });
            QCOMPARE(setup.DoModal(), int(IDOK));
            CDlgSchedulerSetup::SetColorChooser({});
        }
        Q_UNUSED(shot);
        QVERIFY(changed);
        QCOMPARE(messages.texts(),
                 told.isEmpty()
                     ? QStringList()
                     : QStringList{zshared::ChangedElsewhereText(
                         {{told.section(QStringLiteral(": "), 0, 0), told.section(QStringLiteral(": "), 1)}})});
        QCOMPARE(ztest::sqlite(QDir(s.folder()).filePath(target.database), query), stored);
        // A booking shows what is stored once the save is done.
        if (save == QLatin1String("staff") || save == QLatin1String("room") || save == QLatin1String("business"))
            QVERIFY(view->Poller()->isActive());
    }
};

ZENTA_TEST_MAIN(tst_SchedulerChangedElsewhere)
#include "tst_schedulerchangedelsewhere.moc"
