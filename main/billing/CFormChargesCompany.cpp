/*
 * Runs the insurance invoice screen: it shows a patient's stored invoices one at a time, takes new
 * ones and keeps the balance of the tracking grid up to date. SetupID reads the companies,
 * prepares captions and lists, then loads the history, from which ShowDocument fills the controls.
 * InvoiceRecord goes the other way and gathers the controls into a record for saving, comparing
 * and printing. m_nCurrentRecord counts from 1 while the rows of m_history count from 0, and
 * m_bNewDocument tells whether a save adds or updates. ShowDocument skips empty values, so
 * ClearInvoice has to run before another invoice is shown.
 */
#include "main/billing/CFormChargesCompany.h"

#include "main/billing/BillingLookups.h"
#include "main/billing/BillingPdfValues.h"
#include "main/billing/BillingTables.h"
#include "main/billing/FinancialCompaniesStore.h"
#include "main/billing/InsuranceInvoiceStore.h"
#include "main/office/CDlgCodes.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/ReportFileName.h"
#include "main/billing/BillingMoney.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QFontMetrics>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

using zbilling::InsuranceInvoiceStore;
using zdb::Currency;
using zui::ControlKind;

// Template 146. The picture buttons carry pictures only.
static const zui::DialogResource ChargesCompany146{
    146,
    QString(),
    411,
    271,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Invoice (Insurance)"), 0, 0, 276, 10},
        {-1, ControlKind::Static, QStringLiteral("Select Company"), 0, 12, 56, 8},
        {1123, ControlKind::PvComboBox, QString(), 58, 11, 219, 11, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Company and Company Type : "), 0, 22, 120, 8},
        {1303, ControlKind::Text3D, QString(), 0, 31, 168, 9},
        {-1, ControlKind::Static, QStringLiteral("Invoice/Tracking Number : "), 187, 22, 100, 8},
        {1299, ControlKind::Text3D, QString(), 185, 31, 87, 9},
        {-1, ControlKind::GroupBox, QStringLiteral("Invoice / Tracking History"), 302, 0, 93, 29},
        {1297, ControlKind::Text3D, QString(), 310, 9, 77, 8},
        {1137, ControlKind::SpinButton, QString(), 308, 19, 81, 8, zui::HScroll},
        {1053, ControlKind::PictureButton, QStringLiteral("Add/Modify Codes"), 302, 29, 93, 12},
        {1094, ControlKind::DataTable, QString(), 0, 40, 168, 71},
        {1030, ControlKind::Text3D, QStringLiteral("Diagnosis Code"), 171, 41, 116, 9},
        {1321, ControlKind::PvComboBox, QString(), 172, 51, 116, 12, zui::ReadOnly},
        {1322, ControlKind::PvComboBox, QString(), 172, 63, 116, 12, zui::ReadOnly},
        {1323, ControlKind::PvComboBox, QString(), 172, 75, 116, 12, zui::ReadOnly},
        {1324, ControlKind::PvComboBox, QString(), 172, 87, 116, 12, zui::ReadOnly},
        {1325, ControlKind::PvComboBox, QString(), 172, 99, 116, 12, zui::ReadOnly},
        {1031, ControlKind::Text3D, QStringLiteral("Procedure Code"), 292, 41, 116, 9},
        {1326, ControlKind::PvComboBox, QString(), 292, 51, 116, 11, zui::ReadOnly},
        {1327, ControlKind::PvComboBox, QString(), 292, 63, 116, 11, zui::ReadOnly},
        {1328, ControlKind::PvComboBox, QString(), 292, 75, 116, 11, zui::ReadOnly},
        {1329, ControlKind::PvComboBox, QString(), 292, 87, 116, 11, zui::ReadOnly},
        {1330, ControlKind::PvComboBox, QString(), 292, 99, 116, 11, zui::ReadOnly},
        {1089, ControlKind::DataTable, QString(), 0, 111, 408, 123},
        {-1, ControlKind::Static, QStringLiteral("Notes"), 4, 236, 22, 8},
        {1073, ControlKind::MultiEdit, QString(), 28, 233, 379, 19, zui::WantReturn | zui::VScroll, 2000},
        {1034, ControlKind::PictureButton, QString(), 4, 252, 69, 19},
        {1054, ControlKind::PictureButton, QString(), 88, 252, 69, 19},
        {1041, ControlKind::PictureButton, QString(), 172, 252, 69, 19},
        {1091, ControlKind::PictureButton, QString(), 256, 252, 69, 19},
        {1052, ControlKind::PictureButton, QString(), 339, 252, 69, 19},
        {1043, ControlKind::DateEdit, QString(), 393, 2, 16, 12, zui::Hidden},
        {1141, ControlKind::DataTable, QString(), 393, 18, 11, 8, zui::Hidden},
        {1124, ControlKind::MultiEdit, QString(), 157, 24, 40, 14, zui::Hidden},
    }};

// What the form listens to: control, event, handler.
using F = CFormChargesCompany;
// Both grids report the start of an edit, but only the tracking handler takes the cancel flag,
// since only that grid has cells closed to typing.
const zui::EventTable<F> F::Events{
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
    {F::IDC_NEW, &zui::PictureButton::mouseUp, &F::OnClickNewInvoice},
    {F::IDC_PRINT, &zui::PictureButton::mouseUp, &F::OnClickPrint},
    {F::IDC_DELETE, &zui::PictureButton::mouseUp, &F::OnClickDelete},
    {F::IDC_CODES, &zui::PictureButton::mouseUp, &F::OnClickAddModifyCodes},
    {F::IDC_COMPANY, &zui::PvComboBox::selectionChanged, &F::OnSelectCompany},  // 19
    {F::IDC_TRACKING, &zui::DataTable::beforeEdit, &F::OnTrackingEditStart},    // 38
    {F::IDC_TRACKING, &zui::DataTable::cellChanged, &F::OnTrackingCellChanged}, // 9
    {F::IDC_TRACKING, &zui::DataTable::editorKey, &F::OnTrackingKeyPress},      // 47
    {F::IDC_TRACKING, &zui::DataTable::keyDown, &F::OnTrackingKeyDown},
    {F::IDC_VERIFICATION, &zui::DataTable::beforeEdit, &F::OnGridEditStart}, // 38
    {F::IDC_VERIFICATION, &zui::DataTable::cellChanged, &F::OnVerificationChanged},
    {F::IDC_RECORD_SPIN, &zui::HorizontalUpDown::deltaPos, &F::OnRecordSpin},
};

