/*
 * Shows the personnel table as an editable grid and writes it back when the user saves. The
 * constructor builds the controls, loads the rows and keeps two records of them: the count read,
 * and each row as stored beside its text in the grid. Saving commits the open cell, takes the
 * grid's text through GridRows and hands it to Personnel::Save with both records, but only when
 * something changed and the load had succeeded. The change tracker has to be marked unchanged
 * after the grid is filled, since Cancel and Save both go by it.
 */
#include "photo/shell/CDlgSetup.h"

#include "photo/store/Personnel.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QPushButton>

using zui::ControlKind;

// Template 131.
static const zui::DialogResource Setup131{
    131, QStringLiteral("Setup"), 420, 220,
    {
        {-1, ControlKind::Static, QStringLiteral("Personnel Table:\nIt must contain at least one entry."), 7, 5, 200, 18},
        {-1, ControlKind::Static, QStringLiteral("Use Insert/Delete/up Down arrow keys to modify the tabel entries."),
         7, 199, 280, 10},
        {1064, ControlKind::DataTable, QString(), 7, 25, 406, 168},
        {1065, ControlKind::DataTable, QString(), 7, 25, 10, 10, zui::Hidden},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 307, 199, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 363, 199, 50, 14},
    }};

using D = CDlgSetup;
static const zui::EventTable<D> Events{
    {D::IDC_GRID, &zui::DataTable::rowInserted, &D::OnRowInserted},
    {1, &QPushButton::clicked, &D::accept},
    {2, &QPushButton::clicked, &D::OnCancel},
};

namespace {

// Headings and Widths run in the column order of Personnel and are read with the same index: the
// fourth entries give "MI" a width of 30. A column added to Personnel needs an entry at the same
// place in both.
const char *const Headings[Personnel::ColumnCount] = {
    "ID", "Title", "Last Name", "MI", "First Name", "Address", "City", "State", "Zip Code", "Zip Code Ext.",
    "Phone", "Email", "Date of Birth", "SSN", "DL", "Sex", "Marital Status", "Age", "Status", "Starting Date",
    "Ending Date", "Emergency Contact"};
const int Widths[Personnel::ColumnCount] = {70, 90, 100, 30, 100, 150, 100, 45, 60, 50, 100, 140,
                                            80, 90, 90, 60, 90, 40, 90, 80, 80, 150};

} // namespace

