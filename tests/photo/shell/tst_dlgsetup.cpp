// The photo program's personnel setup: the staff table it writes back.

#include "photo/shell/CDlgSetup.h"
#include "platform/ui/DataTable.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTimer>

class tst_DlgSetup : public QObject
{
    Q_OBJECT

private slots:
    // Another workstation holds the database past the wait while the setup
    // opens: the grid stays empty and Save (once the other workstation let
    // go) writes nothing; the dialog stays for Cancel.
    void aFailedReadIsNeverSavedOver()
    {
        ztest::TestDataFolder data;
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db,
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('BA000000', 'Doctor', 'Brown', 'Ann'), ('GB000001', 'Other', 'Gas', 'Bob')"));
        const QString before = ztest::sqlite(db, QStringLiteral("SELECT * FROM Employees"));
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        QVERIFY(other.holdDatabase(db));
        ztest::ScriptedMessages messages;
        CDlgSetup dialog(data.path());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line, QStringLiteral("Error in Save routine"));
        QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                     .cause.startsWith(QLatin1String("The personnel table could not be read: another program or "
                                                     "workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(messages.texts().at(0)));
        QCOMPARE(dialog.grid()->rowCount(), 0);
        other.release();
        ztest::DialogDriver d(&dialog);
        bool stayedOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            [&] {
                dialog.grid()->setFocus();
                d.keyToFocus(Qt::Key_Insert);
                QCOMPARE(dialog.grid()->rowCount(), 1);
                d.editCell(CDlgSetup::IDC_GRID, 0, 1, QStringLiteral("Doctor"));
                d.editCell(CDlgSetup::IDC_GRID, 0, 2, QStringLiteral("Young"));
                d.editCell(CDlgSetup::IDC_GRID, 0, 4, QStringLiteral("Yan"));
                QVERIFY(dialog.isModified());
                d.click(1);
                stayedOpen = dialog.isVisible();
            }();
            // A failed check above leaves the dialog open: close it so the
            // test ends with its failure.
            if (dialog.isVisible())
                dialog.reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(stayedOpen);
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The personnel table could not be read")),
                 qPrintable(messages.lastText()));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT * FROM Employees")), before);
    }
};

ZENTA_TEST_MAIN(tst_DlgSetup)
#include "tst_dlgsetup.moc"