namespace {

// More than decoration: IsGrayCell compares a cell's background with this colour, so painting a
// cell gray also closes it to typing.
const QColor Gray(190, 190, 190);
const QColor Yellow(255, 255, 0);
const QString DateFormat = QStringLiteral("MM/DD/YYYY");
const QString MoneyFormat = QStringLiteral("$#,##0.00");
const QString SelectCompanyFirst = QStringLiteral(
    " Please select a company from the COMPANY SELECTOR prior to editing ");
const QString InvalidDate = QStringLiteral(" Invalid date entered. Please reenter a proper date ");

// The order is fixed by use: row i is stored in column InsDateOfVerification + i, and rows 0 and 1
// are the ones treated as dates. Moving a caption alone would put it beside another column's
// value.
const char *const VerificationCaptions[] = {"Date of Verification",
                                            "Proposed Date of Service",
                                            "Pre-Authorization Required ?",
                                            "Pre-Authorization    # ",
                                            "Pre-Existing Clause",
                                            "Second Opinion",
                                            "Verified By"};
// Indexed by tracking row, so the order must follow the Row constants. The caption with a line
// break is the reason for the taller row set in SetupLabels.
const char *const TrackingCaptions[] = {"Service# 1",       "Service# 2",       "Service# 3",
                                        "Service# 4",       "Service# 5",       "Bill Submitted",
                                        "Payment Received", "Applied Discount", "Patient Responsibility\n(Deductible)",
                                        "Previous Balance", "Patient Payment",  "Balance Due"};

// Text of blanks only counts as empty. A number does not, even when it is zero, so a stored amount
// of 0 is still shown and saved as 0.
bool isEmpty(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Goes by the type of the value, not its look: a string such as "01/02/2020" is not a date here.
bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// A cell's value as the table takes it: dates as dates, amounts exact, an
// empty cell as NULL.
QVariant storedValue(const QVariant &v, bool amount)
{
    // Tested before the amount, so that an empty amount cell becomes NULL and not zero.
    if (isEmpty(v))
        return QVariant();
    if (amount)
        return zbilling::amountOf(v).toVariant();
    // The time of day is dropped; the table is given the date alone.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v;
}

} // namespace

// The messages are matched by position with the members of Texts, so entries may not be reordered.
// The last one is a pair of lines, unlike the routine text before it.
CFormChargesCompany::CFormChargesCompany()
    : CBillingDocumentForm(
        {QStringLiteral("Save changes to Comapny Charges ?"),
         QStringLiteral(" New Invoice"),
         QStringLiteral("Reading Patient database"),
         QStringLiteral("The invoice counter of the office settings cannot be read: no invoice number can be "
                        "given.\nThe invoice was not saved."),
         QStringLiteral("This invoice is no longer in the database: it was deleted on another workstation.\n"
                        "Do you want to save it as a new invoice ?"),
         QStringLiteral("Error in saving new Patient data ***Finance*** routine"),
         QStringLiteral("This invoice is no longer in the database: it was deleted on another workstation.\n"
                        "Nothing was deleted."),
         QStringLiteral("Error in Delete record data ***Company Charge*** routine"),
         QStringLiteral("The patient's insurance invoices"),
         QStringLiteral("The insurance invoice"),
         zshared::RoutineTexts(
             QStringLiteral("Error in Getting data Base Info. ***Company Charges History*** routine")),
         {QStringLiteral("Error in saving new Patient data ***Finance*** routine"),
          QStringLiteral("Error in saving Patient data ***Finance*** routine")}})
{
    // Record numbers start at 1, so -1 says that no stored invoice is on show. OnRecordSpin takes
    // a number below 1 as the sign to begin at the last invoice.
    m_nCurrentRecord = -1;
}

CFormChargesCompany::~CFormChargesCompany() = default;

void CFormChargesCompany::OnInitialUpdate()
{
    // The controls must exist before they are bound by id below.
    zui::DialogBuilder::build(this, ChargesCompany146);
    BindDocumentControls({IDC_TITLE, IDC_NUMBER, IDC_DATE, IDC_RECORD_LABEL, IDC_RECORD_SPIN, IDC_NOTES,
                          IDC_LINEBREAKER, IDC_CLOSE, IDC_DELETE, IDC_PRINT, IDC_NEW, IDC_SAVE});
    zui::bindControl(this, IDC_COMPANY_LABEL, m_pCompanyLabel);
    zui::bindControl(this, IDC_COMPANY, m_pCompany);
    zui::bindControl(this, IDC_CODES, m_pCodes);
    zui::bindControls<zui::DataTable>(this, {{IDC_VERIFICATION, &m_pVerification}, {IDC_TRACKING, &m_pTracking}});
    // The grid asks the same method that OnTrackingEditStart uses to refuse an edit, so both agree
    // on which cells are gray.
    m_pTracking->setGrayCells([this](int row, int column) { return IsGrayCell(row, column); });
    // Needs consecutive ids within each group of five. Slots 0 to 4 hold the diagnosis selectors
    // and 5 to 9 the procedure selectors: i = 2 fills slots 2 and 7. LoadCodeSelectors,
    // ShowDocument and InvoiceRecord rely on this split.
    for (int i = 0; i < 5; ++i) {
        zui::bindControl(this, IDC_DIAGNOSIS1 + i, m_pCodeSelectors[i]);
        zui::bindControl(this, IDC_PROCEDURE1 + i, m_pCodeSelectors[5 + i]);
    }
    ShowAsCaption(m_pCompanyLabel);
    m_pCompanyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The verification grid: one column of seven rows.
    m_pVerification->setColumnCount(1);
    m_pVerification->setColumnHeading(0, QStringLiteral("Verification"));
    // Seven rows and the heading fit the grid's box without scrolling, and
    // every caption is shown whole ("Pre-Authorization Required ?"): the
    // caption column is as wide as the widest caption in the grid's font,
    // the rows share the box's height.
    {
        // The font metrics and the control's width are in pixels, while the column widths set
        // below are in unscaled units, hence the divisions by the scale.
        const double scale = zui::DialogBuilder::scale();
        const QFontMetrics metrics(m_pVerification->font());
        int widest = 0;
        for (const char *caption : VerificationCaptions)
            widest = std::max(widest, metrics.horizontalAdvance(QLatin1String(caption)));
        // Both borders of the view, and two more to spare.
        const int frame = 2 * m_pVerification->view()->frameWidth() + 2;
        const int captions = widest + 10;
        const int heading = 14;
        // Rounded down so that the rows together do not exceed the space. If 97 units remain for
        // seven rows, 97 / 7 = 13.86 gives 13 and the rows take 91. With more room the height
        // stops at 14.
        const int rowHeight = std::min(14, int((m_pVerification->height() / scale - frame - heading) / VerificationRowCount));
        // Rounded up, because a caption column one unit too narrow would cut the widest caption.
        // The value column below is rounded down instead, to stay within the box.
        m_pVerification->setRowHeadingWidth(int(std::ceil(captions / scale)));
        m_pVerification->setColumnWidth(0, int((m_pVerification->width() - captions - frame) / scale));
        m_pVerification->setDefaultRowHeight(rowHeight);
        m_pVerification->setHeadingHeight(heading);
    }
    m_pVerification->setRowCount(VerificationRowCount);

    // The tracking grid: the services and the course of the bill.
    const char *const headings[] = {"Date", "Service/Procedure", "Provider(doctor)", "Amount"};
    const int widths[] = {80, 200, 130, 85};
    m_pTracking->setColumnCount(TrackingColumnCount);
    for (int c = 0; c < TrackingColumnCount; ++c) {
        m_pTracking->setColumnHeading(c, QLatin1String(headings[c]));
        m_pTracking->setColumnWidth(c, widths[c]);
    }
    m_pTracking->setColumnAlignment(ColAmount, zui::DataTable::AlignRight);
    m_pTracking->setRowHeadingTitle(QStringLiteral("Invoice Tracking"));
    m_pTracking->setRowHeadingWidth(112);
    m_pTracking->setDefaultRowHeight(14);
    m_pTracking->setHeadingHeight(16);
    m_pTracking->setRowCount(TrackingRowCount);

    // Connected after the grids are set up, so the handlers do not run for the set-up calls above.
    zui::connectEvents(this, Events);
}

// ---- the form contract

void CFormChargesCompany::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    // Rows 0 and 1 are the two dates, the same rows that OnVerificationChanged checks.
    m_pVerification->setCellFormat(0, 0, DateFormat);
    m_pVerification->setCellFormat(1, 0, DateFormat);
    for (int r = 0; r < TrackingRowCount; ++r) {
        m_pTracking->setCellFormat(r, ColDate, DateFormat);
        m_pTracking->setCellFormat(r, ColAmount, MoneyFormat);
    }
    // The columns are added only when they are not there yet, so a further call does not double
    // them. Column 1 must stay the type: OnSelectCompany reads it from there.
    if (m_pCompany->columnCount() < 2) {
        m_pCompany->addColumn(150, QStringLiteral("Company Name"));
        m_pCompany->addColumn(100, QStringLiteral("Company Type"));
    }
    // Same guard as for the companies. InvoiceRecord finds a code in column 0 and takes its
    // description from column 1.
    for (zui::PvComboBox *selector : m_pCodeSelectors) {
        if (selector->columnCount() < 2) {
            selector->addColumn(60, QStringLiteral("Code"));
            selector->addColumn(120, QStringLiteral("Description"));
        }
    }
}

