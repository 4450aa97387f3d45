// A patient changed at another workstation while this one has typed on a
// screen of the patient: the other workstation is a process of its own that
// writes the patient's row as its Save does and raises the change flags.
// Here the main program's real window holds the typing. Its reload reads
// the patient again only after the screen's question (Yes stores what was
// typed beside the other's change, No reads the other's change, a Yes whose
// save is refused keeps the typing); a screen that keeps its typing over a
// reading asks nothing and keeps it.

#include "main/app/CMainProgramScreens.h"
#include "main/billing/CFormHCFA.h"
#include "main/patients/CFormPatienInformation.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"

#include "platform/db/Database.h"
#include "shared/suite/ChangeFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/main/shell/TwoStationOffice.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTest>

#include <memory>

namespace {

using ztest::TwoStationOffice;
const QString MainDatabase = TwoStationOffice::MainDatabase;
const QString Patient = QStringLiteral("SA000042");
const QString Typed = QStringLiteral("Salem");
using Info = CFormPatienInformation;

// The office of this workstation, its real main window on the patient; the
// other workstation is registered beside it.
struct Office : ztest::TwoStationOffice
{
    Office()
        : TwoStationOffice(Patient, [](zdb::Database &db, const QString &) {
              for (const QStringList &p :
                   {QStringList{Patient, QStringLiteral("Smith"), QStringLiteral("Anna")},
                    QStringList{QStringLiteral("BC000007"), QStringLiteral("Baker"), QStringLiteral("Carl")}})
                  db.addRow(QStringLiteral("PatientInformation"),
                            {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                             QStringLiteral("HomeAddress"), QStringLiteral("HomeAddressCity")},
                            {p.at(0), p.at(1), p.at(2), QStringLiteral("12 Elm Street"), QStringLiteral("Peoria")});
          })
    {
    }
    QString stored(const QString &query) const { return ztest::sqlite(folder.filePath(MainDatabase), query); }
    // This workstation's flag for the main program: "1" while a reload is due.
    QString flag() const
    {
        return zshared::ChangeFlags(folder.path(), app.StationId, zshared::PatientChangeMain).Read();
    }
};

const char *const PatientQuestion = "Save changes to patient information ?";

} // namespace

class tst_PatientChangedElsewhere : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void typingHereIsAskedAboutBeforeTheReload_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("box");          // typed into
        QTest::addColumn<bool>("emptyFirst");  // the first name emptied too: the save is refused
        QTest::addColumn<int>("answer");       // to the question
        QTest::addColumn<QStringList>("told"); // every box shown at the reload
        QTest::addColumn<QString>("shown");    // the box typed into after the reload
        QTest::addColumn<QString>("query");    // what is stored then
        QTest::addColumn<QString>("stored");
        const QString patientRow =
            QStringLiteral("SELECT HomeAddressCity || '|' || HomeAddress FROM PatientInformation WHERE ID = '%1'")
                .arg(Patient);
        // The other workstation writes the city and the address: what was
        // typed here wins in the city, the address stays the other's.
        QTest::newRow("patient information: Yes stores the typing beside the other's change")
            << int(CHalvexView::PatientInformation) << int(Info::IDC_CITY) << false << int(zui::IdYes)
            << QStringList{PatientQuestion} << Typed << patientRow << "Salem|99 Oak Road";
        QTest::newRow("patient information: No reads the other's change")
            << int(CHalvexView::PatientInformation) << int(Info::IDC_CITY) << false << int(zui::IdNo)
            << QStringList{PatientQuestion} << "Boston" << patientRow << "Boston|99 Oak Road";
        QTest::newRow("patient information: Yes refused keeps the typing unread over")
            << int(CHalvexView::PatientInformation) << int(Info::IDC_CITY) << true << int(zui::IdYes)
            << QStringList{PatientQuestion, QStringLiteral("Please fill out all the highlighted fields.")} << Typed
            << patientRow << "Boston|99 Oak Road";
        QTest::newRow("visit history: Yes stores the typing")
            << int(CHalvexView::VisitInfo) << int(CFormVisitInfo::IDC_NOTES) << false << int(zui::IdYes)
            << QStringList{QStringLiteral("Save changes to Visit information ?")} << Typed
            << QStringLiteral("SELECT Notes FROM VisitInformation WHERE ID = '%1'").arg(Patient) << Typed;
        QTest::newRow("visit history: No drops it")
            << int(CHalvexView::VisitInfo) << int(CFormVisitInfo::IDC_NOTES) << false << int(zui::IdNo)
            << QStringList{QStringLiteral("Save changes to Visit information ?")} << QString()
            << QStringLiteral("SELECT count(*) FROM VisitInformation WHERE Notes = 'Salem'") << "0";
        // The claim is kept nowhere but on its screen: a reading does not
        // take it, and nothing is asked.
        QTest::newRow("claim: kept unasked") << int(CHalvexView::HCFA) << 1203 << false << int(zui::IdYes)
                                             << QStringList() << Typed << patientRow << "Boston|99 Oak Road";
    }
    void typingHereIsAskedAboutBeforeTheReload()
    {
        QFETCH(int, screen);
        QFETCH(int, box);
        QFETCH(bool, emptyFirst);
        QFETCH(int, answer);
        QFETCH(QStringList, told);
        QFETCH(QString, shown);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        ztest::StandInOpener opener;
        Office office;
        CHostedForm *form = office.show(screen);
        QVERIFY(form && form->isVisible());
        ztest::DialogDriver d(form);
        d.type(box, Typed);
        if (emptyFirst) {
            d.type(Info::IDC_FIRSTNAME, QString());
            d.key(Info::IDC_FIRSTNAME, Qt::Key_Delete);
        }
        QCOMPARE(d.text(box), Typed);
        ztest::ScriptedMessages messages;

        QVERIFY(ztest::changePatientElsewhere(office.folder.path(), ztest::otherStation(), Patient,
                                              {{QStringLiteral("HomeAddressCity"), QStringLiteral("Boston")},
                                               {QStringLiteral("HomeAddress"), QStringLiteral("99 Oak Road")}}));
        QCOMPARE(office.flag(), QStringLiteral("1"));
        messages.answer({answer, zui::IdOk});
        office.reload();
        QCoreApplication::processEvents();

        static int row = 0;
        ztest::saveScreenshot(office.frame.get(), QStringLiteral("patientchangedelsewhere_%1").arg(++row));
        QCOMPARE(messages.texts(), told);
        QCOMPARE(office.flag(), QStringLiteral("0"));
        QCOMPARE(office.view->currentPatientId, Patient);
        QVERIFY(form->isVisible());
        QCOMPARE(d.text(box), shown);
        QCOMPARE(office.stored(query), stored);
        if (screen == CHalvexView::PatientInformation && !emptyFirst)
            QCOMPARE(d.text(Info::IDC_HOMEADDRESS), QStringLiteral("99 Oak Road"));
        if (emptyFirst) {
            // Not read over: the typing waits for the clerk.
            QCOMPARE(d.text(Info::IDC_FIRSTNAME), QString());
            QCOMPARE(d.text(Info::IDC_HOMEADDRESS), QStringLiteral("12 Elm Street"));
            return;
        }
        // What the screen shows now is what it holds: nothing more to ask,
        // but for a claim still typed.
        messages.clear();
        messages.answer(zui::IdNo);
        QVERIFY(office.view->ScreensMayBeLeft(CHostedForm::WayOut::ProgramEnd));
        QCOMPARE(messages.count(), screen == CHalvexView::HCFA ? 1 : 0);
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_PatientChangedElsewhere)

#include "tst_patientchangedelsewhere.moc"
