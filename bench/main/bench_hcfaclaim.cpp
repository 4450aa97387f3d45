// The HCFA 1500 claim screen on a generated office of 50,000 patients
// (ZENTA_BENCH_PATIENTS changes it): opening a patient's claim (the
// patient's row, the patient's companies and the set-up row, read at every
// showing and patient change) and choosing a company, each against the
// sqlite3 tool reading the same rows in the same run; and the electronic
// image and the two claim PDFs of a filled claim (company, six service
// lines), against writing the same bytes with a bare file and the same
// texts with bare libhpdf.
#include "main/billing/CFormHCFA.h"
#include "main/billing/ElectronicHcfaImage.h"

#include "bench/support/BenchData.h"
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

#include <unistd.h>

namespace {

// The little of the program the screen asks of its host here.
class BenchHost : public CFormHost
{
public:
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

double runSqliteMs(const QString &file, const QByteArray &input)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    p.readAllStandardOutput();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

class bench_HcfaClaim : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_patients = 50000;
    QStringList m_ids;
    std::unique_ptr<BenchHost> m_host;
    std::unique_ptr<QWidget> m_window;
    CFormHCFA *m_form = nullptr;

    void report(const QString &line) { std::printf("%s\n", qPrintable(line)); }

private slots:
    void initTestCase()
    {
        const int patients = qEnvironmentVariableIntValue("ZENTA_BENCH_PATIENTS");
        if (patients > 0)
            m_patients = patients;
        zbench::BenchDataOptions options;
        options.patients = m_patients;
        const zbench::BenchDataCounts counts = zbench::makeBenchData(m_dir.path(), options);
        report(QStringLiteral("office of %1 patients, %2 company rows")
                   .arg(m_patients)
                   .arg(counts.value("FinancialCompanies")));
        // Patients with companies, spread over the office.
        zdb::Database db = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset rows = db.query(QStringLiteral("SELECT DISTINCT \"Patient ID\" FROM FinancialCompanies "
                                                      "WHERE \"Company Name\" <> '' ORDER BY random() LIMIT 200"));
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            m_ids << rows.text(0);
        QVERIFY(m_ids.size() >= 50);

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
        // The screen's three reads for every patient in turn.
        QElapsedTimer t;
        t.start();
        for (const QString &id : std::as_const(m_ids))
            m_form->SetupID(id);
        const double formMs = t.nsecsElapsed() / 1e6 / m_ids.size();
        QVERIFY(!m_form->TakeClaim().text(HcfaClaim::PatientName).isEmpty());

        QByteArray script;
        for (const QString &id : std::as_const(m_ids))
            script += QStringLiteral("SELECT * FROM PatientInformation WHERE ID = '%1';"
                                     "SELECT * FROM FinancialCompanies WHERE \"Patient ID\" = '%1';"
                                     "SELECT * FROM HCFA;\n")
                          .arg(id)
                          .toUtf8();
        const double toolMs = runSqliteMs(m_dir.filePath(QStringLiteral("ORVO_DataBase.mdb")), script) / m_ids.size();

        // The whole company table read for each claim, as a scan without the
        // look-up would.
        zdb::Database db = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        t.restart();
        for (int i = 0; i < 5; ++i) {
            zdb::Recordset all = db.openTable(QStringLiteral("FinancialCompanies"));
            int mine = 0;
            for (all.moveFirst(); !all.isEOF(); all.moveNext())
                mine += all.text(QStringLiteral("Patient ID")) == m_ids.at(i);
            QVERIFY(mine > 0);
        }
        const double scanMs = t.nsecsElapsed() / 1e6 / 5;
        report(QStringLiteral("open a claim (%1 patients): screen %2 ms; sqlite3 tool, same three reads %3 ms "
                              "(ratio %4); whole company table read instead of the look-up %5 ms")
                   .arg(m_ids.size())
                   .arg(formMs, 0, 'f', 2)
                   .arg(toolMs, 0, 'f', 2)
                   .arg(formMs / toolMs, 0, 'f', 2)
                   .arg(scanMs, 0, 'f', 1));
    }