void CFormChargesCompany::DropPatient()
{
    // SetupID keeps the patient on show over an empty identifier: here the
    // patient, its companies, invoices and what was typed all go.
    ProgramChange change(this);
    m_strPatientId.clear();
    m_pCompany->clear();
    m_history.clear();
    m_nRecordCount = 0;
    m_nCurrentRecord = -1;
    // With neither a new nor a stored invoice, OnSelectCompany turns a choice of company down.
    m_bNewDocument = false;
    // A failed clearing does not stop the method, so the record label is still emptied and the
    // screen still counts as unchanged.
    try {
        ClearInvoice();
    } catch (const std::exception &) {
        // Told by the clearing.
    }
    m_pRecordLabel->setCaption(QString());
    m_shown.markUnchanged();
}

void CFormChargesCompany::SetupID(const QString &patientId)
{
    // An empty identifier changes nothing; DropPatient is the way to empty the screen.
    if (patientId.isEmpty())
        return;
    ProgramChange change(this);
    m_strPatientId = patientId;
    // Stays false until the companies are read. If that fails the method returns early, and
    // SetupLabels does nothing for as long as the flag is false.
    m_bLabelsReady = false;
    try {
        zdb::Database db = Host()->OpenDatabase();
        const QList<zbilling::FinancialCompaniesStore::Company> companies =
            zbilling::FinancialCompaniesStore::companiesOf(db, m_strPatientId);
        m_pCompany->clear();
        for (const zbilling::FinancialCompaniesStore::Company &company : companies) {
            const int row = m_pCompany->addItem(company.name);
            m_pCompany->setItemText(row, 1, company.type);
        }
    } catch (const std::exception &e) {
        // The selector keeps the rows added so far.
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in SetupID company data ***Finance charges*** routine")),
            QStringLiteral("The patient's insurance and finance companies"), zshared::ChooseThePatientAgain(),
            window());
        return;
    }
    // The numbers of the patient before mean nothing in the new history, so they are reset before
    // it is read.
    m_nCurrentRecord = -1;
    m_bNewDocument = false;
    m_bLabelsReady = true;
    try {
        // The order matters. The labels come first because they fill the code lists in which
        // ShowDocument looks up the stored codes. Clearing comes before the history because
        // ShowDocument leaves a cell alone when the stored value is empty. The -1 asks for the
        // last invoice.
        SetupLabels();
        ClearInvoice();
        SetupChargeHistory(-1);
    } catch (const std::exception &) {
        // Told where it failed.
    }
    m_shown.markUnchanged();
}

