/*
 * Checks the staff, rooms and business centre planners by writing real PDF files and reading their
 * words, places, page counts and sizes back. The row helpers build one row as a fixed number of
 * texts, and a planner's input is such rows joined end to end in one flat list. Each test makes
 * its own data folder and reads back what was written there, so the tests share no state. The same
 * folder holds the install settings that give the report header. Many checks compare exact places
 * on the page, so a change of margins, line height or columns shows up here.
 */
#include "scheduler/reports/PlannerPdf.h"

#include "platform/settings/InstallSettings.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/PdfReportError.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestRunner.h"

#include <QFile>
#include <QTest>

// The three planner writers on lists of texts, read back with poppler.
class tst_PlannerPdf : public QObject
{
    Q_OBJECT

    static constexpr QSizeF Landscape{792, 612};

    // Builds one staff row by placing texts at the writer's own column indexes, so a changed
    // column order does not disturb the tests. What differs between tests is a parameter. The
    // fixed parts still reach the page: age 41 and sex F follow the patient's name, as in
    // "Patient13, 41, F".
    static QStringList staffRow(const QString &name, const QString &date, const QString &patient,
                                const QString &comments = QString())
    {
        // The list needs its full length of empty texts first, because assigning through an index
        // does not make a list longer. A shorter row would also shift the texts of the rows joined
        // after it. Texts not set below stay empty.
        QStringList r(PlannerPdf::StaffPlannerRowTexts);
        r[PlannerPdf::StaffName] = name;
        r[PlannerPdf::StaffDate] = date;
        r[PlannerPdf::StaffStartTime] = QStringLiteral("09:00 AM");
        r[PlannerPdf::StaffDuration] = QStringLiteral("00:30");
        r[PlannerPdf::StaffType] = QStringLiteral("Consult");
        r[PlannerPdf::StaffReason] = QStringLiteral("Check up");
        r[PlannerPdf::StaffPatient] = patient;
        r[PlannerPdf::StaffPhone] = QStringLiteral("555-0100");
        r[PlannerPdf::StaffEmail] = QStringLiteral("jane@example.org");
        r[PlannerPdf::StaffComments] = comments;
        r[PlannerPdf::StaffAge] = QStringLiteral("41");
        r[PlannerPdf::StaffSex] = QStringLiteral("F");
        r[PlannerPdf::StaffConfirmation] = QStringLiteral("Confirmed");
        return r;
    }

    // Age and sex are not set here and stay empty, so the patient's name stands alone unless a
    // test fills them in. Room and date are parameters because the daily planner groups by the one
    // and the weekly planner by the other.
    static QStringList roomRow(const QString &room, const QString &date, const QString &doctor)
    {
        QStringList r(PlannerPdf::RoomPlannerRowTexts);
        r[PlannerPdf::RoomRoom] = room;
        r[PlannerPdf::RoomDoctor] = doctor;
        r[PlannerPdf::RoomDate] = date;
        r[PlannerPdf::RoomStartTime] = QStringLiteral("08:00 AM");
        r[PlannerPdf::RoomDuration] = QStringLiteral("02:00");
        r[PlannerPdf::RoomProcedure] = QStringLiteral("Knee arthroscopy");
        r[PlannerPdf::RoomPatient] = QStringLiteral("Doe, Jane M");
        r[PlannerPdf::RoomAnesthesiologist] = QStringLiteral("Gas, Bob");
        r[PlannerPdf::RoomAnestheticType] = QStringLiteral("General");
        r[PlannerPdf::RoomComments] = QStringLiteral("Bring films");
        return r;
    }

