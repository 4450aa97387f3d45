// Every way out of the scheduler's dialogs after typing, as a clerk takes
// it: Cancel, Escape, the close box (Alt+F4 is the same request), another
// patient and New in the patient dialog, File > Exit and the main window's
// close box, and the console's close request. What was typed is kept,
// stored, or asked about first: the dialog's own ways ask before it goes
// (No keeps it), the program's ask to save it (Yes stores it, No lets it
// go, Cancel keeps the program open with it).
#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgBusinessAppointment.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ChangePoller.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

namespace {

// A dialog of the scheduler, opened on a stored record, and where its
// typing goes.
struct Dialog
{
    QString name;
    int cancelId;
    int textId;        // the box typed into by keys (0: the setup's rooms)
    QString storedSql; // what a store writes of it
    bool modal;
    bool escapeDoesNothing = false;
};

const QList<Dialog> &dialogs()
{
    static const QList<Dialog> all{
        {QStringLiteral("staff booking"), CDlgStaffAppointment::IDC_CLOSE, CDlgStaffAppointment::IDC_REASON,
         QStringLiteral("SELECT \"Appointment Reason\" FROM Personal"), false},
        {QStringLiteral("room booking"), CDlgRoomAppointment::IDC_CLOSE, CDlgRoomAppointment::IDC_PROCEDURE,
         QStringLiteral("SELECT \"Appointment Reason\" FROM OperatingRooms ORDER BY rowid DESC LIMIT 1"), false, true},
        {QStringLiteral("business centre"), CDlgBusinessAppointment::IDC_CANCEL, CDlgBusinessAppointment::IDC_NOTES,
         QStringLiteral("SELECT group_concat(Comments) FROM Personal WHERE \"Personal Name\" = 'Business Center'"),
         true},
        {QStringLiteral("patient"), 2, CDlgPatient::IDC_CITY,
         QStringLiteral("SELECT HomeAddressCity FROM PatientInformation WHERE ID = 'DJ000001'"), true},
        {QStringLiteral("setup"), CDlgSchedulerSetup::IDC_CANCEL, 0,
         QStringLiteral("SELECT group_concat(Type, ',') FROM Rooms"), true},
    };
    return all;
}

const QString Typed = QStringLiteral("Bring films");
const QString TypedRoom = QStringLiteral("OR 9");

// The doctor of a new room booking, chosen with the keys, so that Save
// has what it asks for.
void chooseDoctor(const ztest::DialogDriver &d)
{
    auto *doctor = d.as<QComboBox>(CDlgRoomAppointment::IDC_DOCTOR);
    doctor->setFocus(Qt::TabFocusReason);
    d.keyToFocus(Qt::Key_Home);
    for (int i = 0; i < doctor->count() && doctor->currentText() != Brown; ++i)
        d.keyToFocus(Qt::Key_Down);
    QCOMPARE(doctor->currentText(), Brown);
}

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

} // namespace

