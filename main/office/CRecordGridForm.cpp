#include "main/office/CRecordGridForm.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>
#include <QDate>
#include <QPrintDialog>
#include <QPrinter>

namespace {

const QString RestartNote = QStringLiteral(
    " Changes will not take effect until the program is closed and restarted again ");
const QString EraseWarning = QStringLiteral(
    "This command will permanently remove this record from the database.\n\n Need to have Administrative access "
    "level to proceed.");

// A cell value as the table stores it: an empty cell stores no value.
QVariant stored(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    if (cell.typeId() == QMetaType::QString && cell.toString().isEmpty())
        return {};
    return cell;
}

// A validation message was shown; the save stops.
struct RowRefused
{};

} // namespace

CRecordGridForm::CRecordGridForm(const GridLayout &layout, int gridId)
    : m_layout(layout)
    , m_nGridId(gridId)
{
}

CRecordGridForm::~CRecordGridForm() = default;

void CRecordGridForm::SetUpControls()
{
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::bindControl(this, m_nGridId, m_pGrid);
    zui::bindControl(this, IDC_STAGING, m_pStaging);
    // The staging table is the screen's own, not what it shows of the table.
    m_shown.leaveOut(m_pStaging);
    zui::bindControls<zui::PictureButton>(
        this, {{IDC_SAVE, &m_pSave}, {IDC_CLOSE, &m_pClose}, {IDC_DELETE, &m_pDelete}, {IDC_NEWROW, &m_pNewRow}});
    m_pTitle->hide();
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    m_pClose->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Close));
    m_pDelete->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Delete));
    m_pNewRow->setPicture(zshared::buttonPicture(zshared::ButtonPicture::New));

    m_pGrid->setColumnCount(int(m_layout.columns.size()));
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        const Column &col = m_layout.columns.at(c);
        m_pGrid->setColumnHeading(c, QString::fromUtf8(col.heading));
        m_pGrid->setColumnWidth(c, col.width);
        if (col.mask)
            m_pGrid->setColumnMask(c, QString::fromUtf8(col.mask));
        if (col.list)
            m_pGrid->setColumnList(c, QString::fromUtf8(col.list));
        if (col.date)
            m_pGrid->setColumnFormat(c, QStringLiteral("MM/DD/YYYY"));
        if (col.tall)
            m_pGrid->setColumnMultiLine(c, true);
    }
    // The identifiers are given by Save, never typed.
    m_pGrid->setColumnReadOnly(0, true);
    m_pGrid->setColumnReadOnlyReason(0, zui::givenBySaveText());
    m_pGrid->setSortKey(0, m_layout.lastNameColumn, zui::DataTable::Ascending, zui::DataTable::SortByText);
}

QStringList CRecordGridForm::ColumnNames() const
{
    QStringList names;
    for (const Column &c : m_layout.columns)
        names << QString::fromUtf8(c.name);
    return names;
}

QVariantList CRecordGridForm::RowValues(int row) const
{
    QVariantList values;
    for (int c = 0; c < m_layout.columns.size(); ++c)
        values << stored(m_pGrid->value(row, c));
    return values;
}

QString CRecordGridForm::RowId(int row) const
{
    return m_pGrid->text(row, 0).trimmed();
}

QString CRecordGridForm::MakeIdentifier(const QString &lastName, const QString &firstName, long number)
{
    QString id = QStringLiteral("%1%2%3").arg(lastName.left(1), firstName.left(1)).arg(number, 6, 10, QLatin1Char('0'));
    // A number of seven or more digits keeps its last six places.
    if (id.size() > 8)
        id = id.left(2) + id.right(6);
    return id.toUpper();
}

// ---- reading

bool CRecordGridForm::LoadRows()
{
    m_pGrid->setAutoSort(false);
    m_pGrid->removeAllRows();
    m_loadedIds.clear();
    m_nCount = 0;
    try {
        CDlgProgress progress;
        progress.Open(QStringLiteral("Reading Patient database"));
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = db.openTable(m_layout.table);
        const QStringList names = ColumnNames();
        QList<QVariantList> grid;
        const int total = rows.count();
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            QVariantList values;
            for (const QString &name : names) {
                const QVariant v = rows.value(name);
                values << (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? QVariant() : v);
            }
            grid << values;
            m_loadedIds.insert(values.at(0).toString().trimmed());
            progress.DrawProgress(total, int(grid.size()));
        }
        m_pGrid->setRedraw(false);
        m_pGrid->addRows(grid);
        m_pGrid->setRedraw(true);
        m_nCount = int(grid.size());
        m_loadedIds.remove(QString());
    } catch (const std::exception &e) {
        // A grid left without its redraw would never show again.
        m_pGrid->setRedraw(true);
        zshared::ReportReadFailure(e, m_layout.readFailure, m_layout.records, zshared::OpenTheWindowAgain(), window());
        m_pGrid->setAutoSort(true);
        // Nothing read is what the screen loaded.
        m_shown.markUnchanged();
        return false;
    }
    m_pGrid->setAutoSort(true);
    m_shown.markUnchanged();
    return true;
}

