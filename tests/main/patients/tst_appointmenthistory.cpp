// The appointment history of a patient, read from rows the scheduler stored
// in Scheduler_DataBase.mdb.

#include "main/patients/CDlgAppointmentHistory.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTest>

namespace {

// Checks the appointment history dialog against rows written straight into the scheduler database
// of a data folder. A test fills the tables behind the two grids with addOffice and addRoom, then
// openHistory runs the dialog modally and hands it to a callback, which compares grids, caption
// and colours while it is still open. The failure test blocks the reading in one of three ways,
// checks what is told and shown, then undoes the block and opens the dialog again on the same
// folder. Message catchers have to exist before the dialog runs, because DoModal returns only once
// it has been closed.
const QString Scheduler = QStringLiteral("Scheduler_DataBase.mdb");
const QString AnnaId = QStringLiteral("SA000042");
const QString AnnaName = QStringLiteral("Smith, Anna J");

// One staff appointment: Name, Date, Personal Name, Appointment Type,
// Appointment Reason, Confirmation, Appointment Name.
void addOffice(zdb::Database &db, const QVariantList &values)
{
    // The values pair with these names by position, so a caller lists seven of them in this order.
    // An invalid QVariant in second place makes a row without a date.
    db.addRow(QStringLiteral("Personal"),
              {QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Personal Name"),
               QStringLiteral("Appointment Type"), QStringLiteral("Appointment Reason"), QStringLiteral("Confirmation"),
               QStringLiteral("Appointment Name")},
              values);
}

// One room booking: Name, Appointment Name, Date, Personal Name, Appointment Reason.
void addRoom(zdb::Database &db, const QVariantList &values)
{
    db.addRow(QStringLiteral("OperatingRooms"),
              {QStringLiteral("Name"), QStringLiteral("Appointment Name"), QStringLiteral("Date"),
               QStringLiteral("Personal Name"), QStringLiteral("Appointment Reason")},
              values);
}

// Flattens a grid to one string a row, cells joined by '|', so that a single comparison covers row
// order, column order and text. Three cells "a", "" and "c" give "a||c", so an empty cell still
// shows.
QStringList rowsOf(const zui::DataTable *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->text(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

struct Office
{
    ztest::TestDataFolder folder;
    // Opens another database object on each call. The tests end or close theirs before the dialog
    // reads the same file.
    zdb::Database scheduler() const { return zdb::Database::open(folder.path(), Scheduler); }
};

// Opens the dialog as the main view does and hands it to look before OK closes it.
void openHistory(const QString &folder, const QString &id, const QString &name,
                 const std::function<void(CDlgAppointmentHistory *)> &look)
{
    // The three fields are the dialog's input and are filled before DoModal, which builds and
    // shows the window from them.
    CDlgAppointmentHistory dialog;
    dialog.m_strDataFolder = folder;
    dialog.m_strPatientId = id;
    dialog.m_strPatientName = name;
    // Registered before DoModal, which blocks until the dialog closes. A comparison that fails
    // inside look returns from look alone, so the click on OK still follows and the test does not
    // hang in an open dialog.
    ztest::whenModal([&](QWidget *) {
        look(&dialog);
        ztest::DialogDriver(&dialog).click(1);
    });
    // Run inside a helper, a failure here marks the test as failed but does not stop the calling
    // test function.
    QCOMPARE(dialog.DoModal(), int(zui::IdOk));
}

} // namespace

// Qt Test runs the private slots one after another. Each builds its own Office, so no rows or
// files pass from one test to the next.
class tst_AppointmentHistory : public QObject
{
    Q_OBJECT

private slots:
    // Ten rows go in and four come out. Staff rows are matched by identifier, in exact case, and
    // need a date; room rows must carry the patient's name as well as the identifier.
    void officeAndOperatingRoomRowsOfThePatient()
    {
        Office office;
        zdb::Database db = office.scheduler();
        const QDateTime march(QDate(2007, 3, 5), QTime(9, 30));
        // Appointment Name holds somebody else's name here, yet the row is expected in the grid:
        // the name plays no part in choosing staff rows. The time of day, 9:30, is not shown.
        addOffice(db, {AnnaId, march, "Jones, Mary A", "Consultation", "Knee pain", "Confirmed", "Someone else"});
        addOffice(db, {AnnaId, QDate(2007, 4, 2), "Park, Lee", "Follow-up", "Check", "Canceled", AnnaName});
        addOffice(db, {AnnaId, QDate(2007, 5, 7), "Park, Lee", "Follow-up", "Check", "NotConfirmed", AnnaName});
        addOffice(db, {AnnaId, QVariant(), "Park, Lee", "Follow-up", "No date", "Confirmed", AnnaName});
        // The same identifier in small letters counts as another patient's, so this row must stay
        // out.
        addOffice(db, {QStringLiteral("sa000042"), QDate(2007, 6, 1), "Park, Lee", "", "Other case", "", AnnaName});
        addOffice(db, {QStringLiteral("BC000007"), QDate(2007, 6, 1), "Park, Lee", "", "Not hers", "", AnnaName});
        addRoom(db, {AnnaId, AnnaName, QDate(2007, 4, 20), "Jones, Mary A", "Arthroscopy"});
        // The identifier is right but the name lacks the "J", which is enough to keep a room
        // booking out of the procedures grid.
        addRoom(db, {AnnaId, QStringLiteral("Smith, Anna"), QDate(2007, 4, 21), "Jones, Mary A", "Other name"});
        addRoom(db, {AnnaId, AnnaName, QString(), "Jones, Mary A", "No date"});
        addRoom(db, {QStringLiteral("BC000007"), AnnaName, QDate(2007, 4, 22), "Jones, Mary A", "Not hers"});
        db.close();

        ztest::ScriptedMessages messages;
        openHistory(office.folder.path(), AnnaId, AnnaName, [&](CDlgAppointmentHistory *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Appointment History for: Smith, Anna J"));
            const zui::DataTable *officeGrid = dialog->officeGrid();
            QCOMPARE(rowsOf(officeGrid),
                     (QStringList{QStringLiteral("Confirmed|03/05/2007|Jones, Mary A|Consultation|Knee pain"),
                                  QStringLiteral("Canceled|04/02/2007|Park, Lee|Follow-up|Check"),
                                  QStringLiteral("NotConfirmed|05/07/2007|Park, Lee|Follow-up|Check")}));
            // The colour follows the confirmation and covers the whole row, which is why a
            // different column is looked at in each: 0 for the confirmed row, 4 for the canceled
            // one, 2 for the one not confirmed.
            QCOMPARE(officeGrid->cellBackColor(0, 0), QColor(250, 250, 0));
            QCOMPARE(officeGrid->cellBackColor(1, 4), QColor(255, 100, 100));
            QCOMPARE(officeGrid->cellBackColor(2, 2), QColor(Qt::white));
            QCOMPARE(rowsOf(dialog->proceduresGrid()),
                     QStringList{QStringLiteral("04/20/2007|Jones, Mary A|Arthroscopy")});
            QVERIFY(officeGrid->isReadOnly());
            ztest::saveScreenshot(dialog, QStringLiteral("appointment_history"));
        });
        QCOMPARE(messages.texts(), QStringList());
    }

    // The office row stored for Anna would match by identifier, so the first empty grid comes from
    // the missing name and not from missing data. The second opening uses a patient for whom no
    // row exists; that is no failure, and the caption stays plain.
    void withoutANameNoOfficeRowsAndWithoutAppointmentsEmptyGrids()
    {
        Office office;
        zdb::Database db = office.scheduler();
        addOffice(db, {AnnaId, QDate(2007, 4, 2), "Park, Lee", "Follow-up", "Check", "Confirmed", AnnaName});
        addRoom(db, {AnnaId, QString(), QDate(2007, 4, 20), "Jones, Mary A", "Arthroscopy"});
        db.close();
        openHistory(office.folder.path(), AnnaId, QString(), [](CDlgAppointmentHistory *dialog) {
            QCOMPARE(dialog->officeGrid()->rowCount(), 0);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Appointment History for: "));
        });
        openHistory(office.folder.path(), QStringLiteral("BC000007"), QStringLiteral("Baker, Carl"), [](CDlgAppointmentHistory *dialog) {
            QCOMPARE(dialog->officeGrid()->rowCount(), 0);
            QCOMPARE(dialog->proceduresGrid()->rowCount(), 0);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Appointment History for: Baker, Carl"));
        });
    }

    // Both grids' tables are in the one file: a read that stops (no file, a
    // database another workstation holds past the wait, a table that cannot
    // be read) is told once, in plain words; the dialog opens with the rows
    // read until then and says in its caption that the history stopped
    // before its end, so that the appointments it lacks are not taken for
    // none. Opened again with nothing in the way, it is whole.
    void stoppedHistoryIsToldOnceAndSaysSo_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QStringList>("office"); // the rows read before it stopped
        QTest::addColumn<QString>("cause");
        const QStringList none;
        const QStringList anna{QStringLiteral("Confirmed|03/05/2007|Jones, Mary A|Consultation|Knee pain")};
        // What the office grid holds tells how far the reading came. Without the file or with the
        // file held it stops before the first row; with only the room table gone, the staff rows
        // have already been read.
        QTest::newRow("no database") << "file" << none << "the database answered";
        QTest::newRow("held") << "held" << none << "another program or workstation is using \"Scheduler_DataBase.mdb\"";
        QTest::newRow("room table") << "table" << anna << "the database answered";
    }
    // Runs once for each data row. The same folder is opened twice, first blocked and then
    // restored, to show that a stopped reading leaves nothing behind that spoils the next one.
    void stoppedHistoryIsToldOnceAndSaysSo()
    {
        QFETCH(QString, stop);
        QFETCH(QStringList, office);
        QFETCH(QString, cause);
        Office data;
        const QString database = data.folder.filePath(Scheduler);
        {
            // The inner scope ends this database object before the file is renamed, held or
            // altered below.
            zdb::Database db = data.scheduler();
            addOffice(db, {AnnaId, QDateTime(QDate(2007, 3, 5), QTime(9, 30)), "Jones, Mary A", "Consultation",
                           "Knee pain", "Confirmed", AnnaName});
            addRoom(db, {AnnaId, AnnaName, QDate(2007, 4, 20), "Jones, Mary A", "Arthroscopy"});
        }
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        if (stop == QLatin1String("file"))
            QVERIFY(QFile::rename(database, database + QStringLiteral(".kept")));
        else if (stop == QLatin1String("held"))
            QVERIFY(other.holdDatabase(database));
        else
            ztest::sqlite(database, "ALTER TABLE OperatingRooms RENAME TO Kept");
        ztest::ScriptedMessages messages;
        openHistory(data.folder.path(), AnnaId, AnnaName, [&](CDlgAppointmentHistory *dialog) {
            QCOMPARE(rowsOf(dialog->officeGrid()), office);
            QCOMPARE(dialog->proceduresGrid()->rowCount(), 0);
            // Only the beginning of the cause is fixed; what follows it may differ, so the caption
            // is then compared with whatever Stopped() returns.
            QVERIFY2(dialog->Stopped().startsWith(cause), qPrintable(dialog->Stopped()));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Appointment History for: Smith, Anna J  (stopped before "
                                                           "its end: %1)")
                                                .arg(dialog->Stopped()));
        });
        // Both grids depend on the same file, yet one box is expected and not one for each grid.
        QCOMPARE(messages.count(), 1);
        // The first line of the message is the same in all three cases, also where the room table
        // is the one that failed.
        QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line,
                 QStringLiteral("Error in SetupPersonalTable (SearchDialog)"));
        QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                     .cause.startsWith(QLatin1String("The appointments could not be read: ") + cause),
                 qPrintable(messages.texts().at(0)));
        if (stop != QLatin1String("table"))
            QVERIFY(messages.texts().at(0).contains(QStringLiteral("Scheduler_DataBase.mdb")));

        // Called in every case, also where nothing was held, and before the second opening needs
        // the file.
        other.release();
        if (stop == QLatin1String("file"))
            QVERIFY(QFile::rename(database + QStringLiteral(".kept"), database));
        else if (stop == QLatin1String("table"))
            ztest::sqlite(database, "ALTER TABLE Kept RENAME TO OperatingRooms");
        // Forgets the failure just checked, so that the last comparison sees only messages from
        // the second opening.
        messages.clear();
        openHistory(data.folder.path(), AnnaId, AnnaName, [&](CDlgAppointmentHistory *dialog) {
            QCOMPARE(dialog->Stopped(), QString());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Appointment History for: Smith, Anna J"));
            QCOMPARE(dialog->proceduresGrid()->rowCount(), 1);
        });
        QCOMPARE(messages.texts(), QStringList());
    }
};

// The include after this line brings in the meta-object code of the class above, which is needed
// because a Q_OBJECT class is declared in a source file and not in a header.
ZENTA_OFFICE_DISPLAY_MAIN(tst_AppointmentHistory)
#include "tst_appointmenthistory.moc"
