// A clerk's random keys in every grid of the photo program's dialogs
// (tests/support/GridWalk.h), with their saves: every word typed stands where
// it was typed or is answered with a word, and what OK stores is what the
// dialog showed (blank rows left out).
#include "photo/shell/CDlgProcedures.h"
#include "photo/shell/CDlgSetup.h"

#include "tests/support/GridWalk.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QTest>

#include <memory>

class tst_PhotoKeys : public QObject
{
    Q_OBJECT

private slots:
    // The keys a clerk reported: Down, a code, Tab, its description, Down
    // and a code again: Down after the description adds a row, as it does
    // on a cell not being edited, and the text typed next goes there (the
    // cursor keeps its column); the description stays.
    void downAfterTheDescriptionKeepsIt()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        CDlgProcedures dialog(data.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ztest::typeAsReported(&dialog, QStringLiteral("click:1006 Down P1 Tab Facelift Down P1 Return"));
        QCOMPARE(messages.count(), 0);
        dialog.accept();
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT group_concat(Code || '=' || Description, ',') FROM Procedures")),
                 QStringLiteral("P1=Facelift,=P1"));
    }

    void randomKeysInEveryGrid_data()
    {
        QTest::addColumn<bool>("procedures");
        QTest::newRow("procedures") << true;
        QTest::newRow("setup") << false;
    }
    void randomKeysInEveryGrid()
    {
        QFETCH(bool, procedures);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Knee'), ('20', 'Face');"
                                     "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('BA000001', 'Doctor', 'Brown', 'Ann'), ('LB000002', 'Nurse', 'Lee', 'Bo')"));
        const auto open = [&]() -> std::unique_ptr<QDialog> {
            std::unique_ptr<QDialog> d;
            if (procedures)
                d = std::make_unique<CDlgProcedures>(data.path());
            else
                d = std::make_unique<CDlgSetup>(data.path());
            d->show();
            if (!QTest::qWaitForWindowActive(d.get()))
                return nullptr;
            return d;
        };
        std::unique_ptr<QDialog> shown = open();
        QVERIFY(shown);
        std::unique_ptr<QDialog> previous;
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(procedures ? 136 : 137);
        walk.sequences = ztest::keyWalkSequences(150);
        walk.saveAndReload = [&](QWidget *, bool &refused) -> QWidget * {
            shown->accept();
            if (shown->isVisible()) {
                refused = true;
                return shown.get();
            }
            previous = std::move(shown);
            shown = open();
            return shown.get();
        };
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(shown.get(), walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(grids.size(), 1);
    }
};

ZENTA_TEST_MAIN(tst_PhotoKeys)

#include "tst_photokeys.moc"
