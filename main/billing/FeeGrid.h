#pragma once

#include "main/billing/BillingPdfValues.h"
#include "main/billing/BillingMoney.h"

#include <QColor>
#include <QString>
#include <QVariantList>

namespace zui {
class DataTable;
}
namespace zshared {
struct StaffList;
}

namespace zbilling {

// The charges grid of the cash invoice and of the quote: five procedure
// lines, six fees and the totals block in 17 rows of Date, Procedure,
// Provider and Amount. Gray cells are the ones the screen fills itself and
// refuse editing; the red rows only separate the blocks.
class FeeGrid
{
public:
    enum Row {
        RowProcedure1 = 0,
        RowProcedure5 = 4,
        RowSeparator1 = 5,
        RowFee1 = 6, // Surgeon fee (Fee# 1) .. Others
        RowFee6 = 11,
        RowSeparator2 = 12,
        RowSubTotal = 13,
        RowPayment = 14,
        RowPastDue = 15,
        RowAmountDue = 16,
        RowCount = 17
    };
    enum Column { ColDate, ColProcedure, ColProvider, ColAmount, ColumnCount };
    enum Kind {
        CashInvoice, // payment and due date typed, Amount Due = Sub Total + Past Due - Payment
        Quote        // the whole totals block filled by the screen
    };

    static const QColor Gray;
    static const QColor Red;
    static const QString MoneyFormat; // "$#,##0.00"
    static const QString DateFormat;  // "MM/DD/YYYY"

    FeeGrid(zui::DataTable *table, Kind kind)
        : m_table(table)
        , m_kind(kind)
    {
    }

    zui::DataTable *table() const { return m_table; }

    // Columns, row captions (the surgical fee captions), heights, colours,
    // formats and the bold totals.
    void build();
    // Office type 2 numbers the first four fees; 1 gives the surgical
    // captions again; any other value leaves them.
    void setFeeCaptions(int officeType);
    // The drop-down lists of the procedure lines (entries followed by a TAB).
    void setLists(const QString &procedures, const QString &doctors);
    // The doctor cells of the charge lines say which titles their list
    // takes while it is empty (the list's empty flag), nothing otherwise.
    void setProviderHint(bool empty, const zshared::StaffList &providers);
    // The caption over the four columns.
    void setGroupCaption(const QString &caption);
    QString groupCaption() const;

    bool isGray(int row, int column) const;
    bool isSeparator(int row) const { return row == RowSeparator1 || row == RowSeparator2; }

    zdb::Currency amount(int row) const;
    void setAmount(int row, zdb::Currency amount);
    // The six fees added up.
    zdb::Currency feeTotal() const;

    // A value typed into a date or amount cell that is none (or an amount
    // beyond zdb::LargestTypedAmount): the cell gets back what it held
    // before the edit and the text to tell the user is returned; empty when
    // the value is fine.
    QString rejectUnreadable(int row, int column);

    // The grid's values in a record of the table (FeeColumn order), columns
    // 3 to 35: dates as dates, amounts as exact decimal texts, an empty
    // cell as NULL.
    void takeValues(QVariantList &record) const;
    // What every cell shows, for the PDF.
    void takeTexts(FeeDocumentTexts &texts) const;

private:
    zui::DataTable *m_table;
    Kind m_kind;
};

} // namespace zbilling
