#pragma once

#include "main/shell/CFormHost.h"
#include "shared/suite/ReportFailure.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QPrinter;

namespace zui {
class DataTable;
class PictureButton;
class Text3DLabel;
} // namespace zui

// What the staff and contacts screens share: a table of people edited in
// one grid, one row per record matched by its identifier. The grid is read
// when the screen is made and by Close (after asking about unsaved edits,
// which wait, hidden, over another screen or patient); Save
// writes it back in one transaction: rows that carry an identifier update
// their record, new rows get a new identifier (initials and a number that
// no record or row uses) and are added, and the records whose rows the
// user removed (behind the record-erase password) are deleted. Records
// another workstation added since the grid was read are left alone.
class CRecordGridForm : public CHostedForm
{
    Q_OBJECT

public:
    enum ControlId {
        IDC_TITLE = 1029,
        IDC_STAGING = 1065,
        IDC_SAVE = 1052,
        IDC_CLOSE = 1034,
        IDC_DELETE = 1066,
        IDC_NEWROW = 1026,
        IDC_PRINT = 1032,
    };

    // A column of the table as the grid shows it.
    struct Column
    {
        const char *name;
        const char *heading;
        int width = 80;
        const char *mask = nullptr; // input mask, 'n' a digit
        const char *list = nullptr; // tab-separated drop-down list
        bool date = false;          // shown MM/DD/YYYY; today in a new row
        bool tall = false;          // several lines: Enter makes the row taller
    };
    // What differs between the screens.
    struct GridLayout
    {
        QString table;
        QList<Column> columns; // table order; column 0 the identifier
        int lastNameColumn;
        int firstNameColumn;
        int titleColumn;     // -1: no title required
        QString deleteError; // a failed removal
        QString printHeading;
        QString saveQuestion; // asked before the program closes with unsaved edits
        QString records;      // the table in the user's words, for a failed read
        zshared::RoutineTexts readFailure; // the first line of a failed read
    };

    ~CRecordGridForm() override;

    // Reads the table into the grid.
    void Initialize(CFormHost *host) override;
    // The grid takes the screen's width.
    void AdjustLayout() override;
    // Edits not saved since the grid was read or saved: asks whether to
    // save them; a save that fails or is refused keeps the screen.
    void SaveChangesPrompt() override;
    bool KeepsChangesOver(WayOut way) const override;

    void OnClickSave();
    void OnClickDeleteRow();
    // Close: unsaved edits asked about, then the table read again and the
    // screen hidden.
    void OnClickCancel();
    void OnClickNewRow();
    // Nothing typed into a new row: each cell empty, a date cell as New
    // filled it.
    bool IsUntouchedRow(int row) const;
    void OnClickPrint();
    // A cell the user changed; a date column takes dates only.
    void OnGridChange(int row, int column);
    void OnGridKeyDown(int &keyCode, int shift);

    // Prints every row under the screen's heading.
    bool PrintGrid(QPrinter *printer) const;

    // The identifier of a new row: the two initials and the number, eight
    // characters in capitals ("SJ000007").
    static QString MakeIdentifier(const QString &lastName, const QString &firstName, long number);

    int recordCount() const { return m_nCount; }
    bool isChanged() const { return HasUnsavedChanges(); }
    bool hasUnsavedEdits() const { return HasUnsavedChanges(); }
    zui::DataTable *grid() const { return m_pGrid; }

protected:
    CRecordGridForm(const GridLayout &layout, int gridId);
    // Binds the shared controls and sets up the grid; after building.
    void SetUpControls();

private:
    // Reads the table: false after telling why it could not.
    bool LoadRows();
    QStringList ColumnNames() const;
    QVariantList RowValues(int row) const;
    QString RowId(int row) const;

    GridLayout m_layout;
    int m_nGridId;
    int m_nCount = 0;
    // The identifiers the grid was read with: only their records may be
    // deleted by a save.
    QSet<QString> m_loadedIds;
    // The date New put into a new row's date cells: a row that holds only
    // those is as blank as one that holds nothing.
    QDate m_newRowDate;

    zui::Text3DLabel *m_pTitle = nullptr;
    zui::DataTable *m_pGrid = nullptr;
    zui::DataTable *m_pStaging = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    zui::PictureButton *m_pClose = nullptr;
    zui::PictureButton *m_pDelete = nullptr;
    zui::PictureButton *m_pNewRow = nullptr;
};
