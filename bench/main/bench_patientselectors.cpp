// The main view's patient selectors with 50,000 patients: the fill at the
// view's start-up and the refill after a save, against a raw read of the
// same rows with the sqlite3 command-line tool. Each figure and the raw
// read are measured interleaved, round by round
// (bench/support/BenchTiming.h): medians of ZENTA_BENCH_ROUNDS rounds (5
// unless set) with the lowest and highest round, each ratio the median of
// the rounds' own ratios, beside the load average.
#include "bench/support/BenchTiming.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"

#include "platform/db/Database.h"
#include "setup/DataFolderSetup.h"
#include "shared/controls/CMultiColumnCombo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int Patients = 50000;
const QString Query = QStringLiteral("SELECT ID, LastName, MI, FirstName, SocialSecurityNumber FROM PatientInformation "
                                     "ORDER BY LastName COLLATE NOCASE ASC");

// The main program on the data folder: application, document and view,
// shown, as the start-up makes them.
struct MainView
{
    CHalvexApp app;
    CHalvexDoc doc;
    CHalvexView view{&doc};

    explicit MainView(const QString &folder)
    {
        app.SetDataFolder(folder);
        doc.AddView(&view);
        view.resize(1000, 740);
        view.show();
    }
};

} // namespace

class bench_PatientSelectors : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The same rows read by the sqlite3 command-line tool (process start included).
    double rawRead()
    {
        QProcess sqlite;
        sqlite.setStandardOutputFile(QProcess::nullDevice());
        const double ms = zbench::timeMs([&] {
            sqlite.start(QStringLiteral("sqlite3"), {QDir(m_dir.path()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                                     Query});
            if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
                qFatal("the sqlite3 tool failed");
        });
        return ms;
    }
    static void report(const char *what, const zbench::Interleaved &r)
    {
        qInfo("%d patients, %s: %s; sqlite3 raw read %s; ratio %s; %s", Patients, what, qPrintable(r[0].text()),
              qPrintable(r[1].text()), qPrintable(r.ratio(0, 1).text(QString(), 2)), qPrintable(zbench::loadText(r.load)));
    }

private slots:
    void initTestCase()
    {
        zsetup::DataFolderSetup setup(m_dir.path());
        setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                                 QStringLiteral("u-pass"), QStringLiteral("e-pass")});
        // An office's list: last names spread over the alphabet, many
        // repeated, every patient with a social security number.
        static const char *const stems[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller",
                                            "Davis", "Rodriguez", "Martinez", "Hernandez", "Lopez", "Gonzalez",
                                            "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
                                            "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark",
                                            "Ramirez", "Lewis", "Robinson", "Walker", "Young", "Allen", "King"};
        static const char *const firsts[] = {"Anna", "Carl", "Dora", "Eve", "Frank", "Grace", "Henry", "Iris",
                                             "Jack", "Kate", "Liam", "Mia", "Noah", "Olivia", "Paul", "Rose"};
        QRandomGenerator random(4711);
        zdb::Database db = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Transaction tx(db);
        const QStringList columns = {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("MI"),
                                     QStringLiteral("FirstName"), QStringLiteral("SocialSecurityNumber"),
                                     QStringLiteral("HomeAddressCity")};
        for (int i = 1; i <= Patients; ++i) {
            const QString last = QString::fromLatin1(stems[random.bounded(int(std::size(stems)))])
                                 + (random.bounded(3) == 0 ? QString::number(random.bounded(100)) : QString());
            const QString first = QString::fromLatin1(firsts[random.bounded(int(std::size(firsts)))]);
            const QString id = QStringLiteral("%1%2%3").arg(last.at(0)).arg(first.at(0)).arg(i, 6, 10, QLatin1Char('0'));
            db.addRow(QStringLiteral("PatientInformation"), columns,
                      {id, last, random.bounded(2) ? QStringLiteral("J") : QString(), first,
                       QStringLiteral("%1-%2-%3").arg(random.bounded(100, 999)).arg(random.bounded(10, 99))
                           .arg(random.bounded(1000, 9999)),
                       QStringLiteral("Springfield")});
        }
        tx.commit();
        QDir::setCurrent(m_dir.path());
    }

    // The view's start-up (the fill of the three selectors from empty,
    // with the progress popup, the code-list clean-up, the staff list and
    // the first screen), each time on a new view.
    void startUpFill()
    {
        report("start-up fill (view start-up)", zbench::interleave(zbench::rounds(), {
                   [&] {
                       MainView main(m_dir.path());
                       const double ms = zbench::timeMs([&] { main.view.OnInitialUpdate(); });
                       if (main.view.selector(CHalvexView::IDC_BYNAME)->GetRowCount() != Patients)
                           qFatal("rows lost");
                       return ms;
                   },
                   [&] { return rawRead(); },
               }));
    }

    // The refill after a save: every row read again, the saved patient selected.
    void refillAfterSave()
    {
        MainView main(m_dir.path());
        CHalvexView &view = main.view;
        view.OnInitialUpdate();
        const QString saved = view.selector(CHalvexView::IDC_BYID)->GetCellText(Patients / 2, 0);
        report("refill after a save", zbench::interleave(zbench::rounds(), {
                   [&] {
                       const double ms = zbench::timeMs([&] { view.FillPatientList(saved); });
                       if (view.currentPatientId != saved || view.currentRow < 0)
                           qFatal("the saved patient is not selected");
                       return ms;
                   },
                   [&] { return rawRead(); },
               }));
    }
};

QTEST_MAIN(bench_PatientSelectors)
#include "bench_patientselectors.moc"
