// The main view's patient selectors with 50,000 patients: the fill at the
// view's start-up and the refill after a save, against a raw read of the
// same rows with the sqlite3 command-line tool.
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

struct Timing
{
    QList<double> ms;
    void add(qint64 ns) { ms << ns / 1e6; }
    double median() const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.at(s.size() / 2);
    }
    double best() const { return ms.isEmpty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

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
    Timing m_startup, m_refill, m_raw;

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
        for (int round = 0; round < 5; ++round) {
            MainView main(m_dir.path());
            QElapsedTimer clock;
            clock.start();
            main.view.OnInitialUpdate();
            m_startup.add(clock.nsecsElapsed());
            QCOMPARE(main.view.selector(CHalvexView::IDC_BYNAME)->GetRowCount(), Patients);
        }
    }

    // The refill after a save: every row read again, the saved patient selected.
    void refillAfterSave()
    {
        MainView main(m_dir.path());
        CHalvexView &view = main.view;
        view.OnInitialUpdate();
        const QString saved = view.selector(CHalvexView::IDC_BYID)->GetCellText(Patients / 2, 0);
        for (int round = 0; round < 10; ++round) {
            QElapsedTimer clock;
            clock.start();
            view.FillPatientList(saved);
            m_refill.add(clock.nsecsElapsed());
            QCOMPARE(view.currentPatientId, saved);
            QVERIFY(view.currentRow >= 0);
        }
    }

    // The same rows read by the sqlite3 command-line tool (process start included).
    void rawReadWithSqlite3()
    {
        for (int round = 0; round < 10; ++round) {
            QProcess sqlite;
            sqlite.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer clock;
            clock.start();
            sqlite.start(QStringLiteral("sqlite3"), {QDir(m_dir.path()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                                     Query});
            QVERIFY(sqlite.waitForFinished(30000));
            m_raw.add(clock.nsecsElapsed());
            QCOMPARE(sqlite.exitCode(), 0);
        }
    }

    void cleanupTestCase()
    {
        qInfo("%d patients", Patients);
        qInfo("start-up fill (view start-up)  median %7.1f ms, best %7.1f ms", m_startup.median(), m_startup.best());
        qInfo("refill after a save            median %7.1f ms, best %7.1f ms", m_refill.median(), m_refill.best());
        qInfo("sqlite3 raw read               median %7.1f ms, best %7.1f ms", m_raw.median(), m_raw.best());
        if (m_raw.median() > 0)
            qInfo("ratio to the raw read: start-up %.2f, refill %.2f", m_startup.median() / m_raw.median(),
                  m_refill.median() / m_raw.median());
    }
};

QTEST_MAIN(bench_PatientSelectors)
#include "bench_patientselectors.moc"
