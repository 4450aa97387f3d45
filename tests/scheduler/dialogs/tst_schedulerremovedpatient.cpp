// A patient deleted at another workstation (a process of its own) while one
// of the scheduler's dialogs holds the patient: the staff and operating-room
// booking dialogs and the patient dialog. The scheduler's reload empties the
// dialog and tells the user once, and nothing is stored for the patient,
// also by a Save pressed before the reload came.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ChangeFlags.h"
#include "shared/suite/ChangePoller.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using S = CDlgStaffAppointment;
using R = CDlgRoomAppointment;
using P = CDlgPatient;

namespace {

enum Kind { StaffBooking, RoomBooking, PatientDialog };

// Each case its own patient: the user is told once per patient and program.
QString nextPatientId()
{
    static int serial = 10;
    return QStringLiteral("PA0000%1").arg(++serial);
}

void addPatient(const QString &folder, const QString &id)
{
    ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                  QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddressCity, "
                                 "HomePhoneNumber, Email) VALUES ('%1', 'Park', 'Ann', 'Old Town', '5550142', "
                                 "'ann.park@example.com')")
                      .arg(id));
}

void choosePatient(QWidget *dialog, int listId, const QString &patientId)
{
    auto *patients = ztest::DialogDriver(dialog).as<zui::PvComboBox>(listId);
    patients->setCurrentIndex(patients->findItem(patientId, 2, 0, Qt::CaseInsensitive));
}

// A new booking of the patient at Monday's first slots, not saved yet: the
// staff dialog (Smith at 9:00) or the operating-room dialog (OR 1 at 7:30).
QWidget *book(ztest::SchedulerFixture &s, Kind kind, const QString &patientId)
{
    V *view = s.view();
    const bool rooms = kind == RoomBooking;
    QTest::mouseClick(view->Radio(rooms ? V::IDC_ROOMS_RADIO : V::IDC_STAFF_RADIO), Qt::LeftButton);
    ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    if (rooms) {
        // The rooms' five-day week, OR 1 among them.
        QComboBox *style = view->DayStyleCombo();
        style->setFocus();
        QTest::keyClick(style, Qt::Key_Home);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(style, Qt::Key_Down);
        view->RoomSelector()->setCurrentIndex(1);
    }
    const QRect slot = rooms ? view->Schedule()->slotRect(Monday, Room1, QTime(7, 30))
                             : view->Schedule()->slotRect(Monday, Smith, QTime(9, 0));
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
    QWidget *dialog = rooms ? static_cast<QWidget *>(view->RoomDialog()) : view->StaffDialog();
    if (!dialog || !dialog->isVisible())
        return nullptr;
    ztest::DialogDriver d(dialog);
    if (rooms) {
        d.as<QComboBox>(R::IDC_DOCTOR)->setCurrentIndex(0);
        choosePatient(dialog, R::IDC_PATIENT, patientId);
        return static_cast<R *>(dialog)->m_strPatientId == patientId ? dialog : nullptr;
    }
    choosePatient(dialog, S::IDC_PATIENT, patientId);
    d.as<QComboBox>(S::IDC_TYPE)->setCurrentIndex(0);
    return static_cast<S *>(dialog)->m_strPatientId == patientId ? dialog : nullptr;
}

QString heldPatient(QWidget *dialog, Kind kind)
{
    switch (kind) {
    case StaffBooking:
        return static_cast<S *>(dialog)->m_strPatientId;
    case RoomBooking:
        return static_cast<R *>(dialog)->m_strPatientId;
    case PatientDialog:
        return static_cast<P *>(dialog)->m_strPatientId;
    }
    return {};
}

QString storedFor(const ztest::SchedulerFixture &s, const QString &patientId)
{
    // A room booking may be stored without a patient; none names this one.
    const QString ofPatient = QStringLiteral("SELECT count(*) FROM %1 WHERE Name = '%2' OR \"Appointment Name\" "
                                             "LIKE 'Park%'");
    return ztest::sqlite(s.database(), ofPatient.arg(QStringLiteral("Personal"), patientId)) + QLatin1Char('/')
           + ztest::sqlite(s.database(), ofPatient.arg(QStringLiteral("OperatingRooms"), patientId)) + QLatin1Char('/')
           + ztest::sqlite(QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                           QStringLiteral("SELECT count(*) FROM PatientInformation WHERE ID = '%1'").arg(patientId));
}

} // namespace