bool CFormChargesCompany::IsGrayCell(int row, int column) const
{
    // The colour is the only record of which cells are closed, and SetupLabels is what paints
    // them.
    return m_pTracking->cellBackColor(row, column) == Gray;
}

// ---- captions, lists and colours

void CFormChargesCompany::SetupLabels()
{
    // Without a patient whose companies were read there is nothing to prepare.
    // OnClickAddModifyCodes can get here in that state.
    if (!m_bLabelsReady)
        return;
    ProgramChange change(this);
    try {
        for (int r = 0; r < VerificationRowCount; ++r)
            m_pVerification->setRowHeading(r, QLatin1String(VerificationCaptions[r]));
        for (int r = 0; r < TrackingRowCount; ++r)
            m_pTracking->setRowHeading(r, QLatin1String(TrackingCaptions[r]));
        // Twice the default height of 14, for the caption in two lines.
        m_pTracking->setRowHeight(RowPatientResponsibility, 28);
        for (int r = RowService1; r <= RowService5; ++r)
            for (int c = 0; c < TrackingColumnCount; ++c)
                m_pTracking->setCellBackColor(r, c, Yellow);
        // From the submitted bill down, a row has no service and no provider, so both columns are
        // closed to typing.
        for (int r = RowBillSubmitted; r <= RowBalanceDue; ++r)
            for (int c : {int(ColService), int(ColProvider)})
                m_pTracking->setCellBackColor(r, c, Gray);
        // The amounts grayed here and below are not typed: the bill submitted is the sum of the
        // services, the previous balance is carried over and the balance due is worked out. The
        // previous balance has no date either.
        m_pTracking->setCellBackColor(RowBillSubmitted, ColAmount, Gray);
        m_pTracking->setCellBackColor(RowPreviousBalance, ColDate, Gray);
        m_pTracking->setCellBackColor(RowPreviousBalance, ColAmount, Gray);
        m_pTracking->setCellBackColor(RowBalanceDue, ColAmount, Gray);
        QString doctors;
        // The cell list wants each name followed by a TAB, the last one included: two names A and
        // B give A, TAB, B, TAB.
        const QStringList providers = Host()->Staff().Names(CEmployeeList::Doctors());
        for (const QString &name : providers)
            doctors += name + QLatin1Char('\t');
        for (int r = RowService1; r <= RowService5; ++r) {
            m_pTracking->setCellList(r, ColProvider, doctors);
            // While no staff member is titled Doctor the cells say so.
            zshared::ShowStaffListHint(m_pTracking, r, ColProvider, providers.isEmpty(), CEmployeeList::Doctors());
        }
        // Throws after telling the user when the lists cannot be read; the bold cells below are
        // then not set.
        LoadCodeSelectors();
        m_pTracking->setCellBold(RowBillSubmitted, ColAmount, true);
        m_pTracking->setCellBold(RowBalanceDue, ColAmount, true);
    } catch (const std::exception &e) {
        // A read failure that was already told is not told again. The exception ends here, so
        // SetupID goes on to clear the invoice and read the history.
        if (!zshared::OneReadFailureMessage::Told())
            zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
    }
}

void CFormChargesCompany::LoadCodeSelectors()
{
    ProgramChange change(this);
    // Emptied before reading, because this runs again after the codes dialog and would otherwise
    // list the codes twice.
    for (zui::PvComboBox *selector : m_pCodeSelectors)
        selector->clear();
    try {
        zdb::Database db = Host()->OpenDatabase();
        // Gives the same entries to five neighbouring selectors, beginning at slot first: 0 for
        // the diagnoses, 5 for the procedures.
        const auto fill = [this, &db](const QString &table, int first) {
            for (const zbilling::CodeEntry &entry : zbilling::readCodeEntries(db, table)) {
                for (int i = first; i < first + 5; ++i) {
                    const int row = m_pCodeSelectors[i]->addItem(entry.code);
                    m_pCodeSelectors[i]->setItemText(row, 1, entry.description);
                }
            }
        };
        fill(QStringLiteral("Diagnosis"), 0);
        fill(QStringLiteral("Procedures"), 5);
    } catch (const zdb::DbError &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in Getting procedure Info. ***Charges*** routine")),
            QStringLiteral("The code lists"), zshared::ReadAtTheNextStart(), window());
        // Passed on although it was told, so that SetupLabels stops there as well.
        throw;
    }
    // Filling the lists must not leave a code chosen; -5 is the index this form uses for no
    // choice.
    for (zui::PvComboBox *selector : m_pCodeSelectors)
        selector->setCurrentIndex(-5);
}

// ---- the invoice on show