void CRecordGridForm::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    LoadRows();
}

void CRecordGridForm::AdjustLayout()
{
    if (!m_pGrid)
        return;
    QRect r = m_pGrid->geometry();
    r.setWidth(width() - 20);
    m_pGrid->setGeometry(r);
}

// ---- editing

void CRecordGridForm::OnGridChange(int row, int column)
{
    // A date column stores dates: a text that is none is refused where it
    // is typed (the table would keep no part of it), and the cell gets back
    // what it held.
    if (m_layout.columns.value(column).date)
        m_pGrid->refuseTextThatIsNoDate(row, column);
}

void CRecordGridForm::SaveChangesPrompt()
{
    // No: not asked about again; Close reads the table again.
    if (!AskToSaveChanges(m_layout.saveQuestion, [this] {
            OnClickSave();
            return !HasUnsavedChanges();
        }))
        KeepScreen();
}

bool CRecordGridForm::KeepsChangesOver(WayOut way) const
{
    // The office's people are nobody's patient: what was typed waits,
    // hidden, for the next showing; the program's end asks.
    return way != WayOut::ProgramEnd && way != WayOut::OwnCommand;
}

void CRecordGridForm::OnGridKeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode != 13)
        return;
    const int row = m_pGrid->currentRow();
    const int column = m_pGrid->currentColumn();
    if (row < 0)
        return;
    if (m_layout.columns.value(column).tall) {
        // Room for another line.
        m_pGrid->setRowHeight(row, m_pGrid->rowHeight(row) + 20);
        return;
    }
    if (column + 1 < m_pGrid->columnCount())
        m_pGrid->setCurrentCell(row, column + 1);
    m_pGrid->refresh();
}

void CRecordGridForm::OnClickNewRow()
{
    // The new row stays at the bottom until the next Save.
    m_pGrid->setAutoSort(false);
    m_newRowDate = QDate::currentDate();
    QVariantList values;
    for (const Column &c : m_layout.columns)
        values << (c.date ? QVariant(m_newRowDate) : QVariant());
    // A row New added and left as it came is no change (Save drops it);
    // what is typed into it is.
    const bool unchanged = !HasUnsavedChanges();
    const int row = m_pGrid->addRow(values);
    if (unchanged)
        m_shown.markUnchanged();
    m_pGrid->setCurrentCell(row, 1);
    // The cell shown as current takes what is typed next.
    m_pGrid->setFocus(Qt::OtherFocusReason);
}

bool CRecordGridForm::IsUntouchedRow(int row) const
{
    for (int c = 1; c < m_layout.columns.size(); ++c) {
        const QVariant value = m_pGrid->value(row, c);
        if (m_layout.columns.at(c).date && value.toDate() == m_newRowDate && m_newRowDate.isValid())
            continue;
        if (!m_pGrid->text(row, c).trimmed().isEmpty())
            return false;
    }
    return true;
}

void CRecordGridForm::OnClickDeleteRow()
{
    // A clicked cell selects its row for the removal as much as the row's
    // heading does.
    const QList<int> rows = m_pGrid->rowsOfSelectedCells();
    if (rows.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a row of record to delete"));
        return;
    }
    QApplication::beep();
    if (!Host()->ConfirmErase(this, EraseWarning))
        return;
    try {
        QList<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), std::greater<int>());
        for (const int row : sorted)
            m_pGrid->removeRow(row);
        zui::messageBox(QStringLiteral("Record deleted.\nYou MUST save this page for the deletion to take effect."));
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, m_layout.deleteError);
    }
}

void CRecordGridForm::OnClickCancel()
{
    // What was typed is not read away unasked: Close asks as the program's
    // end does (a save that fails keeps the screen with it).
    if (!PromptToLeave())
        return;
    LoadRows();
    hide();
}

// ---- saving