    // An empty room, the default, marks a row that belongs to no operating room. The date is
    // fixed, so rows from this helper fall on the same day and only the name and the room tell
    // them apart.
    static QStringList centerRow(const QString &name, const QString &room = QString())
    {
        QStringList r(PlannerPdf::BusinessCenterPlannerRowTexts);
        r[PlannerPdf::CenterDate] = QStringLiteral("Wednesday, February 20, 2008");
        r[PlannerPdf::CenterStartTime] = QStringLiteral("10:00 AM");
        r[PlannerPdf::CenterDuration] = QStringLiteral("01:00");
        r[PlannerPdf::CenterComments] = QStringLiteral("Staff meeting");
        r[PlannerPdf::CenterName] = name;
        r[PlannerPdf::CenterConfirmation] = QStringLiteral("NotConfirmed");
        r[PlannerPdf::CenterReason] = QStringLiteral("Budget");
        r[PlannerPdf::CenterRoom] = room;
        return r;
    }

private slots:
    // Rows run on over as many pages as their lines need; only the first
    // page carries the title and the headings, and no band repeats at a
    // page break.
    void rowsRunOntoFurtherPages()
    {
        // The header text is stored before the writer is made for the same folder, so the first
        // page must show this text and not a default.
        ztest::TestDataFolder folder;
        zset::InstallSettings(folder.path()).setValue(QLatin1String(zset::InstallSettings::KeyReportHeaderText),
                                                      QStringLiteral("Zenta Test"));
        QStringList rows;
        // The numbers are padded to two digits, Patient01 to Patient60, so no name is the
        // beginning of another and a search for one row cannot match a different one.
        for (int n = 1; n <= 60; ++n)
            rows << staffRow(QStringLiteral("Smith, John A"), QStringLiteral("Wednesday, February 20, 2008"),
                             QStringLiteral("Patient%1").arg(n, 2, 10, QLatin1Char('0')));
        const QString path = folder.filePath(QStringLiteral("_DailyStaff.pdf"));
        PlannerPdf(folder.path()).WriteStaffPlanner(path, rows, true);
        // Index 0 is the first page. With 12 rows there and 13 on each full page after it, the
        // pages end at rows 12, 25, 38, 51 and 60, which makes five.
        const QStringList pages = ztest::pdfPages(path);
        // Four lines a row, 50 a page: 12 rows on the first page (a band
        // takes three), 13 on each further one.
        ZTEST_VERIFY_PDF(path, 5, Landscape);
        QVERIFY(pages.at(0).contains(QLatin1String("Daily Staff Planner")));
        QVERIFY(pages.at(0).contains(QLatin1String("Zenta Test")));
        QVERIFY(pages.at(0).contains(QLatin1String("Patient Information")));
        // Rows 12 and 13 stand on the two sides of the first page break. Testing both catches a
        // shift by a single row in either direction.
        QVERIFY(pages.at(0).contains(QLatin1String("Patient12")));
        QVERIFY(!pages.at(0).contains(QLatin1String("Patient13")));
        QVERIFY(pages.at(1).contains(QLatin1String("Patient13")));
        QVERIFY(!pages.at(1).contains(QLatin1String("Daily Staff Planner")));
        QVERIFY(!pages.at(1).contains(QLatin1String("Patient Information")));
        QVERIFY(pages.at(4).contains(QLatin1String("Patient60")));
        // The 60 rows belong to the same staff member, whose name is the band's text. One hit over
        // five pages shows that the name is neither printed with each row nor repeated after a
        // break.
        QCOMPARE(ztest::pdfText(path).count(QLatin1String("Smith, John A")), 1);
        // The first row of a continuation page stands at the page's top.
        const QList<ztest::PdfWord> words = ztest::pdfWords(path);
        // The comma is part of the word because the age follows the name and words end at white
        // space. Heights count from the bottom of a page 612 high, so 576 is near the top, above
        // the 565 at which the title stands on the first page.
        QVERIFY2(ztest::pdfWordAt(words, QStringLiteral("Patient13,"), 450, 576, 2),
                 qPrintable(ztest::pdfWordPlaces(words, QStringLiteral("Patient13,"))));
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Daily"), 50, 565, 1));
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Zenta"), 700, 579, 1));
        ztest::pdfPagePng(path, 1, QStringLiteral("scheduler_planner_staff_writer"));
    }