void CFormChargesCompany::ClearInvoice()
{
    ProgramChange change(this);
    try {
        // Open edits are dropped first; otherwise the text in an editor could still be written
        // into a cell that has just been emptied.
        for (zui::DataTable *grid : {m_pVerification, m_pTracking})
            grid->cancelEdit();
        m_pDate->setValue(QDate::currentDate());
        // Taken back from the control, so the member holds the date in the control's own wording.
        // This text is what InvoiceRecord stores.
        m_strDocumentDate = m_pDate->text();
        // A new invoice has no number while it is being typed. SaveInvoice takes it from the
        // record once that is written.
        m_strInvoiceNumber.clear();
        m_strCompanyName.clear();
        m_strCompanyType.clear();
        m_pNumber->setCaption(QString());
        m_pCompanyLabel->setCaption(QString());
        for (int r = 0; r < VerificationRowCount; ++r)
            m_pVerification->setValue(r, 0, QString());
        for (int r = 0; r < TrackingRowCount; ++r) {
            m_pTracking->setValue(r, ColDate, QVariant());
            // Only the service rows are emptied in these two columns; in the rows below them the
            // cells are gray and take no input.
            if (r <= RowService5) {
                m_pTracking->setValue(r, ColService, QString());
                m_pTracking->setValue(r, ColProvider, QString());
            }
            // Set to zero and not to empty, so that a fresh invoice shows amounts everywhere and
            // its sums start from 0.
            m_pTracking->setValue(r, ColAmount, Currency().toVariant());
        }
        for (zui::PvComboBox *selector : m_pCodeSelectors)
            selector->setCurrentIndex(-5);
        m_strNotes.clear();
        m_pNotes->setPlainText(QString());
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in cleacring the invoice ---FormChargesCompany--- "));
        // Passed on so that a caller does not show an invoice over a screen that is only partly
        // cleared.
        throw;
    }
}

void CFormChargesCompany::ShowCompanyLabel()
{
    // The label reads "Name  (Type)" with two leading blanks; with no type the brackets stay
    // empty.
    m_pCompanyLabel->setCaption(QStringLiteral("  ") + m_strCompanyName + QStringLiteral("  (") + m_strCompanyType
                                + QLatin1Char(')'));
}

void CFormChargesCompany::SelectNoCompany()
{
    // Without this guard OnSelectCompany would take the reset for a choice by the user, and over a
    // stored invoice it would answer with its message.
    ProgramChange change(this);
    m_pCompany->setCurrentIndex(-5);
}

void CFormChargesCompany::ShowNewDocumentCaptions()
{
    SelectNoCompany();
    CBillingDocumentForm::ShowNewDocumentCaptions();
}

void CFormChargesCompany::RecomputeBalance()
{
    // Five rows enter the balance. Patient Responsibility is not one of them, so an amount typed
    // there leaves the balance as it was. The submitted bill must be up to date before this is
    // called.
    const auto amount = [this](int row) { return zbilling::amountOf(m_pTracking->value(row, ColAmount)); };
    m_pTracking->setValue(RowBalanceDue, ColAmount,
                          zbilling::balanceDue(amount(RowBillSubmitted), amount(RowPaymentReceived),
                                               amount(RowAppliedDiscount), amount(RowPreviousBalance),
                                               amount(RowPatientPayment))
                              .toVariant());
}

void CFormChargesCompany::CarryLastBalance()
{
    // Without a stored invoice both cells keep the zero from ClearInvoice.
    if (m_nRecordCount <= 0 || m_history.isEmpty())
        return;
    ProgramChange change(this);
    // Call this after ClearInvoice, which sets both cells to zero. A last balance of 75.00 puts
    // 75.00 into the previous balance and the balance due, since a fresh invoice has no services
    // or payments to add or take off.
    const QVariant balance = m_history.last().at(zbilling::InsBalanceDueAmount);
    m_pTracking->setValue(RowPreviousBalance, ColAmount, balance);
    m_pTracking->setValue(RowBalanceDue, ColAmount, balance);
}

// ---- records

void CFormChargesCompany::SetupChargeHistory(int recordNumber)
{
    // A history that cannot be read (also after a save) is told once, by the read.
    const zshared::OneReadFailureMessage once;
    try {
        ReadHistory();
        // -1 shows the last invoice, or starts a new one when there is none. With another number
        // the current record stays and is not drawn again, unless it now lies past the end: if
        // record 3 of 3 was deleted, the count is 2 and record 2 is shown.
        if (recordNumber == -1) {
            m_nCurrentRecord = m_nRecordCount;
            if (m_nRecordCount > 0)
                ShowDocument(m_nRecordCount - 1);
            else
                m_bNewDocument = true;
        } else if (m_nCurrentRecord > m_nRecordCount) {
            m_nCurrentRecord = m_nRecordCount;
            if (m_nRecordCount > 0)
                ShowDocument(m_nRecordCount - 1);
        }
        ShowRecordLabel();
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(QStringLiteral("Error in SetupChargeHistory  *** Charge Company *** "));
        // The callers skip their remaining steps on this; the message has already been given.
        throw;
    }
}

QList<QVariantList> CFormChargesCompany::ReadStoredDocuments(zdb::Database &db)
{
    return InsuranceInvoiceStore::readHistory(db, m_strPatientId, &m_readTexts);
}

void CFormChargesCompany::ShowDocument(int row)
{
    // Also covers -1, which a search without a result gives as its row.
    if (row < 0 || row >= m_history.size())
        return;
    using namespace zbilling;
    ProgramChange change(this);
    const QVariantList &r = m_history.at(row);
    m_strDocumentDate = TextOf(r.at(InsInvoiceDate));
    m_pDate->setText(m_strDocumentDate);
    m_strInvoiceNumber = r.at(InsInvoiceNumber).toString();
    m_pNumber->setCaption(m_strInvoiceNumber);
    m_strCompanyName = r.at(InsCompanyName).toString();
    m_strCompanyType = r.at(InsType).toString();
    ShowCompanyLabel();
    // Empty values are skipped here and in the loops below, so the cells keep what ClearInvoice
    // put there. Over an invoice that was not cleared, old values would remain.
    for (int i = 0; i < VerificationRowCount; ++i)
        if (!isEmpty(r.at(InsDateOfVerification + i)))
            m_pVerification->setValue(i, 0, r.at(InsDateOfVerification + i));
    // A code is matched exactly, case included, in column 0, the same way InvoiceRecord looks up
    // its description.
    for (int k = 0; k < 5; ++k) {
        const QString diagnosis = r.at(insDiagnosisCodeColumn(k)).toString();
        const QString procedure = r.at(insProcedureCodeColumn(k)).toString();
        if (!diagnosis.isEmpty())
            m_pCodeSelectors[k]->setCurrentIndex(m_pCodeSelectors[k]->findItem(diagnosis, 0, 0, Qt::CaseSensitive));
        if (!procedure.isEmpty())
            m_pCodeSelectors[5 + k]->setCurrentIndex(
                m_pCodeSelectors[5 + k]->findItem(procedure, 0, 0, Qt::CaseSensitive));
    }
    for (int line = 0; line < 5; ++line)
        for (int c = 0; c < TrackingColumnCount; ++c)
            if (!isEmpty(r.at(insServiceColumn(line, c))))
                m_pTracking->setValue(line, c, r.at(insServiceColumn(line, c)));
    // The previous balance is shown without a date, its date cell being gray.
    for (int t = RowBillSubmitted; t <= RowBalanceDue; ++t) {
        if (t != RowPreviousBalance && !isEmpty(r.at(insTrackingDateColumn(t))))
            m_pTracking->setValue(t, ColDate, r.at(insTrackingDateColumn(t)));
        if (!isEmpty(r.at(insTrackingAmountColumn(t))))
            m_pTracking->setValue(t, ColAmount, r.at(insTrackingAmountColumn(t)));
    }
    // Replaces the stored balance due that the loop has just filled in, so the balance on show
    // agrees with the other rows.
    RecomputeBalance();
    m_strNotes = r.at(InsNotes).toString();
    m_pNotes->setPlainText(ztext::withLineFeeds(m_strNotes));
    m_bNewDocument = false;
    // Must come last: the record to remember is gathered from the controls, which have to be
    // filled completely by then. Later comparisons thus start from what the screen gives back and
    // not from the raw row.
    RememberShownDocument(zbilling::patientFinancialColumns(), m_strInvoiceNumber, InvoiceRecord());
}

