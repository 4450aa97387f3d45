// The HCFA 1500 claim screen on a generated office of 50,000 patients
// (ZENTA_BENCH_PATIENTS changes it): opening a patient's claim (the
// patient's row, the patient's companies and the set-up row, read at every
// showing and patient change) and choosing a company, each against the
// sqlite3 tool reading the same rows in the same run; and the electronic
// image and the two claim PDFs of a filled claim (company, six service
// lines), against writing the same bytes with a bare file and the same
// texts with bare libhpdf. Each figure and its baselines are measured
// interleaved, round by round (bench/support/BenchTiming.h): medians of
// ZENTA_BENCH_ROUNDS rounds (5 unless set) with the lowest and highest
// round, each ratio the median of the rounds' own ratios, beside the load
// average.
#include "main/billing/CFormHCFA.h"
#include "main/billing/ElectronicHcfaImage.h"

#include "bench/support/BenchData.h"
#include "bench/support/BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/suite/ErasePassword.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <hpdf.h>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace {

// The little of the program the screen asks of its host here.
class BenchHost : public CFormHost
{
public:
    // Keeps the generated office's folder, the one answer of substance this host gives. The
    // patient stays empty, the staff list is as constructed and there is no report block; the
    // tests name the patient themselves through SetupID().
    explicit BenchHost(const QString &folder)
        : m_folder(folder)
    {
    }
    const CEmployeeList &Staff() const override { return m_staff; }
    QString CurrentPatientId() const override { return m_patient; }
    QString PatientName(const QString &) const override { return {}; }
    void FillPatientList(const QString &) override {}
    void SelectNoPatient() override {}
    void PatientDeleted(const QString &) override {}
    QString DataFolder() const override { return m_folder; }
    zshared::ReportRequestBlock *ReportBlock() const override { return nullptr; }
    const zshared::ErasePassword &ErasePassword() const override { return m_erase; }
    void RaiseChangeFlags() override {}

private:
    QString m_folder;
    QString m_patient;
    CEmployeeList m_staff;
    zshared::ErasePassword m_erase;
};

// Times one whole run of the tool: starting the process, opening the file, running the script and
// passing every row back through the pipe. Callers put all their statements into one script, so
// the start is shared out: over 200 claims each bears a two-hundredth of it.
double runSqliteMs(const QString &file, const QByteArray &input)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    p.write(input);
    // The end of input is what makes the tool finish; without it the wait below, which has no time
    // limit, would never return.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    // The rows are thrown away, but taking them in belongs to the time measured.
    p.readAllStandardOutput();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

// The slots share one office, one list of patients and one open screen, all made by
// initTestCase(). Qt Test runs the slots in the order they are declared, and each test calls
// SetupID() itself before it uses the form, so none leans on the claim the one before left open.
class bench_HcfaClaim : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_patients = 50000;
    QStringList m_ids;
    // Declared before the window on purpose of order: members are destroyed last to first, so the
    // window goes before the host whose pointer the form was given.
    std::unique_ptr<BenchHost> m_host;
    std::unique_ptr<QWidget> m_window;
    CFormHCFA *m_form = nullptr;

    void report(const QString &line) { std::printf("%s\n", qPrintable(line)); }