    void chooseCompany()
    {
        // The first company of each patient's claim, as a click in the list
        // would choose it; opening the claim is not timed here.
        QElapsedTimer t;
        qint64 chooseNs = 0;
        QByteArray script;
        int chosen = 0;
        for (const QString &id : std::as_const(m_ids)) {
            m_form->SetupID(id);
            auto *list = zui::control<CMultiColumnCombo>(m_form, CFormHCFA::IDC_COMPANY_LIST);
            if (list->GetRowCount() == 0)
                continue;
            list->SetCurRow(0);
            t.restart();
            m_form->LoadInsuranceCompany();
            chooseNs += t.nsecsElapsed();
            ++chosen;
            QVERIFY(!m_form->companyName().isEmpty());
            script += QStringLiteral("SELECT * FROM FinancialCompanies WHERE \"Patient ID\" = '%1' "
                                     "AND Type = '%2' AND \"Company Name\" = '%3';\n")
                          .arg(id, m_form->companyType(), QString(m_form->companyName()).replace('\'', "''"))
                          .toUtf8();
        }
        QVERIFY(chosen > 0);
        const double formMs = chooseNs / 1e6 / chosen;
        const double toolMs = runSqliteMs(m_dir.filePath(QStringLiteral("ORVO_DataBase.mdb")), script) / chosen;
        report(QStringLiteral("choose a company (%1 claims): screen %2 ms; sqlite3 tool, the same row %3 ms (ratio %4)")
                   .arg(chosen)
                   .arg(formMs, 0, 'f', 2)
                   .arg(toolMs, 0, 'f', 2)
                   .arg(formMs / toolMs, 0, 'f', 2));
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
        for (int r = 0; r < HcfaClaim::ServiceRows; ++r) {
            lines->setText(r, 0, QStringLiteral("01/15/2007"));
            lines->setText(r, 1, QStringLiteral("01/15/2007"));
            lines->setText(r, 2, QStringLiteral("11"));
            lines->setText(r, 4, QString::number(99211 + r));
            lines->setText(r, 6, QStringLiteral("1"));
            charges->setValue(r, 0, 125.5 + r);
            charges->setText(r, 1, QStringLiteral("1"));
        }
        const HcfaClaim claim = m_form->TakeClaim();
        QVERIFY(!claim.text(HcfaClaim::InsuredId).isEmpty() || !claim.text(HcfaClaim::InsuredName).isEmpty());
        const QDateTime now = QDateTime::currentDateTime();
        const int n = 200;

        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i) {
            const QString path = ElectronicHcfaImage::filePath(m_dir.path(), m_ids.first(), now);
            QVERIFY(ElectronicHcfaImage::write(path, ElectronicHcfaImage::build(claim, now)));
        }
        const double imageMs = t.nsecsElapsed() / 1e6 / n;
        const QByteArray bytes = ElectronicHcfaImage::build(claim, now);
        t.restart();
        for (int i = 0; i < n; ++i) {
            QFile f(m_dir.filePath(QStringLiteral("bare.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const double bareFileMs = t.nsecsElapsed() / 1e6 / n;
        // The image is written to a temporary name, synced and renamed, so
        // that a failure leaves no half file: the same with a bare file.
        t.restart();
        for (int i = 0; i < n; ++i) {
            QFile f(m_dir.filePath(QStringLiteral("bare.tmp")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.flush();
            QVERIFY(::fsync(f.handle()) == 0);
            f.close();
            QFile::remove(m_dir.filePath(QStringLiteral("bare.txt")));
            QVERIFY(f.rename(m_dir.filePath(QStringLiteral("bare.txt"))));
        }
        const double syncedFileMs = t.nsecsElapsed() / 1e6 / n;

        const int pdfs = 20;
        t.restart();
        for (int i = 0; i < pdfs; ++i)
            QVERIFY(!m_form->WritePdf(false).isEmpty());
        const double pdfMs = t.nsecsElapsed() / 1e6 / pdfs;
        const qint64 pdfBytes =
            QFile(m_dir.filePath(QStringLiteral("PDFReport/") + m_ids.first() + "_HCFA1500.pdf")).size();
        t.restart();
        for (int i = 0; i < pdfs; ++i)
            QVERIFY(!m_form->WritePdf(true).isEmpty());
        const double fullPdfMs = t.nsecsElapsed() / 1e6 / pdfs;
        const qint64 fullPdfBytes =
            QFile(m_dir.filePath(QStringLiteral("PDFReport/") + m_ids.first() + "_HCFA1500.pdf")).size();
        // Bare libhpdf: a letter page with the claim's texts in Helvetica 9,
        // one text object, the empty texts left out.
        const QStringList values = claim.fieldArray();
        t.restart();
        for (int i = 0; i < pdfs; ++i) {
            HPDF_Doc doc = HPDF_New(nullptr, nullptr);
            HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
            HPDF_Page page = HPDF_AddPage(doc);
            HPDF_Page_SetWidth(page, 612);
            HPDF_Page_SetHeight(page, 792);
            HPDF_Font font = HPDF_GetFont(doc, "Helvetica", nullptr);
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, font, 9);
            for (int v = 2; v < 178; ++v)
                if (!values.at(v).isEmpty())
                    HPDF_Page_TextOut(page, 10 + v % 40 * 14, 10 + v / 40 * 150.0, values.at(v).toLatin1().constData());
            HPDF_Page_EndText(page);
            HPDF_SaveToFile(doc, QFile::encodeName(m_dir.filePath(QStringLiteral("bare.pdf"))).constData());
            HPDF_Free(doc);
        }
        const double barePdfMs = t.nsecsElapsed() / 1e6 / pdfs;
        report(QStringLiteral("electronic image: %1 ms; the same bytes to a bare file %2 ms (ratio %3), "
                              "synced and renamed as the image is %4 ms (ratio %5)")
                   .arg(imageMs, 0, 'f', 3)
                   .arg(bareFileMs, 0, 'f', 3)
                   .arg(imageMs / bareFileMs, 0, 'f', 2)
                   .arg(syncedFileMs, 0, 'f', 3)
                   .arg(imageMs / syncedFileMs, 0, 'f', 2));
        report(QStringLiteral("text-only claim PDF: %1 ms, %2 bytes; bare libhpdf, same texts %3 ms (ratio %4)")
                   .arg(pdfMs, 0, 'f', 2)
                   .arg(pdfBytes)
                   .arg(barePdfMs, 0, 'f', 2)
                   .arg(pdfMs / barePdfMs, 0, 'f', 2));
        report(QStringLiteral("full-form claim PDF (over the form's picture): %1 ms, %2 bytes")
                   .arg(fullPdfMs, 0, 'f', 2)
                   .arg(fullPdfBytes));
    }

    void cleanupTestCase() { m_window.reset(); }
};

QTEST_MAIN(bench_HcfaClaim)
#include "bench_hcfaclaim.moc"
