/*
 * Sets up a small office in a data folder and runs the scheduler on it, so that tests can work the
 * real windows and read back what was stored. The free functions fill the lists, register two
 * workstations, store appointments and handle the settings. SchedulerFixture calls the first two
 * itself, then makes the application, frame and view over the same folder, so rows written before
 * the frame exists are there for its first load. useOwnSettingsFolder has to run before any
 * setting is read.
 */
#include "tests/scheduler/core/SchedulerOffice.h"

#include "scheduler/core/AppointmentStore.h"
#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/SchedulerDialogs.h"
#include "scheduler/reports/SchedulerReports.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "platform/ui/PvComboBox.h"
#include "shared/SuiteInfo.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/SuiteSettings.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace ztest {

namespace SchedulerOffice {

// The lists go to ORVO_DataBase.mdb, while SchedulerFixture::database names the file with the
// appointment tables. The patient ids are fixed because appointment writes DJ000001 and RR000002
// itself.
void seed(const QString &dataFolder, bool withStaff)
{
    const QString db = QDir(dataFolder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
    QString sql = QStringLiteral(
        "INSERT INTO Rooms (Type) VALUES ('OR 1'), ('OR 2');"
        "INSERT INTO VisitType (Type, Color) VALUES ('New Patient', 12640511), ('Follow-up', 16765088), ('Post-op', 13828050);"
        "INSERT INTO AnesthesiaType (Type) VALUES ('General'), ('Local');"
        "INSERT INTO PatientInformation (ID, LastName, MI, FirstName, HomePhoneNumber, Email, Age, Sex) VALUES "
        "('DJ000001', 'Doe', 'M', 'Jane', '(555) 555-0101', 'jane@example.org', '41', 'Female'),"
        "('RR000002', 'Roe', '', 'Richard', '(555) 555-0102', 'richard@example.org', '58', 'Male'),"
        "('AA000003', 'Able', '', 'Ann', '(555) 555-0103', '', '33', 'Female');");
    if (withStaff)
        sql += QStringLiteral(
            "INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\", Color) VALUES "
            "('JS1', 'Doctor', 'Smith', 'A', 'John', 16777088),"
            "('AB1', 'Surgeon', 'Brown', '', 'Amy', NULL),"
            "('BG1', 'Anesthesiologist', 'Gas', '', 'Bob', NULL);");
    ztest::sqlite(db, sql);
}

// flag looks a station up by its slot, so both stations need one; a station without a slot reads
// as an empty string, neither 0 nor 1.
void registerStations(const QString &dataFolder)
{
    zshared::NetworkMonitorFile::resetAndRegister(dataFolder, zshared::consoleVersionText(), OtherStation);
    zshared::NetworkMonitorFile::resetAndRegister(dataFolder, zshared::consoleVersionText(), Station);
}

AppointmentRecord appointment(const QDate &date, const QTime &start, long minutes, const QString &patient)
{
    AppointmentRecord r;
    // name takes the patient's id and appointmentName the name shown. Phone, email, age and sex
    // stay those of Doe for another patient too, so a test that passes Roe cannot expect Richard's
    // details.
    r.name = patient == Doe ? QStringLiteral("DJ000001") : QStringLiteral("RR000002");
    r.date = date;
    r.startTime = start;
    r.duration = minutes;
    r.appointmentType = QStringLiteral("Follow-up");
    r.appointmentReason = QStringLiteral("Knee");
    r.appointmentName = patient;
    r.appointmentPhone = QStringLiteral("(555) 555-0101");
    r.appointmentEmail = QStringLiteral("jane@example.org");
    r.age = QStringLiteral("41");
    r.sex = QStringLiteral("Female");
    // The same number seed gives Follow-up as its Color, so the row looks like one booked with
    // that type.
    r.backColor = 16765088;
    return r;
}

void storeStaff(const QString &dataFolder, const AppointmentRecord &r, const QString &staff)
{
    AppointmentStore(dataFolder).write(AppointmentStore::Entry::Staff, AppointmentStore::AddRow, r, staff, {});
}

void storeRoom(const QString &dataFolder, const AppointmentRecord &r, const QString &doctor)
{
    // The room comes from r.room, which the caller sets beforehand; the doctor goes where
    // storeStaff passes the staff member.
    AppointmentStore(dataFolder).write(AppointmentStore::Entry::Room, AppointmentStore::AddRow, r, doctor, {});
}

void storeBusinessCenter(const QString &dataFolder, const AppointmentRecord &r)
{
    AppointmentStore(dataFolder).write(AppointmentStore::Entry::BusinessCenter, AppointmentStore::AddRow, r, {}, {});
}

void useOwnSettingsFolder()
{
    // Static, so the folder lasts until the program ends; a plain local would be deleted on return
    // while the variable still named it.
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
}

void clearSettings()
{
    QFile::remove(zshared::ProgramSettings(zshared::SuiteProgram::Scheduler).filePath());
}

void setSetting(const QString &name, int value)
{
    zshared::ProgramSettings(zshared::SuiteProgram::Scheduler).SetInt(name, value);
}

int setting(const QString &name, int fallback)
{
    return zshared::ProgramSettings(zshared::SuiteProgram::Scheduler).Int(name, fallback);
}

QString flag(const QString &dataFolder, int column, const QString &station)
{
    zshared::NetworkMonitorRecord record;
    zshared::NetworkMonitorFile::read(dataFolder, &record);
    const int slot = record.slotOf(station);
    return slot < 0 ? QString() : record.flag(column, slot);
}

QWidget *openBookingAt730(COrvoAppointmentView *view, bool room)
{
    using V = COrvoAppointmentView;
    QTest::mouseClick(view->Radio(room ? V::IDC_ROOMS_RADIO : V::IDC_STAFF_RADIO), Qt::LeftButton);
    DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    if (room)
        view->RoomSelector()->setCurrentIndex(1);
    QComboBox *style = view->DayStyleCombo();
    style->setFocus();
    // Home comes first so that the three Down presses count from the first entry, whatever style
    // was set before.
    QTest::keyClick(style, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(style, Qt::Key_Down);
    const QRect slot = view->Schedule()->slotRect(Monday, room ? Room1 : Smith, QTime(7, 30));
    if (slot.isEmpty())
        return nullptr;
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
    QWidget *dialog = room ? static_cast<QWidget *>(view->RoomDialog()) : static_cast<QWidget *>(view->StaffDialog());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace SchedulerOffice

SchedulerFixture::SchedulerFixture(const std::function<void(const QString &)> &prepare, bool withDialogs)
{
    SchedulerOffice::seed(m_data.path());
    SchedulerOffice::registerStations(m_data.path());
    // Runs after the seeding and before the frame is made, so prepare can also change or delete
    // seeded rows.
    if (prepare)
        prepare(m_data.path());
    m_app.SetDataFolder(m_data.path());
    m_app.m_strStationId = SchedulerOffice::Station;
    CSchedulerWindows windows;
    if (withDialogs) {
        RegisterSchedulerDialogs(windows);
        RegisterSchedulerReports(windows);
    }
    m_app.SetWindows(windows);
    m_frame = std::make_unique<CMainFrame>(&m_doc);
    m_view = m_frame->GetActiveView();
    m_frame->resize(1024, 740);
    m_frame->show();
    if (!waitForExposed(m_frame.get()))
        qWarning("the scheduler's window did not show");
    m_started = m_frame->InitialUpdateFrame();
}

SchedulerFixture::~SchedulerFixture()
{
    // The frame goes while the document, the application and the data folder still exist. The
    // destructor is defined here because unique_ptr needs the complete CMainFrame to delete it.
    m_frame.reset();
}

QString SchedulerFixture::database() const
{
    return QDir(m_data.path()).filePath(AppointmentTables::FileName);
}

} // namespace ztest