void CRecordGridForm::OnClickSave()
{
    // A cell still being typed in is part of what is saved.
    m_pGrid->commitEdit();
    if (!HasUnsavedChanges())
        return;
    const QStringList names = ColumnNames();

    // The new rows are checked before anything is written: a refused row
    // leaves the table and the grid as they were.
    QList<int> newRows;
    QList<int> blankRows;
    for (int row = 0; row < m_pGrid->rowCount(); ++row) {
        if (!RowId(row).isEmpty())
            continue;
        const QString last = m_pGrid->text(row, m_layout.lastNameColumn).trimmed();
        const QString first = m_pGrid->text(row, m_layout.firstNameColumn).trimmed();
        // A row New added and left as it came is dropped; one that holds
        // anything typed is a person, whose names are asked for.
        if (IsUntouchedRow(row)) {
            blankRows << row;
            continue;
        }
        const char *refusal = nullptr;
        int missing = -1; // the column of what is missing
        if (m_layout.titleColumn >= 0 && m_pGrid->text(row, m_layout.titleColumn).trimmed().isEmpty()) {
            refusal = "Please enter a Title";
            missing = m_layout.titleColumn;
        } else if (last.isEmpty()) {
            refusal = "Please enter a Last name";
            missing = m_layout.lastNameColumn;
        } else if (first.isEmpty()) {
            refusal = "Please enter a First name";
            missing = m_layout.firstNameColumn;
        }
        if (refusal) {
            m_pGrid->setCurrentCell(row, missing);
            zui::messageBox(QString::fromUtf8(refusal));
            zui::messageBox(QStringLiteral("Unhandle exceptions"));
            // What is missing is typed next, in the cell shown current.
            m_pGrid->setFocus(Qt::OtherFocusReason);
            return;
        }
        newRows << row;
    }

    QHash<int, QString> givenIds;
    int count = m_nCount;
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Transaction transaction(db);
        zdb::Recordset records = db.openTable(m_layout.table);
        QSet<QString> gridIds;
        for (int row = 0; row < m_pGrid->rowCount(); ++row)
            if (!RowId(row).isEmpty())
                gridIds.insert(RowId(row));
        QSet<QString> usedIds = gridIds;

        // Updates: each record whose row the grid holds takes the row's
        // values (the columns the screen does not show stay as they are).
        for (records.moveFirst(); !records.isEOF(); records.moveNext()) {
            const QString id = records.text(names.first()).trimmed();
            usedIds.insert(id);
            const int row = id.isEmpty() ? -1 : m_pGrid->findInColumn(0, id);
            if (row < 0 || RowId(row) != id)
                continue;
            records.setValues(names, RowValues(row));
            records.update();
        }
        // New rows: an identifier that no record and no row uses.
        for (const int row : std::as_const(newRows)) {
            const QString last = m_pGrid->text(row, m_layout.lastNameColumn).trimmed();
            const QString first = m_pGrid->text(row, m_layout.firstNameColumn).trimmed();
            QString id = MakeIdentifier(last, first, count);
            while (usedIds.contains(id))
                id = MakeIdentifier(last, first, ++count);
            usedIds.insert(id);
            QVariantList values = RowValues(row);
            values[0] = id;
            db.addRow(m_layout.table, names, values);
            givenIds.insert(row, id);
            ++count;
        }
        // Removals: only the records whose rows the user removed.
        for (records.moveFirst(); !records.isEOF(); records.moveNext()) {
            const QString id = records.text(names.first()).trimmed();
            if (id.isEmpty() || !m_loadedIds.contains(id) || gridIds.contains(id))
                continue;
            records.deleteCurrent();
            count = std::max(0, count - 1);
        }
        transaction.commit();
    } catch (const std::exception &e) {
        // Nothing was written (one transaction): the grid keeps every edit,
        // still to be saved, and Save stores them once the cause has gone.
        zshared::ReportNotSaved(e, {QString(), QStringLiteral("Unhandle exceptions")}, m_layout.records, window());
        return;
    }

    // Saved: the grid shows what the table holds now.
    m_pGrid->setAutoSort(false);
    for (auto it = givenIds.cbegin(); it != givenIds.cend(); ++it)
        m_pGrid->setValue(it.key(), 0, it.value());
    std::sort(blankRows.begin(), blankRows.end(), std::greater<int>());
    for (const int row : std::as_const(blankRows))
        m_pGrid->removeRow(row);
    m_loadedIds.clear();
    for (int row = 0; row < m_pGrid->rowCount(); ++row)
        m_loadedIds.insert(RowId(row));
    m_nCount = count;
    m_pGrid->setAutoSort(true);
    m_shown.markUnchanged();
    zui::messageBox(RestartNote);
}

// ---- printing

bool CRecordGridForm::PrintGrid(QPrinter *printer) const
{
    return m_pGrid->print(printer, m_layout.printHeading);
}

void CRecordGridForm::OnClickPrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintGrid(&printer))
        zui::messageBox(QStringLiteral("The records could not be printed."));
}