QVariantList CFormChargesCompany::InvoiceRecord()
{
    using namespace zbilling;
    // The notes are read from the edit at this point. Date, number and company come from members
    // instead, which the showing, clearing and choosing methods keep current.
    m_strNotes = StoredLines(m_pNotes->toPlainText());
    QVariantList record(InsuranceColumnCount);
    record[InsPatientId] = m_strPatientId;
    record[InsInvoiceDate] = m_strDocumentDate;
    record[InsInvoiceNumber] = m_strInvoiceNumber;
    record[InsCompanyName] = m_strCompanyName;
    record[InsType] = m_strCompanyType;
    // The seven verification columns follow each other in the table in the order of the grid rows.
    for (int i = 0; i < VerificationRowCount; ++i)
        record[InsDateOfVerification + i] = storedValue(m_pVerification->value(i, 0), false);
    // Runs over both groups: k = 7 is the third procedure, so its column is asked for with 7 - 5 =
    // 2.
    for (int k = 0; k < 10; ++k) {
        zui::PvComboBox *selector = m_pCodeSelectors[k];
        const QString code = selector->text();
        const int typeColumn = k < 5 ? insDiagnosisTypeColumn(k) : insProcedureTypeColumn(k - 5);
        // Relies on each code column coming directly after its type column. ShowDocument reads the
        // code through the code column functions, so both must lead to the same place.
        record[typeColumn + 1] = code;
        // Without a code the type column is left NULL. With one, the description comes from the
        // list, and is empty when the code is not found there.
        if (!code.isEmpty()) {
            const int row = selector->findItem(code, 0, 0, Qt::CaseSensitive);
            record[typeColumn] = row >= 0 ? selector->itemText(row, 1) : QString();
        }
    }
    // Only the amount column is turned into an exact amount; the date, the service and the
    // provider go through as they are.
    for (int line = 0; line < 5; ++line)
        for (int c = 0; c < TrackingColumnCount; ++c)
            record[insServiceColumn(line, c)] = storedValue(m_pTracking->value(line, c), c == ColAmount);
    for (int t = RowBillSubmitted; t <= RowBalanceDue; ++t) {
        record[insTrackingDateColumn(t)] = storedValue(m_pTracking->value(t, ColDate), false);
        record[insTrackingAmountColumn(t)] = storedValue(m_pTracking->value(t, ColAmount), true);
    }
    record[InsNotes] = m_strNotes;
    return record;
}

bool CFormChargesCompany::SaveInvoice()
{
    QVariantList record = InvoiceRecord();
    // A new invoice is added, a stored one updated. The update also gets the record as it was read
    // and a place to report changes made elsewhere.
    const DocumentWriter writer{&InsuranceInvoiceStore::addNew, [this](zdb::Database &db, const QVariantList &values) {
                                    return InsuranceInvoiceStore::update(db, values, &m_asRead, &m_changedElsewhere);
                                }};
    if (!WriteDocument(m_bNewDocument, record, writer))
        return false;
    // Read back from the record because a new invoice had no number before the write.
    m_strInvoiceNumber = record.at(zbilling::InsInvoiceNumber).toString();
    m_pNumber->setCaption(m_strInvoiceNumber);
    return true;
}

int CFormChargesCompany::DeleteShownDocument()
{
    m_strNotes = StoredLines(m_pNotes->toPlainText());
    int deleted = 0;
    try {
        zdb::Database db = Host()->OpenDatabase();
        // Patient, number and company name together pick the invoice to delete.
        deleted = InsuranceInvoiceStore::remove(db, m_strPatientId, m_strInvoiceNumber, m_strCompanyName);
    } catch (const std::exception &e) {
        // The database's text alone was followed by the screen's line: it
        // leads the one box here.
        zshared::ReportFailure(e, m_texts.deleteFailed,
                               QStringLiteral("Error in Deleting Patient data ***Finance*** routine"));
        // Leaves before the screen is cleared, so an invoice that could not be deleted stays on
        // show.
        throw;
    }
    // Cleared before the reload. After deleting record 2 of 3 the current number 2 is still in
    // range, so SetupChargeHistory draws nothing, and the next call has to choose what to show.
    ClearInvoice();
    SetupChargeHistory(m_nCurrentRecord);
    ShowLastOrNewDocument();
    m_pDelete->setVisible(m_nRecordCount > 0);
    return deleted;
}

// ---- the buttons

