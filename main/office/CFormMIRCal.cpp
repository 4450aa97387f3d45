/*
 * Collects one patient's abstract for a visit, checks it and appends it as a record to a text file
 * the user picks. OnInitialUpdate builds and binds the controls, and the other methods rely on
 * them; LoadCodeTables then brings the office's identifiers and the grids' drop-down codes, and
 * SetupID starts an abstract from the patient's stored row. The boxes and the m_str members hold
 * the same texts twice: TakeFields copies boxes to members and ShowFields copies them back, so a
 * method that changes one side has to carry it over. Saving runs ValidateAbstract, then
 * BuildRecord, then the write in SaveAbstract. Calls to m_shown.markUnchanged set the state
 * against which unsaved changes are judged, so they come after the controls are filled or the
 * record is written.
 */
#include "main/office/CFormMIRCal.h"

#include "main/office/CDlgCodes.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using zui::ControlKind;
using Record = MIRCalAbstractRecord;

// Template 182. The patient's and the visit's fields stand left, the three
// code grids right; the commands below them. The combos' heights include
// their dropped part.
static const zui::DialogResource MIRCal182{
    CFormMIRCal::IDD,
    QString(),
    430,
    290,
    {
        {1029, ControlKind::Text3D, QStringLiteral("MIRCal"), 0, 0, 426, 13, zui::AlignCenter},
        {-1, ControlKind::Static, QStringLiteral("A. Facility ID"), 4, 21, 74, 8},
        {1331, ControlKind::MaskEdit, QString(), 80, 19, 60, 12, zui::StyleNone, 6},
        {-1, ControlKind::Static, QStringLiteral("B Abstract Record"), 4, 38, 74, 8},
        {1332, ControlKind::MaskEdit, QString(), 80, 36, 84, 12, zui::StyleNone, 12},
        {-1, ControlKind::Static, QStringLiteral("1. DOB"), 4, 57, 74, 8},
        {1333, ControlKind::DateEdit, QString(), 80, 55, 84, 12},
        {-1, ControlKind::Static, QStringLiteral("2. Sex"), 4, 74, 74, 8},
        {1072, ControlKind::ComboBox, QString(), 80, 72, 84, 80},
        {-1, ControlKind::Static, QStringLiteral("3. Race"), 4, 91, 74, 8},
        {1073, ControlKind::ComboBox, QString(), 80, 89, 84, 80},
        {-1, ControlKind::Static, QStringLiteral("4. Ethnicity"), 4, 108, 74, 8},
        {1074, ControlKind::ComboBox, QString(), 80, 106, 84, 80},
        {-1, ControlKind::Static, QStringLiteral("5. Zip Code"), 4, 125, 74, 8},
        {1046, ControlKind::MaskEdit, QStringLiteral("#####"), 80, 123, 50, 12},
        {-1, ControlKind::Static, QStringLiteral("6. SSN"), 4, 142, 74, 8},
        {1035, ControlKind::MaskEdit, QStringLiteral("###-##-####"), 80, 140, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("7. Service Date"), 4, 159, 74, 8},
        {1334, ControlKind::DateEdit, QString(), 80, 157, 84, 12},
        {-1, ControlKind::Static, QStringLiteral("14. Disposition of Patient"), 4, 176, 160, 8},
        {1076, ControlKind::ComboBox, QString(), 80, 185, 84, 80},
        {-1, ControlKind::Static, QStringLiteral("15. Expected Source of Payment"), 4, 203, 160, 8},
        {1075, ControlKind::ComboBox, QString(), 80, 212, 84, 80},
        {-1, ControlKind::Static, QStringLiteral("National Provider ID"), 4, 232, 74, 8},
        {1339, ControlKind::MaskEdit, QString(), 80, 230, 70, 12, zui::StyleNone, 10},
        {1124, ControlKind::DataTable, QString(), 168, 19, 92, 240},
        {1095, ControlKind::DataTable, QString(), 264, 19, 82, 110},
        {1125, ControlKind::DataTable, QString(), 350, 19, 80, 240},
        {1335, ControlKind::PushButton, QStringLiteral("Setup/Add/Modify All Codes..."), 4, 247, 160, 14},
        {1052, ControlKind::PictureButton, QStringLiteral("Save to File..."), 312, 264, 118, 24},
        {1337, ControlKind::PictureButton, QStringLiteral("Clear"), 212, 264, 90, 24},
        {1338, ControlKind::PictureButton, QStringLiteral("Help (how to fill out the form)"), 4, 264, 160, 24},
        {1034, ControlKind::PictureButton, QStringLiteral("Cancel"), 172, 264, 30, 24, zui::Hidden},
    }};

