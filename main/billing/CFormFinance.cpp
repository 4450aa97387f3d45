#include "main/billing/CFormFinance.h"

#include "main/billing/FinancialCompaniesStore.h"

#include "platform/db/Database.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/patients/PatientFieldRules.h"
#include "shared/suite/ReportFailure.h"

using zbilling::FinancialCompaniesStore;
using zui::ControlKind;

// Template 133.
static const zui::DialogResource Finance133{
    133,
    QString(),
    349,
    260,
    {
        {1089, ControlKind::DataTable, QString(), 0, 10, 347, 226},
        {1029, ControlKind::Text3D, QStringLiteral("Insurance / Finance Information"), 0, 0, 338, 9},
        {1034, ControlKind::PictureButton, QStringLiteral("Cancel"), 0, 238, 89, 22},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 260, 238, 89, 22},
    }};

// What the form listens to: control, event, handler.
using F = CFormFinance;
const zui::EventTable<F> F::Events{
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::SaveCompanies},
    {F::IDC_CANCEL, &zui::PictureButton::mouseUp, &F::OnClickCancel},
    {F::IDC_GRID, &zui::DataTable::cellChanged, &F::OnGridCellChanged}, // 6
    {F::IDC_GRID, &zui::DataTable::editStarted, &F::OnGridEditStart},   // 10
    {F::IDC_GRID, &zui::DataTable::editorKey, &F::OnGridKeyDown},       // 47
};

namespace {

// The grid's design: the company types as column headings, their widths.
const int ColumnWidths[] = {170, 170, 130, 130, 120, 120};
const QColor CompanyColor(255, 255, 0);
const QColor InsuredColor(255, 255, 125);
const QColor TermsColor(255, 255, 200);

const QString NameTooLong = QStringLiteral(
    "The company name cannot exceed 25 characters.\nCorrect the name and resave.");
const QString NameMissing = QStringLiteral("Please specify a company name before saving");

// The columns a save left out for want of a company name, and what to do.
QString unnamedColumnsText(const QStringList &types)
{
    const QString names = types.size() == 1 ? types.first()
                                            : types.mid(0, types.size() - 1).join(QStringLiteral(", "))
                                                  + QStringLiteral(" and ") + types.last();
    return QStringLiteral("The %1 %2 not saved: %3 no Company Name.\nType the company's name in the first row "
                          "and press Save again.")
        .arg(names, types.size() == 1 ? QStringLiteral("column was") : QStringLiteral("columns were"),
             types.size() == 1 ? QStringLiteral("it has") : QStringLiteral("they have"));
}

bool isAddressRow(int row)
{
    return row == CFormFinance::RowCompanyAddress || row == CFormFinance::RowEmployerAddress;
}

} // namespace

CFormFinance::CFormFinance() = default;

CFormFinance::~CFormFinance() = default;

void CFormFinance::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Finance133);
    zui::bindControl(this, IDC_GRID, m_pGrid);
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::bindControls<zui::PictureButton>(this, {{IDC_CANCEL, &m_pCancel}, {IDC_SAVE, &m_pSave}});

    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    m_pTitle->setFont(arial);
    m_pTitle->hide();
    m_pCancel->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Cancel));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));

    const QStringList &types = FinancialCompaniesStore::companyTypes();
    m_pGrid->setColumnCount(int(types.size()));
    for (int c = 0; c < types.size(); ++c) {
        m_pGrid->setColumnHeading(c, types.at(c));
        m_pGrid->setColumnWidth(c, ColumnWidths[c]);
    }
    m_pGrid->setRowHeadingWidth(150);
    zui::connectEvents(this, Events);
}

// ---- the form contract

