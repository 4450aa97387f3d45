#pragma once

#include "platform/ui/DataTable.h"

class QPainter;
class QPrinter;

namespace zui {

// Prints a DataTable on as many pages as its rows need: the heading and
// the second heading on the first page, the group captions and column
// headings at the top of every page, then the rows in their order, heights
// and column widths (scaled down to the page when the columns are wider).
class DataTablePrinter
{
public:
    explicit DataTablePrinter(const DataTable *table) : m_table(table) {}

    bool print(QPrinter *printer, const QString &heading, const QString &subHeading,
               const DataTable::PrintOptions &options) const;
    // The same on a painter already begun on printer, from the top of its
    // current page (several tables in one print job, each caller starting
    // the next on a new page). The painter stays open.
    void print(QPainter &painter, QPrinter *printer, const QString &heading, const QString &subHeading,
               const DataTable::PrintOptions &options) const;

private:
    const DataTable *m_table;
};

} // namespace zui