CDlgSetup::CDlgSetup(const QString &dataFolder, QWidget *parent)
    : QDialog(parent)
    , m_strDataFolder(dataFolder)
{
    zui::DialogBuilder::build(this, Setup131);
    zui::bindControl(this, IDC_GRID, m_pGrid);
    m_pGrid->setUserRowEditing(true);
    for (int c = 0; c < Personnel::ColumnCount; ++c)
        m_pGrid->addColumn(QString::fromLatin1(Headings[c]), Widths[c]);
    // Identifiers are the program's to give.
    m_pGrid->setColumnReadOnly(Personnel::ID, true);
    m_pGrid->setColumnReadOnlyReason(Personnel::ID, zui::givenBySaveText());
    m_pGrid->setColumnMask(Personnel::ZipCode, QStringLiteral("#####"));
    m_pGrid->setColumnMask(Personnel::ZipCodeExt, QStringLiteral("#####"));
    m_pGrid->setColumnMask(Personnel::PhoneNumber, QStringLiteral("(###)###-####"));
    m_pGrid->setColumnMask(Personnel::SocialSecurityNumber, QStringLiteral("###-##-####"));
    m_pGrid->setColumnMask(Personnel::Age, QStringLiteral("###"));
    // The titles the suite's staff lists look for (this program's doctor
    // list takes Doctor and Surgeon).
    m_pGrid->setColumnList(Personnel::Title, zshared::StaffTitleChoices());
    m_pGrid->setColumnList(Personnel::Sex, QStringLiteral("Male\tFemale"));
    m_pGrid->setColumnList(Personnel::MaritalStatus, QStringLiteral("Single\tMarried\tDivorced\tSeperated"));
    m_pGrid->setColumnList(Personnel::Status,
                           QStringLiteral("Active\tOn leave\tSuspended\tTerminated\tOn Vacation"));

    QList<QStringList> rows;
    // A failed load still opens the dialog; m_bLoaded then makes accept refuse to store changes.
    m_bLoaded = Personnel::Load(m_strDataFolder, rows);
    for (const QStringList &row : std::as_const(rows)) {
        QVariantList values;
        for (const QString &cell : row)
            values << cell;
        m_pGrid->addRow(values);
    }
    // Stays at the count read while the user edits: with 3 rows read and one inserted, Save gets 4
    // rows and a known count of 3.
    m_nKnownRows = int(rows.size());
    // Each row as read, and as the grid shows it (a mask may show a stored
    // number otherwise): only what the user changes is written.
    m_asRead = zshared::TableAsRead(Personnel::columnNames());
    // Taken before the user can type, so row r here is still row r of what was loaded.
    const QList<QStringList> shown = GridRows();
    for (qsizetype r = 0; r < rows.size() && r < shown.size(); ++r)
        m_asRead.addRead(rows.at(r), QVariantList(shown.at(r).cbegin(), shown.at(r).cend()));
    // Connected after the grid is filled, so loading the rows cannot reach OnRowInserted.
    zui::connectEvents(this, Events);
    // The hidden grid is none of the user's.
    m_shown.leaveOut(zui::control<QWidget>(this, IDC_HIDDENGRID));
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { accept(); });
    // What was read is where the user starts from.
    m_shown.markUnchanged();
}

void CDlgSetup::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

void CDlgSetup::OnRowInserted()
{
    m_pGrid->setColumnList(Personnel::Title, zshared::StaffTitleChoices());
}

void CDlgSetup::accept()
{
    // Text still in the cell editor must reach the grid first, or GridRows would miss it.
    if (m_pGrid->isEditing())
        m_pGrid->commitEdit();
    // Checked before looking for changes, so an empty grid cannot be accepted even when untouched.
    // A blank row counts as an entry here.
    if (m_pGrid->rowCount() == 0) {
        zui::messageBox(QStringLiteral("You must have at least one Personal entered."));
        return;
    }
    // What was typed here over what another workstation changed meanwhile:
    // told once it is stored.
    QList<zshared::FieldChangedElsewhere> elsewhere;
    if (m_shown.isChanged()) {
        // What could not be read is never written over.
        if (!m_bLoaded) {
            zshared::ReportNotRead(QStringLiteral("The personnel table"), this);
            return;
        }
        QList<QStringList> grid = GridRows();
        try {
            // On false the dialog stays open with the grid as typed, and no message is given here.
            if (!Personnel::Save(m_strDataFolder, grid, m_nKnownRows, m_asRead, &elsewhere))
                return;
        } catch (const std::exception &e) {
            // Nothing was stored: the dialog stays with what was typed.
            zshared::ReportNotSaved(e, QStringLiteral("The personnel table"), this);
            return;
        }
        // The grid is refilled from the list that was handed to Save, then marked as the new
        // starting point.
        m_pGrid->removeAllRows();
        for (const QStringList &row : std::as_const(grid)) {
            QVariantList values;
            for (const QString &cell : row)
                values << cell;
            m_pGrid->addRow(values);
        }
        m_shown.markUnchanged();
    }
    // Also reached with nothing changed; elsewhere is then empty.
    QDialog::accept();
    zshared::TellChangedElsewhere(elsewhere, parentWidget());
}

// Returns each cell's text as the grid gives it, one list per row in Personnel's column order,
// blank rows included.
QList<QStringList> CDlgSetup::GridRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_pGrid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < Personnel::ColumnCount; ++c)
            row << m_pGrid->text(r, c);
        rows << row;
    }
    return rows;
}