using F = CFormMIRCal;
// The table is built by a lambda because the five combos share one handler and are appended in a
// loop. OnComboCommand finds out through sender() which of them spoke.
const zui::EventTable<F> F::Events = [] {
    zui::EventTable<F> e{
        {F::IDC_CODES, &QPushButton::clicked, &F::OnClickCodes},
        {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
        {F::IDC_CLEAR, &zui::PictureButton::mouseUp, &F::OnClickClear},
        {F::IDC_HELP, &zui::PictureButton::mouseUp, &F::OnClickHelp},
    };
    // A code typed into a list, left or settled by Save.
    for (int id : {F::IDC_SEX, F::IDC_RACE, F::IDC_ETHNICITY, F::IDC_DISPOSITION, F::IDC_PAYMENT})
        e.emplace_back(id, &CMultiColumnCombo::command, &F::OnComboCommand);
    return e;
}();

namespace {

// A combo's entries: the code and what it means.
struct CodeEntry
{
    // Stands in column 0 of the combo, where ComboCode looks it up, and is what goes into the
    // record. It is text, so the leading zero of a code such as "09" is kept.
    const char *code;
    // For the user's eyes only; it is never written to the record. Read as UTF-8, since some
    // meanings hold a typographic apostrophe.
    const char *meaning;
};

// The order matters: SetupID picks the row by number, 0 for female, 1 for male and 2 for anything
// else. An entry put in between would shift the patient's sex without any error.
const CodeEntry SexEntries[] = {{"F", "Female"}, {"M", "Male"}, {"U", "Unknown"}};

const CodeEntry RaceEntries[] = {
    {"R1", "American Indian or Alaska Native"},
    {"R2", "Asian"},
    {"R3", "Black or African American"},
    {"R4", "Native Hawaiian or Other Pacific Islander"},
    {"R5", "White"},
    {"R9", "Other Race"},
    {"99", "Unknown"},
};

const CodeEntry EthnicityEntries[] = {
    {"E1", "Hispanic or Latino"}, {"E2", "Non-Hispanic or Non-Latino"}, {"99", "Unknown"}};

const CodeEntry PaymentEntries[] = {
    {"09", "Self Pay"},
    {"11", "Other Non-federal programs"},
    {"12", "Preferred Provider Organization (PPO)"},
    {"13", "Point of Service (POS)"},
    {"14", "Exclusive Provider Organization (EPO)"},
    {"16", "Health Maintenance Organization (HMO) Medicare Risk"},
    {"AM", "Automobile Medical"},
    {"BL", "Blue Cross/Blue Shield"},
    {"CH", "CHAMPUS (TRICARE)"},
    {"CI", "Commercial Insurance Company"},
    {"DS", "Disability"},
    {"HM", "Health Maintenance Organization"},
    {"MA", "Medicare Part A"},
    {"MB", "Medicare Part B"},
    {"MC", "Medicaid (Medi-Cal)"},
    {"OF", "Other federal program"},
    {"TV", "Title V"},
    {"VA", "Veteran\u2019s Affairs Plan"},
    {"WC", "Workers\u2019 Compensation Health Claim"},
    {"00", "Other"},
};

const CodeEntry DispositionEntries[] = {
    {"01", "Discharged to home or self care (routine discharge)"},
    {"02", "Discharged/Transferred to a short term general hospital for inpatient care"},
    {"03", "Discharged/Transferred to skilled nursing facility (SNF) with Medicare certification"},
    {"04", "Discharged/Transferred to an intermediate care facility (ICF) "},
    {"05", "Discharged/Transferred to non-Medicare PPS children\u2019s hospital or non-Medicare PPS cancer hospital "
           "for inpatient care "},
    {"06", "Discharged/Transferred to home under care of organized home health service organization"},
    {"07", "Left against medical advice or discontinued care"},
    {"08", "Discharged/Transferred to home under care of a Home Intravenous (IV) provider"},
    {"20", "Expired"},
    {"43", "Discharged/Transferred to a federal health care facility"},
    {"50", "Discharged home with hospice care"},
    {"51", "Discharged to a medical facility with hospice care"},
    {"61", "Discharged/Transferred to a hospital-based Medicare approved swing bed"},
    {"62", "Discharged/Transferred to an inpatient rehabilitation facility (IRF) including rehabilitation distinct "
           "part unit of a hospital "},
    {"63", "Discharged/Transferred to a Medicare certified long term care hospital (LTCH)"},
    {"64", "Discharged/Transferred to a nursing facility certified under Medicaid (Medi-Cal), but not certified "
           "under Medicare "},
    {"65", "Discharged/Transferred to a psychiatric hospital or psychiatric distinct part unit of a hospital "},
    {"00", "Other"},
};

// The array's length is deduced, so an entry added to a table shows up without a count to keep in
// step.
template<size_t N>
void fillCombo(CMultiColumnCombo *combo, const CodeEntry (&entries)[N])
{
    // SetupID fills the same combos again for each new abstract; without this the entries would
    // pile up.
    combo->RemoveAllRows();
    for (const CodeEntry &e : entries)
        combo->AddRow(QStringList{QString::fromUtf8(e.code), QString::fromUtf8(e.meaning)});
    combo->FillList();
}

// The grids: id, code list, title and column heading.
struct CodeGrid
{
    // Chooses the record's code list, and through Record::rowCount the number of rows in the grid.
    Record::CodeList list;
    const char *title;
    const char *heading;
};
// Title and heading are read as Latin-1 in OnInitialUpdate, unlike the combo entries, so they have
// to stay plain ASCII.
const CodeGrid Diagnoses{Record::Diagnoses, "DIAGNOSIS", "ICD-9-CM CODE"};
const CodeGrid ECodes{Record::ECodes, "ECODE", "ICD-9-CM CODE"};
const CodeGrid Procedures{Record::Procedures, "PROCEDURE", "CPT-4 CODE"};

// The codes of a code table, each followed by a tab (a grid's drop-down list).
QString codeList(zdb::Database &db, const QString &table, const QString &orderBy)
{
    // Codes 250 and 401 give "250", a tab, "401", a tab; the last code has its tab too. A table
    // without rows gives an empty list.
    QString codes;
    zdb::Recordset rows = db.openTable(table, orderBy);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (rows.isNull(QStringLiteral("Code")))
            continue;
        codes += rows.text(QStringLiteral("Code")) + QLatin1Char('\t');
    }
    return codes;
}

// A cell emptied by EmptyGrids holds an invalid QVariant, which becomes an empty string here. That
// lets ValidateAbstract test a cleared cell and one that was emptied by hand in the same way.
QString cellCode(const zui::DataTable *grid, int row)
{
    return grid->value(row, 0).toString();
}

} // namespace

