/*
 * Lays the charges grid out on a data table and carries its values into a document record or into
 * texts for printing. The table holds all cell contents; the object itself keeps only the table
 * pointer and the kind. The build step comes first, as it sets the rows and the gray background
 * that later tells which cells the screen fills. An edited cell is checked, the amounts are read
 * for the totals, and the values are then taken into the record.
 */
#include "main/billing/FeeGrid.h"

#include "main/billing/BillingTables.h"

#include "platform/ui/DataTable.h"
#include "shared/suite/StaffTitles.h"

#include <QDate>
#include <QDateTime>

using zdb::Currency;

namespace zbilling {

// More than a look: isGray recognises a screen-filled cell by exactly this colour, so an editable
// cell must not be given it.
const QColor FeeGrid::Gray(190, 190, 190);
const QColor FeeGrid::Red(255, 0, 0);
const QString FeeGrid::MoneyFormat = QStringLiteral("$#,##0.00");
const QString FeeGrid::DateFormat = QStringLiteral("MM/DD/YYYY");

namespace {

// Indexed by row number, so the order must follow the Row enum; the two empty captions belong to
// the separator rows 5 and 12.
const char *const RowCaptions[FeeGrid::RowCount] = {
    "Procedure #1", "Procedure #2",   "Procedure #3", "Procedure #4", "Procedure #5", "", "Surgeon fee",
    "OR fee",       "Anesthesia fee", "Implants",     "Laboratory",   "Others",       "", "Sub Total",
    "Payment",      "Past Due",       "Amount Due"};

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Text of blanks alone counts as empty, but a zero amount does not, so a typed 0 is kept as a
// value.
bool isEmpty(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

} // namespace

void FeeGrid::build()
{
    m_table->setColumnCount(ColumnCount);
    const char *const headings[] = {"Date", "Procedure", "Provider", "Amount"};
    // Seventeen rows and four columns fit the grid's box without scrolling.
    const int widths[] = {85, 210, 140, 95};
    for (int c = 0; c < ColumnCount; ++c) {
        m_table->setColumnHeading(c, QLatin1String(headings[c]));
        m_table->setColumnWidth(c, widths[c]);
    }
    m_table->setColumnFormat(ColDate, DateFormat);
    m_table->setColumnFormat(ColAmount, MoneyFormat);
    m_table->setColumnAlignment(ColAmount, zui::DataTable::AlignRight);
    m_table->setRowHeadingTitle(QStringLiteral("Description"));
    m_table->setRowHeadingWidth(100);
    m_table->setDefaultRowHeight(15);
    m_table->setHeadingHeight(17);
    m_table->setRowCount(RowCount);
    for (int r = 0; r < RowCount; ++r)
        m_table->setRowHeading(r, QLatin1String(RowCaptions[r]));
    for (int r : {int(RowSeparator1), int(RowSeparator2)}) {
        m_table->setRowHeight(r, 5);
        m_table->setRowReadOnly(r, true);
        for (int c = 0; c < ColumnCount; ++c)
            m_table->setCellBackColor(r, c, Red);
    }
    // In the procedure lines only the amount is gray; in the fee rows it is the reverse, with the
    // amount the one cell left for typing.
    for (int r = RowProcedure1; r <= RowProcedure5; ++r)
        m_table->setCellBackColor(r, ColAmount, Gray);
    for (int r = RowFee1; r <= RowFee6; ++r)
        for (int c = ColDate; c <= ColProvider; ++c)
            m_table->setCellBackColor(r, c, Gray);
    for (int r = RowSubTotal; r <= RowAmountDue; ++r) {
        for (int c = 0; c < ColumnCount; ++c) {
            // A cash invoice leaves three cells of the totals block open: the payment's date and
            // amount, and the date of the amount due. For a quote this is false throughout, so all
            // sixteen cells turn gray.
            const bool typed = m_kind == CashInvoice
                               && ((r == RowPayment && (c == ColDate || c == ColAmount))
                                   || (r == RowAmountDue && c == ColDate));
            if (!typed)
                m_table->setCellBackColor(r, c, Gray);
        }
        m_table->setCellFormat(r, ColAmount, MoneyFormat);
    }
    m_table->setCellBold(RowSubTotal, ColAmount, true);
    m_table->setCellBold(RowAmountDue, ColAmount, true);
    m_table->clearSelection();
}

void FeeGrid::setFeeCaptions(int officeType)
{
    const char *const surgical[] = {"Surgeon fee", "OR fee", "Anesthesia fee", "Implants"};
    // Only the first four of the six fee rows change, rows 6 to 9; with type 2 row 6 reads "Fee#
    // 1" and row 9 "Fee# 4". Laboratory and Others keep their captions.
    for (int i = 0; i < 4; ++i) {
        if (officeType == 2)
            m_table->setRowHeading(RowFee1 + i, QStringLiteral("Fee# %1").arg(i + 1));
        else if (officeType == 1)
            m_table->setRowHeading(RowFee1 + i, QLatin1String(surgical[i]));
    }
}

void FeeGrid::setLists(const QString &procedures, const QString &doctors)
{
    for (int r = RowProcedure1; r <= RowProcedure5; ++r) {
        m_table->setCellList(r, ColProcedure, procedures);
        // A procedure is taken from the list only when typed whole.
        m_table->setCellExactList(r, ColProcedure, true);
        m_table->setCellList(r, ColProvider, doctors);
    }
}

void FeeGrid::setProviderHint(bool empty, const zshared::StaffList &providers)
{
    for (int r = RowProcedure1; r <= RowProcedure5; ++r)
        zshared::ShowStaffListHint(m_table, r, ColProvider, empty, providers);
}

void FeeGrid::setGroupCaption(const QString &caption)
{
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnGroupHeading(c, caption);
}

QString FeeGrid::groupCaption() const
{
    // One column is enough, since setGroupCaption gives the same text to all four.
    return m_table->columnGroupHeading(0);
}

bool FeeGrid::isGray(int row, int column) const
{
    return m_table->cellBackColor(row, column) == Gray;
}

Currency FeeGrid::amount(int row) const
{
    return zbilling::amountOf(m_table->value(row, ColAmount));
}

void FeeGrid::setAmount(int row, Currency amount)
{
    m_table->setValue(row, ColAmount, amount.toVariant());
}

// Adds rows 6 to 11 only; amounts standing in the procedure lines are not part of it.
Currency FeeGrid::feeTotal() const
{
    Currency total;
    for (int r = RowFee1; r <= RowFee6; ++r)
        total += amount(r);
    return total;
}

QString FeeGrid::rejectUnreadable(int row, int column)
{
    const QVariant v = m_table->value(row, column);
    // Clearing a cell is allowed, so an empty value passes before either check.
    if (isEmpty(v))
        return {};
    // A typed date that could be read is held as a date value; any other type left in this column
    // means the text was not understood.
    if (column == ColDate && !isDate(v)) {
        // What the cell held before the refused edit stays.
        m_table->setValue(row, column, m_table->valueBeforeEdit(row, column));
        return QStringLiteral(" Invalid date entered. Please reenter a proper date ");
    }
    // For amounts settleTypedAmount works on the cell itself, so only the message is left to
    // return here.
    if (column == ColAmount && !zbilling::settleTypedAmount(m_table, row, column))
        return zbilling::invalidAmountMessage();
    return {};
}

// The record must already reach up to FeeDueAmount, because the cells are assigned by position and
// the list is not enlarged. The columns before the first service line, among them identifier and
// number, are the caller's to fill.
void FeeGrid::takeValues(QVariantList &record) const
{
    const auto value = [this](int row, int column) -> QVariant {
        const QVariant v = m_table->value(row, column);
        if (isEmpty(v))
            return QVariant();
        // The amount goes in as its exact decimal text and not as the "$#,##0.00" display, which
        // would bring the currency sign and commas along.
        if (column == ColAmount)
            return zbilling::amountOf(v).toVariant();
        // The time of day is dropped, so the record holds a plain date whichever of the two types
        // the cell had.
        if (column == ColDate && v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v;
    };
    for (int r = RowProcedure1; r <= RowProcedure5; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            record[feeServiceColumn(r, c)] = value(r, c);
    for (int r = RowFee1; r <= RowFee6; ++r)
        record[FeeSurgeon + r - RowFee1] = value(r, ColAmount);
    // The totals are named one by one because only some of their cells have a column: Sub Total
    // stores an amount without a date, the other three rows store both.
    record[FeeSubTotal] = value(RowSubTotal, ColAmount);
    record[FeePaymentDate] = value(RowPayment, ColDate);
    record[FeePaymentAmount] = value(RowPayment, ColAmount);
    record[FeePastDueDate] = value(RowPastDue, ColDate);
    record[FeePastDueAmount] = value(RowPastDue, ColAmount);
    record[FeeDueDate] = value(RowAmountDue, ColDate);
    record[FeeDueAmount] = value(RowAmountDue, ColAmount);
}

// Takes the texts as displayed, separators and gray cells included, so the target needs room for
// 17 rows of 4 cells at the same positions.
void FeeGrid::takeTexts(FeeDocumentTexts &texts) const
{
    for (int r = 0; r < RowCount; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            texts.cells[r][c] = m_table->text(r, c);
}

} // namespace zbilling
