// The missed and canceled appointment reports as a PDF reader shows them.

#include "scheduler/reports/MissedReportPdf.h"

#include "platform/settings/InstallSettings.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/PdfReportError.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using P = MissedReportPdf;

namespace {

// Picks both the field layout that record() builds and the Write method that write() calls, so the
// two switches must stay in step. The data-driven test carries it as an int and casts it back.
enum Writer { Staff, Rooms, Business };

// One record of a writer with every text told apart by the record's number.
QStringList record(Writer writer, int n, const QString &status)
{
    // Pads to two digits, so 1 gives "01" and the texts read "Patient01". Without the zero, a
    // search for "Patient1" would also match "Patient17". The same two digits serve as the day in
    // "02/01/08".
    const QString k = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    switch (writer) {
    // Nine fields with the status last. The name in the first field is the same for every record,
    // and the report shows it once as its name line.
    case Staff:
        return {QStringLiteral("Smith, John A"),
                QStringLiteral("02/%1/08").arg(k),
                QStringLiteral("09:00 AM"),
                QStringLiteral("Follow-up"),
                QStringLiteral("Reason%1").arg(k),
                QStringLiteral("Patient%1").arg(k),
                QStringLiteral("Phone%1").arg(k),
                QStringLiteral("mail%1@example.org").arg(k),
                status};
    // Also nine fields, but here the status comes first and the e-mail address last, which is why
    // cutting off the ninth field later in the file leaves room and patient in place.
    case Rooms:
        return {status,
                QStringLiteral("OR%1").arg(k),
                QStringLiteral("02/%1/08").arg(k),
                QStringLiteral("08:00 AM"),
                QStringLiteral("Doctor%1").arg(k),
                QStringLiteral("Patient%1").arg(k),
                QStringLiteral("Procedure%1").arg(k),
                QStringLiteral("Phone%1").arg(k),
                QStringLiteral("mail%1@example.org").arg(k)};
    // Four fields, again with the status first. The records carry no count or separator, so the
    // order and number of strings here must match what the writer expects.
    case Business:
        return {status, QStringLiteral("02/%1/08").arg(k), QStringLiteral("10:00 AM"), QStringLiteral("Note%1").arg(k)};
    }
    // Reached only by a value outside the three enumerators; it also gives every path a return.
    return {};
}

// The records are one flat list, with each record's fields following the last one's. The folder is
// the one whose install settings supply the header text.
void write(Writer writer, const QString &folder, const QString &path, const QStringList &records)
{
    P report(folder);
    switch (writer) {
    case Staff:
        report.WriteMissedStaffReport(path, records);
        break;
    case Rooms:
        report.WriteCanceledRoomsReport(path, records);
        break;
    case Business:
        report.WriteMissedBusinessCenterReport(path, records);
        break;
    }
}

} // namespace

class tst_MissedReportPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The tests share this one file and replace it in turn, so each must write its report before
    // reading it back. The temporary directory removes it at the end.
    QString path() const { return m_dir.filePath(QStringLiteral("report.pdf")); }

