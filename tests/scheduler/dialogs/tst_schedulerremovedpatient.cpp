// A patient deleted at another workstation (a process of its own) while
// the scheduler's booking dialog holds the patient: the scheduler's reload
// empties the dialog and tells the user once, and no booking is stored for
// the patient, also by a Save pressed before the reload came.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ChangePoller.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using S = CDlgStaffAppointment;

namespace {

const QString DoeId = QStringLiteral("DJ000001");

// A new booking of Doe at 9:00 on Monday, in the staff week, not saved yet.
S *bookDoe(ztest::SchedulerFixture &s)
{
    V *view = s.view();
    QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
    ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    const QRect slot = view->Schedule()->slotRect(Monday, Smith, QTime(9, 0));
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
    auto *dialog = static_cast<S *>(view->StaffDialog());
    if (!dialog || !dialog->isVisible())
        return nullptr;
    ztest::DialogDriver d(dialog);
    auto *patients = d.as<zui::PvComboBox>(S::IDC_PATIENT);
    patients->setCurrentIndex(patients->findItem(DoeId, 2, 0, Qt::CaseInsensitive));
    d.as<QComboBox>(S::IDC_TYPE)->setCurrentIndex(0);
    return dialog->m_strPatientId == DoeId ? dialog : nullptr;
}

QString bookings(const ztest::SchedulerFixture &s)
{
    return ztest::sqlite(s.database(), QStringLiteral("SELECT count(*) FROM Personal"));
}

} // namespace

class tst_SchedulerRemovedPatient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    void bookingDialog_data()
    {
        QTest::addColumn<bool>("reloadFirst");
        QTest::newRow("reload, then Save") << true;
        QTest::newRow("Save before the reload") << false;
    }
    void bookingDialog()
    {
        QFETCH(bool, reloadFirst);
        ztest::SchedulerFixture s;
        S *dialog = bookDoe(s);
        QVERIFY(dialog);
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(s.folder(), OtherStation, DoeId));
        const QString removed = zshared::PatientRemovedText(DoeId);
        ztest::DialogDriver d(dialog);
        if (reloadFirst) {
            s.view()->Poller()->tick();
            QCOMPARE(messages.texts(), QStringList{removed});
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->m_strPatientId, QString());
            QCOMPARE(d.as<zui::PvComboBox>(S::IDC_PATIENT)->currentIndex(), -1);
            d.click(S::IDC_SAVE);
            QCOMPARE(messages.texts(), (QStringList{removed, QStringLiteral("Please select a patient")}));
        } else {
            d.click(S::IDC_SAVE);
            QCoreApplication::processEvents();
            QCOMPARE(messages.texts(), QStringList{removed});
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->m_strPatientId, QString());
            // The reload that follows tells nothing more.
            s.view()->Poller()->tick();
            QCOMPARE(messages.count(), 1);
        }
        QCOMPARE(bookings(s), QStringLiteral("0"));
    }
};

QTEST_MAIN(tst_SchedulerRemovedPatient)
#include "tst_schedulerremovedpatient.moc"
