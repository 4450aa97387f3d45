// The visit history screen on an office with 60,000 visit records: showing
// one patient's twelve visits (the read behind every show and patient
// change) and saving a new visit (counter and row in one transaction).
// Each figure is the median of ZENTA_BENCH_ROUNDS rounds (10 unless set)
// with the lowest and highest round, beside the load average.
#include "bench/support/BenchTiming.h"
#include "main/app/CMainProgramScreens.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "setup/DataFolderSetup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Patients times VisitsPerPatient gives the 60,000 rows. Identifiers run from PT000000 to
// PT004999, so PT001234 and PT002500, used below, exist only while this stays above 2500.
constexpr int Patients = 5000;
constexpr int VisitsPerPatient = 12;
}

// QtTest runs the slots in the order they are declared, on one shared office and view. showPatient
// has to stay ahead of saveNewVisit: it expects exactly VisitsPerPatient records for PT002500, the
// patient to whom the saving rounds add visits.
class bench_VisitRecords : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<CHalvexApp> m_app;
    std::unique_ptr<CHalvexDoc> m_doc;
    std::unique_ptr<CHalvexView> m_view;
    // Borrowed from m_view, which has to outlive every use of it; not deleted here.
    CFormVisitInfo *m_form = nullptr;

private slots:
    void initTestCase()
    {
        zsetup::DataFolderSetup setup(m_dir.path());
        setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                                 QStringLiteral("u-pass"), QStringLiteral("e-pass")});
        zdb::Database db = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        // One transaction holds all the inserts and the counter update, which spares a commit to
        // disk for each of the 60,000 rows.
        zdb::Transaction transaction(db);
        const QStringList columns = {QStringLiteral("ID"), QStringLiteral("Number"), QStringLiteral("Office"),
                                     QStringLiteral("Doctor"), QStringLiteral("Date of Initial Consultation"),
                                     QStringLiteral("Notes")};
        // Counts visits across all patients, so a patient's numbers lie 5,000 apart: PT002500 gets
        // 2501, then 7501, and so on up to 57501.
        int counter = 0;
        // The visits of the office's patients come in over the years, mixed.
        for (int v = 0; v < VisitsPerPatient; ++v)
            for (int p = 0; p < Patients; ++p) {
                const QString id = QStringLiteral("PT%1").arg(p, 6, 10, QLatin1Char('0'));
                db.addRow(QStringLiteral("VisitInformation"), columns,
                          {id, CFormVisitInfo::MakeVisitNumber(id, ++counter), QStringLiteral("Main Office"),
                           QStringLiteral("Miller, Ann"), QStringLiteral("03 07 2006"),
                           QStringLiteral("Consultation and follow-up.")});
            }
        // Stores the last number handed out, 60000, so that the counter agrees with the rows.
        db.exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Invoices\" = ?"), {counter});
        transaction.commit();

        m_app = std::make_unique<CHalvexApp>();
        m_app->SetDataFolder(m_dir.path());
        m_app->SetScreenFactory(std::make_unique<CMainProgramScreens>());
        QDir::setCurrent(m_dir.path());
        m_doc = std::make_unique<CHalvexDoc>();
        m_view = std::make_unique<CHalvexView>(m_doc.get());
        m_doc->AddView(m_view.get());
        m_view->resize(1000, 740);
        m_view->show();
        // Set before the screen is shown, so that the form opens on this patient; the record count
        // below checks that it did.
        m_view->currentPatientId = QStringLiteral("PT002500");
        m_view->ShowVisitInfo();
        // The cast is unchecked and relies on the screen factory set above making a CFormVisitInfo
        // for VisitInfo.
        m_form = static_cast<CFormVisitInfo *>(m_view->form(CHalvexView::VisitInfo));
        QCOMPARE(m_form->recordCount(), VisitsPerPatient);
    }

    void cleanupTestCase()
    {
        // Users go before what they use: the view was built on a pointer to the document.
        m_view.reset();
        m_doc.reset();
        m_app.reset();
    }

    void showPatient()
    {
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(10), {[&] {
            return zbench::timeMs([&] {
                // Each round starts and ends on PT002500, so both calls change the patient and the
                // figure covers two changes, not one.
                m_form->SetupID(QStringLiteral("PT001234"));
                m_form->SetupID(QStringLiteral("PT002500"));
            });
        }});
        qInfo("two patients shown one after the other: %s; %s", qPrintable(r[0].text()),
              qPrintable(zbench::loadText(r.load)));
        QCOMPARE(m_form->recordCount(), VisitsPerPatient);
    }

    void saveNewVisit()
    {
        // Answers OK to message boxes, so that none waits for a click inside the timed work.
        zui::setMessageResponder([](const zui::MessageRecord &) { return int(zui::IdOk); });
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(10), {[&] {
            return zbench::timeMs([&] {
                m_form->OnClickAddNew();
                m_form->findChild<zui::DataTable *>(QString::number(CFormVisitInfo::IDC_RECORD_GRID))
                    ->setValue(CFormVisitInfo::RowOffice, 0, QStringLiteral("Main Office"));
                // A change as the grid reports it.
                emit m_form->findChild<zui::DataTable *>(QString::number(CFormVisitInfo::IDC_RECORD_GRID))
                    ->cellChanged(CFormVisitInfo::RowOffice, 0);
                m_form->OnClickSave();
            });
        }});
        qInfo("a new visit saved: %s; %s", qPrintable(r[0].text()), qPrintable(zbench::loadText(r.load)));
        zui::setMessageResponder({});
        // Checked once, after the last round: a save that did not go through would leave the form
        // modified.
        QVERIFY(!m_form->isModified());
    }
};

QTEST_MAIN(bench_VisitRecords)
#include "bench_visitrecords.moc"
