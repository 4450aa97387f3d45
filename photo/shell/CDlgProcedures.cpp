#include "photo/shell/CDlgProcedures.h"

#include "photo/store/ReferenceLists.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"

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
    {D::IDC_GRID, &zui::DataTable::cellChanged, &D::OnCellChanged},
    {D::IDC_GRID, &zui::DataTable::rowDeleted, &D::OnRowsChanged},
    {D::IDC_GRID, &zui::DataTable::rowInserted, &D::OnRowsChanged},
    {1, &QPushButton::clicked, &D::accept},
    {2, &QPushButton::clicked, &D::reject},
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
        for (const ReferenceLists::Procedure &p : ReferenceLists::ReadProcedures(m_strDataFolder))
            m_pGrid->addRow({p.code, p.description});
    } catch (const std::exception &) {
        // Told already; the dialog opens with the rows read so far.
    }
    zui::connectEvents(this, Events);
    m_bModified = false;
}

void CDlgProcedures::OnCellChanged(int row, int column)
{
    const QString value = m_pGrid->text(row, column);
    // A code may stand in one row only: the later of two rows goes.
    int matches = 0;
    for (int r = m_pGrid->findInColumn(0, value); r >= 0; r = m_pGrid->findInColumn(0, value, r)) {
        if (m_pGrid->text(r, 0).isEmpty())
            continue;
        if (++matches == 2) {
            m_pGrid->removeRow(r);
            zui::messageBox(QStringLiteral("This procedure is already exists."));
            m_bModified = false;
            return;
        }
    }
    m_bModified = true;
}

void CDlgProcedures::OnRowsChanged()
{
    m_bModified = true;
}

void CDlgProcedures::accept()
{
    if (m_pGrid->isEditing())
        m_pGrid->commitEdit();
    if (m_bModified) {
        QList<ReferenceLists::Procedure> procedures;
        for (int r = 0; r < m_pGrid->rowCount(); ++r)
            procedures.append({m_pGrid->text(r, 0), m_pGrid->text(r, 1)});
        try {
            ReferenceLists::SaveProcedures(m_strDataFolder, procedures);
        } catch (const std::exception &) {
            // Told already; nothing was stored, the dialog closes as OK.
        }
    }
    QDialog::accept();
}
