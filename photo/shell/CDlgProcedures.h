#pragma once

#include <QDialog>

namespace zui {
class DataTable;
}

// "Add New / Modify Procedures": the table Procedures as a grid of codes
// and descriptions. OK saves the grid when it was changed.
class CDlgProcedures : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 136, IDC_GRID = 1006 };

    CDlgProcedures(const QString &dataFolder, QWidget *parent = nullptr);

    // Set when the grid was changed since it was loaded or saved.
    bool m_bModified = false;
    zui::DataTable *grid() const { return m_pGrid; }

    void OnCellChanged(int row, int column);
    void OnRowsChanged();
    void accept() override;

private:
    QString m_strDataFolder;
    zui::DataTable *m_pGrid = nullptr;
};
