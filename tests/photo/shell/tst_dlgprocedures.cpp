// The procedures dialog: its grid of codes and descriptions and its save.

#include "photo/shell/CDlgProcedures.h"
#include "photo/shell/CDlgSetup.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/DataTable.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTimer>
#include <QWindow>

#include <memory>

class tst_DlgProcedures : public QObject
{
    Q_OBJECT

private slots:
    // A code another row holds is refused where it was typed: a stored row
    // keeps its own code, a new row is left blank. The cursor stays in the
    // refused cell whichever key ended the edit, so the text typed next is a
    // new try at the code there and never lands in another row. The row
    // that held the code first stays, the other edits and the modified flag
    // stay, and OK saves them.
    void aDuplicateCodeIsRefusedWhereItWasTyped_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<int>("endKey");
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Tab), int(Qt::Key_Down), int(Qt::Key_Up)}) {
            QTest::addRow("a stored row's code, key %x", key) << false << key;
            QTest::addRow("a new row, key %x", key) << true << key;
        }
    }
    void aDuplicateCodeIsRefusedWhereItWasTyped()
    {
        QFETCH(bool, newRow);
        QFETCH(int, endKey);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db, QStringLiteral("DELETE FROM Procedures"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO Procedures VALUES ('10', 'Knee', 'k1', NULL, NULL, NULL, NULL), ('20', 'Face', NULL, NULL, NULL, NULL, NULL)"));
        CDlgProcedures dialog(data.path());
        ztest::DialogDriver d(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            [&] {
                ztest::saveScreenshot(&dialog, QStringLiteral("photo_procedures"));
                // An edit first: the session has something to save.
                d.editCell(CDlgProcedures::IDC_GRID, 0, 1, QStringLiteral("Knee surgery"));
                QVERIFY(dialog.isModified());
                int row = 1;
                if (newRow) {
                    // Down past the last row adds one.
                    d.clickCell(CDlgProcedures::IDC_GRID, 1, 0);
                    d.keyToFocus(Qt::Key_Down);
                    QCOMPARE(dialog.grid()->rowCount(), 3);
                    row = 2;
                }
                d.editCell(CDlgProcedures::IDC_GRID, row, 0, QStringLiteral("10"), endKey);
                QCOMPARE(messages.texts(), QStringList{QStringLiteral("This procedure is already exists.")});
                QVERIFY(dialog.isModified());
                QCOMPARE(dialog.grid()->rowCount(), newRow ? 3 : 2);
                QCOMPARE(dialog.grid()->currentRow(), row);
                QCOMPARE(dialog.grid()->currentColumn(), 0);
                QCOMPARE(dialog.grid()->text(row, 0), newRow ? QString() : QStringLiteral("20"));
                // What is typed next goes into the refused cell, nowhere else.
                d.keysToFocus(QStringLiteral("30"));
                d.keyToFocus(Qt::Key_Return);
                QCOMPARE(dialog.grid()->text(row, 0), QStringLiteral("30"));
                QCOMPARE(dialog.grid()->text(0, 0), QStringLiteral("10"));
                QCOMPARE(dialog.grid()->text(0, 1), QStringLiteral("Knee surgery"));
                QCOMPARE(dialog.grid()->text(1, 0), newRow ? QStringLiteral("20") : QStringLiteral("30"));
                QCOMPARE(dialog.grid()->text(1, 1), QStringLiteral("Face"));
                d.click(1);
            }();
            // A failed check above leaves the dialog open: close it so the
            // test ends with its failure.
            if (dialog.isVisible())
                dialog.reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT Code, Description, Code1 FROM Procedures ORDER BY rowid")),
                 newRow ? QStringLiteral("10|Knee surgery|k1\n20|Face|\n30||")
                        : QStringLiteral("10|Knee surgery|k1\n30|Face|"));
    }

    // A description that reads like a code is no code: with a code the
    // main program stored twice, a description typed as that code takes no
    // row out.
    void aDescriptionIsNeverTakenForACode()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db, QStringLiteral("DELETE FROM Procedures"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Knee'), ('10', "
                                         "'Knee, left'), ('20', 'Face')"));
        CDlgProcedures dialog(data.path());
        ztest::DialogDriver d(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            [&] {
                d.editCell(CDlgProcedures::IDC_GRID, 2, 1, QStringLiteral("10"));
                QCOMPARE(messages.count(), 0);
                QCOMPARE(dialog.grid()->rowCount(), 3);
                d.click(1);
            }();
            if (dialog.isVisible())
                dialog.reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT Code, Description FROM Procedures ORDER BY rowid")),
                 QStringLiteral("10|Knee\n10|Knee, left\n20|10"));
    }

    // Another workstation holds the database past the wait while the dialog
    // opens: the grid stays empty and OK (once the other workstation let
    // go) writes nothing; the dialog stays for Cancel.
    void aFailedReadIsNeverSavedOver()
    {
        ztest::TestDataFolder data;
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO Procedures VALUES ('10', 'Knee', 'k1', NULL, NULL, NULL, NULL)"));
        const QString before = ztest::sqlite(db, QStringLiteral("SELECT * FROM Procedures"));
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        QVERIFY(other.holdDatabase(db));
        ztest::ScriptedMessages messages;
        CDlgProcedures dialog(data.path());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line,
                 QStringLiteral("Unhandle exceptions - building the procedure list (AddProcedureNew)"));
        QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                     .cause.startsWith(QLatin1String("The procedure list could not be read: another program or "
                                                     "workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(messages.texts().at(0)));
        QVERIFY(!dialog.isLoaded());
        QCOMPARE(dialog.grid()->rowCount(), 0);
        other.release();
        ztest::DialogDriver d(&dialog);
        bool stayedOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            [&] {
                dialog.grid()->setFocus();
                d.keyToFocus(Qt::Key_Insert);
                QCOMPARE(dialog.grid()->rowCount(), 1);
                d.editCell(CDlgProcedures::IDC_GRID, 0, 0, QStringLiteral("30"));
                QVERIFY(dialog.isModified());
                d.click(1);
                stayedOpen = dialog.isVisible();
            }();
            if (dialog.isVisible())
                dialog.reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(stayedOpen);
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The procedure list could not be read")),
                 qPrintable(messages.lastText()));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT * FROM Procedures")), before);
    }

    void cancelStoresNothing()
    {
        ztest::TestDataFolder data;
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString before = ztest::sqlite(db, QStringLiteral("SELECT count(*) FROM Procedures"));
        CDlgProcedures dialog(data.path());
        ztest::DialogDriver d(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            dialog.grid()->removeAllRows();
            emit dialog.grid()->rowDeleted(0);
            d.click(2);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT count(*) FROM Procedures")), before);
    }

    // Every grid of the photo program's dialogs, walked with Tab only.
    void everyGridIsLeftByTab_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("procedures") << "procedures";
        QTest::newRow("setup") << "setup";
    }
    void everyGridIsLeftByTab()
    {
        QFETCH(QString, dialog);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Knee'), ('20', 'Face');"
                                     "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('BA000001', 'Doctor', 'Brown', 'Ann'), ('LB000002', 'Nurse', 'Lee', 'Bo')"));
        std::unique_ptr<QDialog> shown;
        if (dialog == QLatin1String("procedures"))
            shown = std::make_unique<CDlgProcedures>(data.path());
        else
            shown = std::make_unique<CDlgSetup>(data.path());
        QStringList grids, faults;
        QTimer::singleShot(0, shown.get(), [&] {
            faults = ztest::walkGridsByTab(shown.get(), &grids);
            shown->reject();
        });
        shown->exec();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(!grids.isEmpty());
    }

    // Escape or the close box after an edit asks first; No keeps the dialog
    // and the edit, Yes lets both go. Without an edit they close at once.
    void escapeAsksBeforeDroppingTheEdits_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<int>("answer");
        QTest::newRow("no edit, Escape") << false << false << 0;
        QTest::newRow("edit, Escape, No") << true << false << int(zui::IdNo);
        QTest::newRow("edit, Escape, Yes") << true << false << int(zui::IdYes);
        QTest::newRow("edit, close box, No") << true << true << int(zui::IdNo);
    }
    void escapeAsksBeforeDroppingTheEdits()
    {
        QFETCH(bool, edited);
        QFETCH(bool, byCloseBox);
        QFETCH(int, answer);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        if (answer)
            messages.answer(answer);
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(
            db,
            QStringLiteral("DELETE FROM Procedures; INSERT INTO Procedures (Code, Description) VALUES ('10', 'Knee')"));
        CDlgProcedures dialog(data.path());
        ztest::DialogDriver d(&dialog);
        bool stayed = false;
        QTimer::singleShot(0, &dialog, [&] {
            [&] {
                if (edited)
                    d.editCell(CDlgProcedures::IDC_GRID, 0, 1, QStringLiteral("Knee surgery"));
                if (byCloseBox)
                    dialog.windowHandle()->close();
                else
                    d.keyToFocus(Qt::Key_Escape);
                QCOMPARE(messages.texts(), edited ? QStringList{zui::dropChangesQuestion()} : QStringList());
                stayed = dialog.isVisible();
                if (stayed) {
                    QCOMPARE(dialog.grid()->text(0, 1), QStringLiteral("Knee surgery"));
                    d.click(1);
                }
            }();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
        QCOMPARE(stayed, answer == zui::IdNo);
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT Description FROM Procedures")),
                 answer == zui::IdNo ? QStringLiteral("Knee surgery") : QStringLiteral("Knee"));
    }
};

ZENTA_TEST_MAIN(tst_DlgProcedures)
#include "tst_dlgprocedures.moc"
