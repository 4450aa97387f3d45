#pragma once

#include <functional>

#include "main/shell/CFormHost.h"

#include "shared/suite/ChangeFlags.h"
#include "shared/suite/ErasePassword.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace ztest {

// The host of one main-program screen under test, in place of the main view
// and the whole program: a data folder (made by the set-up), the staff read
// from its Employees, a current patient, the record-erase password of its
// logins and its change-flag file; it records what the screen asked of it.
//
//   ztest::TestDataFolder folder;
//   ztest::FormHostFixture host(folder.path());
//   auto *form = host.show(new CFormPatienInformation);   // built, initialised, shown
//   host.choose(QStringLiteral("SA000042"));               // the selectors' choice
//
// The screen stands in a window of the office display's client size, at
// the place the main view gives it.
class FormHostFixture : public CFormHost
{
public:
    explicit FormHostFixture(const QString &dataFolder);
    ~FormHostFixture() override;

    // Reads the staff from Employees again (after a test added rows).
    void ReadStaff();

    // Shows a screen as the main view does the first time: made a hidden
    // child of the fixture's window, initialised with this host, loaded with
    // the current patient (SetupID), placed, shown, fitted (AdjustLayout)
    // and given the focus, the window active. The fixture owns the form.
    template<class Form>
    Form *show(Form *form, const QRect &place = QRect(5, 0, 600, 450))
    {
        host(form, place);
        return form;
    }
    void host(CHostedForm *form, const QRect &place);
    QWidget *window() const { return m_window.get(); }
    CHostedForm *form() const { return m_form; }

    // A patient chosen in the selectors: the screen asks to save its
    // changes (unless it keeps them over another patient), the patient
    // becomes the current one, the screen loads it; as the main view does. False (nothing changed) when the save the user
    // asked for failed.
    bool choose(const QString &patientId);
    // Another screen chosen: this one asks to save its changes (unless it
    // keeps them while hidden) and hides; false (the screen stays) when the
    // save the user asked for failed.
    bool hideScreen();
    // This screen chosen again: it loads the current patient, shows, fits
    // itself and takes the focus.
    void showScreen();

    // ---- CFormHost
    const CEmployeeList &Staff() const override { return staff; }
    QString CurrentPatientId() const override { return currentPatientId; }
    QString PatientName(const QString &patientId) const override;
    // Records the refill; then runs onFillPatientList when set (a test's
    // list that cannot be read throws there).
    void FillPatientList(const QString &selectId) override;
    std::function<void(const QString &)> onFillPatientList;
    void SelectNoPatient() override;
    void PatientDeleted(const QString &patientId) override;
    QString DataFolder() const override { return dataFolder; }
    zshared::ReportRequestBlock *ReportBlock() const override { return block; }
    const zshared::ErasePassword &ErasePassword() const override { return erasePassword; }
    void RaiseChangeFlags() override;

    QString dataFolder;
    CEmployeeList staff;
    QString currentPatientId;
    zshared::ErasePassword erasePassword;
    zshared::ReportRequestBlock *block = nullptr;
    // The workstation the change flags are raised for.
    zshared::ChangeFlags changeFlags;

    // What the screen asked: the selectors refilled with (the identifier
    // made current), patients deleted, the times no patient was made
    // current and the change flags raised.
    QStringList filledWith;
    QStringList deletedPatients;
    int noPatientCalls = 0;
    int flagsRaised = 0;

private:
    std::unique_ptr<QWidget> m_window;
    CHostedForm *m_form = nullptr;
};

} // namespace ztest
