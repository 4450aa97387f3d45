/*
 * Checks the category report, which counts patients by city, state, zip code or referral source. A
 * test adds patients to its own MarketingData, takes a ReportContext from it, and passes that with
 * a report kind to CategoryReport::GetDataBaseInfo. The rows then come back through data.report
 * and the remark through the context. Since each test builds its own data, no rows carry over from
 * one to the next.
 */
#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/MarketingLookups.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportFunctions.h"

#include "tests/marketing/MarketingData.h"
#include "tests/support/ScriptedMessages.h"

#include <QTest>

using ztest::MarketingData;
using ztest::rowTexts;

// The reports of the marketing program built straight from their tables,
// without the main dialog: rows, groups, filters and totals.
class tst_MarketingReports : public QObject
{
    Q_OBJECT

private slots:
    void categoryGroupsIgnoreCaseAndBlanks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");   // "value count percent" per row
        // Three of the four cities differ only in case or a trailing blank, so they fall into one
        // group of 3, and 3 of 4 is 75 percent. Rows come in order of the value, not in the order
        // the patients were added.
        QTest::newRow("cities") << int(ReportCity) << "HomeAddressCity"
                                << QStringList{"Boston", "boston ", "BOSTON", "Austin"}
                                << QStringList{"AUSTIN 1 25", "BOSTON 3 75"};
        QTest::newRow("leading blank joins its group")
            << int(ReportCity) << "HomeAddressCity" << QStringList{"Chicago", " Boston", "boston", "Austin"}
            << QStringList{"AUSTIN 1 25", "BOSTON 2 50", "CHICAGO 1 25"};
        // Shares are cut to whole numbers, not rounded: 2 of 3 gives 66 and 1 of 3 gives 33, so a
        // column need not add up to 100.
        QTest::newRow("states upper-cased") << int(ReportState) << "HomeAddressState"
                                            << QStringList{"il", "IL ", "ma"} << QStringList{"IL 2 66", "MA 1 33"};
        QTest::newRow("zip codes lower-cased") << int(ReportZipCode) << "HomeAddressZipCode"
                                               << QStringList{"02134", "02134 ", "6270A"}
                                               << QStringList{"02134 2 66", "6270a 1 33"};
        // The patient without a referral gets no row but still counts in the total: Radio is 2 of
        // 4, 50 percent, and the shares shown add up to 75.
        QTest::newRow("referrals, a patient without one")
            << int(ReportReferral) << "ReferralSource" << QStringList{"Radio", "", "RADIO", "Web"}
            << QStringList{"radio 2 50", "web 1 25"};
    }
    void categoryGroupsIgnoreCaseAndBlanks()
    {
        QFETCH(int, kind);
        QFETCH(QString, column);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        MarketingData data;
        // One patient per value, with only the column under test filled in besides the id and the
        // names.
        for (int i = 0; i < values.size(); ++i)
            data.addPatient(QStringLiteral("PT%1").arg(i), QStringLiteral("Last%1").arg(i), QStringLiteral("F"),
                            {{column, values.at(i)}});
        ReportContext context = data.context({}, {});
        CategoryReport::GetDataBaseInfo(context, kind);
        QStringList rows;
        // Column 2 holds the patients' names and is left out here; categoryRowCarriesNamesAndBar
        // checks it.
        for (int r = 0; r < data.report.rowCount(); ++r)
            rows << QStringList{data.report.text(r, 0), data.report.text(r, 1), data.report.text(r, 3)}.join(' ');
        QCOMPARE(rows, expected);
        QCOMPARE(context.remark, QStringLiteral("Date range does not apply to this report.\n"
                                                "The report is generated using all the entries."));
        QVERIFY(!data.progress.isOpen());
    }

    void categoryRowCarriesNamesAndBar()
    {
        MarketingData data;
        data.addPatient("PT1", "Smith", "Anne", {{"HomeAddressCity", "Boston"}});
        data.addPatient("PT2", "Jones", "Bob", {{"HomeAddressCity", "boston "}});
        data.addPatient("PT3", "Brown", "Carl", {{"HomeAddressCity", "Austin"}});
        ReportContext context = data.context({}, {});
        CategoryReport::GetDataBaseInfo(context, ReportCity);
        QCOMPARE(data.report.columnHeading(0), QStringLiteral("City"));
        QCOMPARE(data.report.columnHeading(3), QStringLiteral("% of total"));
        // Row 1 is Boston, because Austin sorts first. A tab follows each name, the last one too,
        // and the names keep the order in which the patients were added.
        QCOMPARE(data.report.cellList(1, 2), QStringLiteral("Smith\tJones\t"));
        QCOMPARE(data.report.model()->barValue(1, 3), 66);
    }

    void categoryWithoutPatients()
    {
        // No patients: one empty row, and a share of 0 % instead of a
        // division by zero.
        MarketingData data;
        ReportContext context = data.context({}, {});
        // Makes sure the context really counts no patients, so that the row below comes from the
        // empty case.
        QCOMPARE(context.patientCount, 0);
        CategoryReport::GetDataBaseInfo(context, ReportCity);
        QCOMPARE(data.report.rowCount(), 1);
        QCOMPARE(rowTexts(data.report, 0, 4), (QStringList{"", "", "0", "", "0"}));
    }
};

QTEST_MAIN(tst_MarketingReports)
#include "tst_marketingreports.moc"
