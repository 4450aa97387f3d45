// History > "Patient...": a patient's staff appointments coloured by their
// confirmation and the operating-room bookings, read only.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgAppointmentHistory.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/PvComboBox.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QTest>

using namespace ztest::SchedulerOffice;
using H = CDlgAppointmentHistory;

class tst_SchedulerHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }

    void historyOfAPatient()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            AppointmentRecord r = appointment(Monday, QTime(9, 0), 30);
            r.confirmation = AppointmentRecord::Confirmed;
            r.appointmentType = QStringLiteral("Follow-up");
            storeStaff(folder, r);
            r.date = Monday.addDays(1);
            r.confirmation = AppointmentRecord::Canceled;
            r.appointmentType = QStringLiteral("Post-op");
            storeStaff(folder, r, Brown);
            r.date = Monday.addDays(2);
            r.confirmation = AppointmentRecord::NotConfirmed;
            r.appointmentType = QStringLiteral("New Patient");
            storeStaff(folder, r);
            // Another patient's, and one of Doe's without a date.
            storeStaff(folder, appointment(Monday, QTime(11, 0), 30, Roe));
            r.date = QDate();
            storeStaff(folder, r);
            AppointmentRecord op = appointment(Monday.addDays(7), QTime(8, 0), 120);
            op.room = Room1;
            op.appointmentReason = QStringLiteral("Arthroscopy");
            storeRoom(folder, op);
            op.date = Monday.addDays(14);
            storeRoom(folder, op);
        });
        H dialog;
        dialog.m_pView = s.view();
        ztest::ScriptedMessages messages;
        ztest::whenModal([&](QWidget *shown) {
            ztest::DialogDriver d(shown);
            QCOMPARE(shown->windowTitle(), QStringLiteral("Appointment History"));
            zui::DataTable *office = d.as<zui::DataTable>(H::IDC_OFFICE);
            zui::DataTable *procedures = d.as<zui::DataTable>(H::IDC_PROCEDURES);
            QCOMPARE(office->rowCount(), 0);
            auto *list = d.as<zui::PvComboBox>(H::IDC_PATIENT);
            list->setCurrentIndex(list->findItem(QStringLiteral("DJ000001"), 2));
            // Sorted on the status, then the type.
            QCOMPARE(office->rowCount(), 3);
            QStringList rows;
            for (int r = 0; r < office->rowCount(); ++r)
                rows << QStringList{d.cellText(H::IDC_OFFICE, r, 0), d.cellText(H::IDC_OFFICE, r, 1),
                                    d.cellText(H::IDC_OFFICE, r, 2), d.cellText(H::IDC_OFFICE, r, 3)}
                            .join(QLatin1Char('|'));
            QCOMPARE(rows, (QStringList{QStringLiteral("Canceled|02/19/2008|Brown, Amy|Post-op"),
                                        QStringLiteral("Confirmed|02/18/2008|Smith, John A|Follow-up"),
                                        QStringLiteral("NotConfirmed|02/20/2008|Smith, John A|New Patient")}));
            QCOMPARE(office->cellBackColor(0, 0), QColor(255, 100, 100));
            QCOMPARE(office->cellBackColor(1, 0), QColor(250, 250, 0));
            QCOMPARE(office->cellBackColor(2, 0), QColor(255, 255, 255));
            QCOMPARE(procedures->rowCount(), 2);
            QCOMPARE(shown->windowTitle(), QStringLiteral("Appointment History"));
            QCOMPARE(d.cellText(H::IDC_PROCEDURES, 0, 0), QStringLiteral("02/25/2008"));
            QCOMPARE(d.cellText(H::IDC_PROCEDURES, 1, 2), QStringLiteral("Arthroscopy"));
            // A larger window gives the grids the room.
            const int officeWidth = office->width();
            shown->resize(shown->width() + 200, shown->height() + 100);
            ZENTA_TRY_VERIFY(office->width() == officeWidth + 200);
            QVERIFY(procedures->geometry().bottom() > office->geometry().bottom());
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_history"));
            // A patient without appointments: both grids empty.
            list->setCurrentIndex(list->findItem(QStringLiteral("AA000003"), 2));
            QCOMPARE(office->rowCount(), 0);
            QCOMPARE(procedures->rowCount(), 0);
            d.click(H::IDC_OK);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        QCOMPARE(messages.texts(), QStringList());
    }

    // A table the history cannot read (or a database another workstation
    // holds past the wait) is told once, in one box whose first line is the
    // reading routine's (the one the office and its support know); the
    // dialog opens, or shows the patient, with what it has, and a patient's
    // history that stopped says so in the caption while it is on show.
    void aTableThatCannotBeReadIsToldOnce_data()
    {
        QTest::addColumn<QString>("table"); // dropped
        QTest::addColumn<bool>("mainDatabase");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("what");
        QTest::newRow("patient list") << "PatientInformation" << true
                                      << "Error in building the patient list (New/Modify)"
                                      << "The patient list";
        QTest::newRow("staff appointments") << "Personal" << false << "Error in SetupPersonalTable (SearchDialog)"
                                            << "The appointments";
        QTest::newRow("room bookings") << "OperatingRooms" << false << "Error in SetupPersonalTable (SearchDialog)"
                                       << "The appointments";
        QTest::newRow("held") << QString() << false << "Error in SetupPersonalTable (SearchDialog)"
                              << "The appointments";
    }
    void aTableThatCannotBeReadIsToldOnce()
    {
        QFETCH(QString, table);
        QFETCH(bool, mainDatabase);
        QFETCH(QString, line);
        QFETCH(QString, what);
        ztest::SchedulerFixture s;
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        if (table.isEmpty())
            QVERIFY(other.holdDatabase(s.database()));
        else
            ztest::sqlite(mainDatabase ? QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")) : s.database(),
                          QStringLiteral("DROP TABLE %1").arg(table));
        H dialog;
        dialog.m_pView = s.view();
        ztest::ScriptedMessages messages;
        QString stopped;
        QString caption;
        ztest::whenModal([&](QWidget *shown) {
            ztest::DialogDriver d(shown);
            auto *list = d.as<zui::PvComboBox>(H::IDC_PATIENT);
            if (!mainDatabase)
                list->setCurrentIndex(list->findItem(QStringLiteral("DJ000001"), 2));
            stopped = dialog.Stopped();
            caption = shown->windowTitle();
            d.click(H::IDC_OK);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        QCOMPARE(messages.count(), 1);
        const ztest::ToldFailure told = ztest::splitFailure(messages.lastText());
        QCOMPARE(told.line, line);
        const QString cause = table.isEmpty() ? QStringLiteral("another program or workstation is using")
                                              : QStringLiteral("the database answered ");
        QVERIFY2(told.cause.startsWith(what + QStringLiteral(" could not be read: ") + cause),
                 qPrintable(messages.lastText()));
        if (mainDatabase) {
            QCOMPARE(caption, QStringLiteral("Appointment History"));
        } else {
            QVERIFY2(stopped.startsWith(cause), qPrintable(stopped));
            QCOMPARE(caption, QStringLiteral("Appointment History  (stopped before its end: %1)").arg(stopped));
        }
    }
};

ZENTA_OFFICE_TEST_CLASS(tst_SchedulerHistory)
#include "tst_schedulerhistory.moc"
