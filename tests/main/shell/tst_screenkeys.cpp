// A clerk's random keys in every grid and box of every screen of the main
// program (tests/support/GridWalk.h), each screen hosted as the main view
// hosts it, on a patient with insurance and a visit record: every word
// typed stands where it was typed or is answered with a word. The office
// lists' screens, whose saves the walk checks too, are tst_officekeys'.

#include "main/app/CMainProgramScreens.h"
#include "main/billing/CFormHCFA.h"
#include "main/shell/CHalvexView.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "tests/main/shell/MainWindowUnderKeys.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/GridWalk.h"
#include "tests/support/KnownPatient.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QTest>

class tst_ScreenKeys : public QObject
{
    Q_OBJECT

    // The screens that show a grid to type in, and those that show boxes
    // (the financial companies show only their grid); the profile is never
    // shown, and the office lists' screens are walked with their saves in
    // tst_officekeys.
    void screens(bool grids)
    {
        QTest::addColumn<int>("screen");
        const QList<int> withGrids = {CHalvexView::VisitInfo,      CHalvexView::Quotes,  CHalvexView::Charges,
                                      CHalvexView::ChargesCompany, CHalvexView::Finance, CHalvexView::HCFA,
                                      CHalvexView::MIRCal};
        for (int s = 1; s <= CHalvexView::ScreenCount; ++s) {
            if (s == CHalvexView::Profile || s == CHalvexView::General || s == CHalvexView::Personal
                || s == CHalvexView::Contacts)
                continue;
            if (grids ? withGrids.contains(s) : s != CHalvexView::Finance)
                QTest::addRow("screen %d", s) << s;
        }
    }

    // The known patient (Ann J Smith, with insurance and a visit record),
    // Carl Baker, a doctor, lists to choose from.
    static void prepare(const ztest::TestDataFolder &folder)
    {
        {
            zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
            ztest::storeKnownPatient(db);
        }
        ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                     "('BC000007', 'Baker', 'Carl');"
                                     "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('BA000001', 'Doctor', 'Brown', 'Ann');"
                                     "INSERT INTO PaymentType (Description) VALUES ('Check'), ('Kk');"
                                     "INSERT INTO Status (Description) VALUES ('Active');"));
    }

    struct Office
    {
        ztest::TestDataFolder folder;
        std::unique_ptr<ztest::FormHostFixture> host;
        ztest::ScriptedMessages messages;
        CMainProgramScreens factory;

        CHostedForm *show(int screen)
        {
            prepare(folder);
            host = std::make_unique<ztest::FormHostFixture>(folder.path());
            host->currentPatientId = QStringLiteral("SA000042");
            CHostedForm *form = factory.CreateForm(screen);
            if (!form)
                return nullptr;
            host->host(form, QRect(5, 0, 650, 475));
            return form;
        }
    };

private slots:
    void randomKeysInEveryGrid_data() { screens(true); }
    void randomKeysInEveryGrid()
    {
        QFETCH(int, screen);
        halvexview::Fixture f;
        prepare(f.folder);
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opener(0);
        // In the program's own window: each sequence ends with a way out of
        // the screen.
        halvexview::MainWindowUnderKeys program(f, CHalvexView::Screen(screen));
        CHostedForm *form = program.start();
        QVERIFY(form);
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(600 + quint32(screen));
        walk.sequences = ztest::keyWalkSequences(100);
        walk.waysOut = program.waysOut();
        // The claim's total and balance (boxes 28 and 30) are worked out from
        // its charges: a charge still in its editor changes them once taken.
        if (screen == CHalvexView::HCFA)
            walk.kept = [](QWidget *window, bool) {
                QMap<QString, QString> shown = ztest::shownIn(window);
                shown.remove(QStringLiteral("box %1").arg(int(CFormHCFA::IDC_TOTAL_CHARGE)));
                shown.remove(QStringLiteral("box %1").arg(int(CFormHCFA::IDC_BALANCE_DUE)));
                return shown;
            };
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(form, walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The keys clerks reported on the visit screen: Down in the Status grid
    // stays in it (its one shown cell), so the next word never reaches the
    // Visit Information grid; Save stores what the screen shows.
    void downInTheStatusGridStaysThere()
    {
        Office office;
        CHostedForm *form = office.show(CHalvexView::VisitInfo);
        QVERIFY(form);
        auto *status = form->findChild<zui::DataTable *>(QStringLiteral("1274"));
        auto *record = form->findChild<zui::DataTable *>(QStringLiteral("1273"));
        QVERIFY(status && record);
        QStringList before;
        for (int r = 0; r < record->rowCount(); ++r)
            before << record->text(r, 0);
        ztest::typeAsReported(form, QStringLiteral("click:1091 click:1274:3:0 Active click:1274:3:0 Down Kk"));
        QVERIFY(status->hasFocus() || status->isAncestorOf(QApplication::focusWidget()));
        QStringList after;
        for (int r = 0; r < record->rowCount(); ++r)
            after << record->text(r, 0);
        QCOMPARE(after, QStringList(before.size(), QString()));
        status->commitEdit();
        QCOMPARE(status->text(3, 0), QStringLiteral("Kk"));
        QCOMPARE(ztest::sqlite(office.folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM PaymentType WHERE Description = 'Kk'")),
                 QStringLiteral("1")); // the one the office had
    }

    // An invalid date typed over the cash invoice's Amount Due date is
    // refused with a word and the date typed before stays.
    void aRefusedDateGivesBackTheDate()
    {
        Office office;
        CHostedForm *form = office.show(CHalvexView::Charges);
        QVERIFY(form);
        auto *fees = form->findChild<zui::DataTable *>(QStringLiteral("1040"));
        QVERIFY(fees);
        ztest::typeAsReported(form, QStringLiteral("click:1040:16:0 12/15/2026 Tab"));
        QCOMPARE(fees->text(16, 0), QStringLiteral("12/15/2026"));
        office.messages.clear();
        ztest::typeAsReported(form, QStringLiteral("click:1040:16:0 Zed Tab"));
        QCOMPARE(office.messages.texts(),
                 QStringList{QStringLiteral(" Invalid date entered. Please reenter a proper date ")});
        QCOMPARE(fees->text(16, 0), QStringLiteral("12/15/2026"));
    }

    void randomKeysInEveryBox_data() { screens(false); }
    void randomKeysInEveryBox()
    {
        QFETCH(int, screen);
        Office office;
        CHostedForm *form = office.show(screen);
        QVERIFY(form);
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(form, ztest::keyWalkSeed(700 + quint32(screen)), &boxes);
        qInfo() << "boxes walked:" << boxes.size();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_ScreenKeys)

#include "tst_screenkeys.moc"
