#pragma once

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

    // Set when the grid was changed since it was loaded or saved.
    bool m_bModified = false;
    zui::DataTable *grid() const { return m_pGrid; }

    bool isLoaded() const { return m_bLoaded; }

    void OnBeforeEdit(int row, int column, bool &cancel);
    void OnCellChanged(int row, int column);
    void OnRowsChanged();
    void accept() override;

private:
    QString m_strDataFolder;
    zui::DataTable *m_pGrid = nullptr;
    bool m_bLoaded = false;
    // The cell being edited and what it held before.
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QVariant m_editValue;
};
