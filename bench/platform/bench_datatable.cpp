// How long a data table takes to fill and sort as the forms use it: a
// hidden table of 10,000 rows and 40 columns filled row by row, cell by
// cell, and sorted on three keys. Each figure is the median of
// ZENTA_BENCH_ROUNDS rounds (10 unless set) with the lowest and highest
// round, beside the load average.
#include "bench/support/BenchTiming.h"
#include "platform/ui/DataTable.h"

#include <QDate>
#include <QTest>

// Times four uses of zui::DataTable, each a private slot that QTest runs as a benchmark of its
// own. Cell values depend only on row and column number, so each round works on the same data, and
// they are made before the clock starts. The timed lambdas hand their milliseconds to
// zbench::interleave, whose result goes to report for printing.
class bench_DataTable : public QObject
{
    Q_OBJECT

private:
    static constexpr int Rows = 10000;
    static constexpr int Columns = 40;

    // The kinds of value repeat every four columns: text, number, date, text. Row 1000 has 23 *
    // 1.25 = 28.75 in column 1 and, 270 days on, 28 September 2007 in column 2.
    static QVariantList rowValues(int r)
    {
        QVariantList values;
        values.reserve(Columns);
        for (int c = 0; c < Columns; ++c) {
            switch (c % 4) {
            case 0: values << QStringLiteral("Patient %1").arg(r); break;
            case 1: values << double(r % 977) * 1.25; break;
            case 2: values << QDate(2007, 1, 1).addDays(r % 365); break;
            default: values << QStringLiteral("Note %1-%2").arg(r).arg(c); break;
            }
        }
        return values;
    }

    static void report(const char *what, const zbench::Interleaved &r)
    {
        qInfo("%s: %s; %s", what, qPrintable(r[0].text()), qPrintable(zbench::loadText(r.load)));
    }

    static std::vector<QVariantList> allRows()
    {
        std::vector<QVariantList> rows;
        for (int r = 0; r < Rows; ++r)
            rows.push_back(rowValues(r));
        return rows;
    }

private slots:
    void fillByRows()
    {
        const std::vector<QVariantList> rows = allRows();
        report("10,000 rows of 40 columns added row by row", zbench::interleave(zbench::rounds(10), {[&] {
                   // A new table each round, so each fill starts from empty; making and destroying
                   // it stays off the clock.
                   zui::DataTable table;
                   const double ms = zbench::timeMs([&] {
                       table.setColumnCount(Columns);
                       for (int r = 0; r < Rows; ++r)
                           table.addRow(rows[size_t(r)]);
                   });
                   // Checked once the clock has stopped; an incomplete fill ends the program
                   // instead of giving a figure.
                   if (table.rowCount() != Rows)
                       qFatal("rows lost");
                   return ms;
               }}));
    }

    void fillByCells()
    {
        const std::vector<QVariantList> rows = allRows();
        report("10,000 rows of 40 columns filled cell by cell", zbench::interleave(zbench::rounds(10), {[&] {
                   zui::DataTable table;
                   const double ms = zbench::timeMs([&] {
                       table.setColumnCount(Columns);
                       // Adding the empty rows is part of the measured time.
                       table.addEmptyRows(Rows);
                       for (int r = 0; r < Rows; ++r)
                           for (int c = 0; c < Columns; ++c)
                               table.setValue(r, c, rows[size_t(r)].at(c));
                   });
                   if (table.value(Rows - 1, Columns - 1) != rows.back().at(Columns - 1))
                       qFatal("cells lost");
                   return ms;
               }}));
    }

    void fillShownTable()
    {
        const std::vector<QVariantList> rows = allRows();
        zui::DataTable table;
        table.resize(800, 600);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        report("10,000 rows added to a shown table, then drawn", zbench::interleave(zbench::rounds(10), {[&] {
                   return zbench::timeMs([&] {
                       // One table serves all rounds, so clearing the previous round's rows is
                       // timed too.
                       table.reset();
                       table.setColumnCount(Columns);
                       for (int r = 0; r < Rows; ++r)
                           table.addRow(rows[size_t(r)]);
                       // Handles the pending paint events inside the clock; otherwise the drawing
                       // would go unmeasured.
                       QCoreApplication::processEvents();
                   });
               }}));
    }

    void sortOnThreeKeys()
    {
        zui::DataTable table;
        table.setColumnCount(Columns);
        // 7919 and 10,000 share no factor, so each row number comes up exactly once, in scattered
        // order: 0, 7919, 5838, 3757.
        for (int r = 0; r < Rows; ++r)
            table.addRow(rowValues((r * 7919) % Rows));
        // The keys cover a text, a number and a date column, the number descending.
        table.setSortKey(0, 2);
        table.setSortKey(1, 1, zui::DataTable::Descending);
        table.setSortKey(2, 0);
        report("10,000 rows sorted on three keys",
               zbench::interleave(zbench::rounds(10), {[&] { return zbench::timeMs([&] { table.sort(); }); }}));
    }
};

QTEST_MAIN(bench_DataTable)
#include "bench_datatable.moc"
