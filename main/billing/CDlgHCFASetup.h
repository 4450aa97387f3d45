#pragma once

#include "main/billing/HCFASettings.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"
#include "shared/controls/CScrollDialog.h"

class QCheckBox;

namespace zui {
class PictureButton;
}

// "HCFA Form Setup": edits the office's fixed claim entries, the one row of
// the table HCFA (HCFASettings), on a dialog that scrolls when it is made
// smaller than its design. It reads the row when it opens and writes it on
// Save; the claim form then takes the dialog's fields.
//
// Only its Save and Cancel buttons end it: Enter, Escape and the frame's
// close button do nothing. Save checks the two margins first and writes the
// twelve values in one update; it writes nothing when the margins are not
// numbers or when the row could not be read (the controls would then hold
// empty values, not the office's).
class CDlgHCFASetup : public CScrollDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 155,
        IDC_PATIENT_SIGNATURE = 1128,
        IDC_INSURED_SIGNATURE = 1129,
        IDC_FEDERAL_TAX_ID = 1127,
        IDC_SSN = 1265,
        IDC_EIN = 1268,
        IDC_PHYSICIAN_SIGNATURE = 1126,
        IDC_FACILITY = 1240,
        IDC_BILLING_PHYSICIAN = 1252,
        IDC_PIN = 1124,
        IDC_GRP = 1125,
        IDC_X_MARGIN = 1345,
        IDC_Y_MARGIN = 1256,
        IDC_CANCEL = 1071,
        IDC_SAVE = 1070,
    };

    // dataFolder: where the main database lies.
    explicit CDlgHCFASetup(const QString &dataFolder, QWidget *parent = nullptr);
    ~CDlgHCFASetup() override;

    // The twelve values; after Save they hold what the dialog showed.
    HCFASettings m_settings;

    bool OnInitDialog() override;
    // Reads the row into the fields and shows them; tells a failure (then
    // the dialog keeps its empty fields and refuses to save).
    void LoadSettings();
    // Writes the fields in one update; false (the user was told) when
    // nothing was written.
    bool SaveSettings();
    bool isLoaded() const { return m_bLoaded; }

    // The message for a margin that is not a number.
    static QString NumberMessage() { return QStringLiteral("Please enter a number."); }

    void OnClickSave();
    void OnClickCancel();
    void OnClickSSN();
    void OnClickEIN();

    // Only Save and Cancel end the dialog.
    void accept() override {}
    void reject() override {}

protected:
    void DoDataExchange(bool save) override;

private:
    static const zui::EventTable<CDlgHCFASetup> Events;

    // The two margins as typed, when both are numbers; otherwise the user
    // is told and the field is focused.
    bool TakeMargins(double *x, double *y);

    QString m_strDataFolder;
    bool m_bLoaded = false;
    QCheckBox *m_pSsn = nullptr;
    QCheckBox *m_pEin = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    zui::PictureButton *m_pCancel = nullptr;
    // What the dialog shows against the settings it read.
    zui::ShownState m_shown{this};
};
