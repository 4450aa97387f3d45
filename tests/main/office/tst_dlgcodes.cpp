// The code-list editor: the office's diagnosis, procedure and E-code lists
// and the abstract identifiers, read when it opens and written on OK.

#include "main/office/CDlgCodes.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogClosing.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Passed to Database::open together with the folder, and joined to the folder by hand where
// another process has to hold the same file. Both uses must name one file, or the lock test would
// hold something the dialog does not read.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QStringList CodeColumns = {QStringLiteral("Code"),  QStringLiteral("Description"), QStringLiteral("Code1"),
                                 QStringLiteral("Code2"), QStringLiteral("Code3"),       QStringLiteral("Code4"),
                                 QStringLiteral("Code5")};

// Opens the database anew on each call, so a check reads what is stored through a connection of
// its own and not through the dialog's.
zdb::Database openDb(const QString &folder)
{
    return zdb::Database::open(folder, MainDatabase);
}

// The rows of a table in table order, each "code|description", NULL as "<null>".
QStringList rowsOf(const QString &folder, const QString &table)
{
    // Declared before the recordset, so that it is destroyed after the recordset that reads from
    // it.
    zdb::Database db = openDb(folder);
    zdb::Recordset rows = db.openTable(table);
    QStringList result;
    // No order is asked for, so the result shows the order in which the rows are stored. An empty
    // table gives an empty list.
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        QStringList cells;
        // NULL is kept apart from an empty text: the seeded code 724.2 comes out as
        // "724.2|<null>", while its row in the grid reads "724.2|". The further code columns are
        // left out here and are checked by a count in okRewritesTheLists.
        for (const QString &column : {QStringLiteral("Code"), QStringLiteral("Description")})
            cells << (rows.isNull(column) ? QStringLiteral("<null>") : rows.text(column));
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}

// One identifier out of the single MIRCal row the tests work with. A table without a row gives
// "<no row>", so a comparison fails with a readable text and not with an empty one.
QString mircal(const QString &folder, const QString &column)
{
    zdb::Database db = openDb(folder);
    zdb::Recordset row = db.openTable(QStringLiteral("MIRCal"));
    return row.isEOF() ? QStringLiteral("<no row>") : row.text(column);
}

// The data a test starts from. Each test declares it before the dialog, so the dialog is destroyed
// while the folder still exists.
struct Fixture
{
    ztest::TestDataFolder folder;

    Fixture()
    {
        // Local to the constructor: this connection is gone before a test opens the dialog or lets
        // another process hold the file.
        zdb::Database db = openDb(folder.path());
        const QStringList code = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Code1")};
        // Stored ahead of the smaller code 724.2, so that code order and stored order differ. The
        // "old" in Code1 gives the save something to clear; without it the later count of 0 would
        // prove nothing.
        db.addRow(QStringLiteral("Diagnosis"), code,
                  {QStringLiteral("812.0"), QStringLiteral("Fracture of humerus"), QStringLiteral("old")});
        // A diagnosis without a description: it has to show as an empty cell and be written back
        // as NULL.
        db.addRow(QStringLiteral("Diagnosis"), code, {QStringLiteral("724.2"), QVariant(), QVariant()});
        db.addRow(QStringLiteral("Procedures"), code,
                  {QStringLiteral("23600"), QStringLiteral("Closed treatment"), QVariant()});
        // Again the smaller code comes second, so a grid that showed the stored order would fail
        // the opening test.
        db.addRow(QStringLiteral("Procedures"), code,
                  {QStringLiteral("15780"), QStringLiteral("Dermabrasion"), QVariant()});
        db.addRow(QStringLiteral("ECodes"), code, {QStringLiteral("E885"), QStringLiteral("Fall"), QVariant()});
        // An UPDATE, so it relies on the test folder's database already having a MIRCal row.
        // AbstractRecordNumber is not set here, and the opening test expects its field to be
        // empty.
        db.exec(QStringLiteral("UPDATE MIRCal SET FacilityID = 'F12345', NationalID = '1234567890'"));
    }
};

zui::DataTable *grid(const ztest::DialogDriver &d, int id)
{
    return d.as<zui::DataTable>(id);
}

// The same "code|description" form as rowsOf, taken from the first two grid columns. A NULL
// description cannot be told from an empty one here.
QStringList gridRows(zui::DataTable *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << table->text(r, 0) + QLatin1Char('|') + table->text(r, 1);
    return rows;
}

} // namespace