CFormMIRCal::CFormMIRCal() = default;

CFormMIRCal::~CFormMIRCal() = default;

// ---- set-up

void CFormMIRCal::OnInitialUpdate()
{
    // A second call would build the controls again and connect each event twice.
    if (m_bInitialized)
        return;
    // Comes before everything else: the combos take over places of this template, and the bindings
    // below look for its controls by id.
    zui::DialogBuilder::build(this, MIRCal182);

    // The code combos take the places of the template's combo boxes.
    const auto makeCombo = [this](int id, int meaningWidth) {
        auto *combo = new CMultiColumnCombo;
        combo->m_nColumns = 2;
        combo->m_colWidths[0] = 30;
        // The width follows the longest meaning of the list, which is why disposition gets far
        // more than sex.
        combo->m_colWidths[1] = meaningWidth;
        combo->Init(id, this, false);
        return combo;
    };
    m_pSex = makeCombo(IDC_SEX, 100);
    m_pRace = makeCombo(IDC_RACE, 280);
    m_pEthnicity = makeCombo(IDC_ETHNICITY, 200);
    m_pDisposition = makeCombo(IDC_DISPOSITION, 600);
    m_pPayment = makeCombo(IDC_PAYMENT, 400);

    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::bindControls<zui::DataTable>(
        this, {{IDC_DIAGNOSIS, &m_pDiagnoses}, {IDC_ECODES, &m_pECodes}, {IDC_PROCEDURES, &m_pProcedures}});
    zui::bindControls<zui::DateEdit>(this, {{IDC_DOB, &m_pBirthDate}, {IDC_SERVICE_DATE, &m_pServiceDate}});
    zui::bindControls<zui::MaskEdit>(this, {{IDC_FACILITY_ID, &m_pFacilityId},
                                            {IDC_ABSTRACT_RECORD, &m_pAbstractRecord},
                                            {IDC_ZIPCODE, &m_pZipCode},
                                            {IDC_SSN, &m_pSsn},
                                            {IDC_NATIONAL_ID, &m_pNationalId}});
    zui::bindControl(this, IDC_CODES, m_pCodes);
    zui::bindControls<zui::PictureButton>(this, {{IDC_SAVE, &m_pSave}, {IDC_CLEAR, &m_pClear}, {IDC_HELP, &m_pHelp}});

    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(18);
    title.setBold(true);
    m_pTitle->setFont(title);
    m_pTitle->setTextColor(QColor(0, 0, 128));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    m_pClear->setPicture(zshared::buttonPicture(zshared::ButtonPicture::New));

    // Diagnoses, E-codes and procedures differ only in their texts, row count and scroll bar, so
    // one loop sets up all three.
    for (const auto &[grid, columns] :
         {std::pair{m_pDiagnoses, Diagnoses}, std::pair{m_pECodes, ECodes}, std::pair{m_pProcedures, Procedures}}) {
        grid->setColumnCount(1);
        grid->setColumnGroupHeading(0, QLatin1String(columns.title));
        grid->setColumnHeading(0, QLatin1String(columns.heading));
        grid->setRowHeadingWidth(24);
        // The code column fills the grid beside the row numbers and the scroll bar.
        const int scrollBar = columns.list == Record::ECodes ? 0 : grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With a grid 200 pixels wide and a scroll bar of 16, the column gets 200 - 24 - 16 - 4 =
        // 156. The 24 is the row heading's width set above and has to change with it. No scroll
        // bar is allowed for in the E-code grid.
        grid->setColumnWidth(0, grid->width() - 24 - scrollBar - 4);
        // The record decides the number of rows, so that row r of a grid is code r of the record's
        // list in BuildRecord.
        grid->setRowCount(Record::rowCount(columns.list));
        // Row 0 holds the principal code, the others follow it.
        grid->setRowHeading(0, QStringLiteral("P"));
        for (int r = 1; r < grid->rowCount(); ++r)
            grid->setRowHeading(r, QString::number(r));
    }

    SetupCombos();
    // Connected only after the combos are filled, so nothing they signal during set-up reaches
    // OnComboCommand.
    zui::connectEvents(this, Events);
    m_bInitialized = true;
}