private slots:
    void initTestCase()
    {
        // Gives 0 when the variable is unset or not a number, and the default of 50,000 then
        // stands.
        const int patients = qEnvironmentVariableIntValue("ZENTA_BENCH_PATIENTS");
        if (patients > 0)
            m_patients = patients;
        // The office is generated in this run's own temporary folder, so it is made anew each time
        // and removed with m_dir.
        zbench::BenchDataOptions options;
        options.patients = m_patients;
        const zbench::BenchDataCounts counts = zbench::makeBenchData(m_dir.path(), options);
        report(QStringLiteral("office of %1 patients, %2 company rows")
                   .arg(m_patients)
                   .arg(counts.value("FinancialCompanies")));
        // Patients with companies, spread over the office.
        zdb::Database db = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        // Up to 200 different patients with a named company; a NULL name fails the comparison as
        // an empty one does. The random order gives another choice at each run, but within a run
        // the screen and its baselines all work on the same m_ids.
        zdb::Recordset rows = db.query(QStringLiteral("SELECT DISTINCT \"Patient ID\" FROM FinancialCompanies "
                                                      "WHERE \"Company Name\" <> '' ORDER BY random() LIMIT 200"));
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            m_ids << rows.text(0);
        // A very small office stops here. The tests rely on the list being filled: they take its
        // first entry, index the first five and divide by its size.
        QVERIFY(m_ids.size() >= 50);

        // The host must exist before Initialize() is given its pointer, and the form is created in
        // the window before it is initialized.
        m_host = std::make_unique<BenchHost>(m_dir.path());
        m_window = std::make_unique<QWidget>();
        m_window->resize(760, 900);
        m_form = new CFormHCFA;
        m_form->Create(m_window.get());
        m_form->Initialize(m_host.get());
        m_form->setGeometry(-20, 0, 770, 900);
        m_window->show();
    }

    void openClaim()
    {
        // One script for all the patients, three statements each; arg() puts the identifier in
        // both places marked %1. It is built once, ahead of the rounds, so that composing it is
        // not timed.
        QByteArray script;
        for (const QString &id : std::as_const(m_ids))
            script += QStringLiteral("SELECT * FROM PatientInformation WHERE ID = '%1';"
                                     "SELECT * FROM FinancialCompanies WHERE \"Patient ID\" = '%1';"
                                     "SELECT * FROM HCFA;\n")
                          .arg(id)
                          .toUtf8();
        zdb::Database db = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        // Position 0 is the screen, 1 the sqlite3 tool and 2 the whole-table read. Each returns
        // milliseconds for one claim, so that they can be set side by side.
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(), {
            // The screen's three reads for every patient in turn.
            [&] {
                return zbench::timeMs([&] {
                           for (const QString &id : std::as_const(m_ids))
                               m_form->SetupID(id);
                       })
                       / m_ids.size();
            },
            [&] { return runSqliteMs(m_dir.filePath(QStringLiteral("ORVO_DataBase.mdb")), script) / m_ids.size(); },
            // The whole company table read for each claim, as a scan without
            // the look-up would.
            [&] {
                // Counts the rows that belong to the patient sought, which gives the comparison a
                // use and shows that the scan really met the patients' companies.
                int mine = 0;
                const double ms = zbench::timeMs([&] {
                    // Five full scans, each for another patient, are averaged below; one scan
                    // stands for the cost of one claim.
                    for (int i = 0; i < 5; ++i) {
                        zdb::Recordset all = db.openTable(QStringLiteral("FinancialCompanies"));
                        for (all.moveFirst(); !all.isEOF(); all.moveNext())
                            mine += all.text(QStringLiteral("Patient ID")) == m_ids.at(i);
                    }
                });
                // qFatal ends the program. QVERIFY cannot stand here, because on failure it
                // returns without a value and this lambda must return a double.
                if (mine == 0)
                    qFatal("no company found");
                return ms / 5;
            },
        });
        // The form still holds the last patient of the last round; a name in its claim shows that
        // SetupID() filled the screen and did not just return quickly.
        QVERIFY(!m_form->TakeClaim().text(HcfaClaim::PatientName).isEmpty());
        report(QStringLiteral("open a claim (%1 patients): screen %2; sqlite3 tool, same three reads %3 "
                              "(ratio %4); whole company table read instead of the look-up %5; %6")
                   .arg(m_ids.size())
                   .arg(r[0].text(QStringLiteral("ms"), 2), r[1].text(QStringLiteral("ms"), 2),
                        r.ratio(0, 1).text(QString(), 2), r[2].text(), zbench::loadText(r.load)));
    }

    void chooseCompany()
    {
        // The first company of each patient's claim, as a click in the list
        // would choose it; opening the claim is not timed here.
        QByteArray script;
        // One pass over all the claims. Returns the mean milliseconds of LoadInsuranceCompany()
        // alone and the number of claims that had a company to choose. With writeScript it also
        // adds to the script the query for each row chosen, so the tool later reads those same
        // rows.
        const auto choose = [&](bool writeScript) {
            QElapsedTimer t;
            qint64 chooseNs = 0;
            int chosen = 0;
            for (const QString &id : std::as_const(m_ids)) {
                m_form->SetupID(id);
                auto *list = zui::control<CMultiColumnCombo>(m_form, CFormHCFA::IDC_COMPANY_LIST);
                // Such a patient is left out of the time, the count and the script alike, so the
                // averages of both sides cover the same claims.
                if (list->GetRowCount() == 0)
                    continue;
                // The row is made current before the clock starts; the timed call below takes no
                // argument and works from the state of the form.
                list->SetCurRow(0);
                t.restart();
                m_form->LoadInsuranceCompany();
                chooseNs += t.nsecsElapsed();
                ++chosen;
                // Checked after the time has been added up, so the check is not in the figure.
                if (m_form->companyName().isEmpty())
                    qFatal("no company chosen");
                // Only the first pass writes: the rounds call this again and again, and the script
                // would otherwise grow with each. Apostrophes in a company name are doubled, A'B
                // becoming A''B, as SQL text requires.
                if (writeScript)
                    script += QStringLiteral("SELECT * FROM FinancialCompanies WHERE \"Patient ID\" = '%1' "
                                             "AND Type = '%2' AND \"Company Name\" = '%3';\n")
                                  .arg(id, m_form->companyType(), QString(m_form->companyName()).replace('\'', "''"))
                                  .toUtf8();
            }
            if (chosen == 0)
                qFatal("no claim has a company");
            // Nanoseconds to milliseconds, then for each choice: 3,000,000 ns over 150 claims
            // gives 0.02 ms.
            return std::make_pair(chooseNs / 1e6 / chosen, chosen);
        };
        // This pass must come before the rounds, since the tool's turn needs the finished script
        // and the count to divide by. Its own time is dropped.
        const int chosen = choose(true).second;
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(), {
            [&] { return choose(false).first; },
            [&] { return runSqliteMs(m_dir.filePath(QStringLiteral("ORVO_DataBase.mdb")), script) / chosen; },
        });
        report(QStringLiteral("choose a company (%1 claims): screen %2; sqlite3 tool, the same row %3 (ratio %4); %5")
                   .arg(chosen)
                   .arg(r[0].text(QStringLiteral("ms"), 2), r[1].text(QStringLiteral("ms"), 2),
                        r.ratio(0, 1).text(QString(), 2), zbench::loadText(r.load)));
    }

    void outputs()
    {
        // A filled claim: the patient's first company and six service lines.
        m_form->SetupID(m_ids.first());
        auto *list = zui::control<CMultiColumnCombo>(m_form, CFormHCFA::IDC_COMPANY_LIST);
        list->SetCurRow(0);
        m_form->LoadInsuranceCompany();
        auto *lines = zui::control<zui::DataTable>(m_form, CFormHCFA::IDC_SERVICE_LINES);
        auto *charges = zui::control<zui::DataTable>(m_form, CFormHCFA::IDC_SERVICE_CHARGES);
        // Fills each row with different values: the codes run up from 99211 and the charges from
        // 125.5, one more per row, so row 2 has 99213 and 127.5. Columns 3 and 5 of the lines stay
        // as they were.
        for (int r = 0; r < HcfaClaim::ServiceRows; ++r) {
            lines->setText(r, 0, QStringLiteral("01/15/2007"));
            lines->setText(r, 1, QStringLiteral("01/15/2007"));
            lines->setText(r, 2, QStringLiteral("11"));
            lines->setText(r, 4, QString::number(99211 + r));
            lines->setText(r, 6, QStringLiteral("1"));
            charges->setValue(r, 0, 125.5 + r);
            charges->setText(r, 1, QStringLiteral("1"));
        }
        // Taken after the company and the lines are in place. The image and the bare PDF are made
        // from this copy, while WritePdf() works on the form itself, so the form must not be
        // changed from here on.
        const HcfaClaim claim = m_form->TakeClaim();
        // At least one of the two must be there, as a sign that the chosen company's data reached
        // the claim.
        QVERIFY(!claim.text(HcfaClaim::InsuredId).isEmpty() || !claim.text(HcfaClaim::InsuredName).isEmpty());
        // One fixed time for every build and file name, so that the bytes prepared here for the
        // bare files come from the same claim and time as the images written in the rounds.
        const QDateTime now = QDateTime::currentDateTime();
        const int n = 200;
        const QByteArray bytes = ElectronicHcfaImage::build(claim, now);

        // Position 0 is the program's image, 1 a plain write and 2 a write that is synced and
        // renamed; the report sets 0 against each of the others. Only position 0 also builds the
        // bytes each time, the other two write them ready made.
        const zbench::Interleaved image = zbench::interleave(zbench::rounds(), {
            [&] {
                return zbench::timeMs([&] {
                           for (int i = 0; i < n; ++i) {
                               const QString path = ElectronicHcfaImage::filePath(m_dir.path(), m_ids.first(), now);
                               if (!ElectronicHcfaImage::write(path, ElectronicHcfaImage::build(claim, now)))
                                   qFatal("the image was not written");
                           }
                       })
                       / n;
            },
            [&] {
                return zbench::timeMs([&] {
                           for (int i = 0; i < n; ++i) {
                               // Each turn opens the same name again, which empties the file; the
                               // file is closed when f goes out of scope, with no sync to the
                               // disk.
                               QFile f(m_dir.filePath(QStringLiteral("bare.txt")));
                               if (!f.open(QIODevice::WriteOnly))
                                   qFatal("cannot write");
                               f.write(bytes);
                           }
                       })
                       / n;
            },
            // The image is written to a temporary name, synced and renamed, so
            // that a failure leaves no half file: the same with a bare file.
            [&] {
                return zbench::timeMs([&] {
                           for (int i = 0; i < n; ++i) {
                               QFile f(m_dir.filePath(QStringLiteral("bare.tmp")));
                               if (!f.open(QIODevice::WriteOnly))
                                   qFatal("cannot write");
                               f.write(bytes);
                               // Hands Qt's own buffer to the system first, because fsync can only
                               // bring to the disk what the system has already received.
                               f.flush();
                               if (::fsync(f.handle()) != 0)
                                   qFatal("cannot sync");
                               f.close();
                               // QFile::rename does not overwrite, so the file of the turn before
                               // has to go first. Its absence does no harm, as the result is not
                               // looked at.
                               QFile::remove(m_dir.filePath(QStringLiteral("bare.txt")));
                               if (!f.rename(m_dir.filePath(QStringLiteral("bare.txt"))))
                                   qFatal("cannot rename");
                           }
                       })
                       / n;
            },
        });

        const int pdfs = 20;
        // Bare libhpdf: a letter page with the claim's texts in Helvetica 9,
        // one text object, the empty texts left out.
        const QStringList values = claim.fieldArray();
        // Both kinds of PDF are looked for under this one name, which is why each turn below reads
        // the size straight after its own loop, before the other kind is written.
        const QString pdfFile = m_dir.filePath(QStringLiteral("PDFReport/") + m_ids.first() + "_HCFA1500.pdf");
        qint64 pdfBytes = 0, fullPdfBytes = 0;
        // Position 0 is the text-only PDF, 1 the full form and 2 bare libhpdf, each in
        // milliseconds for one document.
        const zbench::Interleaved pdf = zbench::interleave(zbench::rounds(), {
            [&] {
                const double ms = zbench::timeMs([&] {
                    for (int i = 0; i < pdfs; ++i)
                        if (m_form->WritePdf(false).isEmpty())
                            qFatal("no PDF");
                });
                // Read after the timing; a QFile that does not exist gives size 0, which would
                // show in the report.
                pdfBytes = QFile(pdfFile).size();
                return ms / pdfs;
            },
            [&] {
                const double ms = zbench::timeMs([&] {
                    for (int i = 0; i < pdfs; ++i)
                        if (m_form->WritePdf(true).isEmpty())
                            qFatal("no PDF");
                });
                fullPdfBytes = QFile(pdfFile).size();
                return ms / pdfs;
            },
            [&] {
                return zbench::timeMs([&] {
                           for (int i = 0; i < pdfs; ++i) {
                               HPDF_Doc doc = HPDF_New(nullptr, nullptr);
                               HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
                               HPDF_Page page = HPDF_AddPage(doc);
                               // 612 by 792 points, at 72 to the inch, is 8.5 by 11 inches.
                               HPDF_Page_SetWidth(page, 612);
                               HPDF_Page_SetHeight(page, 792);
                               HPDF_Font font = HPDF_GetFont(doc, "Helvetica", nullptr);
                               HPDF_Page_BeginText(page);
                               HPDF_Page_SetFontAndSize(page, font, 9);
                               // Lays the texts out in rows of 40 starting points, 14 points
                               // apart, with 150 between the rows: v = 45 goes to x = 10 + 5 * 14
                               // = 80 and y = 10 + 1 * 150 = 160. v / 40 is a whole-number
                               // division. The farthest x is 556 and the highest y 610, so every
                               // text starts on the page. The array must have at least 178
                               // entries.
                               for (int v = 2; v < 178; ++v)
                                   if (!values.at(v).isEmpty())
                                       HPDF_Page_TextOut(page, 10 + v % 40 * 14, 10 + v / 40 * 150.0,
                                                         values.at(v).toLatin1().constData());
                               HPDF_Page_EndText(page);
                               HPDF_SaveToFile(doc, QFile::encodeName(m_dir.filePath(QStringLiteral("bare.pdf"))).constData());
                               // Frees the page and the font with the document they belong to, so
                               // neither is released by itself.
                               HPDF_Free(doc);
                           }
                       })
                       / pdfs;
            },
        });
        report(QStringLiteral("electronic image: %1; the same bytes to a bare file %2 (ratio %3), "
                              "synced and renamed as the image is %4 (ratio %5); %6")
                   .arg(image[0].text(QStringLiteral("ms"), 3), image[1].text(QStringLiteral("ms"), 3),
                        image.ratio(0, 1).text(QString(), 2), image[2].text(QStringLiteral("ms"), 3),
                        image.ratio(0, 2).text(QString(), 2), zbench::loadText(image.load)));
        // The ratio is 0 against 2, the bare document with the same texts. The full form below is
        // reported without a ratio, since no baseline here draws its picture.
        report(QStringLiteral("text-only claim PDF: %1, %2 bytes; bare libhpdf, same texts %3 (ratio %4); %5")
                   .arg(pdf[0].text(QStringLiteral("ms"), 2))
                   .arg(pdfBytes)
                   .arg(pdf[2].text(QStringLiteral("ms"), 2), pdf.ratio(0, 2).text(QString(), 2),
                        zbench::loadText(pdf.load)));
        report(QStringLiteral("full-form claim PDF (over the form's picture): %1, %2 bytes")
                   .arg(pdf[1].text(QStringLiteral("ms"), 2))
                   .arg(fullPdfBytes));
    }

    // Takes the window down while the host and the data folder still exist; m_form is not used
    // after this.
    void cleanupTestCase() { m_window.reset(); }
};

QTEST_MAIN(bench_HcfaClaim)
#include "bench_hcfaclaim.moc"
