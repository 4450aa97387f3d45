#pragma once

#include "photo/store/ReferenceLists.h"
#include "platform/ui/ShownState.h"

#include <QDialog>
#include <QVariant>

namespace zui {
class DataTable;
}

// "Add New / Modify Procedures": the table Procedures as a grid of codes
// and descriptions. OK saves the grid when it was changed; when the table
// could not be read it saves nothing (told), since the grid would then
// replace procedures it never showed. A code typed that another row holds
// is refused: the cell takes back what it held (a new row that held
// nothing else goes), the rest of the user's edits stay.
class CDlgProcedures : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 136, IDC_GRID = 1006 };

    CDlgProcedures(const QString &dataFolder, QWidget *parent = nullptr);

    // Whether the grid shows other rows than it read or last saved (the
    // cell still in its editor as typed): what OK saves and Cancel asks about.
    bool isModified() const { return m_shown.isChanged(); }
    zui::DataTable *grid() const { return m_pGrid; }

    bool isLoaded() const { return m_bLoaded; }

    void OnBeforeEdit(int row, int column, bool &cancel);
    void OnCellChanged(int row, int column);
    void accept() override;
    // Cancel: asks first when something was changed, as Escape does.
    void OnCancel();

private:
    QString m_strDataFolder;
    zui::DataTable *m_pGrid = nullptr;
    bool m_bLoaded = false;
    // The procedures as read: OK writes what was changed here over the
    // table as stored then.
    QList<ReferenceLists::Procedure> m_read;
    // The cell being edited and what it held before.
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QVariant m_editValue;
    zui::ShownState m_shown{this};
};