void CFormMIRCal::SetupCombos()
{
    fillCombo(m_pSex, SexEntries);
    fillCombo(m_pRace, RaceEntries);
    fillCombo(m_pEthnicity, EthnicityEntries);
    fillCombo(m_pDisposition, DispositionEntries);
    fillCombo(m_pPayment, PaymentEntries);
}

void CFormMIRCal::SelectNone(CMultiColumnCombo *combo)
{
    // Dropping the row and emptying the text are two steps, because the box can also hold a typed
    // text that belongs to no row.
    combo->SetCurRow(-1);
    combo->SetWindowText(QString());
}

QString CFormMIRCal::ComboCode(const CMultiColumnCombo *combo) const
{
    // The field shows the code of the chosen entry; a typed text that is
    // no entry's code is nothing the state would take.
    const QString text = combo->GetWindowText().trimmed();
    // A typed " R5 " is trimmed, found in row 4 of the race list and returned as that row's "R5";
    // "R7" finds no row and gives an empty string. An empty box gives an empty string too, so a
    // caller that must tell the two apart has to look at the text itself, as SettleCode does.
    const int row = combo->FindRow(0, text);
    return row >= 0 ? combo->GetCellText(row, 0) : QString();
}

void CFormMIRCal::EmptyGrids()
{
    for (zui::DataTable *grid : {m_pDiagnoses, m_pECodes, m_pProcedures}) {
        // An open cell editor is dropped first; otherwise its text could still be committed into a
        // cell that was just emptied.
        grid->cancelEdit();
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->setValue(r, 0, QVariant());
    }
}

void CFormMIRCal::Initialize(CFormHost *host)
{
    // LoadCodeTables opens the database through Host() and reads the bound boxes, so the host has
    // to be known before it runs.
    CHostedForm::Initialize(host);
    // The office's identifiers and codes are there from the start; the
    // code lists' set-up reads them again after a change.
    try {
        LoadCodeTables();
    } catch (const std::exception &) {
        // Told already; the form works with what was read.
    }
}

// ---- fields

void CFormMIRCal::TakeFields()
{
    // Only these six values have a member. The service date, the combos and the grids are read
    // straight from their controls when the abstract is checked and built.
    m_strFacilityId = m_pFacilityId->text();
    m_strAbstractRecord = m_pAbstractRecord->text();
    m_strNationalId = m_pNationalId->text();
    m_strZipCode = m_pZipCode->text();
    // The typed digits; the mask's dashes are not the state's.
    m_strSsn = m_pSsn->clipText();
    m_strDateOfBirth = m_pBirthDate->text();
}

void CFormMIRCal::ShowFields()
{
    // The date of birth is not among the boxes written here: whoever changes m_strDateOfBirth sets
    // or clears m_pBirthDate as well.
    m_pFacilityId->setText(m_strFacilityId);
    m_pAbstractRecord->setText(m_strAbstractRecord);
    m_pNationalId->setText(m_strNationalId);
    m_pZipCode->setText(m_strZipCode);
    m_pSsn->setText(m_strSsn);
    // Read back from the boxes rather than taken from the members, so a change the box itself
    // makes to a text does not later pass for typing. OnClickCodes compares by position, so the
    // order facility, abstract record, national ID has to be the same there.
    m_shownIdentifiers = {m_pFacilityId->text(), m_pAbstractRecord->text(), m_pNationalId->text()};
}

// ---- the form contract

// ---- changes

bool CFormMIRCal::KeepsChangesOver(WayOut way) const
{
    // Hidden for another screen or read again for its patient, the abstract
    // keeps what was entered; another patient or the program's end asks.
    return way == WayOut::OtherScreen || way == WayOut::ReadAgain;
}

