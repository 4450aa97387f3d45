#pragma once

#include "main/billing/HCFASettings.h"
#include "main/billing/HcfaClaim.h"
#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>

class CColorLabel;
class CMultiColumnCombo;
class QCheckBox;
class QScrollArea;

namespace zui {
class CurrencyEdit;
class DataTable;
class PictureButton;
class PvComboBox;
class Text3DLabel;
} // namespace zui

// The HCFA 1500 claim screen: the patient's insurance claim, its fields
// laid over a picture of the blank paper form ("hcfa.bmp" of the data
// folder), each in its box, so the office fills the claim as on paper.
//
// SetupID clears the claim and fills what the program knows: the patient's
// boxes from PatientInformation, the list of the patient's companies from
// FinancialCompanies and the office's fixed entries from the HCFA row.
// Choosing a company fills the insured's boxes from that company's row;
// boxes 28 and 30 follow the charges and the amount paid; the check boxes
// of a group act as radio buttons. The claim is never stored: it lives until
// the next SetupID for another patient (asked about first; the same patient
// shown again keeps what was typed) and leaves the program only through
// Print, as a PDF over
// the form's picture, a PDF of the values alone (for paper forms) or the
// electronic claim image for a billing site.
class CFormHCFA : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 154 };

    enum ControlId {
        IDC_COMPANY_LIST = 1091,
        IDC_CARRIER_ADDRESS = 1339,
        IDC_SELECT_LABEL = 1344,
        IDC_SETUP = 1066,
        IDC_PRINT = 1032,
        IDC_CODES = 1053,
        IDC_TITLE = 1029,
        IDC_COMPANY_MIRROR = 1123,
        IDC_SERVICE_LINES = 1067,   // box 24 A to E
        IDC_SERVICE_CHARGES = 1089, // box 24 F to K
        IDC_DIAGNOSIS1 = 1340,      // box 21 items 1 to 4: 1340 to 1343
        IDC_INSURED_ID = 1162,
        IDC_PATIENT_NAME = 1163,
        IDC_PATIENT_BIRTH_DATE = 1040,
        IDC_INSURED_NAME = 1171,
        IDC_PATIENT_STREET = 1174,
        IDC_INSURED_STREET = 1172,
        IDC_INSURED_BIRTH_DATE = 1041,
        IDC_PATIENT_SIGNATURE = 1210,
        IDC_PATIENT_SIGNATURE_DATE = 1046,
        IDC_INSURED_SIGNATURE = 1211,
        IDC_LAB_CHARGES = 1206,
        IDC_TAX_ID = 1214,
        IDC_TOTAL_CHARGE = 1220,
        IDC_AMOUNT_PAID = 1221,
        IDC_BALANCE_DUE = 1222,
        IDC_PHYSICIAN_SIGNATURE = 1227,
        IDC_PHYSICIAN_SIGNATURE_DATE = 1052,
        IDC_FACILITY = 1124,
        IDC_BILLING_PHYSICIAN = 1125,
        IDC_PIN = 1223,
        IDC_GRP = 1224,
        // Check boxes (each group in its order).
        IDC_MEDICARE = 1152, // box 1: 1152 to 1158
        IDC_MALE = 1159,
        IDC_FEMALE = 1160,
        IDC_SELF = 1184,   // box 6: 1184 to 1187
        IDC_SINGLE = 1188, // box 8: 1188 to 1190, 1191 to 1193
        IDC_INSURED_MALE = 1178,
        IDC_INSURED_FEMALE = 1179,
        IDC_ANOTHER_PLAN_YES = 1182,
        IDC_ANOTHER_PLAN_NO = 1183,
        IDC_SSN = 1215,
        IDC_EIN = 1216,
    };

    CFormHCFA();
    ~CFormHCFA() override;

    // ---- the form contract
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;

    // ---- the claim
    // The claim as the controls show it, with what the form keeps apart.
    HcfaClaim TakeClaim() const;
    // The check box of an id (one of the 37) and its group and place.
    QCheckBox *checkBox(int id) const;
    static HcfaClaim::Group groupOf(int checkBoxId, int *place = nullptr);
    QString patientId() const { return m_strPatientId; }
    QString companyName() const { return m_strCompanyName; }
    QString companyType() const { return m_strCompanyType; }
    double xOffset() const { return m_dXOffset; }
    double yOffset() const { return m_dYOffset; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Where the claim stands scrolled (pixels from the top-left corner).
    QPoint scrollPosition() const;
    QScrollArea *scrollArea() const { return m_pScroll; }

    // ---- what the user does
    // A check box was clicked: it is ticked and the others of its group
    // cleared; a ticked box stays ticked.
    void OnClickCheckBox();
    // A company was chosen in the list: its row fills the insured's boxes.
    void LoadInsuranceCompany();
    void OnSelectInsuredList();
    // The four diagnosis lists from the table Diagnosis, by code. Failures
    // go on to the caller (told first when they are the database's).
    void LoadDiagnosisCodes();
    void OnClickCodes();
    // A charge typed in column F: an amount beyond what an office can mean
    // is refused; then the totals.
    void OnChargeChanged(int row, int column);
    void OnServiceLineChanged(int row, int column);
    // Box 28 from the charges and box 30 from 28 less 29.
    void UpdateTotalCharge();
    void UpdateBalanceDue();
    void OnClickSetup();
    void OnClickPrint();
    // Print: the print type asked, then the PDF or the electronic image.
    // False when the user cancelled or nothing was written (told).
    bool PrintClaim();
    // Changed by the user since the claim was read or last printed: asks
    // whether to print it before the program closes; Yes prints (a
    // cancelled or failed print keeps the screen).
    void SaveChangesPrompt() override;
    bool isModified() const { return HasUnsavedChanges(); }
    bool KeepsChangesOver(WayOut way) const override;
    void DropPatient() override;

    // ---- the outputs
    // The claim PDF ("<data folder>/PDFReport/<patient>_HCFA1500.pdf"),
    // over the form's picture or the values alone moved by the offsets.
    // Empty when no file was written (the earlier file, if any, is left);
    // failure, when given, then receives why in the writer's words.
    QString WritePdf(bool fullForm, QString *failure = nullptr);
    // The electronic claim image in "ElectronicForms". Its path, or empty
    // with the reason when it could not be written (no file is left then).
    QString WriteElectronicImage(QString *error = nullptr);

protected:
    void OnInitialUpdate() override;
    void resizeEvent(QResizeEvent *event) override;
    // The check boxes draw their mark only: the form's picture has the squares.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The clock of the claim's dates and of the image's name and line 11.
    virtual QDateTime Now() const;

private:
    class ProgramChange;
    class ClaimPage;
    static const zui::EventTable<CFormHCFA> &Events();

    void ClearClaim();
    void ClearTables();
    void LoadPatient(zdb::Database &db);
    void LoadCompanies(zdb::Database &db);
    // The company's row fills the insured's boxes (the kept company's name
    // and type, the claim's patient); the kept address is set.
    void FillFromCompany(zdb::Database &db);
    void ApplySettings(const HCFASettings &settings);
    HCFASettings ShownSettings() const;
    void SetText(int id, const QString &text);
    QString Text(int id) const;
    void Mark(HcfaClaim::Group group, int place);
    void ClearGroup(HcfaClaim::Group group);
    void OnCompanyListCommand(int code);
    // The company box shows the company chosen; a name typed there and not
    // chosen is told: false when one was.
    bool SettleCompany();
    void LoadPicture();
    // Over the picture the fields show their text only, as typed on paper.
    void FieldsOverPicture();
    void FitPage();

    QScrollArea *m_pScroll = nullptr;
    ClaimPage *m_pPage = nullptr;
    CMultiColumnCombo *m_pCompanies = nullptr;
    std::array<CMultiColumnCombo *, 4> m_pDiagnoses = {};
    CColorLabel *m_pSelectLabel = nullptr;
    zui::PvComboBox *m_pCompanyMirror = nullptr;
    zui::DataTable *m_pLines = nullptr;
    zui::DataTable *m_pCharges = nullptr;
    zui::CurrencyEdit *m_pTotal = nullptr;
    zui::CurrencyEdit *m_pPaid = nullptr;
    zui::CurrencyEdit *m_pBalance = nullptr;
    zui::CurrencyEdit *m_pLabCharges = nullptr;
    zui::Text3DLabel *m_pTitle = nullptr;
    zui::PictureButton *m_pSetup = nullptr;
    zui::PictureButton *m_pPrint = nullptr;
    zui::PictureButton *m_pCodes = nullptr;

    QString m_strPatientId;
    QString m_strLastName;
    QString m_strMI;
    QString m_strFirstName;
    QString m_strZipExtension;
    QString m_strCompanyName;
    QString m_strCompanyType;
    QString m_strCompanyAddress;
    // The text-only PDF's offsets, in its page units.
    double m_dXOffset = 0.2;
    double m_dYOffset = 0.2;
    // Set while the form fills the hidden company list itself.
    bool m_bFillingMirror = true;
    // A new claim for the patient (none: an empty claim).
    void NewClaim(const QString &patientId);
    int m_nProgramChange = 0;
    QImage m_picture;
};
