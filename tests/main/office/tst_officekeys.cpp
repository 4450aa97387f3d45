// A clerk's random keys in every grid and box of the office screens and the
// code lists (tests/support/GridWalk.h): every word typed stands where it
// was typed or is answered with a word, and what Save stores is what the
// screen showed.

#include "main/office/CDlgCodes.h"
#include "main/office/CFormGeneral.h"
#include "main/office/CFormPersonal.h"
#include "main/office/CFromContact.h"

#include "platform/ui/DataTable.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/GridWalk.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QTest>

#include <memory>

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

enum class Screen { General, Personal, Contacts };

void fillOffice(const ztest::TestDataFolder &folder)
{
    ztest::sqlite(folder.filePath(MainDatabase),
                  QStringLiteral("INSERT INTO PaymentType (Description) VALUES ('Check'), ('Kk');"
                                 "INSERT INTO Status (Description) VALUES ('Active');"
                                 "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                 "('BA000001', 'Doctor', 'Brown', 'Ann'), ('CB000002', 'Nurse', 'Cole', 'Bea');"
                                 "INSERT INTO Contacts (ID, \"Last Name\", \"First Name\") VALUES "
                                 "('DC000001', 'Dunn', 'Carl');"
                                 "INSERT INTO Diagnosis (Code, Description) VALUES ('D0', 'Cough');"));
}

} // namespace

class tst_OfficeKeys : public QObject
{
    Q_OBJECT

private slots:
    void randomKeysInEveryGrid_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("general setup") << int(Screen::General);
        QTest::newRow("employees") << int(Screen::Personal);
        QTest::newRow("contacts") << int(Screen::Contacts);
    }
    void randomKeysInEveryGrid()
    {
        QFETCH(int, screen);
        ztest::TestDataFolder folder;
        fillOffice(folder);
        ztest::FormHostFixture host(folder.path());
        ztest::ScriptedMessages messages;
        CHostedForm *form = nullptr;
        std::function<bool()> save; // false: refused with a word
        switch (Screen(screen)) {
        case Screen::General: {
            auto *general = host.show(new CFormGeneral, QRect(5, 0, 650, 475));
            general->LoadSettings();
            form = general;
            save = [general] {
                general->OnClickSave();
                general->LoadSettings();
                return true;
            };
            break;
        }
        case Screen::Personal:
        case Screen::Contacts: {
            CRecordGridForm *records = Screen(screen) == Screen::Personal
                                           ? static_cast<CRecordGridForm *>(new CFormPersonal)
                                           : static_cast<CRecordGridForm *>(new CFromContact);
            host.show(records, QRect(5, 0, 650, 475));
            form = records;
            save = [records, &host] {
                records->OnClickSave();
                // A save refused with a word (a new row without a name)
                // keeps what was typed on the screen.
                if (records->hasUnsavedEdits())
                    return false;
                records->OnClickCancel(); // read again, hidden
                host.showScreen();
                return true;
            };
            break;
        }
        }
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(60);
        walk.sequences = ztest::keyWalkSequences(120);
        walk.saveAndReload = [&](QWidget *shown, bool &refused) -> QWidget * {
            refused = !save();
            return shown;
        };
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(form, walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY(!grids.isEmpty());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        ztest::saveScreenshot(host.window(), QStringLiteral("officekeys_%1").arg(screen));
    }

    void randomKeysInTheCodeLists()
    {
        ztest::TestDataFolder folder;
        fillOffice(folder);
        ztest::ScriptedMessages messages;
        auto codes = std::make_unique<CDlgCodes>(folder.path());
        codes->show();
        QVERIFY(QTest::qWaitForWindowActive(codes.get()));
        std::unique_ptr<CDlgCodes> previous;
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(61);
        walk.sequences = ztest::keyWalkSequences(120);
        walk.saveAndReload = [&](QWidget *, bool &) -> QWidget * {
            codes->accept();
            if (codes->isVisible())
                return nullptr;
            previous = std::move(codes);
            codes = std::make_unique<CDlgCodes>(folder.path());
            codes->show();
            if (!QTest::qWaitForWindowActive(codes.get()))
                return nullptr;
            return codes.get();
        };
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(codes.get(), walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(grids.size(), 3);
    }

    void randomKeysInTheCodeListsBoxes()
    {
        ztest::TestDataFolder folder;
        ztest::ScriptedMessages messages;
        CDlgCodes codes(folder.path());
        codes.show();
        QVERIFY(QTest::qWaitForWindowActive(&codes));
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(&codes, ztest::keyWalkSeed(62), &boxes);
        QCOMPARE(boxes.size(), 3);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_OfficeKeys)

#include "tst_officekeys.moc"