void CFormMIRCal::OnComboCommand(int code)
{
    // sender() names the combo only while a signal is being handled; called in another way, the
    // method does nothing.
    auto *combo = qobject_cast<CMultiColumnCombo *>(sender());
    if (!combo)
        return;
    // An entry chosen, by the user or the form, is what the box keeps.
    if (code == CMultiColumnCombo::CbnSelChange || code == CMultiColumnCombo::CbnSelEndOk)
        m_keptCodes[combo] = ComboCode(combo);
    // Left while the screen goes or waits behind another window: the
    // typing stays, to be settled when the box is left for good, or by Save.
    else if (code == CMultiColumnCombo::CbnKillFocus && zui::canTellRefusal(combo))
        SettleCode(combo);
}

bool CFormMIRCal::SettleCode(CMultiColumnCombo *combo)
{
    // The box's text is the abstract's code: a code of the list typed (in
    // any letter case) is taken as the list has it, an emptied box is no
    // code (Save asks for one). Another text would be written as no code:
    // it is told, and the box shows the code it keeps.
    const QString typed = combo->GetWindowText();
    const QString code = ComboCode(combo);
    // A typed "r5" yields "R5" and the box is rewritten to match. A box holding only blanks yields
    // no code, and as its text still differs from the empty code, the blanks are removed. Both
    // count as settled, and the result becomes the kept code.
    if (!code.isEmpty() || typed.trimmed().isEmpty()) {
        if (typed != code)
            combo->ShowRowText(code);
        m_keptCodes[combo] = code;
        return true;
    }
    // The kept code is put back before the message appears, so the refused text is already gone
    // from the box should it lose the focus to the message. A combo that never kept a code gets an
    // empty text.
    combo->ShowRowText(m_keptCodes.value(combo));
    // These names repeat the captions of the template. The last one serves every combo not
    // compared above it, so a further combo needs its own line here.
    const QString field = combo == m_pSex          ? QStringLiteral("2. Sex")
                          : combo == m_pRace        ? QStringLiteral("3. Race")
                          : combo == m_pEthnicity   ? QStringLiteral("4. Ethnicity")
                          : combo == m_pDisposition ? QStringLiteral("14. Disposition of Patient")
                                                    : QStringLiteral("15. Expected Source of Payment");
    zui::tellRefusedText(combo, QStringLiteral("\"%1\" is none of the codes of %2: choose one from the list.")
                                    .arg(typed.trimmed(), field));
    return false;
}

void CFormMIRCal::SaveChangesPrompt()
{
    if (!HasUnsavedChanges())
        return;
    // A code still being typed in a cell belongs to the abstract and is brought into the grid
    // before the question is put.
    for (zui::DataTable *grid : {m_pDiagnoses, m_pECodes, m_pProcedures})
        grid->commitEdit();
    // Checked and written as by Save; what is missing is told, a file not
    // chosen or not written keeps the screen.
    if (!AskToSaveChanges(QStringLiteral("Save changes to the abstract ?"),
                          [this] { return ValidateAbstract() && SaveAbstract(); }))
        KeepScreen();
}

void CFormMIRCal::DropPatient()
{
    // SetupID keeps the patient on show over an empty identifier: here the
    // patient and what was entered for the abstract go, without a question.
    m_strPatientId.clear();
    m_pBirthDate->clear();
    m_pServiceDate->clear();
    m_strZipCode = DefaultZipCode;
    m_strDateOfBirth.clear();
    m_strSsn = DefaultSsn;
    for (CMultiColumnCombo *combo : {m_pSex, m_pRace, m_pEthnicity, m_pDisposition, m_pPayment})
        SelectNone(combo);
    EmptyGrids();
    // Writes the identifier members back too, so an identifier typed since they were last taken is
    // replaced by the earlier one.
    ShowFields();
    // Last, so that the emptied form is the state from which new changes are counted.
    m_shown.markUnchanged();
}

