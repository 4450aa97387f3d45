// The procedures dialog: its grid of codes and descriptions and its save.

#include "photo/shell/CDlgProcedures.h"
#include "platform/ui/DataTable.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTimer>

class tst_DlgProcedures : public QObject
{
    Q_OBJECT

private slots:
    void aDuplicateCodeTakesOutTheLaterRow()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db, QStringLiteral("DELETE FROM Procedures"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO Procedures VALUES ('10', 'Knee', 'k1', NULL, NULL, NULL, NULL), ('20', 'Face', NULL, NULL, NULL, NULL, NULL)"));
        CDlgProcedures dialog(data.path());
        ztest::DialogDriver d(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            ztest::saveScreenshot(&dialog, QStringLiteral("photo_procedures"));
            d.editCell(CDlgProcedures::IDC_GRID, 1, 0, QStringLiteral("10"));
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("This procedure is already exists.")});
            QCOMPARE(dialog.grid()->rowCount(), 1);
            QVERIFY(!dialog.m_bModified);
            d.editCell(CDlgProcedures::IDC_GRID, 0, 1, QStringLiteral("Knee surgery"));
            QVERIFY(dialog.m_bModified);
            d.click(1);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT Code, Description, Code1 FROM Procedures")),
                 QStringLiteral("10|Knee surgery|k1"));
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
};

ZENTA_TEST_MAIN(tst_DlgProcedures)
#include "tst_dlgprocedures.moc"
