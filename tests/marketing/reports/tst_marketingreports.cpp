/*
 * Checks the numbers and texts of the marketing reports by filling a small office database,
 * running one report builder on it and reading back the grid it wrote. A test adds its rows to a
 * MarketingData, asks it for a ReportContext with a date range and filter options, calls the
 * static builder and compares the cells in data.report. The context writes into that same
 * MarketingData, so a second build with the context replaces the grid of the first, and the checks
 * on one build must come before the next. Ages in days are counted from a fixed reading day,
 * 2024-06-15, so the expected columns do not move with the calendar. Expected rows made with
 * rowTexts start with the row's heading, followed by column 0 onwards, so an expected list is one
 * longer than the columns it covers.
 */
#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/FinancialReport.h"
#include "marketing/reports/InsuranceTrackingReport.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ProcedureReport.h"
#include "marketing/reports/ScheduledReport.h"
#include "marketing/reports/VisitHistoryReport.h"
#include "marketing/reports/MarketingLookups.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportFunctions.h"

#include "tests/marketing/MarketingData.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using ztest::MarketingData;
using ztest::rowTexts;

// The reports of the marketing program built straight from their tables,
// without the main dialog: rows, groups, filters and totals.
class tst_MarketingReports : public QObject
{
    Q_OBJECT

private slots:
    // The groups are expected in sorted order, not in the order the patients were added. The key
    // is trimmed and put in one letter case, upper for cities and states, lower for zip codes and
    // referrals.
    void categoryGroupsIgnoreCaseAndBlanks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");   // "value count percent" per row
        // Three of four patients share a city once case and the trailing blank are dropped: 3 *
        // 100 / 4 = 75, and Austin keeps 25.
        QTest::newRow("cities") << int(ReportCity) << "HomeAddressCity"
                                << QStringList{"Boston", "boston ", "BOSTON", "Austin"}
                                << QStringList{"AUSTIN 1 25", "BOSTON 3 75"};
        // A blank in front must go as well, or " Boston" would form a group of its own that sorts
        // ahead of AUSTIN.
        QTest::newRow("leading blank joins its group")
            << int(ReportCity) << "HomeAddressCity" << QStringList{"Chicago", " Boston", "boston", "Austin"}
            << QStringList{"AUSTIN 1 25", "BOSTON 2 50", "CHICAGO 1 25"};
        // Shares are cut, not rounded: 2 of 3 is 66.67 and shows as 66, 1 of 3 shows as 33, so a
        // column need not add up to 100.
        QTest::newRow("states upper-cased") << int(ReportState) << "HomeAddressState"
                                            << QStringList{"il", "IL ", "ma"} << QStringList{"IL 2 66", "MA 1 33"};
        // The letter in "6270A" is there to show the lower case; digits alone would pass under
        // either rule.
        QTest::newRow("zip codes lower-cased") << int(ReportZipCode) << "HomeAddressZipCode"
                                               << QStringList{"02134", "02134 ", "6270A"}
                                               << QStringList{"02134 2 66", "6270a 1 33"};
        // The patient without a source gets no row but still counts in the whole: radio is 2 of 4
        // and web 1 of 4, so the shares add up to 75.
        QTest::newRow("referrals, a patient without one")
            << int(ReportReferral) << "ReferralSource" << QStringList{"Radio", "", "RADIO", "Web"}
            << QStringList{"radio 2 50", "web 1 25"};
    }
    // Builds one category report over one patient per value and compares each row as "value count
    // percent".
    void categoryGroupsIgnoreCaseAndBlanks()
    {
        QFETCH(int, kind);
        QFETCH(QString, column);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        MarketingData data;
        // The identifiers PT0, PT1 and so on differ for each value, so patients can share only the
        // column under test.
        for (int i = 0; i < values.size(); ++i)
            data.addPatient(QStringLiteral("PT%1").arg(i), QStringLiteral("Last%1").arg(i), QStringLiteral("F"),
                            {{column, values.at(i)}});
        // The empty dates stand for no range at all, which suits a report that counts every
        // patient; its remark says so below.
        ReportContext context = data.context({}, {});
        CategoryReport::GetDataBaseInfo(context, kind);
        QStringList rows;
        // Column 2 is passed over because it holds the list of patient names, which
        // categoryRowCarriesNamesAndBar checks.
        for (int r = 0; r < data.report.rowCount(); ++r)
            rows << QStringList{data.report.text(r, 0), data.report.text(r, 1), data.report.text(r, 3)}.join(' ');
        QCOMPARE(rows, expected);
        QCOMPARE(context.remark, QStringLiteral("Date range does not apply to this report.\n"
                                                "The report is generated using all the entries."));
        // The builder must close its progress display itself, also on the plain way out.
        QVERIFY(!data.progress.isOpen());
    }

    // Row 0 is AUSTIN and row 1 BOSTON, so the checks on row 1 look at the group with two
    // patients.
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
        // Each last name is followed by a tab, the last one too, so splitting the text at tabs
        // yields one empty entry at the end.
        QCOMPARE(data.report.cellList(1, 2), QStringLiteral("Smith\tJones\t"));
        // The bar takes the same cut share as the text: 2 of 3 patients give 66.
        QCOMPARE(data.report.model()->barValue(1, 3), 66);
    }

    // The row that remains has an empty group name, a count of 0, no names and a share of 0.
    void categoryWithoutPatients()
    {
        // No patients: one empty row, and a share of 0 % instead of a
        // division by zero.
        MarketingData data;
        ReportContext context = data.context({}, {});
        QCOMPARE(context.patientCount, 0);
        CategoryReport::GetDataBaseInfo(context, ReportCity);
        QCOMPARE(data.report.rowCount(), 1);
        QCOMPARE(rowTexts(data.report, 0, 4), (QStringList{"", "", "0", "", "0"}));
    }

    // Each row gives a text and the date and time it must yield. A refused text yields an invalid
    // date and an invalid time, which is not the same as midnight: QTime() differs from QTime(0,
    // 0).
    void storedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // A date without a time reads as midnight of that day.
        QTest::newRow("stored date") << "2024-03-31" << QDate(2024, 3, 31) << QTime(0, 0);
        QTest::newRow("stored date and time") << "2024-03-31 16:30:00" << QDate(2024, 3, 31) << QTime(16, 30);
        // Twelve-hour time with a marker: 9:15 PM becomes 21:15.
        QTest::newRow("shown date and time") << "3/1/2024 9:15:00 PM" << QDate(2024, 3, 1) << QTime(21, 15);
        // The month comes first here, so "03 05 2024" is 5 March and not 3 May. The same holds for
        // the form with dashes below.
        QTest::newRow("visit form") << "03 05 2024" << QDate(2024, 3, 5) << QTime(0, 0);
        QTest::newRow("dashes") << "03-05-2024" << QDate(2024, 3, 5) << QTime(0, 0);
        // February 2024 has 29 days. The text must be refused, not rolled over to 1 March.
        QTest::newRow("no such day") << "2/30/2024" << QDate() << QTime();
        // A year of two digits is refused and no century is guessed, so 24 becomes neither 1924
        // nor 2024.
        QTest::newRow("two-digit year") << "3/1/24" << QDate() << QTime();
        QTest::newRow("a word") << "someday" << QDate() << QTime();
        // An hour of 13 does not go with PM. The whole text is refused, the valid date in front of
        // it included.
        QTest::newRow("13 PM") << "3/1/2024 13:00 PM" << QDate() << QTime();
    }
    // Reads each text through both functions, so that storedDate and storedDateTime cannot come to
    // disagree about which texts are dates.
    void storedDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QCOMPARE(zmarketing::storedDate(text), date);
        const QDateTime both = zmarketing::storedDateTime(text);
        QCOMPARE(both.date(), date);
        QCOMPARE(both.time(), time);
    }

    // Each list is one text with its entries parted by tabs and "All" in front. The staff titles
    // are matched without regard to letter case, but a trailing blank in a title counts.
    void lookupLists()
    {
        MarketingData data;
        // First name and initial are variants so that a test can store NULL in them, which an
        // empty text would not do.
        const auto staff = [&](const QString &title, const QString &last, const QVariant &first, const QVariant &mi) {
            data.add("Employees", {{"Title", title}, {"Last Name", last}, {"First Name", first}, {"MI", mi}});
        };
        staff("Surgeon ", "Trail", "Tom", "T");       // a trailing blank: in no list
        staff("SURGEON", "Upper", "Uma", "U");
        // No initial: the name must end after "Jane", without a blank left over.
        staff("doctor", "Doe", "Jane", QVariant());
        // Without a first name the comma stays but the blank after it goes, giving "Nofirst,".
        staff("Consultant", "Nofirst", QVariant(), QVariant());
        // A title that belongs to neither list, so Olga Other must turn up in none of them.
        staff("Nurse", "Other", "Olga", "O");
        data.add("Referrals", {{"Source", "web"}});
        data.add("Referrals", {{"Source", "Radio"}});
        // A source that is NULL adds no entry to the list.
        data.add("Referrals", {{"Source", QVariant()}});
        // An empty description, unlike NULL, is kept as an entry: the status list becomes "All", a
        // tab and nothing after it.
        data.add("Status", {{"Description", ""}});
        // The office name is emptied but the address is set, to see what the header does with a
        // missing first line.
        data.mainDb().exec("UPDATE Configuration SET OfficeName = ?, OfficeAddress = ?", {"", "1 Main St"});
        MarketingLookups lookups;
        lookups.GetDataBaseSetup(data.path());
        // Upper stands before Doe, so this list is not sorted by last name.
        QCOMPARE(lookups.doctors, QStringLiteral("All\tUpper, Uma U\tDoe, Jane"));
        QCOMPARE(lookups.consultants, QStringLiteral("All\tNofirst,"));
        QCOMPARE(lookups.offices, QStringLiteral("All"));
        // Sorted, since "web" was added before "Radio".
        QCOMPARE(lookups.referrals, QStringLiteral("All\tRadio\tweb"));
        QCOMPARE(lookups.statuses, QStringLiteral("All\t"));
        // The line break after the empty office name stays, so the address keeps its place on the
        // second line.
        QCOMPARE(lookups.officeHeader, QStringLiteral("\r\n1 Main St"));
    }

    // The name is put together as "Last, First MI". An identifier that is unknown or NULL gives an
    // empty name and no failure.
    void patientNameIgnoresCase()
    {
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne", {{"MI", "Q"}});
        data.addPatient("JB000002", "Jones", "Bob");
        PatientNames names(data.path());
        QCOMPARE(names.GetPatientName(QStringLiteral("sa000001")), QStringLiteral("Smith, Anne Q"));
        QCOMPARE(names.GetPatientName(QStringLiteral("JB000002")), QStringLiteral("Jones, Bob"));
        QCOMPARE(names.GetPatientName(QStringLiteral("XX")), QString());
        QCOMPARE(names.GetPatientName(QVariant()), QString());
    }

    // Identifiers with letters beyond ASCII, as the programs make them from
    // names such as "Jörg Ångström": each report that looks its patients
    // up by identifier finds their names and visits, in any letter case,
    // and a patient whose identifier differs only in such a letter is
    // another patient.
    void identifiersBeyondAscii_data()
    {
        QTest::addColumn<QString>("stored"); // the patient's identifier
        QTest::addColumn<QString>("used");   // the identifier its invoices and visits carry
        QTest::newRow("as stored") << QStringLiteral("JÁ000063") << QStringLiteral("JÁ000063");
        QTest::newRow("other letter case") << QStringLiteral("JÁ000063") << QStringLiteral("já000063");
        QTest::newRow("Greek") << QStringLiteral("ΣΠ000007") << QStringLiteral("σπ000007");
        // Upper-casing ß gives SS, one letter becoming two. The identifiers match only if whole
        // texts are folded before they are compared, not letter by letter and not after a check of
        // equal length.
        QTest::newRow("a letter that folds to two") << QStringLiteral("ßM000001") << QStringLiteral("SSM000001");
    }
    void identifiersBeyondAscii()
    {
        QFETCH(QString, stored);
        QFETCH(QString, used);
        MarketingData data;
        // The neighbour whose identifier differs from JÁ000063 only in the accent. If accents were
        // dropped when matching, the invoices and visits below could go to "Plain, Ascii".
        data.addPatient("JA000063", "Plain", "Ascii", {{"EntryDate", "3/1/2024"}});
        data.addPatient(stored, "Ångström", "Jörg", {{"EntryDate", "3/1/2024"}});
        // The four tables below all carry the identifier as used, never as stored, so each report
        // has to match it to the patient itself.
        data.add("ChargesHistory", {{"ID", used}, {"Invoice Number", used + "-INV1"}, {"Service1 Date", "2024-03-10"},
                                    {"Service1 Doctor", "Miller, Ann"}, {"SubTotal", "100"}, {"Due Date", "2024-06-01"}});
        data.add("PatientFinancial", {{"Patient ID", used}, {"Invoice Number", used + "-INV2"},
                                      {"Company Name", "Acme Health"}, {"Service# 1 Date", "2024-03-05"},
                                      {"Bill Submitted Amount", "100"}});
        data.add("VisitHistory", {{"ID", used}, {"Office", "North"}, {"Doctor Name", "Miller, Ann"},
                                  {"Visit Type", "First"}, {"Visit Date", "3/3/2024"}, {"Visit Reason", "Check"}});
        data.add("VisitInformation", {{"ID", used}, {"Status", "Booked"}, {"Doctor", "Miller, Ann"},
                                      {"Date of Initial Consultation", "03 05 2024"}});
        const QString name = QStringLiteral("Ångström, Jörg");

        // A lookup limited to the given identifiers must answer for both spellings, whichever one
        // it was asked to load.
        PatientNames names(data.path(), {used});
        QCOMPARE(names.GetPatientName(used), name);
        QCOMPARE(names.GetPatientName(stored), name);
        // The same question to a lookup without a limit, as a limited load and a full one could
        // match differently.
        QCOMPARE(PatientNames(data.path()).GetPatientName(used), name);

        // One context serves five builders in turn. The range covers March, where all entry,
        // service and visit dates above lie.
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        FinancialReport::BuildFinancialReport(context);
        QCOMPARE(rowTexts(data.report, 0, 2), (QStringList{"", "Miller, Ann", name}));
        CashAgingReport::BuildCashAgingReport(context);
        QCOMPARE(rowTexts(data.report, 0, 2), (QStringList{"", "Miller, Ann", name}));
        InsuranceTrackingReport::BuildInsuranceTrackingReport(context);
        // This report puts the patient in the row's heading, so the name comes first here, without
        // the empty heading of the two reports above.
        QCOMPARE(rowTexts(data.report, 0, 1), (QStringList{name, "Acme Health"}));

        // The number of options depends on the report: the visit report gets five, the tracking
        // report six, the reports before them one.
        context.options = QStringList(5, QStringLiteral("All"));
        VisitHistoryReport::BuildVisitReport(context);
        QCOMPARE(data.report.rowCount(), 1);
        // Column 16 carries the identifier as the patient's record has it, not in the spelling of
        // the visit.
        QCOMPARE(data.report.text(0, 16), stored);
        context.options = QStringList(6, QStringLiteral("All"));
        PatientTrackingReport::BuildPatientTrackingReport(context);
        QStringList rows;
        for (int r = 0; r < data.report.rowCount(); ++r)
            rows << data.report.text(r, PatientTrackingReport::PatientName) + QLatin1Char('|')
                        + data.report.text(r, PatientTrackingReport::Status);
        // The neighbour has no visit, so its row has an empty status. Had it taken over the other
        // patient's visit, "Booked" would stand there.
        QCOMPARE(rows, (QStringList{"Plain, Ascii|", name + "|Booked"}));
    }

    // Counts and sums invoices by procedure. Both ends of the range are included, so the invoices
    // of 1 March and 31 March count: 100 + 50 = 150 for Knee.
    void procedureStatistics()
    {
        MarketingData data;
        const auto invoice = [&](const QString &procedure, const QString &amount, const QString &date) {
            data.add("ChargesHistory", {{"ID", "SA000001"}, {"Service1 Procedure", procedure},
                                        {"Service1 Date", date}, {"SubTotal", amount}});
        };
        invoice("Knee", "100", "2024-03-01");
        // Differs from "Knee" in letter case only and joins its group, which is shown as "Knee".
        invoice("knee", "50", "2024-03-31");
        invoice("Hip", "70", "2024-03-15");
        invoice("Hip", "999", "2024-04-01");      // after the range
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31));
        ProcedureReport::BuildProcedureReport(context);
        QCOMPARE(data.report.rowCount(), 3);
        QCOMPARE(rowTexts(data.report, 0), (QStringList{"", "Hip", "1", "$70.00"}));
        QCOMPARE(rowTexts(data.report, 1), (QStringList{"", "Knee", "2", "$150.00"}));
        // The total is 70 + 150 = 220; the $999 of April is in neither a row nor the total.
        QCOMPARE(rowTexts(data.report, 2), (QStringList{"Total", "", "", "$220.00"}));
        QVERIFY(data.report.isCellBold(2, 2));
        QCOMPARE(data.report.cellTextColor(2, 2), QColor(255, 0, 0));
        // The counted invoices stay for the mail merge, sorted by procedure.
        QCOMPARE(data.procedureList.rowCount(), 3);
        QCOMPARE(data.procedureList.text(0, 4), QStringLiteral("Hip"));
        QCOMPARE(data.procedureList.text(2, 0), QStringLiteral("SA000001"));

        // A run that stops before it reads (no database to open) leaves
        // neither the rows nor the counted invoices of the run before it.
        const QString database = data.filePath("ORVO_DataBase.mdb");
        QVERIFY(QFile::rename(database, database + ".away"));
        ztest::ScriptedMessages messages;
        ReportContext again = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31));
        // The failure reaches the caller as an exception. The context also keeps a text in
        // stopped, and both lists must be empty even though the run before had filled them.
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, ProcedureReport::BuildProcedureReport(again));
        QVERIFY(!again.stopped.isEmpty());
        QCOMPARE(data.report.rowCount(), 0);
        QCOMPARE(data.procedureList.rowCount(), 0);
        QVERIFY(QFile::rename(database + ".away", database));
    }

    // In binary floating point, ten times 0.1 adds up to slightly less than 1, so a sum kept in
    // doubles could miss $5.00.
    void moneyIsExact()
    {
        // Ten invoices of $0.10 and twenty of $0.20 add up to exactly $5.00.
        MarketingData data;
        zdb::Database db = data.mainDb();
        // The amounts go in as numbers and not as text, so each one has to become a Currency
        // before it is added.
        for (int i = 0; i < 30; ++i)
            db.addRow("ChargesHistory", {"ID", "Service1 Procedure", "Service1 Date", "SubTotal"},
                      {"SA000001", "Visit", "2024-03-02", i < 10 ? 0.1 : 0.2});
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31));
        ProcedureReport::BuildProcedureReport(context);
        // With a single procedure, row 0 is its group and row 1 the total: 10 * 0.10 + 20 * 0.20 =
        // 5.
        QCOMPARE(zmarketing::amountOf(data.report.value(1, 2)), zdb::Currency::fromUnits(5));
        QCOMPARE(data.report.text(1, 2), QStringLiteral("$5.00"));
        // An empty cell counts as zero, so amounts can be added up without asking first whether a
        // cell is filled.
        QCOMPARE(zmarketing::amountOf(QVariant()), zdb::Currency());
        // The raw value counts ten-thousandths: 1234.5 * 10000 = 12345000. The dollar sign and the
        // comma are passed over when the text is read.
        QCOMPARE(zmarketing::amountOf(QStringLiteral("$1,234.5")), zdb::Currency::fromRaw(12345000));
    }

    // Columns 2 to 6 hold the balance by the age of its due date, the oldest in column 6. The rows
    // sit on both sides of several limits, so a limit that slips by one day or one cent shows up.
    void agingBuckets_data()
    {
        QTest::addColumn<QString>("subTotal");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<int>("column");     // -1: not listed
        // Read on 2024-06-15.
        QTest::newRow("$10.00 is left out") << "10.00" << "$10.00" << "2024-06-15" << -1;
        // One cent above the limit: a balance has to be more than $10.00 to be listed.
        QTest::newRow("$10.01 is listed") << "10.01" << "$10.01" << "2024-06-15" << 2;
        QTest::newRow("due today") << "50" << "$50.00" << "2024-06-15" << 2;
        // A due date still to come counts with the newest balances, not as an age below zero that
        // fits no column.
        QTest::newRow("due later") << "50" << "$50.00" << "2024-07-30" << 2;
        // Every month counts as 30 days: from 15 May to 15 June is one month, so 30, although 31
        // days have passed.
        QTest::newRow("30 days") << "50" << "$50.00" << "2024-05-15" << 2;
        QTest::newRow("31 days") << "50" << "$50.00" << "2024-05-14" << 3;
        // Three months of 30 days make 90, where the calendar has 92. Real days would move this
        // balance into the next column.
        QTest::newRow("90 days") << "50" << "$50.00" << "2024-03-15" << 4;
        QTest::newRow("120 days") << "50" << "$50.00" << "2024-02-15" << 5;
        // Four months and one day: 4 * 30 + 1 = 121, the first age past the limit of 120.
        QTest::newRow("121 days") << "50" << "$50.00" << "2024-02-14" << 6;
        // With no due date to go by, the balance counts as oldest; so does a text that cannot be
        // read as a date.
        QTest::newRow("no due date") << "50" << "$50.00" << "" << 6;
        QTest::newRow("a due date that is no date") << "50" << "$50.00" << "someday" << 6;
    }
    // Builds the report for one invoice and looks for its balance in exactly one column.
    void agingBuckets()
    {
        QFETCH(QString, subTotal);
        QFETCH(QString, shown);
        QFETCH(QString, dueDate);
        QFETCH(int, column);
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne");
        data.add("ChargesHistory", {{"ID", "SA000001"}, {"Invoice Number", "SA000001-INV1"},
                                    {"Service1 Date", "2024-03-10"}, {"Service1 Doctor", "Miller, Ann"},
                                    {"SubTotal", subTotal}});
        // A date that is no date can only come from outside the programs.
        if (!dueDate.isEmpty())
            data.mainDb().exec(QStringLiteral("UPDATE ChargesHistory SET \"Due Date\" = ?"), {dueDate});
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        CashAgingReport::BuildCashAgingReport(context);
        // A balance that is left out still leaves the total row, so there is one row instead of
        // two.
        QCOMPARE(data.report.rowCount(), column < 0 ? 1 : 2);
        QVERIFY(zmarketing::isTotalRow(data.report, data.report.rowCount() - 1));
        if (column < 0)
            return;
        // The other four columns must hold no value at all; a zero there would be valid and fail
        // the check.
        for (int c = 2; c <= 6; ++c)
            QCOMPARE(data.report.value(0, c).isValid(), c == column);
        QCOMPARE(data.report.text(0, column), shown);
        // With one invoice, the total row repeats its balance in the same column.
        QCOMPARE(data.report.text(1, column), shown);
        QCOMPARE(rowTexts(data.report, 0, 2), (QStringList{"", "Miller, Ann", "Smith, Anne"}));
        // From column 7 on, the row carries the fields of its invoice, starting with the patient's
        // identifier.
        QCOMPARE(data.report.text(0, 7), QStringLiteral("SA000001"));
        QCOMPARE(data.report.text(0, 9), QStringLiteral("SA000001-INV1"));
        QCOMPARE(data.report.text(0, 10), QStringLiteral("03/10/2024"));
    }

    // The balance of a patient grows from invoice to invoice, in the order of the invoice numbers
    // and not in the order they were stored.
    void agingCarriesEarlierBalances()
    {
        // Two invoices of $100 of one patient, nothing paid: the second
        // carries the first; a third paid in full still carries $200.
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne");
        data.addPatient("JB000002", "Jones", "Bob");
        // The due date of 1 June is 14 days before the reading day, so every balance lands in
        // column 2, the last one rowTexts shows here.
        const auto invoice = [&](const QString &id, const QString &number, const QString &total, const QString &paid,
                                 const QString &doctor = "Miller, Ann") {
            data.add("ChargesHistory", {{"ID", id}, {"Invoice Number", number}, {"Service1 Date", "2024-03-10"},
                                        {"Service1 Doctor", doctor}, {"SubTotal", total}, {"Payment Amount", paid},
                                        {"Due Date", "2024-06-01"}});
        };
        // Stored first although it is the patient's last invoice. Without sorting it would carry
        // nothing, come to 40 - 40 = 0 and not be listed.
        invoice("SA000001", "SA000001-INV3", "40", "40");
        // Another patient's invoice in between must neither carry Smith's balance nor add to it.
        // The blank after the provider's name is kept in the report.
        invoice("JB000002", "JB000002-INV2", "25", "", "Brown, Carl ");
        invoice("SA000001", "SA000001-INV1", "100", "");
        invoice("SA000001", "SA000001-INV2", "100", "");
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        CashAgingReport::BuildCashAgingReport(context);
        QStringList rows;
        for (int r = 0; r < data.report.rowCount(); ++r)
            rows << rowTexts(data.report, r, 3).join('|');
        // Smith's rows are 100, then 100 + 100 = 200, then 40 - 40 + 200 = 200. The total adds the
        // rows as shown: 25 + 100 + 200 + 200 = 525.
        QCOMPARE(rows, (QStringList{"|Brown, Carl |Jones, Bob|$25.00", "|Miller, Ann|Smith, Anne|$100.00",
                                    "|Miller, Ann|Smith, Anne|$200.00", "|Miller, Ann|Smith, Anne|$200.00",
                                    "Total|||$525.00"}));
        // The carried balance stands in the invoice's own columns.
        QCOMPARE(data.report.text(2, 7 + 33), QStringLiteral("$100.00"));
        // Row 2 is Smith's second invoice: $100.00 carried in, $200.00 with its own amount added.
        QCOMPARE(data.report.text(2, 7 + 35), QStringLiteral("$200.00"));

        // The provider in any case and with trailing blanks; not with a
        // leading one.
        context.options = {"BROWN, CARL   "};
        CashAgingReport::BuildCashAgingReport(context);
        // Brown's one invoice and the total row.
        QCOMPARE(data.report.rowCount(), 2);
        context.options = {" Brown, Carl"};
        CashAgingReport::BuildCashAgingReport(context);
        // Only the total row: the leading blank makes it another provider.
        QCOMPARE(data.report.rowCount(), 1);
    }

    // Stopping a run keeps the rows already written but adds no total, as a sum over half the
    // invoices would look complete.
    void cancelLeavesNoTotalRow()
    {
        MarketingData data;
        for (int i = 0; i < 5; ++i)
            data.add("ChargesHistory", {{"ID", "SA000001"}, {"Invoice Number", QString("SA000001-INV%1").arg(i)},
                                        {"Service1 Date", "2024-03-10"}, {"Service1 Doctor", "Miller, Ann"},
                                        {"SubTotal", "100"}});
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        // Five reads, six balance checks, five selections, then two rows.
        data.progress = SilentProgress(5 + 1 + 5 + 5 + 3);
        // Being cancelled is not a failure, so no message may appear.
        ztest::ScriptedMessages messages;
        CashAgingReport::BuildCashAgingReport(context);
        QCOMPARE(messages.count(), 0);
        // The 16 steps before the rows leave three of the 19: two rows are written and the run
        // ends at the third.
        QCOMPARE(data.report.rowCount(), 2);
        QVERIFY(!zmarketing::isTotalRow(data.report, 1));
        // The progress display is closed after a cancelled run too.
        QVERIFY(!data.progress.isOpen());
    }

    // Lists charges, payments and balances per invoice. The option "all" is given in lower case
    // and must still mean every provider.
    void financialReport()
    {
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne");
        const auto invoice = [&](const QString &number, const QVariant &doctor, const QString &date,
                                 const QString &total, const QString &paid) {
            data.add("ChargesHistory", {{"ID", "SA000001"}, {"Invoice Number", number}, {"Service1 Date", date},
                                        {"Service1 Doctor", doctor}, {"SubTotal", total}, {"Payment Amount", paid}});
        };
        // On the last day of the range and stored first, yet it comes out as the second row, after
        // the invoice of 1 March.
        invoice("SA000001-INV2", "Miller, Ann", "2024-03-31", "200", "50.25");
        // On the first day of the range, which counts. The empty payment is shown as $0.00.
        invoice("SA000001-INV1", "Miller, Ann", "2024-03-01", "100", "");
        // An invoice without a provider is left out even when all providers are asked for.
        invoice("SA000001-INV3", QVariant(), "2024-03-10", "70", "");        // no provider
        invoice("SA000001-INV4", "Miller, Ann", "2024-04-01", "70", "");     // after the range
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"all"});
        FinancialReport::BuildFinancialReport(context);
        QCOMPARE(data.report.rowCount(), 3);
        QCOMPARE(rowTexts(data.report, 0, 5),
                 (QStringList{"", "Miller, Ann", "Smith, Anne", "$100.00", "$0.00", "$100.00"}));
        QCOMPARE(rowTexts(data.report, 1, 5),
                 (QStringList{"", "Miller, Ann", "Smith, Anne", "$200.00", "$50.25", "$149.75"}));
        // 300 - 50.25 = 249.75, the same as the two balances 100 and 149.75 together.
        QCOMPARE(rowTexts(data.report, 2, 5), (QStringList{"Total", "", "", "$300.00", "$50.25", "$249.75"}));
        QCOMPARE(data.report.columnCount(), 5);
    }

    // With no invoices the report still ends in its total row, with zeros in place of blanks, and
    // its headings are set.
    void emptyFinancialReportHasItsTotal()
    {
        MarketingData data;
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        FinancialReport::BuildFinancialReport(context);
        QCOMPARE(data.report.rowCount(), 1);
        QCOMPARE(rowTexts(data.report, 0, 5), (QStringList{"Total", "", "", "$0.00", "$0.00", "$0.00"}));
        QCOMPARE(data.report.columnHeading(4), QStringLiteral("Balance"));
    }

    // Two ways of failing: the financial report shows a message and throws on, the category report
    // shows a message and returns.
    void failuresAreToldThenPassedOn()
    {
        MarketingData data;
        // The context is made while the tables still stand, so that the failure falls inside the
        // builder and not before it.
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        data.mainDb().exec(QStringLiteral("DROP TABLE ChargesHistory"));
        data.mainDb().exec(QStringLiteral("DROP TABLE PatientInformation"));
        ztest::ScriptedMessages messages;
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, FinancialReport::BuildFinancialReport(context));
        // One box: the routine's line, then the database's text.
        QCOMPARE(messages.count(), 1);
        // Only the beginning is compared, because the code and text that follow come from the
        // database.
        QVERIFY2(
            messages.lastText().startsWith(QStringLiteral("Error in Getting data Base Cash charge Info.\n\nCode = ")),
            qPrintable(messages.lastText()));
        // The progress display must be closed even when the builder leaves by an exception.
        QVERIFY(!data.progress.isOpen());
        // The report by category keeps the failure to itself.
        messages.clear();
        // This call stands without an exception check: one that got out would fail the test.
        CategoryReport::GetDataBaseInfo(context, ReportCity);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("Error in GetDataBaseInfo (Report)\n\nCode = ")),
                 qPrintable(messages.lastText()));
    }

    // Lists bookings that name both a person and a patient, with the whole last day of the range
    // included.
    void scheduledBookings()
    {
        MarketingData data;
        const auto booking = [&](const QVariant &person, const QVariant &patient, const QVariant &reason,
                                 const QVariant &date) {
            data.addScheduler("OperatingRooms", {{"Personal Name", person}, {"Appointment Name", patient},
                                                 {"Appointment Reason", reason}, {"Date", date}});
        };
        // In the afternoon of the last day. A range that ended at midnight on 31 March would lose
        // this booking.
        booking("Miller, Ann", "Smith, Anne", "Knee", QDateTime(QDate(2024, 3, 31), QTime(16, 30)));
        booking("Miller, Ann", "Jones, Bob", "Hip", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        // Without a person, so not listed; the next booking has an empty patient and is dropped as
        // well.
        booking(QVariant(), "Brown, Carl", "Hip", QDate(2024, 3, 5));
        booking("Lee, Kim", "", "Hip", QDate(2024, 3, 5));
        // Trailing blank and small letters are kept in the report but do not matter to the filter
        // "Lee, Kim" further down.
        booking("lee, kim ", "White, Dan", "Nose", QDate(2024, 3, 1));
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"ALL"});
        ScheduledReport::BuildScheduledReport(context);
        QCOMPARE(data.report.rowCount(), 2);
        QCOMPARE(rowTexts(data.report, 0), (QStringList{"", "Miller, Ann", "Smith, Anne", "Knee", "03/31/2024"}));
        // The cell shows the date alone but holds the full time as its value.
        QCOMPARE(data.report.value(0, 3).toDateTime().time(), QTime(16, 30));
        QCOMPARE(rowTexts(data.report, 1), (QStringList{"", "lee, kim ", "White, Dan", "Nose", "03/01/2024"}));
        context.options = {"Lee, Kim"};
        ScheduledReport::BuildScheduledReport(context);
        // One row and no total. Of the two bookings for this person, the one without a patient
        // stays out.
        QCOMPARE(data.report.rowCount(), 1);
        // The range now starts after it ends, on 2 April against 31 March. That gives an empty
        // list with its headings in place, not a failure.
        context.startDate = QDate(2024, 4, 2);
        ScheduledReport::BuildScheduledReport(context);
        QCOMPARE(data.report.rowCount(), 0);
        QCOMPARE(data.report.columnHeading(3), QStringLiteral("Date"));
    }

    // What is still open is billed less received less both discount and patient payment. It stands
    // in a column by the age of the bill, or in the last column when it is below zero.
    void insuranceTracking()
    {
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne");
        const auto invoice = [&](const QString &number, const QString &service, const QString &billedOn,
                                 const QString &billed, const QString &received, const QString &discount,
                                 const QString &paid) {
            data.add("PatientFinancial", {{"Patient ID", "SA000001"}, {"Invoice Number", number},
                                          {"Company Name", "Acme Health"}, {"Service# 1 Date", service},
                                          {"Bill Submitted Date", billedOn}, {"Bill Submitted Amount", billed},
                                          {"Payment Recieved Amount", received}, {"Applied Discount Amount", discount},
                                          {"Patient Payment Amount", paid}});
        };
        // Read on 2024-06-15: billed 2024-05-14 is 31 days old by the
        // calendar approximation.
        invoice("SA000001-INV2", "2024-03-05", "2024-05-14", "1000", "600", "50", "25.5");
        // Overpaid: 200 - 300 = -100. It belongs in the last column whatever its age, so the
        // missing bill date does no harm.
        invoice("SA000001-INV1", "2024-03-04", "", "200", "300", "", "");
        // No service date, so it lies in no range, and its 70 must be missing from the total.
        invoice("SA000001-INV3", "", "2024-05-14", "70", "", "", "");
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31));
        InsuranceTrackingReport::BuildInsuranceTrackingReport(context);
        QCOMPARE(data.report.rowCount(), 3);
        // INV1 was stored second but comes first, its service date and number both being the lower
        // ones.
        QCOMPARE(rowTexts(data.report, 0), (QStringList{"Smith, Anne", "Acme Health", "03/04/2024", "$200.00",
                                                         "$300.00", "$0.00", "", "", "", "", "-$100.00"}));
        // Discount and patient payment share a column: 50 + 25.5 = 75.50. Open is 1000 - 600 -
        // 75.50 = 324.50, in the second age column since the bill counts as 31 days old.
        QCOMPARE(rowTexts(data.report, 1), (QStringList{"Smith, Anne", "Acme Health", "03/05/2024", "$1,000.00",
                                                         "$600.00", "$75.50", "", "$324.50", "", "", ""}));
        // The total row fills every amount column with at least $0.00, where the rows above leave
        // unused ones blank. The sums agree: 1200 - 900 - 75.50 = 224.50 = 324.50 - 100.
        QCOMPARE(rowTexts(data.report, 2), (QStringList{"Total", "", "", "$1,200.00", "$900.00", "$75.50", "$0.00",
                                                         "$324.50", "$0.00", "$0.00", "-$100.00"}));
        QCOMPARE(data.report.rowHeadingTitle(), QStringLiteral("Patient Name"));
    }

    // In the options, the first is the status, the third the doctor, the fifth the referral and
    // the sixth the office. The patient from April must turn up in no row.
    void trackingRows_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");   // "name|status|days" per row
        // Days run from the first consultation to the booking, 5 to 19 March being 14. Without a
        // booking they run to the reading day in months of 30 days: from 1 March 3 * 30 + 14 =
        // 104, and for Jones from the entry on 2 March 103.
        QTest::newRow("all") << QStringList{"All", "All", "All", "All", "All", "All"}
                             << QStringList{"Jones, Bob||103", "Smith, Anne|Booked|14", "Smith, Anne|Open|104"};
        // Naming a status drops Jones, who has no visit and so no status to match.
        QTest::newRow("status") << QStringList{"booked ", "All", "All", "All", "All", "All"}
                                << QStringList{"Smith, Anne|Booked|14"};
        // All blanks go before comparing, also those inside: "miller,ann" finds "Miller,  Ann",
        // which is stored with two.
        QTest::newRow("doctor blanks ignored") << QStringList{"All", "All", "miller,ann", "All", "All", "All"}
                                               << QStringList{"Smith, Anne|Booked|14"};
        // Smith's visit in the South office goes, but Jones stays, having no visit whose office
        // could differ.
        QTest::newRow("office does not apply to a patient without visits")
            << QStringList{"All", "All", "All", "All", "All", "north"}
            << QStringList{"Jones, Bob||103", "Smith, Anne|Open|104"};
        // The referral source is read from the patient's record, so it finds Jones without any
        // visit.
        QTest::newRow("referral") << QStringList{"All", "All", "All", "All", "radio", "All"}
                                  << QStringList{"Jones, Bob||103"};
    }
    // A patient gets one row per visit, or a single row when there is no visit.
    void trackingRows()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne",
                        {{"EntryDate", "3/1/2024 9:15:00 AM"}, {"ReferralSource", "Web"},
                         {"HomeAddress", "12 Elm St"}, {"HomeAddressCity", "Boston"}, {"HomeAddressZipCode", "02134"},
                         {"Email", "anne@example.org"}});
        // Without a visit, the days are counted from the entry date and the doctor is taken from
        // the patient's own record.
        data.addPatient("JB000002", "Jones", "Bob",
                        {{"EntryDate", "3/2/2024"}, {"ReferralSource", "Radio"}, {"Doctor", "Lee, Kim"}});
        // Entered in April, with a consultation in April too, so outside the range by either date.
        data.addPatient("OUT00003", "Out", "Side", {{"EntryDate", "4/2/2024"}});
        const auto visit = [&](const QString &id, const QString &status, const QString &doctor,
                               const QString &office, const QString &initial, const QString &booked) {
            data.add("VisitInformation", {{"ID", id}, {"Status", status}, {"Doctor", doctor}, {"Office", office},
                                          {"Date of Initial Consultation", initial},
                                          {"Date of Procedure Booked", booked}});
        };
        // The identifier is in small letters here, and the visit must still join the patient
        // stored as SA000001.
        visit("sa000001", "Booked", "Miller,  Ann", "South", "03 05 2024", "03 19 2024");
        visit("SA000001", "Open", "Lee, Kim", "North", "03 01 2024", "");
        visit("OUT00003", "Open", "Lee, Kim", "North", "04 02 2024", "");
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), options);
        PatientTrackingReport::BuildPatientTrackingReport(context);
        QStringList rows;
        for (int r = 0; r < data.report.rowCount(); ++r)
            rows << QStringList{data.report.text(r, PatientTrackingReport::PatientName),
                                data.report.text(r, PatientTrackingReport::Status),
                                data.report.text(r, PatientTrackingReport::DaysElapsed)}
                        .join('|');
        QCOMPARE(rows, expected);
        // Every row names its patient in column 16, the mail dialog's source.
        for (int r = 0; r < data.report.rowCount(); ++r)
            QCOMPARE(data.report.text(r, 16).toUpper(),
                     data.report.text(r, 1).startsWith("Smith") ? QStringLiteral("SA000001") : QStringLiteral("JB000002"));
        // This report also fills a summary, whose count of listed rows must agree with the grid
        // under every filter.
        QVERIFY(context.summary.has_value());
        QCOMPARE(context.summary->listed, int(expected.size()));
        // Only the case "all" expects three rows; row 0 is then Jones and row 1 Smith's booked
        // visit. The details are checked there, as other filters move the rows.
        if (expected.size() == 3) {
            QCOMPARE(context.summary->booked, 1);
            // The patient has no state, and the text ends in two blanks that belong to the
            // expected value.
            QCOMPARE(data.report.text(1, PatientTrackingReport::Address), QStringLiteral("12 Elm St\nBoston, 02134  "));
            QCOMPARE(data.report.text(1, PatientTrackingReport::Email), QStringLiteral("anne@example.org"));
            QCOMPARE(data.report.text(1, PatientTrackingReport::InitialDate), QStringLiteral("03/05/2024"));
            // Taken from the patient's record, as Jones has no visit to name a doctor.
            QCOMPARE(data.report.text(0, PatientTrackingReport::Doctor), QStringLiteral("Lee, Kim"));
            // The identifier is there for the program to use and is kept out of the user's sight.
            QVERIFY(data.report.isColumnHidden(16));
        }
    }

    // Without rows there is no total row either, and the share of scheduled patients is 0 rather
    // than zero divided by zero.
    void trackingWithoutRows()
    {
        MarketingData data;
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(context);
        QCOMPARE(data.report.rowCount(), 0);
        QCOMPARE(context.summary->listed, 0);
        QCOMPARE(context.summary->scheduledPercent(), 0.0);
    }

    // In these options, the first is the office, the second the doctor, the third the referral and
    // the fourth the visit type. The filters are tried on two visits of one patient.
    void visitHistory_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("rows");
        // Four visits are stored; the one with the longer identifier and the one of the patient
        // entered in April never count.
        QTest::newRow("all") << QStringList{"All", "All", "All", "All", "All"} << 2;
        // The second visit has NULL for its office. It is listed under "All" but matches no named
        // office.
        QTest::newRow("office") << QStringList{"north ", "All", "All", "All", "All"} << 1;
        QTest::newRow("doctor blanks and case") << QStringList{"All", "MILLER,ANN", "All", "All", "All"} << 1;
        QTest::newRow("type") << QStringList{"All", "All", "All", "follow-up", "All"} << 1;
        // The patient has no referral source, so a named one finds nothing.
        QTest::newRow("named referral") << QStringList{"All", "All", "web", "All", "All"} << 0;
    }
    // The date range is applied to the patient's entry date, not to the visit date, which is 3
    // March for every visit.
    void visitHistory()
    {
        QFETCH(QStringList, options);
        QFETCH(int, rows);
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne", {{"EntryDate", "3/1/2024"}, {"HomeAddressCity", "Boston"}});
        data.addPatient("OUT00003", "Out", "Side", {{"EntryDate", "4/2/2024"}});
        const auto visit = [&](const QString &id, const QVariant &office, const QString &doctor, const QString &type) {
            data.add("VisitHistory", {{"ID", id}, {"Office", office}, {"Doctor Name", doctor}, {"Visit Type", type},
                                      {"Visit Date", "3/3/2024"}, {"Visit Reason", "Check"}});
        };
        visit("SA000001", "North", "Miller, Ann", "Follow-up");
        visit("SA000001", QVariant(), "Lee, Kim", "First");
        // Identifiers must match as a whole. A comparison of beginnings would give this visit to
        // SA000001.
        visit("SA000001-X", "North", "Lee, Kim", "First");   // another patient's
        // Its visit lies in March, but the patient was entered on 2 April, and that keeps it out.
        visit("OUT00003", "North", "Lee, Kim", "First");
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), options);
        VisitHistoryReport::BuildVisitReport(context);
        QCOMPARE(data.report.rowCount(), rows);
        for (int r = 0; r < rows; ++r)
            QCOMPARE(data.report.text(r, 16), QStringLiteral("SA000001"));
        // The headings must be there in the case without rows too.
        QCOMPARE(data.report.columnHeading(5), QStringLiteral("Visit Reason"));
        QVERIFY(data.report.isColumnHidden(14));
        // The city alone makes no address. In the referral case there is no row 0, and the text
        // read there must be empty as well.
        QCOMPARE(data.report.text(0, 14), QString());   // no zip code: no address
    }
};

ZENTA_TEST_CLASS(tst_MarketingReports)
#include "tst_marketingreports.moc"