void CFormMIRCal::SetupID(const QString &patientId)
{
    if (patientId.isEmpty())
        return;
    // The abstract on show again for its own patient keeps what was
    // entered; another patient's was asked about first.
    if (patientId == m_strPatientId && HasUnsavedChanges())
        return;
    // A new abstract: nothing entered yet (also when the reading fails).
    m_strPatientId = patientId;
    // Everything of the former patient goes before the database is opened; if the reading fails,
    // none of it can stand under the new patient's ID.
    m_pBirthDate->clear();
    m_pServiceDate->clear();
    m_strZipCode = DefaultZipCode;
    m_strDateOfBirth.clear();
    m_strSsn = DefaultSsn;

    SetupCombos();
    for (CMultiColumnCombo *combo : {m_pSex, m_pRace, m_pEthnicity, m_pDisposition, m_pPayment})
        SelectNone(combo);
    EmptyGrids();
    // Identifiers typed or loaded stay.
    m_strFacilityId = m_pFacilityId->text();
    // ShowFields below writes these members into the boxes, so without taking them first an older
    // value would overwrite what is typed there.
    m_strAbstractRecord = m_pAbstractRecord->text();
    m_strNationalId = m_pNationalId->text();

    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset row = db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), patientId);
        if (!row.isEOF()) {
            // A null column leaves the target alone, so the defaults set above stay in force for a
            // patient without a zip code or SSN.
            const auto present = [&row](const char *column, QString &into) {
                const QString name = QLatin1String(column);
                if (!row.isNull(name))
                    into = row.text(name);
            };
            present("HomeAddressZipCode", m_strZipCode);
            present("DateofBirth", m_strDateOfBirth);
            present("SocialSecurityNumber", m_strSsn);
            if (!m_strDateOfBirth.isEmpty())
                m_pBirthDate->setText(m_strDateOfBirth);
            // The comparison ignores letter case, and a text other than female or male selects row
            // 2, "U". A null leaves the box empty, and ValidateAbstract then asks for the sex.
            if (!row.isNull(QStringLiteral("Sex"))) {
                const QString sex = row.text(QStringLiteral("Sex")).toLower();
                m_pSex->SetCurRow(sex == QLatin1String("female") ? 0 : sex == QLatin1String("male") ? 1 : 2);
            }
        } else {
            // The form stays on this ID with the default values; the steps after the try block
            // still run.
            zui::messageBox(QStringLiteral("ID not found"));
        }
    } catch (const std::exception &e) {
        // The failure is told here and passed on, so the caller knows that the patient was not
        // read. Before that the boxes are brought in line with the members and the form counts as
        // unchanged.
        zshared::ReportReadFailure(e, zshared::RoutineTexts(QStringLiteral("Error in SetupID  ***MIRCal*** routine")),
                                   QStringLiteral("The patient's record"), zshared::ChooseThePatientAgain(), window());
        ShowFields();
        m_shown.markUnchanged();
        throw;
    }

    // Digits only, at most nine of them.
    QString digits;
    // "123-45-6789" becomes "123456789". Of ten or more digits the first nine are kept, and a text
    // without a digit gives way to the default.
    for (const QChar c : std::as_const(m_strSsn))
        if (c.isDigit())
            digits += c;
    m_strSsn = digits.isEmpty() ? DefaultSsn : digits.left(9);
    ShowFields();
    // The values just filled in come from the database or the defaults, not from the user, so they
    // must not raise the save question.
    m_shown.markUnchanged();
}

// ---- code tables

void CFormMIRCal::LoadCodeTables()
{
    try {
        // All reading is done before a box or a grid is touched, so a failure leaves the screen as
        // it was.
        zdb::Database db = Host()->OpenDatabase();
        m_strDiagnosisCodes = codeList(db, QStringLiteral("Diagnosis"), QStringLiteral("Code"));
        m_strProcedureCodes = codeList(db, QStringLiteral("Procedures"), QStringLiteral("Code"));
        m_strECodes = codeList(db, QStringLiteral("ECodes"), QString());
        // The boxes are taken in first because ShowFields writes all of them below: where the
        // table has no row or a column is null, the text on the screen survives. The zip code and
        // SSN, which this method does not read, survive in the same way.
        TakeFields();
        zdb::Recordset mircal = db.openTable(QStringLiteral("MIRCal"));
        // Only the first row is used; the table holds the office's own identifiers.
        if (!mircal.isEOF()) {
            const auto present = [&mircal](const char *column, QString &into) {
                const QString name = QLatin1String(column);
                if (!mircal.isNull(name))
                    into = mircal.text(name);
            };
            present("FacilityID", m_strFacilityId);
            present("AbstractRecordNumber", m_strAbstractRecord);
            present("NationalID", m_strNationalId);
        }
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in Getting procedure Info. ***MIRCal*** routine")),
            QStringLiteral("The code lists of the abstract"), zshared::ReadAtTheNextStart(), window());
        // Passed on after being told. Initialize and OnClickCodes both catch it and carry on with
        // what there is.
        throw;
    }
    ShowFields();
    // The drop-down list belongs to a cell, not to the column, so it is set for each row; a code
    // already entered in the cell is not touched here.
    for (int r = 0; r < m_pDiagnoses->rowCount(); ++r)
        m_pDiagnoses->setCellList(r, 0, m_strDiagnosisCodes);
    for (int r = 0; r < m_pECodes->rowCount(); ++r)
        m_pECodes->setCellList(r, 0, m_strECodes);
    for (int r = 0; r < m_pProcedures->rowCount(); ++r)
        m_pProcedures->setCellList(r, 0, m_strProcedureCodes);
}