// The tests open the dialog on a fresh Fixture, work its controls by id and compare the stored
// tables before and after. Button 1 is OK and ends as Accepted, button 2 is Cancel and ends as
// Rejected. ScriptedMessages collects the texts of the questions and errors and gives the answers
// queued with answer().
class tst_DlgCodes : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheTables()
    {
        Fixture f;
        // In place before the dialog is built, so a message told while the lists are being read is
        // counted too.
        ztest::ScriptedMessages messages;
        CDlgCodes codes(f.folder.path());
        codes.show();
        ztest::DialogDriver d(&codes);
        QCOMPARE(codes.windowTitle(), QStringLiteral("Add / Modify Codes"));
        // Diagnoses and procedures in code order, E-codes as stored.
        QCOMPARE(gridRows(grid(d, CDlgCodes::IDC_DIAGNOSIS)),
                 (QStringList{QStringLiteral("724.2|"), QStringLiteral("812.0|Fracture of humerus")}));
        QCOMPARE(gridRows(grid(d, CDlgCodes::IDC_PROCEDURES)),
                 (QStringList{QStringLiteral("15780|Dermabrasion"), QStringLiteral("23600|Closed treatment")}));
        QCOMPARE(gridRows(grid(d, CDlgCodes::IDC_ECODES)), QStringList{QStringLiteral("E885|Fall")});
        QCOMPARE(grid(d, CDlgCodes::IDC_DIAGNOSIS)->columnHeading(1), QStringLiteral("Description (ICD-9)"));
        QCOMPARE(d.text(CDlgCodes::IDC_FACILITY_ID), QStringLiteral("F12345"));
        QCOMPARE(d.text(CDlgCodes::IDC_ABSTRACT_RECORD), QString());
        QCOMPARE(d.text(CDlgCodes::IDC_NATIONAL_ID), QStringLiteral("1234567890"));
        QCOMPARE(messages.count(), 0);
        ztest::saveScreenshot(&codes, QStringLiteral("dlgcodes"));
    }

    void okRewritesTheLists()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        CDlgCodes codes(f.folder.path());
        codes.show();
        codes.activateWindow();
        // The keys below go to whatever widget has the focus, so the dialog must be the active
        // window before the first of them is sent.
        QVERIFY(ztest::waitForActive(&codes));
        ztest::DialogDriver d(&codes);
        // A new diagnosis below the last one (Down past the end adds a row).
        d.clickCell(CDlgCodes::IDC_DIAGNOSIS, 1, 0);
        d.keyToFocus(Qt::Key_Down);
        // The grid had two rows and row 1 was the last, so Down made the third. This is checked
        // before typing, because otherwise the text would overwrite 812.0.
        QCOMPARE(grid(d, CDlgCodes::IDC_DIAGNOSIS)->rowCount(), 3);
        d.keysToFocus(QStringLiteral("300.0"));
        d.keyToFocus(Qt::Key_Tab);
        d.keysToFocus(QStringLiteral("Anxiety"));
        d.keyToFocus(Qt::Key_Return);
        // The first procedure goes; a blank E-code row is added.
        d.clickCell(CDlgCodes::IDC_PROCEDURES, 0, 0);
        // Row 0 of the grid is 15780, though 23600 is the first row stored. That 23600 survives
        // shows that the row seen in the grid is the one that goes.
        d.keyToFocus(Qt::Key_Delete);
        d.clickCell(CDlgCodes::IDC_ECODES, 0, 0);
        // Leaves an added row empty, which the save has to pass over.
        d.keyToFocus(Qt::Key_Down);
        d.type(CDlgCodes::IDC_ABSTRACT_RECORD, QStringLiteral("AR0000000042"));
        d.click(1);
        QCOMPARE(codes.result(), int(QDialog::Accepted));
        QCOMPARE(messages.count(), 0);

        const QString folder = f.folder.path();
        // The table now follows the grid: 724.2 comes before 812.0, the reverse of how the fixture
        // stored them, and the new code stands last because the save does not sort it in. The
        // empty description went back as NULL.
        QCOMPARE(rowsOf(folder, QStringLiteral("Diagnosis")),
                 (QStringList{QStringLiteral("724.2|<null>"), QStringLiteral("812.0|Fracture of humerus"),
                              QStringLiteral("300.0|Anxiety")}));
        QCOMPARE(rowsOf(folder, QStringLiteral("Procedures")), QStringList{QStringLiteral("23600|Closed treatment")});
        // The row Down added and nothing was typed in is no code.
        QCOMPARE(rowsOf(folder, QStringLiteral("ECodes")), (QStringList{QStringLiteral("E885|Fall")}));
        // The further code columns are written without a value.
        zdb::Database db = openDb(folder);
        // The fixture stored "old" in Code1 of 812.0, so 0 means that value was cleared by the
        // rewrite.
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM Diagnosis WHERE Code1 IS NOT NULL")).value(0).toInt(), 0);
        QCOMPARE(mircal(folder, QStringLiteral("AbstractRecordNumber")), QStringLiteral("AR0000000042"));
        // An identifier that was not touched in the dialog keeps its stored value when another one
        // is saved.
        QCOMPARE(mircal(folder, QStringLiteral("FacilityID")), QStringLiteral("F12345"));
    }

    // Codes typed with Tab only, as on paper: each text lands in its own
    // cell, the row after the last is made by Down, and Tab from the last
    // cell leaves the grid instead of keeping the cursor there for the next
    // text to overwrite. Every grid of the dialog is walked the same way.
    void codesTypedWithTabOnly()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        CDlgCodes codes(f.folder.path());
        codes.show();
        codes.activateWindow();
        QVERIFY(ztest::waitForActive(&codes));
        ztest::DialogDriver d(&codes);
        auto *ecodes = grid(d, CDlgCodes::IDC_ECODES);
        d.clickCell(CDlgCodes::IDC_ECODES, 0, 0);
        d.keyToFocus(Qt::Key_Down);
        QCOMPARE(ecodes->rowCount(), 2);
        d.keysToFocus(QStringLiteral("D1"));
        d.keyToFocus(Qt::Key_Tab);
        d.keysToFocus(QStringLiteral("Flu"));
        d.keyToFocus(Qt::Key_Tab);
        // Tab in the last column must move the focus out of the grid, its cell editors included,
        // which is why ancestry is tested and not just the grid itself.
        QVERIFY(!ecodes->isAncestorOf(QApplication::focusWidget()));
        // Goes to the control that took the focus. Had the cursor stayed in the last cell, "Flu"
        // would now read "D2" in the comparison that follows.
        d.keysToFocus(QStringLiteral("D2"));
        QCOMPARE(gridRows(ecodes), (QStringList{QStringLiteral("E885|Fall"), QStringLiteral("D1|Flu")}));

        // Returns one text per fault, so an empty list is a pass and a failure prints the faults
        // line by line.
        const QStringList faults = ztest::walkGridsByTab(&codes);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Escape after an edit asks before the edit goes; No keeps it for OK.
    void escapeAfterAnEditAsks()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        // Queued before the dialog opens, because the question is answered at once when Escape
        // raises it.
        messages.answer(zui::IdNo);
        CDlgCodes codes(f.folder.path());
        codes.show();
        codes.activateWindow();
        QVERIFY(ztest::waitForActive(&codes));
        ztest::DialogDriver d(&codes);
        d.editCell(CDlgCodes::IDC_ECODES, 0, 1, QStringLiteral("Fall from stairs"));
        d.keyToFocus(Qt::Key_Escape);
        // Compared with the function that supplies the question, so the test does not keep a
        // second copy of its wording. The list also shows that it was asked once.
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QVERIFY(codes.isVisible());
        // OK after the refused Escape: the edited description must still be in the grid to reach
        // the table.
        d.click(1);
        QCOMPARE(rowsOf(f.folder.path(), QStringLiteral("ECodes")),
                 QStringList{QStringLiteral("E885|Fall from stairs")});
    }

    void cancelWritesNothing()
    {
        Fixture f;
        // Taken from the file before the dialog exists, as the measure for what Cancel must leave
        // alone.
        const QStringList before = rowsOf(f.folder.path(), QStringLiteral("Procedures"));
        CDlgCodes codes(f.folder.path());
        codes.show();
        ztest::DialogDriver d(&codes);
        // Both a list and an identifier are changed, so the checks at the end cover the two kinds
        // of data the dialog writes.
        grid(d, CDlgCodes::IDC_PROCEDURES)->removeAllRows();
        d.type(CDlgCodes::IDC_FACILITY_ID, QStringLiteral("XXXXXX"));
        // Cancel asks as Escape does; Yes lets the changes go.
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdYes);
        d.click(2);
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QCOMPARE(codes.result(), int(QDialog::Rejected));
        QCOMPARE(rowsOf(f.folder.path(), QStringLiteral("Procedures")), before);
        QCOMPARE(mircal(f.folder.path(), QStringLiteral("FacilityID")), QStringLiteral("F12345"));
    }

    // Breaks the write of one table between opening and OK, then repairs it and presses OK again
    // in the same dialog.
    void failedSaveWritesNothingAndStaysOpen()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        CDlgCodes codes(f.folder.path());
        codes.show();
        // The E-code list cannot be written (its table is gone meanwhile).
        openDb(f.folder.path()).exec(QStringLiteral("ALTER TABLE ECodes RENAME TO ECodesGone"));
        ztest::DialogDriver d(&codes);
        grid(d, CDlgCodes::IDC_DIAGNOSIS)->removeAllRows();
        d.type(CDlgCodes::IDC_FACILITY_ID, QStringLiteral("G77777"));
        d.click(1);
        QVERIFY(codes.isVisible());
        // QDialog::Rejected is 0 as well, so this alone would not tell an open dialog from a
        // cancelled one; the visibility check before it does.
        QCOMPARE(codes.result(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().last()).line,
                 QStringLiteral("Unhandle exceptions - saving the code list"));
        QVERIFY2(ztest::splitFailure(messages.texts().last())
                     .cause.startsWith(QLatin1String("The code lists could not be saved: the database")),
                 qPrintable(messages.texts().last()));
        QVERIFY(messages.texts().last().endsWith(QLatin1String("press OK again to store it.")));
        // All or nothing: the diagnoses were not emptied, the identifier not changed.
        QCOMPARE(rowsOf(f.folder.path(), QStringLiteral("Diagnosis")).size(), 2);
        QCOMPARE(mircal(f.folder.path(), QStringLiteral("FacilityID")), QStringLiteral("F12345"));
        // The typed value stays in the field, so the second OK has it to store.
        QCOMPARE(d.text(CDlgCodes::IDC_FACILITY_ID), QStringLiteral("G77777"));
        // The table back: OK saves what was typed and closes.
        openDb(f.folder.path()).exec(QStringLiteral("ALTER TABLE ECodesGone RENAME TO ECodes"));
        d.click(1);
        QCOMPARE(codes.result(), int(QDialog::Accepted));
        // No rows now: the emptied grid was kept through the failed save and written by the second
        // one.
        QCOMPARE(rowsOf(f.folder.path(), QStringLiteral("Diagnosis")).size(), 0);
        QCOMPARE(mircal(f.folder.path(), QStringLiteral("FacilityID")), QStringLiteral("G77777"));
    }

    // Another workstation holds the database past the wait while the dialog
    // opens: its grids stay empty, and OK (after the other workstation let
    // go) writes nothing: the lists and the identifiers stay as stored.
    void aFailedReadIsNeverSavedOver()
    {
        Fixture f;
        const QString folder = f.folder.path();
        // Snapshot of the three lists and two identifiers as five strings, so that one comparison
        // covers them. It opens the database itself and so can run only while no other process
        // holds the file.
        const auto stored = [&folder] {
            return QStringList{rowsOf(folder, QStringLiteral("Diagnosis")).join(','),
                               rowsOf(folder, QStringLiteral("Procedures")).join(','),
                               rowsOf(folder, QStringLiteral("ECodes")).join(','),
                               mircal(folder, QStringLiteral("FacilityID")),
                               mircal(folder, QStringLiteral("NationalID"))};
        };
        // Must come before the other process takes the database.
        const QStringList before = stored();
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        QVERIFY(other.holdDatabase(QDir(folder).filePath(MainDatabase)));
        ztest::ScriptedMessages messages;
        CDlgCodes codes(folder);
        codes.show();
        ztest::DialogDriver d(&codes);
        // One message for the whole opening, although several lists could not be read.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line,
                 QStringLiteral("Unhandle exceptions - building the code list (AddProcedureNew)"));
        QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                     .cause.startsWith(QLatin1String("The code lists could not be read: another program or "
                                                     "workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(messages.texts().at(0)));
        // Empty grids look the same as empty lists. This flag is what keeps OK from writing them
        // over the stored codes.
        QVERIFY(!codes.isLoaded());
        for (int id : {int(CDlgCodes::IDC_DIAGNOSIS), int(CDlgCodes::IDC_PROCEDURES), int(CDlgCodes::IDC_ECODES)})
            QCOMPARE(grid(d, id)->rowCount(), 0);
        // Let go before OK is pressed, so that a refusal comes from the failed read and not from
        // the database still being held.
        other.release();

        d.click(1);
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The code lists could not be read")),
                 qPrintable(messages.lastText()));
        QVERIFY(codes.isVisible());
        QCOMPARE(codes.result(), 0);
        // Read after the release. Had OK written the empty grids, the first three strings would be
        // empty.
        QCOMPARE(stored(), before);
        d.click(2);
        QCOMPARE(codes.result(), int(QDialog::Rejected));
        QCOMPARE(stored(), before);
    }

    void missingIdentifierRowIsMade()
    {
        Fixture f;
        // Without a row an UPDATE would match nothing and the typed identifier would be lost
        // without a word, so the save has to add the row.
        openDb(f.folder.path()).exec(QStringLiteral("DELETE FROM MIRCal"));
        ztest::ScriptedMessages messages;
        CDlgCodes codes(f.folder.path());
        codes.show();
        ztest::DialogDriver d(&codes);
        d.type(CDlgCodes::IDC_NATIONAL_ID, QStringLiteral("1112223334"));
        d.click(1);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(codes.result(), int(QDialog::Accepted));
        // Would read "<no row>" had the save not made one.
        QCOMPARE(mircal(f.folder.path(), QStringLiteral("NationalID")), QStringLiteral("1112223334"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
ZENTA_TEST_MAIN(tst_DlgCodes)
#include "tst_dlgcodes.moc"