void CFormFinance::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    const int columns = m_pGrid->columnCount();
    m_pGrid->removeAllRows();
    m_pGrid->addRows(QList<QVariantList>(zbilling::CompanyAttributeCount, QVariantList(columns)), -2);
    const QStringList &captions = FinancialCompaniesStore::attributeCaptions();
    for (int r = 0; r < captions.size(); ++r)
        m_pGrid->setRowHeading(r, captions.at(r));
    for (int r : {int(RowCompanyAddress), int(RowEmployerAddress)}) {
        m_pGrid->setRowHeight(r, 56);
        m_pGrid->setRowMultiLine(r, true);
    }
    for (int c = 0; c < columns; ++c) {
        // The lists are the record's own rules (PatientFieldRules), which
        // an imported profile is held to as well.
        m_pGrid->setCellList(RowInsuredSex, c, QLatin1String(zshared::PatientFieldRules::InsuredSexList));
        m_pGrid->setCellList(RowRelationship, c, QLatin1String(zshared::PatientFieldRules::RelationshipList));
        for (int r : {int(RowAnotherPlan), int(RowIndividualMet), int(RowFamilyMet)})
            m_pGrid->setCellList(r, c, QLatin1String(zshared::PatientFieldRules::YesNoList));
        for (int r = 0; r < zbilling::CompanyAttributeCount; ++r)
            m_pGrid->setCellBackColor(r, c, r <= 7 ? CompanyColor : r <= 35 ? InsuredColor : TermsColor);
    }
    m_shown.markUnchanged();
}

void CFormFinance::DropPatient()
{
    // SetupID keeps the patient on show over an empty identifier: here the
    // patient's companies and what was typed go.
    m_strPatientId.clear();
    m_bLoaded = false;
    m_pGrid->cancelEdit();
    for (int c = 0; c < m_pGrid->columnCount(); ++c)
        for (int r = 0; r < zbilling::CompanyAttributeCount; ++r)
            m_pGrid->setValue(r, c, QString());
    m_shown.markUnchanged();
}

void CFormFinance::SetupID(const QString &patientId)
{
    if (patientId.isEmpty())
        return;
    LoadCompanies(patientId);
}

void CFormFinance::LoadCompanies(const QString &patientId)
{
    m_strPatientId = patientId;
    m_bLoaded = false;
    m_asRead.clear();
    QList<QVariantList> companies;
    QList<QStringList> read;
    try {
        zdb::Database db = Host()->OpenDatabase();
        companies = FinancialCompaniesStore::load(db, m_strPatientId, &read);
        m_bLoaded = true;
    } catch (const std::exception &e) {
        // The grid is emptied, never left with another patient's companies.
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in SetupID company data ***Finance*** routine")),
            QStringLiteral("The patient's insurance and finance companies"), zshared::ChooseThePatientAgain(),
            window());
    }
    m_pGrid->cancelEdit();
    for (int c = 0; c < m_pGrid->columnCount(); ++c)
        for (int r = 0; r < zbilling::CompanyAttributeCount; ++r)
            m_pGrid->setValue(r, c, c < companies.size() ? companies.at(c).at(r) : QVariant(QString()));
    // Each stored company as read, with what its save would write of it
    // now: a save writes only what is typed here over what another
    // workstation stored meanwhile.
    const QList<QVariantList> taken = TakeCompanies();
    const QStringList &types = FinancialCompaniesStore::companyTypes();
    for (qsizetype c = 0; c < types.size(); ++c) {
        const QVariantList values = QVariantList{m_strPatientId, types.at(c)} + taken.value(c);
        m_asRead << (read.value(c).isEmpty()
                         ? zshared::RowAsRead()
                         : zshared::RowAsRead(zbilling::financialCompaniesColumns(), read.at(c), values));
    }
    m_shown.markUnchanged();
}

QList<QVariantList> CFormFinance::TakeCompanies() const
{
    QList<QVariantList> companies;
    for (int c = 0; c < m_pGrid->columnCount(); ++c) {
        QVariantList attributes;
        for (int r = 0; r < zbilling::CompanyAttributeCount; ++r) {
            QVariant value = m_pGrid->value(r, c);
            // The tables keep a text's lines separated by CR LF, as the
            // claim form and the profiles read them.
            if (value.typeId() == QMetaType::QString && value.toString().contains(QLatin1Char('\n')))
                value = ztext::withLineFeeds(value.toString()).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            attributes << value;
        }
        companies << attributes;
    }
    return companies;
}

void CFormFinance::AdjustLayout()
{
    m_pGrid->setGeometry(m_pGrid->x(), m_pGrid->y(), width(), m_pGrid->height());
}

