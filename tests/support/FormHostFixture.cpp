/*
 * Plays the main view's part around one hosted screen and notes what that screen asks for. The
 * test's calls and the screen's callbacks share currentPatientId: choose() and showScreen() load
 * it into the screen, while callbacks such as FillPatientList() only record it. host() must come
 * before hideScreen() and showScreen(), which use the form directly; choose() also works without
 * one.
 */
#include "tests/support/FormHostFixture.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/StationIdentity.h"
#include "platform/text/PlainText.h"
#include "tests/support/WindowWaits.h"

namespace ztest {

FormHostFixture::FormHostFixture(const QString &folder)
    : dataFolder(folder)
    , erasePassword(zshared::ErasePassword::Read(folder))
    , changeFlags(folder, zos::stationIdentity(), zshared::PatientChangeMain)
    , m_window(std::make_unique<QWidget>())
{
    ReadStaff();
    // The main window's client area on the office's display.
    m_window->resize(1024, 700);
}

FormHostFixture::~FormHostFixture() = default;

void FormHostFixture::ReadStaff()
{
    zdb::Database db = OpenDatabase();
    zdb::Recordset rows = db.openTable(QStringLiteral("Employees"));
    // Emptied first, so reading again replaces the list instead of doubling it.
    staff.RemoveAll();
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
        staff.AddRow(rows);
}

void FormHostFixture::host(CHostedForm *form, const QRect &place)
{
    m_form = form;
    form->Create(m_window.get());
    form->Initialize(this);
    form->SetupID(currentPatientId);
    form->setGeometry(place);
    form->show();
    form->AdjustLayout();
    m_window->show();
    m_window->activateWindow();
    if (!waitForActive(m_window.get()))
        qWarning("the screen's window did not become active");
    // Qt gives a widget the focus only in an active window, hence the wait before this.
    form->setFocus();
}

bool FormHostFixture::choose(const QString &patientId)
{
    // A save asked for that failed keeps the screen on its patient.
    const bool samePatient = patientId == currentPatientId;
    // Asked before currentPatientId changes, so a refusal leaves the old patient in place. With
    // SA000042 current, choosing SA000042 again passes ReadAgain.
    if (m_form
        && !m_form->PromptToLeave(samePatient ? CHostedForm::WayOut::ReadAgain : CHostedForm::WayOut::OtherPatient))
        return false;
    currentPatientId = patientId;
    if (m_form)
        m_form->SetupID(patientId);
    return true;
}

bool FormHostFixture::hideScreen()
{
    if (!m_form->PromptToLeave(CHostedForm::WayOut::OtherScreen))
        return false;
    m_form->hide();
    return true;
}

void FormHostFixture::showScreen()
{
    // Loaded again, as callbacks may have changed currentPatientId without telling the screen.
    m_form->SetupID(currentPatientId);
    m_form->show();
    m_form->AdjustLayout();
    m_form->setFocus();
}

QString FormHostFixture::PatientName(const QString &patientId) const
{
    zdb::Database db = OpenDatabase();
    zdb::Recordset row = db.query(QStringLiteral("SELECT LastName, FirstName, MI FROM PatientInformation WHERE ID = ?"),
                                  {patientId});
    if (row.isEOF())
        return {};
    // Smith, Ann and B give "Smith, Ann B"; an empty MI gives "Smith, Ann".
    QString name = row.text(0) + QStringLiteral(", ") + row.text(1);
    if (!row.text(2).isEmpty())
        name += QLatin1Char(' ') + row.text(2);
    return ztext::withoutTrailingBlanks(name);
}

void FormHostFixture::FillPatientList(const QString &selectId)
{
    filledWith << selectId;
    currentPatientId = selectId;
    // Runs last: if it throws, the request and the new current patient are already recorded.
    if (onFillPatientList)
        onFillPatientList(selectId);
}

void FormHostFixture::SelectNoPatient()
{
    ++noPatientCalls;
    currentPatientId.clear();
}

void FormHostFixture::PatientDeleted(const QString &patientId)
{
    deletedPatients << patientId;
    currentPatientId.clear();
}

void FormHostFixture::RaiseChangeFlags()
{
    ++flagsRaised;
    changeFlags.RaisePatientChange();
}

} // namespace ztest