void CFormMIRCal::OnClickCodes()
{
    CDlgCodes codes(Host()->DataFolder(), window());
    // Any other way out of the dialog counts as a possible change and leads to a new reading.
    if (codes.DoModal() == zui::IdCancel)
        return;
    // The code lists and the identifiers are read again; an identifier
    // typed here since the boxes were last filled stays as typed (a refused
    // save took it in already, but stored nothing).
    const QList<zui::MaskEdit *> boxes{m_pFacilityId, m_pAbstractRecord, m_pNationalId};
    // A copy, because ShowFields inside LoadCodeTables replaces m_shownIdentifiers. The typed
    // texts are collected before the reading for the same reason.
    const QStringList shown = m_shownIdentifiers;
    QStringList typed;
    for (const zui::MaskEdit *box : boxes)
        typed << box->text();
    try {
        LoadCodeTables();
    } catch (const std::exception &) {
        // Told already.
    }
    // With "A1" shown and "A2" typed, the reading puts the stored value in the box and "A2" is set
    // again; a box still at "A1" takes the stored value. The remembered texts stay those of the
    // reading, so "A2" still counts as typed the next time. Before any ShowFields the remembered
    // list is empty, and value() then gives an empty string, so any text in a box is kept.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        if (typed.at(i) != shown.value(i))
            boxes.at(i)->setText(typed.at(i));
}

// ---- save

bool CFormMIRCal::ValidateAbstract()
{
    // The cursor may still be in a box (the close question answered
    // without leaving it): a code typed there that is none is told first.
    for (CMultiColumnCombo *combo : {m_pSex, m_pRace, m_pEthnicity, m_pDisposition, m_pPayment})
        if (!SettleCode(combo))
            return false;
    // Has to come before TakeFields, so that the members receive the settled texts and not
    // half-typed ones.
    if (!zui::settleTypedBoxes(this))
        return false;
    TakeFields();
    for (zui::DataTable *grid : {m_pDiagnoses, m_pECodes, m_pProcedures})
        grid->commitEdit();
    // All conditions are worked out while the array is built, so the members must be taken and the
    // cell edits committed by then. The order of the entries is the order in which the user is
    // told, one message at a time. The abstract record number and the national provider ID are not
    // asked for, and of each grid only row 0, the principal code, is.
    const struct
    {
        bool fails;
        const char *message;
    } checks[] = {
        {m_strFacilityId.isEmpty(), "Please enter a facility ID."},
        {m_strSsn.isEmpty(), "Please enter proper SSN."},
        {m_strZipCode.isEmpty(), "Please enter proper Zip Code."},
        {m_strDateOfBirth.isEmpty(), "Please enter proper Date of Birth."},
        {ComboCode(m_pSex).isEmpty(), "Please enter proper Sex."},
        {ComboCode(m_pRace).isEmpty(), "Please enter proper Race."},
        {ComboCode(m_pEthnicity).isEmpty(), "Please enter proper Ethnicity."},
        {m_pServiceDate->text().isEmpty(), "Please enter proper Date of Service."},
        {ComboCode(m_pPayment).isEmpty(), "Please enter proper Expected Source of Payment."},
        {ComboCode(m_pDisposition).isEmpty(), "Please enter proper Disposition of Patient."},
        {cellCode(m_pDiagnoses, 0).isEmpty(), "Please enter proper Principal Diagnosis Code."},
        {cellCode(m_pECodes, 0).isEmpty(), "Please enter proper Principal E-Code."},
        {cellCode(m_pProcedures, 0).isEmpty(), "Please enter proper Principal Procedure Code."},
    };
    for (const auto &check : checks) {
        if (check.fails) {
            zui::messageBox(QString::fromUtf8(check.message));
            return false;
        }
    }
    return true;
}

MIRCalAbstractRecord CFormMIRCal::BuildRecord()
{
    // Taken again so that the record follows the boxes as they stand now. Nothing is checked here:
    // both ways to this method pass through ValidateAbstract first.
    TakeFields();
    Record record;
    record.setField(Record::FacilityId, m_strFacilityId);
    record.setField(Record::AbstractRecordNumber, m_strAbstractRecord);
    record.setField(Record::SocialSecurityNumber, m_strSsn);
    record.setField(Record::ZipCode, m_strZipCode);
    record.setDate(Record::DateOfBirth, m_strDateOfBirth);
    record.setField(Record::Sex, ComboCode(m_pSex));
    record.setField(Record::Race, ComboCode(m_pRace));
    record.setField(Record::Ethnicity, ComboCode(m_pEthnicity));
    record.setDate(Record::ServiceDate, m_pServiceDate->text());
    record.setField(Record::Disposition, ComboCode(m_pDisposition));
    record.setField(Record::PaymentSource, ComboCode(m_pPayment));
    // Each row goes over under its own number, empty ones included, so a gap between two codes is
    // not closed up.
    for (const auto &[grid, list] : {std::pair{m_pDiagnoses, Record::Diagnoses}, std::pair{m_pECodes, Record::ECodes},
                                     std::pair{m_pProcedures, Record::Procedures}}) {
        grid->commitEdit();
        for (int r = 0; r < grid->rowCount(); ++r)
            record.setCode(list, r, cellCode(grid, r));
    }
    record.setField(Record::NationalProviderId, m_strNationalId);
    return record;
}