class tst_SchedulerRemovedPatient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    void dialogs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reloadFirst");
        QTest::newRow("staff booking: reload, then Save") << int(StaffBooking) << true;
        QTest::newRow("staff booking: Save before the reload") << int(StaffBooking) << false;
        QTest::newRow("operating-room booking: reload, then Save") << int(RoomBooking) << true;
        QTest::newRow("operating-room booking: Save before the reload") << int(RoomBooking) << false;
        QTest::newRow("patient dialog: reload, then Save") << int(PatientDialog) << true;
        QTest::newRow("patient dialog: Save before the reload") << int(PatientDialog) << false;
    }
    void dialogs()
    {
        QFETCH(int, kind);
        QFETCH(bool, reloadFirst);
        const QString patient = nextPatientId();
        ztest::SchedulerFixture s([&](const QString &folder) { addPatient(folder, patient); });
        const QString removed = zshared::PatientRemovedText(patient);
        const int saveId = kind == StaffBooking ? int(S::IDC_SAVE) : kind == RoomBooking ? int(R::IDC_SAVE) : 1;
        ztest::ScriptedMessages messages;

        // What the user does in the dialog once the patient is gone.
        const auto work = [&](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            QVERIFY(ztest::removePatientElsewhere(s.folder(), OtherStation, patient));
            if (reloadFirst) {
                s.view()->Poller()->tick();
                QCOMPARE(messages.texts(), QStringList{removed});
                QVERIFY(dialog->isVisible());
                QCOMPARE(heldPatient(dialog, Kind(kind)), QString());
                if (kind == PatientDialog)
                    QCOMPARE(d.text(P::IDC_CITY), QString());
                d.click(saveId);
                QCoreApplication::processEvents();
                QCOMPARE(messages.texts().count(removed), 1);
            } else {
                d.click(saveId);
                QCoreApplication::processEvents();
                QCOMPARE(messages.texts(), QStringList{removed});
                QVERIFY(dialog->isVisible());
                ZENTA_TRY_COMPARE(heldPatient(dialog, Kind(kind)), QString());
                // The reload that follows tells nothing more.
                s.view()->Poller()->tick();
                QCOMPARE(messages.count(), 1);
            }
        };

        if (kind == PatientDialog) {
            // Opened on the patient, the city changed.
            P dialog(s.folder());
            dialog.m_strPatientId = patient;
            ztest::whenModal([&](QWidget *shown) {
                ztest::DialogDriver(shown).type(P::IDC_CITY, QStringLiteral("New Town"));
                work(shown);
                if (shown->isVisible())
                    static_cast<QDialog *>(shown)->reject();
            });
            dialog.DoModal();
        } else {
            QWidget *dialog = book(s, Kind(kind), patient);
            QVERIFY(dialog);
            work(dialog);
        }
        QCOMPARE(storedFor(s, patient), QStringLiteral("0/0/0"));
        QCOMPARE(ztest::sqlite(QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM PatientInformation WHERE HomeAddressCity = "
                                              "'New Town'")),
                 QStringLiteral("0"));
    }

    // Heard while the booking is open: the refresh's own timer runs under
    // an open booking (the schedule waits for the booking, the patient's
    // removal and the close request do not), with no tick of the test's.
    // The patient deleted at another workstation is told once and taken out
    // of every window that shows it: the booking, and the patient dialog
    // opened from it over the booking. What else was typed stays, and a
    // Save then stores nothing of the patient.
    void heardWhileTheBookingIsOpen_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("patientDialogOver");
        QTest::newRow("staff booking") << int(StaffBooking) << false;
        QTest::newRow("operating-room booking") << int(RoomBooking) << false;
        QTest::newRow("staff booking, its patient dialog over it") << int(StaffBooking) << true;
        QTest::newRow("operating-room booking, its patient dialog over it") << int(RoomBooking) << true;
    }
    void heardWhileTheBookingIsOpen()
    {
        QFETCH(int, kind);
        QFETCH(bool, patientDialogOver);
        const bool rooms = kind == RoomBooking;
        const QString patient = nextPatientId();
        ztest::SchedulerFixture s([&](const QString &folder) { addPatient(folder, patient); });
        QWidget *booking = book(s, Kind(kind), patient);
        QVERIFY(booking);
        ztest::DialogDriver d(booking);
        const int comments = rooms ? int(R::IDC_COMMENTS) : int(S::IDC_COMMENTS);
        d.type(comments, QStringLiteral("bring the scans"));
        QCOMPARE(d.text(rooms ? R::IDC_PHONE : S::IDC_PHONE), QStringLiteral("5550142"));
        ztest::ScriptedMessages messages;
        const QString removed = zshared::PatientRemovedText(patient);
        zshared::ChangePoller *poller = s.view()->Poller();
        QSignalSpy polls(poller, &zshared::ChangePoller::polled);
        // A short period, so that the test need not wait long.
        poller->setPeriod(50);
        const QString testName = QString::fromLatin1(QTest::currentDataTag())
                                     .replace(QLatin1Char(' '), QLatin1Char('_'))
                                     .remove(QLatin1Char(','));

        const auto removeAndWait = [&] {
            QVERIFY(ztest::removePatientElsewhere(s.folder(), OtherStation, patient));
            ZENTA_TRY_COMPARE(messages.texts(), QStringList{removed});
        };
        if (patientDialogOver) {
            bool seen = false;
            ztest::whenModal([&](QWidget *shown) {
                auto *dialog = qobject_cast<P *>(shown);
                QVERIFY(dialog);
                QCOMPARE(dialog->m_strPatientId, patient);
                ztest::DialogDriver pd(shown);
                QCOMPARE(pd.text(P::IDC_CITY), QStringLiteral("Old Town"));
                removeAndWait();
                // The patient dialog starts a new patient; the booking under
                // it no longer holds the patient either.
                QVERIFY(shown->isVisible());
                QCOMPARE(dialog->m_strPatientId, QString());
                QCOMPARE(pd.text(P::IDC_CITY), QString());
                QCOMPARE(heldPatient(booking, Kind(kind)), QString());
                ztest::saveScreenshot(shown, QStringLiteral("removedpatient_") + testName);
                seen = true;
                dialog->reject();
            });
            d.click(rooms ? int(R::IDC_NEWPATIENT) : int(S::IDC_NEWPATIENT));
            QVERIFY(seen);
        } else {
            removeAndWait();
        }
        if (QTest::currentTestFailed())
            return;

        // Taken out of the booking, whose list no longer offers the patient;
        // the rest of what was typed stays.
        QVERIFY(booking->isVisible());
        QCOMPARE(heldPatient(booking, Kind(kind)), QString());
        auto *list = d.as<zui::PvComboBox>(rooms ? int(R::IDC_PATIENT) : int(S::IDC_PATIENT));
        QCOMPARE(list->currentIndex(), -1);
        ZENTA_TRY_COMPARE(list->findItem(patient, 2, 0, Qt::CaseInsensitive), -1);
        QCOMPARE(d.text(rooms ? R::IDC_PHONE : S::IDC_PHONE), QString());
        QCOMPARE(d.text(comments), QStringLiteral("bring the scans"));
        ztest::saveScreenshot(booking, QStringLiteral("removedpatient_booking_") + testName);
        // Told once: the polls that follow say nothing more.
        const int before = int(polls.count());
        ZENTA_TRY_VERIFY(polls.count() >= before + 2);
        QCOMPARE(messages.count(), 1);

        // Saved now: the staff booking asks for a patient; the room
        // booking, which may go without one, stores nothing of the patient.
        if (rooms)
            d.as<QComboBox>(R::IDC_DOCTOR)->setCurrentIndex(0);
        d.click(rooms ? int(R::IDC_SAVE) : int(S::IDC_SAVE));
        QCOMPARE(booking->isVisible(), !rooms);
        QCOMPARE(messages.count(), rooms ? 1 : 2);
        QCOMPARE(storedFor(s, patient), QStringLiteral("0/0/0"));
        if (rooms)
            QCOMPARE(
                ztest::sqlite(s.database(),
                              QStringLiteral("SELECT ifnull(Name, ''), ifnull(\"Appointment Name\", ''), "
                                             "ifnull(\"Appointment Phone\", ''), ifnull(\"Appointment Email\", ''), "
                                             "Comments FROM OperatingRooms")),
                QStringLiteral("||||bring the scans"));
        else
            QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT count(*) FROM Personal")), QStringLiteral("0"));
    }

    // The booking's reports pressed after the delete, before the reload:
    // refused with the message, nothing written into the report folder (no
    // blank profile "_.zta", "__Profile.pdf", no card) and nothing handed
    // on. Once the reload has emptied the dialog, the same buttons ask for
    // a patient and write nothing either.
    void reportsOfThePatient_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("button");
        QTest::newRow("staff booking: View Profile") << int(StaffBooking) << int(S::IDC_PROFILE);
        QTest::newRow("staff booking: Print/Email") << int(StaffBooking) << int(S::IDC_CARD);
        QTest::newRow("operating-room booking: View Profile") << int(RoomBooking) << int(R::IDC_PROFILE);
    }
    void reportsOfThePatient()
    {
        QFETCH(int, kind);
        QFETCH(int, button);
        const QString patient = nextPatientId();
        ztest::SchedulerFixture s([&](const QString &folder) { addPatient(folder, patient); });
        ztest::StandInOpener opener;
        QWidget *dialog = book(s, Kind(kind), patient);
        QVERIFY(dialog);
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(s.folder(), OtherStation, patient));
        const QDir reports(QDir(s.folder()).filePath(QStringLiteral("PDFReport")));
        const QStringList before = reports.entryList(QDir::Files | QDir::Hidden);

        ztest::DialogDriver d(dialog);
        d.click(button);
        QCoreApplication::processEvents();
        QCOMPARE(reports.entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(opener.arguments(), QStringList());
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(patient)});
        ZENTA_TRY_COMPARE(heldPatient(dialog, Kind(kind)), QString());
        s.view()->Poller()->tick();
        QCOMPARE(messages.count(), 1);

        // No patient now.
        messages.clear();
        d.click(button);
        QCoreApplication::processEvents();
        QCOMPARE(reports.entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(opener.arguments(), QStringList());
        QCOMPARE(messages.texts(), QStringList{zshared::NoPatientText()});
        QCOMPARE(ztest::filesNaming(s.folder(), patient), QStringList());
    }

    // Only changed at the other workstation (a process of its own renames
    // the patient and gives another phone): the booking keeps its patient
    // and what was typed, nothing is told, and it shows the patient as the
    // other workstation left them, which is what its Save stores: the name
    // and the phone the list shows now, a phone typed for the booking kept.
    void changedElsewhereIsShownAndStoredAsChanged_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typedPhone");
        QTest::addColumn<QString>("storedPhone");
        QTest::newRow("staff booking") << int(StaffBooking) << QString() << "5550199";
        QTest::newRow("staff booking, a phone typed for it") << int(StaffBooking) << "5550777"
                                                             << "5550777";
        QTest::newRow("operating-room booking") << int(RoomBooking) << QString() << "5550199";
    }
    void changedElsewhereIsShownAndStoredAsChanged()
    {
        QFETCH(int, kind);
        QFETCH(QString, typedPhone);
        QFETCH(QString, storedPhone);
        const bool rooms = kind == RoomBooking;
        const QString patient = nextPatientId();
        ztest::SchedulerFixture s([&](const QString &folder) { addPatient(folder, patient); });
        QWidget *dialog = book(s, Kind(kind), patient);
        QVERIFY(dialog);
        const int comments = rooms ? int(R::IDC_COMMENTS) : int(S::IDC_COMMENTS);
        const int phone = rooms ? int(R::IDC_PHONE) : int(S::IDC_PHONE);
        auto *list = ztest::DialogDriver(dialog).as<zui::PvComboBox>(rooms ? int(R::IDC_PATIENT) : int(S::IDC_PATIENT));
        ztest::DialogDriver d(dialog);
        d.type(comments, QStringLiteral("bring the scans"));
        if (!typedPhone.isEmpty())
            d.type(phone, typedPhone);
        QCOMPARE(list->text(), QStringLiteral("Park, Ann"));
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::changePatientElsewhere(s.folder(), OtherStation, patient,
                                              {{QStringLiteral("LastName"), QStringLiteral("Parks")},
                                               {QStringLiteral("HomePhoneNumber"), QStringLiteral("5550199")}}));
        s.view()->Poller()->tick();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(heldPatient(dialog, Kind(kind)), patient);
        QCOMPARE(d.text(comments), QStringLiteral("bring the scans"));
        QCOMPARE(list->text(), QStringLiteral("Parks, Ann"));
        QCOMPARE(d.text(phone), storedPhone);
        ztest::saveScreenshot(dialog, QStringLiteral("changedelsewhere_")
                                          + QString::fromLatin1(QTest::currentDataTag())
                                                .replace(QLatin1Char(' '), QLatin1Char('_'))
                                                .remove(QLatin1Char(',')));

        d.click(rooms ? int(R::IDC_SAVE) : int(S::IDC_SAVE));
        QCOMPARE(messages.texts(), QStringList());
        ZENTA_TRY_VERIFY(!dialog->isVisible());
        QCOMPARE(ztest::sqlite(s.database(),
                               QStringLiteral("SELECT Name || '|' || \"Appointment Name\" || '|' || "
                                              "\"Appointment Phone\" FROM %1")
                                   .arg(rooms ? QStringLiteral("OperatingRooms") : QStringLiteral("Personal"))),
                 patient + QStringLiteral("|Parks, Ann|") + storedPhone);
    }
};

QTEST_MAIN(tst_SchedulerRemovedPatient)
#include "tst_schedulerremovedpatient.moc"