class tst_SchedulerWaysOut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        useOwnSettingsFolder();
        CDlgSchedulerSetup::SetColorChooser([](QWidget *) { return QColor(255, 0, 0); });
    }
    void cleanupTestCase() { CDlgSchedulerSetup::SetColorChooser({}); }
    void init() { clearSettings(); }

    void everyWayOut_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("byMouse");
        for (int i = 0; i < dialogs().size(); ++i) {
            const QString name = dialogs().at(i).name;
            for (const char *way : {"Cancel", "Escape", "close box"}) {
                // Escape does nothing in the operating-room booking.
                if (dialogs().at(i).escapeDoesNothing && way == QLatin1String("Escape")) {
                    QTest::addRow("%s, %s, nothing", qPrintable(name), way) << i << way << 0 << false;
                    continue;
                }
                QTest::addRow("%s, %s, No", qPrintable(name), way) << i << way << int(zui::IdNo) << false;
                QTest::addRow("%s, %s, Yes", qPrintable(name), way) << i << way << int(zui::IdYes) << false;
            }
            // The console's close request is heard by the refresh's own
            // timer while the dialog is open.
            for (const char *way : {"Exit", "main close box", "request"}) {
                QTest::addRow("%s, %s, Yes", qPrintable(name), way) << i << way << int(zui::IdYes) << false;
                QTest::addRow("%s, %s, No", qPrintable(name), way) << i << way << int(zui::IdNo) << false;
                QTest::addRow("%s, %s, Cancel", qPrintable(name), way) << i << way << int(zui::IdCancel) << false;
            }
        }
        const int patient = 3;
        for (const char *way : {"other patient", "New"}) {
            QTest::addRow("patient, %s, No", way) << patient << way << int(zui::IdNo) << false;
            QTest::addRow("patient, %s, Yes", way) << patient << way << int(zui::IdYes) << false;
        }
        // Typing by the mouse: a mark ticked, a colour chosen.
        QTest::newRow("staff booking, by mouse, Cancel, No") << 0 << "Cancel" << int(zui::IdNo) << true;
        QTest::newRow("setup, by mouse, close box, No") << 4 << "close box" << int(zui::IdNo) << true;
        QTest::newRow("room booking, by mouse, Exit, Yes") << 1 << "Exit" << int(zui::IdYes) << true;
    }
    void everyWayOut()
    {
        QFETCH(int, dialog);
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, byMouse);
        const Dialog &kind = dialogs().at(dialog);
        ztest::SchedulerFixture s([](const QString &folder) {
            storeStaff(folder, appointment(Monday, QTime(7, 30), 30));
            storeRoom(folder, appointment(Monday, QTime(7, 30), 30));
        });
        V *view = s.view();
        const auto stored = [&] {
            return ztest::sqlite(kind.name == QLatin1String("patient") || kind.name == QLatin1String("setup")
                                     ? QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb"))
                                     : s.database(),
                                 kind.storedSql);
        };
        const QString before = stored();
        ztest::ScriptedMessages messages;
        bool requested = false;
        view->Poller()->setCloseRequest([&] { return requested; });

        // Types into the dialog as the clerk did; what the dialog now shows
        // of it.
        QString expected = kind.textId ? Typed : TypedRoom;
        const auto typeInto = [&](QDialog *shown) {
            ztest::DialogDriver d(shown);
            if (byMouse) {
                if (kind.textId == CDlgStaffAppointment::IDC_REASON) {
                    d.click(CDlgStaffAppointment::IDC_CHECKEDIN);
                } else if (kind.textId == CDlgRoomAppointment::IDC_PROCEDURE) {
                    chooseDoctor(d);
                    d.click(CDlgRoomAppointment::IDC_CONFIRMED);
                } else
                    d.clickCell(CDlgSchedulerSetup::IDC_VISITTYPES, 0, 1); // the chooser answers red
                return;
            }
            if (kind.textId == CDlgRoomAppointment::IDC_PROCEDURE)
                chooseDoctor(d);
            if (kind.textId) {
                d.type(kind.textId, Typed);
                return;
            }
            // An existing room typed over, left in its editor.
            auto *rooms = d.as<zui::DataTable>(CDlgSchedulerSetup::IDC_ROOMS);
            rooms->setFocus(Qt::TabFocusReason);
            rooms->setCurrentCell(0, 0);
            d.keysToFocus(TypedRoom);
            QVERIFY(rooms->isEditing());
        };
        const auto shows = [&](QDialog *shown) -> QString {
            ztest::DialogDriver d(shown);
            if (byMouse)
                return QString();
            if (kind.textId)
                return d.text(kind.textId);
            return d.as<zui::DataTable>(CDlgSchedulerSetup::IDC_ROOMS)->shownValue(0, 0).toString();
        };

        // Takes the way out and checks what came of the typing.
        const auto wayOut = [&](QDialog *shown) {
            ztest::DialogDriver d(shown);
            QString question = zui::dropChangesQuestion();
            if (answer)
                messages.answer(answer);
            if (way == QLatin1String("Cancel")) {
                d.click(kind.cancelId);
            } else if (way == QLatin1String("Escape")) {
                // From a box where Escape means nothing else.
                if (kind.textId)
                    d.widget(kind.textId)->setFocus();
                d.keyToFocus(Qt::Key_Escape);
                if (kind.escapeDoesNothing) {
                    QCoreApplication::processEvents();
                    QCOMPARE(messages.texts(), QStringList());
                    QVERIFY(shown->isVisible());
                    QCOMPARE(shows(shown), expected);
                    QCOMPARE(stored(), before);
                    return;
                }
                // In a cell's editor the first Escape ends that edit only.
                if (!kind.textId && !byMouse) {
                    QVERIFY(messages.texts().isEmpty());
                    expected = QStringLiteral("OR 1");
                    d.keyToFocus(Qt::Key_Escape);
                }
            } else if (way == QLatin1String("close box")) {
                shown->windowHandle()->close();
            } else if (way == QLatin1String("other patient") || way == QLatin1String("New")) {
                const bool other = way == QLatin1String("other patient");
                question = other ? zshared::PatientRecords::OtherPatientQuestion()
                                 : zshared::PatientRecords::NewPatientQuestion();
                if (other)
                    d.as<zui::PvComboBox>(CDlgPatient::IDC_SELECTOR)
                        ->setCurrentIndex(d.as<zui::PvComboBox>(CDlgPatient::IDC_SELECTOR)->findItem(Roe));
                else
                    d.click(CDlgPatient::IDC_NEW);
                QCOMPARE(messages.texts(), QStringList{question});
                QVERIFY(shown->isVisible());
                if (answer == zui::IdNo) {
                    QCOMPARE(shows(shown), expected);
                    QCOMPARE(d.text(CDlgPatient::IDC_FIRSTNAME), QStringLiteral("Jane"));
                } else {
                    QCOMPARE(d.text(CDlgPatient::IDC_FIRSTNAME), other ? QStringLiteral("Richard") : QString());
                }
                QCOMPARE(stored(), before);
                return;
            } else {
                // The program's close: File > Exit, the main window's close
                // box, the console's request.
                question = zui::saveChangesQuestion();
                if (way == QLatin1String("Exit")) {
                    s.frame()->findChild<QAction *>(QString::number(CMainFrame::ID_APP_EXIT))->trigger();
                } else if (way == QLatin1String("main close box")) {
                    s.frame()->windowHandle()->close();
                } else {
                    // The refresh's own timer, not a tick of the test's: a
                    // short period so that the test need not wait long.
                    requested = true;
                    view->Poller()->setPeriod(50);
                }
                ZENTA_TRY_VERIFY(messages.count() >= 1);
                QCOMPARE(messages.texts().join(QLatin1String(" | ")), question);
                QCOMPARE(!s.frame()->isVisible(), answer != zui::IdCancel);
                // Stored, the dialog has closed; kept, it stays with the
                // typing. (Let go, it ends with the program.)
                if (answer != zui::IdNo)
                    QCOMPARE(shown->isVisible(), answer == zui::IdCancel);
                if (answer == zui::IdCancel) {
                    if (!byMouse)
                        QCOMPARE(shows(shown), expected);
                    if (way == QLatin1String("request")) {
                        // Kept open: the polls go on, and the same request
                        // is not asked about again.
                        QSignalSpy polls(view->Poller(), &zshared::ChangePoller::polled);
                        ZENTA_TRY_VERIFY(polls.count() >= 2);
                        QCOMPARE(messages.count(), 1);
                        QVERIFY(s.frame()->isVisible());
                    }
                }
                if (answer == zui::IdYes && byMouse)
                    QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT Confirmation FROM OperatingRooms "
                                                                        "ORDER BY rowid DESC LIMIT 1")),
                             QStringLiteral("Confirmed"));
                else if (answer == zui::IdYes)
                    QCOMPARE(stored(), kind.textId ? Typed : QStringLiteral("OR 9,OR 2"));
                else if (answer != zui::IdYes)
                    QCOMPARE(stored(), before);
                return;
            }
            if (!kind.textId && !byMouse && way == QLatin1String("Escape")) {
                // The cell's edit was dropped by the first Escape: nothing
                // is left to ask about, and the setup closes.
                QVERIFY(messages.texts().isEmpty());
                QVERIFY(!shown->isVisible());
                return;
            }
            QCOMPARE(messages.texts(), QStringList{question});
            QCOMPARE(shown->isVisible(), answer == zui::IdNo);
            if (answer == zui::IdNo && !byMouse)
                QCOMPARE(shows(shown), expected);
            QCOMPARE(stored(), before);
        };
        const auto act = [&](QWidget *modal) {
            auto *shown = qobject_cast<QDialog *>(modal);
            QVERIFY(shown);
            QVERIFY(ztest::waitForExposed(shown));
            typeInto(shown);
            if (!QTest::currentTestFailed())
                wayOut(shown);
            if (shown->isVisible()) {
                zui::markUnchanged(shown);
                shown->reject();
            }
        };

        if (kind.name == QLatin1String("staff booking") || kind.name == QLatin1String("room booking")) {
            auto *shown = static_cast<QDialog *>(openBookingAt730(view, kind.name == QLatin1String("room booking")));
            QVERIFY(shown);
            act(shown);
            if (shown->isVisible()) {
                messages.answer(zui::IdYes);
                ztest::DialogDriver(shown).click(kind.cancelId);
            }
        } else if (kind.name == QLatin1String("business centre")) {
            showMonday(view, V::IDC_BUSINESS_RADIO);
            ztest::whenModal(act);
            const QRect slot = view->Schedule()->slotRect(Monday, QStringLiteral("Business Center"), QTime(9, 0));
            QVERIFY(!slot.isEmpty());
            QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
        } else if (kind.name == QLatin1String("patient")) {
            ztest::whenModal(act);
            CDlgPatient patient(s.folder());
            patient.m_strPatientId = QStringLiteral("DJ000001");
            patient.DoModal();
        } else {
            ztest::whenModal(act);
            CDlgSchedulerSetup setup;
            setup.m_pView = view;
            setup.DoModal();
        }
    }

    // The schedule itself holds no typing of the office's: its date box and
    // its choices only say what is shown, and every booking is stored when
    // its dialog ends. File > Exit then closes without a question.
    void theScheduleItselfAsksNothing()
    {
        ztest::SchedulerFixture s;
        ztest::ScriptedMessages messages;
        showMonday(s.view(), V::IDC_STAFF_RADIO);
        ztest::DialogDriver(s.view()).type(V::IDC_DATE, Monday.addDays(1).toString(QStringLiteral("MMddyyyy")));
        s.frame()->findChild<QAction *>(QString::number(CMainFrame::ID_APP_EXIT))->trigger();
        QVERIFY(!s.frame()->isVisible());
        QCOMPARE(messages.texts(), QStringList());
    }
};

ZENTA_OFFICE_TEST_CLASS(tst_SchedulerWaysOut)
#include "tst_schedulerwaysout.moc"
