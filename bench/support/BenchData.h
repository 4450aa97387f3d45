#pragma once

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace zbench {

// How many rows of each patient table a generated office has, per patient.
// Visits and progress notes come at 1.2 per patient; the other tables at
// what a practice of some years holds. Every row names a patient of the
// office by its PatientId, with plausible values in its columns.
struct BenchDataOptions
{
    int patients = 5000;
    double visitsPerPatient = 1.2;            // VisitInformation
    double progressNotesPerPatient = 1.2;     // VisitHistory
    double cashInvoicesPerPatient = 0.5;      // ChargesHistory
    double quotesPerPatient = 0.2;            // PriceQuotes
    double insuranceInvoicesPerPatient = 0.3; // PatientFinancial
    double companiesPerPatient = 0.6;         // FinancialCompanies (primary, some a secondary)
    double pastDuePerPatient = 0.2;           // PastDue
    double appointmentsPerPatient = 1.5;      // Personal of the scheduler
    double roomBookingsPerPatient = 0.2;      // OperatingRooms of the scheduler
    double photosPerPatient = 0.3;            // Photos (rows only, no picture files)
    // When set, the invoices, quotes, insurance rows, past-due rows,
    // bookings and photos name only the first rowPatients patients: an
    // office whose other patients have none of those. Visits and progress
    // notes always go to every patient of the office (as in a real office,
    // where every patient entered came for a consultation).
    int rowPatients = 0;
    quint32 seed = 20240501;                  // the same office for the same seed
};

// Rows written, by table.
using BenchDataCounts = QMap<QString, int>;

// The identifier of generated patient number i (0-based): the initials of
// its names and the counter i + 1, as the programs make them.
QString benchPatientId(int i);

// Makes a data folder with the set-up command's steps (the logins given as
// admin/admin-pass, user/user-pass, erase-pass) and fills it. Throws
// zdb::DbError or std::runtime_error.
BenchDataCounts makeBenchData(const QString &folder, const BenchDataOptions &options);

// The folder the benchmarks keep their generated offices in:
// ZENTA_BENCH_DATA, by default $TMPDIR/zenta-bench-data.
QString benchDataRoot();

// The office of that name under benchDataRoot(), made with the options the
// first time it is asked for and kept for the next runs (a run that stops
// half-way leaves no office that counts as made). 0 patients: the set-up's
// empty folder.
QString benchOffice(const QString &name, const BenchDataOptions &options);
// The office of n patients with the default rows per patient
// ("patients-N"), which the main program's benchmarks share.
QString benchOffice(int patients);

// The sizes to measure: ZENTA_BENCH_PATIENTS ("5000,50000,200000" unless
// set).
QList<int> benchSizes();

// The sizes of the long mailings (ZENTA_BENCH_LETTERS, 4,000, 40,000 and
// 200,000 unless set): their recipients, or the patients of the offices
// they go to.
QList<int> letterSizes();

// The city a mailing of the largest office goes to (ZENTA_BENCH_MAIL_CITY,
// "Boston" unless set).
QString mailCity();

// The environment of a program a benchmark starts: a private runtime folder
// (the console's block and the single-instance lock of the started program
// never meet another program's), the benchmark office's log-in, messages
// written to a file and not shown, Qt's offscreen platform unless another is
// asked for, and the remote driver's socket when one is given.
// The rows of a query (its ? bound to params) read with the SQLite C
// library, their text kept as bytes in one block: the least a program that
// holds them does (no string object per cell). Returns the rows read.
int benchReadRows(const QString &path, const QString &sql, const QStringList &params = {});

// The rows of one query read and kept as benchReadRows keeps them, to be
// read back cell by cell (a baseline that makes a document of them).
class BenchRows
{
public:
    BenchRows(const QString &path, const QString &sql, const QStringList &params = {});

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    QByteArrayView cell(int row, int column) const
    {
        const size_t k = size_t(row) * size_t(m_columns) + size_t(column);
        const quint32 start = k == 0 ? 0 : m_cellEnds[k - 1];
        return QByteArrayView(m_kept.data() + start, qsizetype(m_cellEnds[k] - start));
    }

private:
    std::string m_kept;
    std::vector<quint32> m_cellEnds;
    int m_rows = 0;
    int m_columns = 0;
};

// home: the user's home folder the program starts with (HOME and
// XDG_CONFIG_HOME, where the programs keep their per-user settings); empty:
// this process's.
QProcessEnvironment benchProgramEnvironment(const QString &runtime, const QString &driver = QString(),
                                            const QString &home = QString());

// A round's own copy of an office and of the user's settings: every round
// of a benchmark that starts a program begins from the same stored state,
// whatever the rounds before it stored (a view chosen, a window placed, a
// row written). The copy is made when the object is, before the round's
// clock starts, and removed with it (a copy is as large as its office:
// some 425 MB at 200,000 patients). Its folder under benchDataRoot() is
// named after the benchmark's run (roundFolderPrefix()), so that a run
// that ends before its round does (a failure's abort, a kill) has it
// removed by its guard (BenchRun.h). The user's settings are a new user's
// (an empty home), or a copy of ZENTA_BENCH_HOME when that is set.
class FreshRound
{
public:
    explicit FreshRound(const QString &office);
    ~FreshRound();
    FreshRound(const FreshRound &) = delete;
    FreshRound &operator=(const FreshRound &) = delete;

    QString folder() const { return m_folder; }
    QString home() const { return m_home; }
    QProcessEnvironment environment(const QString &runtime, const QString &driver = QString()) const
    {
        return benchProgramEnvironment(runtime, driver, m_home);
    }

private:
    QString m_root;
    QString m_folder;
    QString m_home;
};

// The name every round's folder under benchDataRoot() begins with:
// "round-" and, in a benchmark that ends its programs with it
// (BenchRun.h), its run's mark and "-".
QString roundFolderPrefix();

// Reads several queries' rows as benchReadRows does, on one connection;
// returns the rows read in all.
int benchReadRows(const QString &path, const QStringList &queries);

// Fills a data folder the set-up made (its tables empty). The counters of
// the Configuration row are set past the numbers handed out, so the
// programs go on numbering from there.
BenchDataCounts fillBenchData(const QString &folder, const BenchDataOptions &options);

} // namespace zbench
