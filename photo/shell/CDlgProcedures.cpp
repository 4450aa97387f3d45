#include "photo/shell/CDlgProcedures.h"

#include "photo/store/ReferenceLists.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <QPushButton>

using zui::ControlKind;

// Template 136.
static const zui::DialogResource Procedures136{
    136, QStringLiteral("Add New / Modify Procedures"), 260, 200,
    {
        {-1, ControlKind::Static,
         QStringLiteral("Use down arrow, insert and delete key to add and delete entries. Double click to modify and "
                        "press ENTER..."),
         7, 5, 246, 18},
        {1006, ControlKind::DataTable, QString(), 7, 25, 246, 148},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 147, 179, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 203, 179, 50, 14},
    }};

using D = CDlgProcedures;
static const zui::EventTable<D> Events{
    {D::IDC_GRID, &zui::DataTable::beforeEdit, &D::OnBeforeEdit},
    {D::IDC_GRID, &zui::DataTable::cellChanged, &D::OnCellChanged},
    {1, &QPushButton::clicked, &D::accept},
    {2, &QPushButton::clicked, &D::OnCancel},
};

CDlgProcedures::CDlgProcedures(const QString &dataFolder, QWidget *parent)
    : QDialog(parent)
    , m_strDataFolder(dataFolder)
{
    zui::DialogBuilder::build(this, Procedures136);
    zui::bindControl(this, IDC_GRID, m_pGrid);
    m_pGrid->setUserRowEditing(true);
    m_pGrid->addColumn(QStringLiteral("Code"), 70);
    m_pGrid->addColumn(QStringLiteral("Description (CPT Code)"), 280);
    try {
        m_read = ReferenceLists::ReadProcedures(
            m_strDataFolder, zshared::RoutineTexts(QStringLiteral(
                                 "Unhandle exceptions - building the procedure list (AddProcedureNew)")));
        for (const ReferenceLists::Procedure &p : std::as_const(m_read))
            m_pGrid->addRow({p.code, p.description});
        m_bLoaded = true;
    } catch (const std::exception &) {
        // Told already; the dialog opens with what was read, which it will
        // not save.
    }
    zui::connectEvents(this, Events);
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { accept(); });
    // What was read is where the user starts from.
    m_shown.markUnchanged();
}

void CDlgProcedures::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

void CDlgProcedures::OnBeforeEdit(int row, int column, bool &)
{
    m_nEditRow = row;
    m_nEditColumn = column;
    m_editValue = m_pGrid->value(row, column);
}

void CDlgProcedures::OnCellChanged(int row, int column)
{
    const QVariant before = row == m_nEditRow && column == m_nEditColumn ? m_editValue : QVariant();
    m_nEditRow = m_nEditColumn = -1;
    const QString code = m_pGrid->text(row, 0);
    // A code may stand in one row only. The row just typed gives way, never
    // the one that held the code first: the stored procedure stays.
    bool taken = false;
    if (column == 0 && !code.isEmpty()) {
        for (int r = m_pGrid->findInColumn(0, code); r >= 0 && !taken; r = m_pGrid->findInColumn(0, code, r))
            taken = r != row;
    }
    if (!taken)
        return;
    // The refused cell gets back what it held (a new row: nothing) and keeps
    // the cursor, whatever key ended the edit: the next text typed is a new
    // try at this code, never an edit of a row the user did not go to.
    m_pGrid->setValue(row, 0, before);
    m_pGrid->setCurrentCell(row, 0);
    zui::messageBox(QStringLiteral("This procedure is already exists."));
}

void CDlgProcedures::accept()
{
    if (m_pGrid->isEditing())
        m_pGrid->commitEdit();
    const bool modified = m_shown.isChanged();
    // What was typed here over what another workstation changed meanwhile:
    // told once it is stored.
    QList<zshared::FieldChangedElsewhere> elsewhere;
    if (modified && !m_bLoaded) {
        zshared::ReportNotRead(QStringLiteral("The procedure list"), this);
        return;
    }
    if (modified) {
        QList<ReferenceLists::Procedure> procedures;
        // A row left blank (one added, or one whose code was refused) is no
        // procedure.
        for (int r = 0; r < m_pGrid->rowCount(); ++r)
            if (!m_pGrid->text(r, 0).isEmpty() || !m_pGrid->text(r, 1).isEmpty())
                procedures.append({m_pGrid->text(r, 0), m_pGrid->text(r, 1)});
        try {
            ReferenceLists::SaveProcedures(m_strDataFolder, m_read, procedures, &elsewhere);
        } catch (const std::exception &e) {
            // Nothing was stored: the dialog stays with what was typed.
            zshared::ReportNotSaved(e,
                                    zshared::RoutineTexts(QStringLiteral(
                                        "Unhandle exceptions - saving the procedure list (AddProcedureNew)")),
                                    QStringLiteral("The procedure list"), this, QStringLiteral("OK"));
            return;
        }
        m_shown.markUnchanged();
    }
    QDialog::accept();
    zshared::TellChangedElsewhere(elsewhere, parentWidget());
}