void CFormFinance::SaveChangesPrompt()
{
    // Companies that could not be read cannot be saved: asking would only
    // lead to a refusal that keeps the user on the screen.
    if (!m_bLoaded)
        return;
    if (!AskToSaveChanges(QStringLiteral("Save changes to Finance information?"), [this] {
            SaveCompanies();
            return !HasUnsavedChanges();
        }))
        KeepScreen();
}

// ---- the buttons

void CFormFinance::SaveCompanies()
{
    // A cell still being typed in is part of what is saved (its edit is
    // what marks the screen changed). Its name is checked below, told once.
    m_bSaving = true;
    m_pGrid->commitEdit();
    m_bSaving = false;
    if (!HasUnsavedChanges())
        return;
    if (!m_bLoaded) {
        zshared::ReportNotRead(QStringLiteral("The patient's insurance and finance companies"), window());
        return;
    }
    // A name longer than the tables take is refused whole: nothing is
    // stored, and the name stays as typed, current, for the user to correct
    // (the screen keeps its patient over a save on the way out).
    for (int c = 0; c < m_pGrid->columnCount(); ++c) {
        if (m_pGrid->value(RowCompanyName, c).toString().size() <= FinancialCompaniesStore::MaxNameLength)
            continue;
        m_pGrid->setCurrentCell(RowCompanyName, c);
        m_pGrid->setFocus(Qt::OtherFocusReason);
        zui::messageBox(NameTooLong, zui::MbOk, QString(), window());
        return;
    }
    const QList<QVariantList> companies = TakeCompanies();
    QStringList unnamed;
    QList<zshared::FieldChangedElsewhere> elsewhere;
    try {
        zdb::Database db = Host()->OpenDatabase();
        FinancialCompaniesStore::save(db, m_strPatientId, companies, &unnamed, &m_asRead, &elsewhere);
    } catch (const std::exception &e) {
        // Nothing was written (one transaction); the edits stay to be saved
        // again. One box says so.
        zshared::ReportNotSaved(
            e, zshared::RoutineTexts(QStringLiteral("Error in saving company data ***Finance*** routine")),
            QStringLiteral("The patient's insurance and finance companies"), window());
        return;
    }
    // A company typed without its name was not stored: the user is told
    // which, and the screen keeps it as a change still to be saved. With
    // none, the screen shows what is stored now: what was typed here and
    // what another workstation stored meanwhile in the fields left alone.
    if (unnamed.isEmpty()) {
        const zshared::OneReadFailureMessage once;
        LoadCompanies(m_strPatientId);
    }
    Host()->RaiseChangeFlags();
    zshared::TellChangedElsewhere(elsewhere, window());
    if (!unnamed.isEmpty())
        zui::messageBox(unnamedColumnsText(unnamed), zui::MbOk | zui::MbIconExclamation, QString(), window());
}

void CFormFinance::OnClickCancel()
{
    m_pGrid->commitEdit();
    // A save asked for that failed keeps the screen with the edits.
    if (!PromptToLeave())
        return;
    hide();
}

// ---- grid events

void CFormFinance::OnGridCellChanged(int, int column)
{
    // Any change in a column checks that column's company name; the save
    // checks its own commit. A name too long stays whole: cut here, the
    // part the user never saw go would be stored.
    if (m_bSaving)
        return;
    const QString name = m_pGrid->value(RowCompanyName, column).toString();
    if (name.size() > FinancialCompaniesStore::MaxNameLength) {
        zui::messageBox(NameTooLong);
    } else if (name.isEmpty()) {
        zui::messageBox(NameMissing);
    }
}

void CFormFinance::OnGridEditStart(int, int)
{
    m_nEnterCount = 0;
}

void CFormFinance::OnGridKeyDown(int &keyCode, int)
{
    if (keyCode != zui::VirtualKey::Return)
        return;
    const int row = m_pGrid->currentRow();
    if (isAddressRow(row) && ++m_nEnterCount <= 3)
        return; // a line break in the address
    m_pGrid->commitEdit();
    if (row + 1 < m_pGrid->rowCount())
        m_pGrid->setCurrentCell(row + 1, m_pGrid->currentColumn());
    keyCode = 0;
}
