#pragma once

#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace zui {
class DataTable;
class PictureButton;
class Text3DLabel;
} // namespace zui

// The general setup screen: the office's name and address (the office
// columns of Configuration) and the short lists the other screens offer
// (consultation reasons, offices, referral sources, visit statuses, visit
// types with their scheduler colours, payment types). Read at every
// showing that finds no unsaved changes on it (typing waits, hidden, for
// the next showing); Save rewrites each list whole and the office columns, all in
// one transaction. A showing whose reading failed shows empty lists and
// saves nothing: its empty grids would otherwise empty the tables.
class CFormGeneral : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 140 };
    enum ControlId {
        IDC_TITLE = 1029,
        IDC_REASONS = 1126,
        IDC_OFFICES = 1127,
        IDC_REFERRALS = 1128,
        IDC_STATUS = 1129,
        IDC_VISITTYPES = 1122,
        IDC_PAYMENTS = 1130,
        IDC_OFFICE_NAME = 1347,
        IDC_OFFICE_ADDRESS = 1348,
        IDC_OFFICE_PHONE = 1349,
        IDC_OFFICE_FAX = 1350,
        IDC_OFFICE_EMAIL = 1351,
        IDC_SAVE = 1052,
        IDC_CLOSE = 1034,
        IDC_CODES = 1053,
    };

    CFormGeneral();
    ~CFormGeneral() override;

    // Loads the lookup tables and the office's settings into the screen
    // (the view's LoadSettings command: only when nothing is unsaved).
    void LoadSettings();
    // False when the last reading failed: Save then writes nothing.
    bool isLoaded() const { return m_bLoaded; }
    void OnScreenCommand(ScreenCommand command, int argument = 0) override;

    // Asks "Save changes to general setup ?" when something was changed
    // since the last reading or saving; Yes saves (a failed save keeps the
    // screen).
    void SaveChangesPrompt() override;
    bool isModified() const { return HasUnsavedChanges(); }
    bool KeepsChangesOver(WayOut way) const override;
    void OnClickSave();
    void OnClickClose();
    void OnClickCodes();

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormGeneral> Events;

    zui::DataTable *grid(int id) const;

    // A visit type's colour is a number: it shows as it is stored.
    void OnVisitTypeChanged(int row, int column);
    // Set while the reading fills the controls.
    struct LoadingGuard
    {
        explicit LoadingGuard(bool &flag) : m_flag(flag) { m_flag = true; }
        ~LoadingGuard() { m_flag = false; }
        bool &m_flag;
    };
    bool m_bLoaded = false;
    bool m_bLoading = false;
    QString m_strOfficeName;
    QString m_strOfficeAddress;
    QString m_strOfficePhone;
    QString m_strOfficeFax;
    QString m_strOfficeEmail;

    zui::Text3DLabel *m_pTitle = nullptr;
    zui::DataTable *m_pReasons = nullptr;
    zui::DataTable *m_pOffices = nullptr;
    zui::DataTable *m_pReferrals = nullptr;
    zui::DataTable *m_pStatus = nullptr;
    zui::DataTable *m_pVisitTypes = nullptr;
    zui::DataTable *m_pPayments = nullptr;
    QLineEdit *m_pName = nullptr;
    QPlainTextEdit *m_pAddress = nullptr;
    QLineEdit *m_pPhone = nullptr;
    QLineEdit *m_pFax = nullptr;
    QLineEdit *m_pEmail = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    zui::PictureButton *m_pClose = nullptr;
    zui::PictureButton *m_pCodes = nullptr;
};
