#pragma once

#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentDoc.h"
#include "tests/support/TestDataFolder.h"

#include <QString>

#include <functional>
#include <memory>

class CMainFrame;
class QWidget;
class COrvoAppointmentView;

namespace ztest {

// An office as the scheduler's tests see it: three staff members, two
// rooms, visit types in their colours, two anesthesia types and three
// patients, in a data folder of their own.
namespace SchedulerOffice {
inline const QString Smith = QStringLiteral("Smith, John A");
inline const QString Brown = QStringLiteral("Brown, Amy");
inline const QString Gas = QStringLiteral("Gas, Bob");
inline const QString Room1 = QStringLiteral("OR 1");
inline const QString Room2 = QStringLiteral("OR 2");
inline const QString Doe = QStringLiteral("Doe, Jane M");     // DJ000001
inline const QString Roe = QStringLiteral("Roe, Richard");    // RR000002
inline const QString Station = QStringLiteral("0A:1B:2C:3D:4E:5F");
inline const QString OtherStation = QStringLiteral("00:11:22:33:44:55");
// The week the tests look at: Monday 18 to Friday 22 February 2008.
inline const QDate Monday = QDate(2008, 2, 18);

// Stores the office's lists; withStaff false leaves Employees empty.
void seed(const QString &dataFolder, bool withStaff = true);
// Registers this workstation and another one in the change-flag file.
void registerStations(const QString &dataFolder);
// A staff appointment of Doe at a day and time, stored as the scheduler stores it.
AppointmentRecord appointment(const QDate &date, const QTime &start, long minutes,
                              const QString &patient = Doe);
void storeStaff(const QString &dataFolder, const AppointmentRecord &r, const QString &staff = Smith);
void storeRoom(const QString &dataFolder, const AppointmentRecord &r, const QString &doctor = Brown);
void storeBusinessCenter(const QString &dataFolder, const AppointmentRecord &r);
// The scheduler's settings of this test program, apart from every other
// test's (call before any setting is read); cleared, or set before a start.
void useOwnSettingsFolder();
void clearSettings();
void setSetting(const QString &name, int value);
int setting(const QString &name, int fallback = -1);
// The flag of a column of a station's slot.
QString flag(const QString &dataFolder, int column, const QString &station = Station);
// The view's day of Monday for the operating rooms (room true) or the staff,
// and the booking dialog a double click opens at 7:30 in the column of the
// first room (Smith); null when no dialog is shown.
QWidget *openBookingAt730(COrvoAppointmentView *view, bool room);
} // namespace SchedulerOffice

// The scheduler without its start-up: the application object over a test
// data folder of the office, its windows (the real dialogs) and the main
// frame with the view, its initial update run.
class SchedulerFixture
{
public:
    // prepare runs on the data folder before the frame is made.
    explicit SchedulerFixture(const std::function<void(const QString &)> &prepare = {}, bool withDialogs = true);
    ~SchedulerFixture();

    QString folder() const { return m_data.path(); }
    QString database() const;
    COrvoAppointmentApp &app() { return m_app; }
    CMainFrame *frame() const { return m_frame.get(); }
    COrvoAppointmentView *view() const { return m_view; }
    bool started() const { return m_started; }

private:
    TestDataFolder m_data;
    COrvoAppointmentApp m_app;
    COrvoAppointmentDoc m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    COrvoAppointmentView *m_view = nullptr;
    bool m_started = false;
};

} // namespace ztest