private slots:
    // Qt Test runs this before the other slots, and a failure here keeps them from running.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Stored in the same folder that the tests hand to the report, which is how "Lakeside"
        // comes to stand in the title band.
        zset::InstallSettings(m_dir.path())
            .setValue(QLatin1String(zset::InstallSettings::KeyReportHeaderText), QStringLiteral("Lakeside"));
    }

    // Each report: its title band with the header text, its name line and
    // headings, and one record's texts where its columns stand.
    void firstPageOfEachReport_data()
    {
        // Column names and types must match the QFETCH calls below. The row values are
        // type-checked too, hence int(Writer) and 512.0 rather than 512.
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("headerX");
        QTest::addColumn<QString>("nameLine");
        QTest::addColumn<QStringList>("headings"); // "text@x"
        QTest::addColumn<QStringList>("cells");    // the record's texts, "text@x@baseline"
        // "Appt." is listed twice because two headings begin with it; the x position tells them
        // apart. Cells hold one word each, so "09:00 AM" is looked up as "09:00".
        QTest::newRow("staff") << int(Staff) << "Missed/Cancel Report" << 512.0 << "Smith,"
                               << QStringList{"Date@40", "Time@100", "Appt.@150", "Appt.@250", "Patient@450"}
                               << QStringList{"02/01/08@40@690",   "09:00@100@690",   "Follow-up@150@690",
                                              "Patient01@450@690", "Phone01@450@682", "mail01@example.org@450@674"};
        // The empty name line means that this report has none, and the test then checks that no
        // "Smith," appears.
        QTest::newRow("rooms") << int(Rooms) << "Rooms Canceled Report" << 496.0 << ""
                               << QStringList{"Rooms@40",   "Date@100",      "Time@150",
                                              "Doctor@200", "Procedure@300", "Patient@470"}
                               << QStringList{"OR01@40@690",       "02/01/08@100@690", "08:00@150@690",
                                              "Patient01@470@690", "Phone01@470@682",  "mail01@example.org@470@674"};
        // The name line here is a fixed text, as these records have no name field.
        QTest::newRow("business centre") << int(Business) << "Missed/Canceled Report" << 496.0 << "Business"
                                         << QStringList{"Date@40", "Time@100", "Notes@150"}
                                         << QStringList{"02/01/08@40@690", "10:00@100@690"};
    }
    void firstPageOfEachReport()
    {
        QFETCH(int, writer);
        QFETCH(QString, title);
        QFETCH(double, headerX);
        QFETCH(QString, nameLine);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, cells);
        // Set up before the write, so that a message raised while writing is counted.
        ztest::ScriptedMessages messages;
        write(Writer(writer), m_dir.path(), path(), record(Writer(writer), 1, QStringLiteral("Canceled")));
        QCOMPARE(messages.count(), 0);
        ZTEST_VERIFY_PDF(path(), 1);
        const QList<ztest::PdfWord> words = ztest::pdfWords(path());
        // Positions are known per word, so the band is located by the title's first word, and the
        // whole title is then looked for in the page text.
        const QString firstWord = title.section(QLatin1Char(' '), 0, 0);
        QVERIFY2(ztest::pdfWordAt(words, firstWord, 50, 751), qPrintable(ztest::pdfWordPlaces(words, firstWord)));
        QVERIFY(ztest::pdfText(path()).contains(title));
        QVERIFY2(ztest::pdfWordAt(words, QStringLiteral("Lakeside"), headerX, 751),
                 qPrintable(ztest::pdfWordPlaces(words, QStringLiteral("Lakeside"))));
        if (nameLine.isEmpty())
            QVERIFY(ztest::pdfFind(words, QStringLiteral("Smith,")).isEmpty());
        else
            QVERIFY2(ztest::pdfWordAt(words, nameLine, 256, 772), qPrintable(ztest::pdfWordPlaces(words, nameLine)));
        for (const QString &h : headings) {
            const QString text = h.section(QLatin1Char('@'), 0, 0);
            QVERIFY2(ztest::pdfWordAt(words, text, h.section(QLatin1Char('@'), 1).toDouble(), 738),
                     qPrintable(h + QStringLiteral(": ") + ztest::pdfWordPlaces(words, text)));
        }
        // The group's band title, then the record two lines below it.
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Canceled"), 60, 710));
        for (const QString &c : cells) {
            const QString text = c.section(QLatin1Char('@'), 0, -3);
            QVERIFY2(ztest::pdfWordAt(words, text, c.section(QLatin1Char('@'), -2, -2).toDouble(),
                                      c.section(QLatin1Char('@'), -1).toDouble()),
                     qPrintable(c + QStringLiteral(": ") + ztest::pdfWordPlaces(words, text)));
        }
    }

    // 17 staff records fill the first page (the 17th at line 67); the
    // 18th starts page 2 at its top, the next one a record below.
    void eighteenMissedRecordsReachPageTwo()
    {
        QStringList records;
        // One more than page 2 needs to begin, so that the distance between two records there can
        // be checked as well.
        for (int i = 1; i <= 19; ++i)
            records << record(Staff, i, QStringLiteral("NotConfirmed"));
        write(Staff, m_dir.path(), path(), records);
        ZTEST_VERIFY_PDF(path(), 2);
        const QStringList pages = ztest::pdfPages(path());
        // Must hold before pages.at(1) is used below, since at() does not allow an index out of
        // range.
        QCOMPARE(pages.size(), 2);
        for (int i = 1; i <= 17; ++i)
            QVERIFY2(pages.at(0).contains(QStringLiteral("Patient%1").arg(i, 2, 10, QLatin1Char('0'))),
                     qPrintable(QString::number(i)));
        QVERIFY(!pages.at(0).contains(QStringLiteral("Patient18")));
        QVERIFY(pages.at(1).contains(QStringLiteral("Patient18")));
        QVERIFY(pages.at(1).contains(QStringLiteral("Patient19")));
        const QList<ztest::PdfWord> words = ztest::pdfWords(path());
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Patient01"), 450, 690, 1));
        // Baselines count up from the page's bottom, ten units a line. A staff record takes four
        // lines, so the 17th stands at 690 - 16 * 40 = 50.
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Patient17"), 450, 50, 1));
        QVERIFY2(ztest::pdfWordAt(words, QStringLiteral("Patient18"), 450, 756, 2),
                 qPrintable(ztest::pdfWordPlaces(words, QStringLiteral("Patient18"))));
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Patient19"), 450, 716, 2));
        // Later pages carry no title, headings or new group title.
        QVERIFY(!pages.at(1).contains(QStringLiteral("Missed/Cancel Report")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("Appt. Reason")));
        // The status is printed as a group title and not in the record's own columns, so a group
        // carried over from page 1 leaves no trace of it here.
        QVERIFY(!pages.at(1).contains(QStringLiteral("NotConfirmed")));
        ztest::pdfPagePng(path(), 1, QStringLiteral("missed_staff_report_page1"));
        ztest::pdfPagePng(path(), 2, QStringLiteral("missed_staff_report_page2"));
    }

    // A group per run of one status, also a status that comes again.
    void groupTitlePerRunOfAStatus()
    {
        const QStringList statuses{"Canceled", "Canceled", "Confirmed", "NotConfirmed", "Canceled"};
        QStringList records;
        for (int i = 0; i < statuses.size(); ++i)
            records << record(Business, i + 1, statuses.at(i));
        write(Business, m_dir.path(), path(), records);
        const QList<ztest::PdfWord> words = ztest::pdfWords(path());
        QStringList titles;
        // Group titles are recognised by their x position of 60; the columns of this report start
        // at 40, 100 and 150. The words come in reading order, which the comparison below relies
        // on.
        for (const ztest::PdfWord &w : words)
            if (qAbs(w.xMin - 60) < 1)
                titles << w.text;
        // The last "Canceled" gets its own title: records are neither sorted nor merged by status.
        QCOMPARE(titles, (QStringList{"Canceled", "Confirmed", "NotConfirmed", "Canceled"}));
        // Three lines a record: the second record of the first group at
        // line 6, the next group's title at line 10.
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Note02"), 150, 660));
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Confirmed"), 60, 620));
    }

    // A group that starts too low for its title and first record begins
    // the next page: nothing is drawn off the page's bottom.
    void lateGroupStartsANewPage()
    {
        // Sixteen records put the last one at baseline 690 - 15 * 40 = 90, which leaves little
        // room below it on page 1.
        QStringList records;
        for (int i = 1; i <= 16; ++i)
            records << record(Staff, i, QStringLiteral("Canceled"));
        // The changed status is what forces a new group at this point.
        QStringList last = record(Staff, 17, QStringLiteral("Confirmed"));
        // The long reason wraps over several lines, so the record needs more height than usual.
        // The list holds a single record, so the field index needs no offset.
        last[P::StaffReason] = QStringLiteral("first second third fourth fifth sixth seventh eighth ninth tenth "
                                              "eleventh twelfth thirteenth fourteenth fifteenth sixteenth");
        records << last;
        write(Staff, m_dir.path(), path(), records);
        ZTEST_VERIFY_PDF(path(), 2);
        const QList<ztest::PdfWord> words = ztest::pdfWords(path());
        for (const ztest::PdfWord &w : words)
            QVERIFY2(w.yMax <= w.pageHeight && w.yMin >= 0, qPrintable(w.text));
        // Title and first record move together and keep their usual distance of two lines, 746 -
        // 726 = 20.
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Confirmed"), 60, 746, 2));
        QVERIFY(ztest::pdfWordAt(words, QStringLiteral("Patient17"), 450, 726, 2));
        QVERIFY(ztest::pdfText(path()).contains(QStringLiteral("sixteenth")));
    }

    // No records: the title band, the dates searched and that nothing was
    // found. An incomplete last record is left out.
    void emptyAndIncompleteLists()
    {
        // No period is set here, so the text goes straight from the header to the closing
        // sentence. simplified() turns line breaks into single spaces for the comparison.
        write(Rooms, m_dir.path(), path(), {});
        ZTEST_VERIFY_PDF(path(), 1);
        QCOMPARE(ztest::pdfText(path()).simplified(), QStringLiteral("Rooms Canceled Report Lakeside No appointments."));
        for (const Writer w : {Staff, Rooms, Business}) {
            // Built directly instead of through write(), because the period has to be set on the
            // report before it is written.
            P report(m_dir.path());
            report.SetPeriod(QStringLiteral("From 02/01/08 to 02/29/08"));
            if (w == Staff)
                report.WriteMissedStaffReport(path(), {});
            else if (w == Rooms)
                report.WriteCanceledRoomsReport(path(), {});
            else
                report.WriteMissedBusinessCenterReport(path(), {});
            QVERIFY(ztest::pdfText(path()).simplified().endsWith(
                QStringLiteral("From 02/01/08 to 02/29/08 No appointments.")));
        }

        QStringList records = record(Rooms, 1, QStringLiteral("Canceled"));
        // Eight of nine fields, so the list holds 17 strings. The room "OR02" is among those kept
        // and would show up if the partial record were printed.
        records << record(Rooms, 2, QStringLiteral("Canceled")).mid(0, 8);
        write(Rooms, m_dir.path(), path(), records);
        const QString text = ztest::pdfText(path());
        QVERIFY(text.contains(QStringLiteral("Patient01")));
        QVERIFY(!text.contains(QStringLiteral("OR02")));
    }

    // A file that cannot be written: the reprint message and why, and the
    // failure goes on to the caller.
    void failureIsToldAndPassedOn()
    {
        // An ordinary file stands where the path needs a folder, so the report cannot be created
        // beneath it.
        const QString blocker = m_dir.filePath(QStringLiteral("not-a-folder"));
        ztest::writeFile(blocker);
        ztest::ScriptedMessages messages;
        bool failed = false;
        try {
            write(Staff, m_dir.path(), blocker + QStringLiteral("/report.pdf"), record(Staff, 1, QString()));
        } catch (const zpdf::PdfReportError &) {
            failed = true;
        }
        QVERIFY(failed);
        // Comparing the whole list also proves that exactly one message was shown, and it names
        // the blocking file rather than the report's path.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("\"%1\" is a file, not a folder.").arg(blocker)});
    }
};

// The class is defined in a .cpp file, so its generated moc code has to be included after it.
ZENTA_TEST_CLASS(tst_MissedReportPdf)
#include "tst_missedreportpdf.moc"
