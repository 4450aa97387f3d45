#pragma once

#include <QDialog>
#include <QStringList>

namespace zui {
class DataTable;
}

// "Setup": the office's staff, the table Employees, as a grid. Save writes
// the grid back (new employees get their identifier) and closes; a table
// that could not be read is never written over.
class CDlgSetup : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 131, IDC_GRID = 1064, IDC_HIDDENGRID = 1065 };

    CDlgSetup(const QString &dataFolder, QWidget *parent = nullptr);

    bool m_bModified = false;
    zui::DataTable *grid() const { return m_pGrid; }
    int knownRows() const { return m_nKnownRows; }

    void OnCellChanged();
    void OnRowInserted();
    void accept() override;

private:
    QString m_strDataFolder;
    zui::DataTable *m_pGrid = nullptr;
    int m_nKnownRows = 0;
    bool m_bLoaded = false;
};
