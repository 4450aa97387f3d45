#pragma once

#include "platform/ui/ShownState.h"
#include "shared/patients/TableAsRead.h"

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

    // Whether the grid shows other rows than it read or last stored (the
    // cell still in its editor as typed).
    bool isModified() const { return m_shown.isChanged(); }
    zui::DataTable *grid() const { return m_pGrid; }
    int knownRows() const { return m_nKnownRows; }

    void OnRowInserted();
    void accept() override;
    // Cancel: asks first when something was changed, as Escape does.
    void OnCancel();

private:
    QString m_strDataFolder;
    zui::DataTable *m_pGrid = nullptr;
    int m_nKnownRows = 0;
    bool m_bLoaded = false;
    // The rows as read, with what the grid showed of them: Save writes what
    // was changed here over the table as stored then.
    zshared::TableAsRead m_asRead;
    // The grid's rows as texts.
    QList<QStringList> GridRows() const;
    zui::ShownState m_shown{this};
};