void CFormChargesCompany::OnClickSave()
{
    // The checks read the grids, so a value still in an editor must be written to its cell first.
    for (zui::DataTable *grid : {m_pVerification, m_pTracking})
        grid->commitEdit();
    // The checks go from company to service date, service amount and bill date, and only the first
    // one that fails is told. An amount of zero counts as missing.
    const char *missing = nullptr;
    if (m_strCompanyName.isEmpty())
        missing = " Please select a company from the COMPANY SELECTOR prior to saving ";
    else if (m_pTracking->text(RowService1, ColDate).isEmpty())
        missing = " Please enter a Service Date in the --Service#1 Row-- prior to saving ";
    else if (zbilling::amountOf(m_pTracking->value(RowService1, ColAmount)).raw() == 0)
        missing = " Please enter a Service Amount --Service#1 Row-- prior to saving ";
    else if (m_pTracking->text(RowBillSubmitted, ColDate).isEmpty())
        missing = " Please enter a Date for --Bill Submitted-- prior to saving ";
    if (missing) {
        zui::messageBox(QLatin1String(missing));
        return;
    }
    if (!SaveInvoice())
        return;
    // Both values are kept now, because reading the history shows an invoice, and ShowDocument
    // then resets the flag and replaces the number.
    const bool wasNew = m_bNewDocument;
    const QString saved = m_strInvoiceNumber;
    // A history that cannot be read again is told once, by the read.
    const zshared::OneReadFailureMessage once;
    try {
        SetupChargeHistory(wasNew ? -1 : m_nCurrentRecord);
        // The invoice just stored is shown; a stored one with the balance
        // the history gives it.
        if (const int row = wasNew ? HistoryRowOf(zbilling::InsInvoiceNumber, saved) : m_nCurrentRecord - 1;
            row >= 0) {
            m_nCurrentRecord = row + 1;
            // Needed although an invoice may just have been shown, since ShowDocument does not
            // blank the cells of values that are empty.
            ClearInvoice();
            ShowDocument(row);
        }
        ShowRecordLabel();
        m_pDelete->show();
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(m_texts.saveFailed);
    }
    // These steps also follow a failed reading: the invoice is stored, so nothing on the screen is
    // waiting to be saved.
    m_bNewDocument = false;
    m_shown.markUnchanged();
    update();
    Host()->RaiseChangeFlags();
}

void CFormChargesCompany::OnClickClose()
{
    // A save asked for that failed keeps the invoice on show.
    if (!PromptToLeave())
        return;
    try {
        // The screen is left ready with the carried balance, in this order because clearing sets
        // the balance cells to zero.
        ClearInvoice();
        CarryLastBalance();
    } catch (const std::exception &) {
        // Told by ClearInvoice.
    }
    SelectNoCompany();
    m_pRecordLabel->setCaption(QString());
    // After closing, a company can be chosen again only once a new invoice is started or the
    // patient turns out to have none.
    m_bNewDocument = false;
    m_shown.markUnchanged();
    hide();
}

void CFormChargesCompany::OnClickNewInvoice()
{
    // A save that was refused keeps the invoice on show.
    if (!AskBeforeReplacing(m_texts.saveQuestion, zui::MbYesNo | zui::MbIconQuestion))
        return;
    try {
        // From here on a save adds an invoice, and OnSelectCompany accepts a company.
        m_bNewDocument = true;
        ClearInvoice();
        CarryLastBalance();
        ShowNewDocumentCaptions();
    } catch (const std::exception &) {
        // Told where it failed.
    }
    // The carried balance and the empty fields are the program's work and must not lead to a
    // question about saving.
    m_shown.markUnchanged();
}

void CFormChargesCompany::OnRecordSpin(int step)
{
    if (m_nRecordCount <= 0)
        return;
    m_pDelete->show();
    // A save that was refused keeps the invoice on show.
    if (!AskBeforeReplacing(QStringLiteral("Save the current invoice ?"), zui::MbYesNo))
        return;
    // Step -1 goes forward and any other step goes back: from record 2 of 5 that is record 3 or
    // record 1. When no stored invoice is on show, either arrow leads to the last one.
    int next = m_nCurrentRecord + (step == -1 ? 1 : -1);
    if (m_nCurrentRecord < 1)
        next = m_nRecordCount;
    // At either end nothing is read again: from record 5 of 5 the next would be 6, which is
    // brought back to 5.
    if (next > m_nRecordCount || next < 1) {
        m_nCurrentRecord = std::clamp(next, 1, m_nRecordCount);
        // What No threw away stays on show until the document is read again.
        m_shown.markUnchanged();
        return;
    }
    try {
        m_nCurrentRecord = next;
        // Clearing first matters when the next invoice has fewer fields filled than the one being
        // left.
        ClearInvoice();
        ShowDocument(m_nCurrentRecord - 1);
        ShowRecordLabel();
        m_shown.markUnchanged();
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in reading the invoice records **** Charge History ******"));
    }
}

void CFormChargesCompany::OnClickAddModifyCodes()
{
    CDlgCodes codes(Host()->DataFolder(), window());
    // Any result but Cancel reloads the lists, so that codes just added or changed can be chosen.
    if (codes.DoModal() != zui::IdCancel)
        SetupLabels();
}

// ---- output