    // No rows: the title band, the title and the header text only.
    // A planner without appointments still says which day or week it is
    // for, under its title.
    void emptyPlannerNamesItsDay_data()
    {
        // The kind picks the writer: 0 for staff, 1 for rooms, 2 for the business centre. The
        // writer gets the period as finished text, while the title has to follow from the writer
        // chosen and the daily flag.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("period");
        const QString day = QStringLiteral("Monday, February 18, 2008");
        const QString week = QStringLiteral("Sunday, February 17, 2008 - Saturday, February 23, 2008");
        QTest::newRow("staff day") << 0 << true << "Daily Staff Planner" << day;
        QTest::newRow("staff week") << 0 << false << "Weekly Staff Planner" << week;
        QTest::newRow("rooms day") << 1 << true << "Daily Rooms Planner" << day;
        QTest::newRow("rooms week") << 1 << false << "Weekly Rooms Planner" << week;
        QTest::newRow("business centre") << 2 << true << "Daily Business Center Planner" << day;
    }
    void emptyPlannerNamesItsDay()
    {
        QFETCH(int, kind);
        QFETCH(bool, daily);
        QFETCH(QString, title);
        QFETCH(QString, period);
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(QStringLiteral("planner.pdf"));
        PlannerPdf writer(folder.path());
        // The period comes after the font in the argument list, so a font has to be passed here,
        // though the other tests leave both out.
        const QFont font = zpdf::editControlFont();
        // The business centre writer takes two lists of rows, so both must be empty for the page
        // to count as empty. A kind other than 0 or 1 ends in that last branch.
        if (kind == 0)
            writer.WriteStaffPlanner(path, {}, daily, font, period);
        else if (kind == 1)
            writer.WriteRoomsPlanner(path, {}, daily, font, period);
        else
            writer.WriteBusinessCenterPlanner(path, {}, {}, daily, font, period);
        ZTEST_VERIFY_PDF(path, 1, Landscape);
        // This test stores no header text, so the expected one is asked from the settings of the
        // same folder instead of being spelled out.
        const QString header = zset::InstallSettings(folder.path()).reportHeaderText();
        const QString text = ztest::pdfText(path).simplified();
        for (const QString &part : {header, title, period, QStringLiteral("No appointments.")})
            QVERIFY2(text.contains(part), qPrintable(text));
        // Simplifying turns each run of white space into one space, so four parts leave three
        // spaces between them. For the staff day that is the header's length plus 19, 25 and 16
        // characters, plus 3. Further text, such as a column heading, would make the page's text
        // longer and fail here.
        QCOMPARE(text.size(), (header + title + period + QStringLiteral("No appointments.")).size() + 3);
        if (kind == 1 && daily)
            ztest::pdfPagePng(path, 1, QStringLiteral("planner_rooms_empty"), 60);
    }