QString CFormMIRCal::ChooseFile(const QString &remembered)
{
    QFileDialog dialog(window(), QStringLiteral("Save MIRCal file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The abstract file exists already: each save adds a line to it.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("MIRCal Profile file (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Later saves offer the file chosen last; the first one starts in the data folder.
    if (!remembered.isEmpty())
        dialog.selectFile(remembered);
    else
        dialog.setDirectory(Host()->DataFolder());
    // An empty result is how SaveAbstract learns that the user cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool CFormMIRCal::SaveAbstract()
{
    // Built before the file dialog opens, so what gets written is what was just checked.
    const MIRCalAbstractRecord record = BuildRecord();
    // Cancel writes nothing, not even to the file chosen before.
    const QString chosen = ChooseFile(m_strFilePath);
    if (chosen.isEmpty())
        return false;
    // Kept even if the writing below fails, so the next attempt offers the same file again.
    m_strFilePath = chosen;
    // No abstract of a patient deleted at another workstation meanwhile.
    try {
        // Throws when the patient is gone; nothing has been opened or written by then.
        zshared::RequirePatient(Host()->DataFolder(), m_strPatientId);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QString());
        return false;
    }

    zos::ExclusiveFile file;
    zos::ExclusiveFile::Status status = file.open(m_strFilePath, zos::ExclusiveFile::OpenMode::CreateIfMissing);
    bool written = false;
    // The record is added to the end, so abstracts saved earlier stay in the file.
    if (status == zos::ExclusiveFile::Status::Ok)
        written = file.append(record.bytes());
    // Read before close(), which may itself change the error number.
    const int error = file.errorNumber();
    // Closed before any message is shown; otherwise the file would stay locked for the other
    // workstations until the user answered.
    file.close();
    if (written) {
        // Only a completed write settles the changes. After a cancel or a failure they still count
        // as unsaved, and leaving the form asks again.
        m_shown.markUnchanged();
        return true;
    }
    QApplication::beep();
    const QString name = QDir::toNativeSeparators(m_strFilePath);
    // Two cases are told apart: a file held elsewhere, where waiting helps, and every other
    // failure. A file that opened but could not be appended to falls under the second, with its
    // cause taken from the error number.
    zui::messageBox(status == zos::ExclusiveFile::Status::Busy
                        ? QStringLiteral("The MIRCal file %1 is in use at another workstation.\nNothing was "
                                         "written; please save again in a moment.")
                              .arg(name)
                        : zshared::WithCause(
                            QStringLiteral("The MIRCal file %1 could not be written. Nothing was written.").arg(name),
                            zos::fileWriteCause(m_strFilePath, error, Host()->DataFolder())));
    return false;
}

void CFormMIRCal::OnClickSave()
{
    if (!ValidateAbstract())
        return;
    // The result is not needed: a failure has been told already, and after a cancel the form
    // simply stays as it is.
    SaveAbstract();
}

// ---- clear and help

void CFormMIRCal::OnClickClear()
{
    // What was entered is offered for writing first, as before another
    // patient; a write asked for that failed keeps it.
    if (!PromptToLeave())
        return;
    m_strZipCode = DefaultZipCode;
    m_strSsn = DefaultSsn;
    m_pZipCode->setText(m_strZipCode);
    m_pSsn->setText(m_strSsn);
    // The date of birth belongs to the patient on show and stays with him; it is cleared only when
    // there is no patient.
    if (m_strPatientId.isEmpty()) {
        m_strDateOfBirth.clear();
        m_pBirthDate->clear();
    }
    m_pServiceDate->clear();
    // Sex is not in this list and keeps what it shows. The identifiers are left alone as well,
    // being the office's and not the visit's.
    for (CMultiColumnCombo *combo : {m_pRace, m_pEthnicity, m_pDisposition, m_pPayment})
        SelectNone(combo);
    EmptyGrids();
    // Without this the cleared boxes themselves would count as a change.
    m_shown.markUnchanged();
}

void CFormMIRCal::OnClickHelp()
{
    // The help document is looked for in a subfolder of the data folder, so all workstations
    // sharing that folder open the same one.
    const QString document = QDir(Host()->DataFolder()).filePath(HelpFolder() + QLatin1Char('/') + HelpDocument());
    zui::openDocument(document, Host()->DataFolder(),
                      QStringLiteral("Either the file or Word application was not found"), this,
                      zui::FailureWords::FileOrViewer);
}