QString CFormChargesCompany::WriteInsuranceInvoicePdf()
{
    zbilling::InsuranceBillTexts bill;
    m_strNotes = StoredLines(m_pNotes->toPlainText());
    bill.patientId = m_strPatientId;
    bill.date = m_strDocumentDate;
    bill.number = m_strInvoiceNumber;
    bill.companyName = m_strCompanyName;
    bill.companyType = m_strCompanyType;
    // The bill takes the cells as the grid displays them, with their date and money formats, and
    // not the raw values.
    for (int i = 0; i < VerificationRowCount; ++i)
        bill.verification[i] = m_pVerification->text(i, 0);
    // Gathered from the screen to get each chosen code with its description; the selectors display
    // the code alone.
    const QVariantList record = InvoiceRecord();
    for (int k = 0; k < 5; ++k) {
        bill.diagnosisDescriptions[k] = record.at(zbilling::insDiagnosisTypeColumn(k)).toString();
        bill.diagnosisCodes[k] = record.at(zbilling::insDiagnosisCodeColumn(k)).toString();
        bill.procedureDescriptions[k] = record.at(zbilling::insProcedureTypeColumn(k)).toString();
        bill.procedureCodes[k] = record.at(zbilling::insProcedureCodeColumn(k)).toString();
    }
    for (int r = 0; r < TrackingRowCount; ++r)
        for (int c = 0; c < TrackingColumnCount; ++c)
            bill.tracking[r][c] = m_pTracking->text(r, c);
    bill.notes = m_strNotes;
    {
        // The block closes the database before the report is written.
        zdb::Database db = Host()->OpenDatabase();
        const zbilling::PatientName name = zbilling::patientName(db, m_strPatientId);
        bill.lastName = name.last;
        bill.middleInitial = name.middle;
        bill.firstName = name.first;
    }
    const QString path = zshared::patientReportFile(Host()->DataFolder(), m_strPatientId,
                                                    QStringLiteral("_InsuranceInvoice.pdf"));
    CPdfReport report(Host()->DataFolder());
    report.WriteInsuranceBill(path, zbilling::insuranceBillValues(bill), m_pLineBreaker->font());
    return path;
}

void CFormChargesCompany::OnClickPrint()
{
    // The PDF is made from the grids, so an open edit must be in its cell before it starts.
    for (zui::DataTable *grid : {m_pVerification, m_pTracking})
        grid->commitEdit();
    PrintDocument([this] {
        try {
            return WriteInsuranceInvoicePdf();
        } catch (const zdb::DbError &e) {
            // The patient's name could not be read; the writer tells its own failures.
            zshared::ReportFailure(e, QString());
            // Passed on so that PrintDocument learns that there is no PDF.
            throw;
        }
    });
}

// ---- events

void CFormChargesCompany::OnSelectCompany()
{
    // Filling or resetting the selector in code must not change the company of the invoice.
    if (m_nProgramChange > 0)
        return;
    if (!m_bNewDocument) {
        // The choice is undone before the message, so that the selector does not name a company
        // the stored invoice does not have.
        m_pCompany->dropChoice();
        zui::messageBox(QStringLiteral("No editing is allowed in old invoices. Make a new one and try again"));
        return;
    }
    const int row = m_pCompany->currentIndex();
    m_strCompanyName = m_pCompany->text();
    // Text without a matching list row gives an empty type, so the type of an earlier choice does
    // not stay behind.
    m_strCompanyType = row >= 0 ? m_pCompany->itemText(row, 1) : QString();
    ShowCompanyLabel();
}

void CFormChargesCompany::OnTrackingEditStart(int row, int column, bool &cancel)
{
    // This is a reminder only and the edit goes on. Only a gray cell sets cancel.
    if (m_strCompanyName.isEmpty())
        zui::messageBox(SelectCompanyFirst);
    if (IsGrayCell(row, column)) {
        zui::messageBox(QStringLiteral("No editing is allowed in gray cells"));
        cancel = true;
    }
}

void CFormChargesCompany::OnGridEditStart(int, int)
{
    if (m_strCompanyName.isEmpty())
        zui::messageBox(SelectCompanyFirst);
}

void CFormChargesCompany::OnTrackingCellChanged(int row, int column)
{
    // Stops the chain of events: the writes to Bill Submitted and Balance Due further down hit
    // gray cells, and their own change events end here.
    if (IsGrayCell(row, column))
        return;
    // A date or an amount that is none is refused at once.
    const QVariant v = m_pTracking->value(row, column);
    // Emptying a cell is allowed and skips the check, but an emptied amount still leads to new
    // sums below.
    if (!isEmpty(v)) {
        ProgramChange change(this);
        bool ok = true;
        if (column == ColAmount)
            ok = zbilling::settleTypedAmount(m_pTracking, row, column);
        else if (column == ColDate)
            ok = isDate(v);
        // Only a date is put back here; a typed amount was already handled inside
        // settleTypedAmount.
        if (!ok) {
            if (column == ColDate)
                m_pTracking->setValue(row, column, m_pTracking->valueBeforeEdit(row, column));
            zui::messageBox(column == ColDate ? InvalidDate : zbilling::invalidAmountMessage());
        }
    }
    // Dates, services and providers have no effect on the balance.
    if (column != ColAmount || row == RowPreviousBalance)
        return;
    // Added up afresh from all five services at each change: 100.00, 50.00 and three zeros give
    // 150.00. Changes to the payment rows pass through here too and leave the sum as it was.
    Currency billed;
    for (int r = RowService1; r <= RowService5; ++r)
        billed += zbilling::amountOf(m_pTracking->value(r, ColAmount));
    ProgramChange change(this);
    m_pTracking->setValue(RowBillSubmitted, ColAmount, billed.toVariant());
    // Comes after the new sum is written, because the balance reads Bill Submitted from the grid.
    RecomputeBalance();
}

void CFormChargesCompany::OnTrackingKeyPress(int &keyCode, int)
{
    EnterMovesAlong(m_pTracking, keyCode);
}

void CFormChargesCompany::OnTrackingKeyDown(int &keyCode, int)
{
    // Enter on a cell not being edited moves along as well, so that an
    // empty cell can be passed over; it changes nothing by itself.
    EnterMovesAlong(m_pTracking, keyCode);
}

void CFormChargesCompany::OnVerificationChanged(int row, int column)
{
    // The two dates of the verification take dates only.
    const QVariant v = m_pVerification->value(row, column);
    // Only rows 0 and 1 are dates, and an empty cell is accepted. The other rows take any text.
    if (row <= 1 && !isEmpty(v) && !isDate(v)) {
        ProgramChange change(this);
        // The date the cell held before stays.
        m_pVerification->setValue(row, column, m_pVerification->valueBeforeEdit(row, column));
        zui::messageBox(InvalidDate);
    }
}