    // A booking without a patient (a room held) shows nothing in the
    // patient's place: no stray commas; the parts there are keep theirs.
    void patientInformationWithoutStrayCommas_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("shown");
        // Nothing is expected to be shown here, so this case is judged by the comma check alone.
        QTest::newRow("no patient") << "" << "" << "" << "";
        QTest::newRow("all three") << "Doe, Jane M" << "41" << "F" << "Doe, Jane M, 41, F";
        // A missing middle part takes its comma with it: the name, an empty age and F give "Doe,
        // Jane M, F", with no gap where the age would stand.
        QTest::newRow("no age") << "Doe, Jane M" << "" << "F" << "Doe, Jane M, F";
    }
    void patientInformationWithoutStrayCommas()
    {
        QFETCH(QString, patient);
        QFETCH(QString, age);
        QFETCH(QString, sex);
        QFETCH(QString, shown);
        ztest::TestDataFolder folder;
        // Both writers get the same three texts, since their rows are laid out differently. A
        // single row is already a complete list of rows, so nothing has to be joined.
        for (bool rooms : {true, false}) {
            const QString path = folder.filePath(rooms ? QStringLiteral("rooms.pdf") : QStringLiteral("staff.pdf"));
            QStringList row = rooms ? roomRow(QStringLiteral("OR 1"), QStringLiteral("Monday, February 18, 2008"),
                                              QStringLiteral("Brown, Amy"))
                                    : staffRow(QStringLiteral("Brown, Amy"), QStringLiteral("Monday, February 18, 2008"),
                                               patient);
            // The casts give both branches the plain type int for the index. The three texts are
            // overwritten in either row because the helpers fill in values of their own, such as
            // the staff row's age 41, which would spoil the cases with empty parts.
            row[rooms ? int(PlannerPdf::RoomPatient) : int(PlannerPdf::StaffPatient)] = patient;
            row[rooms ? int(PlannerPdf::RoomAge) : int(PlannerPdf::StaffAge)] = age;
            row[rooms ? int(PlannerPdf::RoomSex) : int(PlannerPdf::StaffSex)] = sex;
            if (rooms)
                PlannerPdf(folder.path()).WriteRoomsPlanner(path, row, true);
            else
                PlannerPdf(folder.path()).WriteStaffPlanner(path, row, true);
            const QString text = ztest::pdfText(path);
            // An empty part between two commas could be printed with or without a space, so both
            // forms are searched for.
            QVERIFY2(!text.contains(QStringLiteral(",,")) && !text.contains(QStringLiteral(", ,")), qPrintable(text));
            // The text is simplified before the search because a cell may break the name over two
            // lines, and the line break would hide a correct text.
            if (!shown.isEmpty())
                QVERIFY2(text.simplified().contains(shown), qPrintable(text));
        }
    }

    // The weekly rooms planner groups by day and shows the room of each
    // row; the daily one groups by room and has no "Rooms" column.
    void roomsColumnOnlyForTheWeek()
    {
        ztest::TestDataFolder folder;
        const QString monday = QStringLiteral("Monday, February 18, 2008");
        const QString tuesday = QStringLiteral("Tuesday, February 19, 2008");
        const QString day = folder.filePath(QStringLiteral("_DailyOR.pdf"));
        const QString week = folder.filePath(QStringLiteral("_WeeklyOR.pdf"));
        // The two rows share day and doctor and differ in the room, so the daily planner has to
        // band them by room. The weekly rows below differ in the day as well, so that a band can
        // be formed for each day.
        PlannerPdf(folder.path())
            .WriteRoomsPlanner(day, roomRow(QStringLiteral("OR 1"), monday, QStringLiteral("Brown, Amy"))
                                        + roomRow(QStringLiteral("OR 2"), monday, QStringLiteral("Brown, Amy")),
                               true);
        PlannerPdf(folder.path())
            .WriteRoomsPlanner(week, roomRow(QStringLiteral("OR 1"), monday, QStringLiteral("Brown, Amy"))
                                         + roomRow(QStringLiteral("OR 2"), tuesday, QStringLiteral("Brown, Amy")),
                               false);
        const QList<ztest::PdfWord> dayWords = ztest::pdfWords(day);
        const QList<ztest::PdfWord> weekWords = ztest::pdfWords(week);
        QVERIFY(ztest::pdfFind(dayWords, QStringLiteral("Rooms")).size() == 1); // the title only
        // The same spot is asked in both files: the heading must stand there for the week and be
        // absent for the day.
        QVERIFY(ztest::pdfWordAt(weekWords, QStringLiteral("Rooms"), 40, 535));
        QVERIFY(!ztest::pdfWordAt(dayWords, QStringLiteral("Rooms"), 40, 535));
        // Bands: the rooms for a day, the days for a week.
        QVERIFY(ztest::pdfWordAt(dayWords, QStringLiteral("OR"), 60, 515));
        // The band lies 20 below the headings and 20 further right, and the row with its room
        // follows another 20 below, back at the column's left edge.
        QVERIFY2(ztest::pdfWordAt(weekWords, QStringLiteral("Monday,"), 60, 515),
                 qPrintable(ztest::pdfWordPlaces(weekWords, QStringLiteral("Monday,"))));
        QVERIFY(ztest::pdfWordAt(weekWords, QStringLiteral("OR"), 40, 495));
        // The day's subtitle, none for the week.
        QVERIFY(ztest::pdfWordAt(dayWords, QStringLiteral("Monday,"), 300, 580));
        // Neither call passes a period, so the day's subtitle has to come from the date text in
        // the rows.
        QVERIFY(!ztest::pdfWordAt(weekWords, QStringLiteral("Monday,"), 300, 580));
        ztest::pdfPagePng(week, 1, QStringLiteral("scheduler_planner_rooms_writer"));
    }

    // A business-centre day with only operating-room rows has no column
    // headings; its room bands start at the table's top.
    void businessCenterWithRoomsOnly()
    {
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(QStringLiteral("_DailyBusinessCenter.pdf"));
        // The first list is left empty and the second holds the operating-room rows. The middle
        // row has no room but the same name as the first, so counting that name tells whether it
        // was dropped: one hit if so, two if not.
        PlannerPdf(folder.path())
            .WriteBusinessCenterPlanner(path, {},
                                        centerRow(QStringLiteral("Brown, Amy"), QStringLiteral("OR 1"))
                                            + centerRow(QStringLiteral("Brown, Amy"), QString())
                                            + centerRow(QStringLiteral("Gas, Bob"), QStringLiteral("OR 2")),
                                        true);
        const QString text = ztest::pdfText(path);
        // This is the text of one column heading and stands for the whole line of headings.
        QVERIFY(!text.contains(QLatin1String("Reason/Procedure")));
        const QList<ztest::PdfWord> words = ztest::pdfWords(path);
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Wednesday,"), 300, 580));
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("OR"), 60, 515));
        // The row without a room is left out.
        QCOMPARE(ztest::pdfFind(words, QStringLiteral("Brown,")).size(), 1);
        QCOMPARE(ztest::pdfFind(words, QStringLiteral("Gas,")).size(), 1);
    }

    // A planner of more than a thousand pages is written whole: the page
    // list grows with it.
    void pageListGrowsPastAThousandPages()
    {
        ztest::TestDataFolder folder;
        // 51 lines a row: one row a page.
        QStringList lines;
        // Fifty lines of comments make the row longer than the 50 lines a page takes, so no second
        // row fits beside it and 1005 rows need 1005 pages.
        for (int n = 0; n < 50; ++n)
            lines << QStringLiteral("line");
        const QString comments = lines.join(QStringLiteral("\r\n"));
        QStringList rows;
        for (int n = 1; n <= 1005; ++n)
            rows << staffRow(QStringLiteral("Smith, John A"), QStringLiteral("Wednesday, February 20, 2008"),
                             QStringLiteral("P%1").arg(n), comments);
        const QString path = folder.filePath(QStringLiteral("_WeeklyStaff.pdf"));
        PlannerPdf(folder.path()).WriteStaffPlanner(path, rows, false);
        const QList<QSizeF> sizes = ztest::pdfPageSizes(path);
        QCOMPARE(sizes.size(), 1005);
        // The page count alone would not notice lost or misplaced rows, so the last page must also
        // hold the last patient. The comma marks the end of the name.
        QCOMPARE(ztest::pdfPages(path).last().contains(QLatin1String("P1005,")), true);
    }

    // A file that cannot be written: the reprint message, the failure goes
    // on, and the last good planner stays.
    void unwritableFileIsTold()
    {
        ztest::TestDataFolder folder;
        // The folder "missing" is not created, so the file cannot be opened although the data
        // folder itself exists. An empty list of rows is enough, since an empty planner writes a
        // page too.
        const QString path = folder.filePath(QStringLiteral("missing/_DailyStaff.pdf"));
        ztest::ScriptedMessages messages;
        QVERIFY_THROWS_EXCEPTION(zpdf::PdfReportError,
                                 PlannerPdf(folder.path()).WriteStaffPlanner(path, {}, true));
        // The whole list is compared, so a second message about the same failure would fail the
        // test as well as a missing one.
        QCOMPARE(messages.texts(),
                 QStringList{
                     QStringLiteral("The folder \"%1\" is missing.").arg(folder.filePath(QStringLiteral("missing")))});
        QVERIFY(!QFile::exists(path));
    }
};

// The class is declared in this source file, so the moc output included below must come after it;
// without that the slots would have no meta-object code.
ZENTA_TEST_CLASS(tst_PlannerPdf)
#include "tst_plannerpdf.moc"
