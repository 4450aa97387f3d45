// A patient changed at another workstation while this one shows it: the
// other workstation is a process of its own that writes the patient's row
// (or a row of the patient's visits, notes, documents or companies) as its
// Save does and raises the change flags. Here the main program's real
// window shows the patient. Its reload asks nothing: a screen that holds
// typing keeps it, unread over, and its Save stores what was typed beside
// what the other workstation stored in the fields left alone here (a field
// both changed keeps what was typed here, and the clerk is told what the
// other workstation had stored); a screen without typing is read again at
// once; a selector being typed in keeps the typing.

#include "main/app/CMainProgramScreens.h"
#include "main/billing/CFeeDocumentForm.h"
#include "main/billing/CFormChargesCompany.h"
#include "main/billing/CFormFinance.h"
#include "main/billing/CFormHCFA.h"
#include "main/patients/CFormPatienInformation.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"

#include "platform/db/Database.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/ChangedElsewhere.h"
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

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

using ztest::TwoStationOffice;
const QString MainDatabase = TwoStationOffice::MainDatabase;
const QString Patient = QStringLiteral("SA000042");
const QString Typed = QStringLiteral("Salem");
using Info = CFormPatienInformation;

const QString VisitNumber = QStringLiteral("SA000042-000001");
const QString QuoteNumber = QStringLiteral("SA000042-QOT-1");
const QString InvoiceNumber = QStringLiteral("SA000042-INV2");
const QString InsuranceNumber = QStringLiteral("SA000042-INV000003");
// The finance grid's row of the company's fax.
constexpr int CompanyFax = 3;

// The office of this workstation, its real main window on the patient,
// who has a visit, a quote, a cash and an insurance invoice and an
// insurance company stored; the other workstation is registered beside it.
struct Office : ztest::TwoStationOffice
{
    Office()
        : TwoStationOffice(Patient, [](zdb::Database &db, const QString &) {
            for (const QStringList &p :
                 {QStringList{Patient, QStringLiteral("Smith"), QStringLiteral("Anna")},
                  QStringList{QStringLiteral("BC000007"), QStringLiteral("Baker"), QStringLiteral("Carl")},
                  QStringList{QStringLiteral("BD000008"), QStringLiteral("Barnes"), QStringLiteral("Dora")}})
                db.addRow(QStringLiteral("PatientInformation"),
                          {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                           QStringLiteral("HomeAddress"), QStringLiteral("HomeAddressCity")},
                          {p.at(0), p.at(1), p.at(2), QStringLiteral("12 Elm Street"), QStringLiteral("Peoria")});
            db.addRow(
                QStringLiteral("VisitInformation"),
                {QStringLiteral("ID"), QStringLiteral("Number"), QStringLiteral("Office"), QStringLiteral("Notes")},
                {Patient, VisitNumber, QStringLiteral("Main Office"), QStringLiteral("first visit")});
            const QStringList line{QStringLiteral("ID"),
                                   QStringLiteral("Invoice Date"),
                                   QStringLiteral("Invoice Number"),
                                   QStringLiteral("Service1 Date"),
                                   QStringLiteral("Service1 Procedure"),
                                   QStringLiteral("Service1 Doctor"),
                                   QStringLiteral("Service1 Amount"),
                                   QStringLiteral("Due Date")};
            db.addRow(QStringLiteral("PriceQuotes"), line,
                      {Patient, QStringLiteral("01/15/2026"), QuoteNumber, QStringLiteral("01/15/2026"),
                       QStringLiteral("30400"), QStringLiteral("Jones, Robert"), QStringLiteral("100"),
                       QStringLiteral("02/15/2026")});
            db.addRow(QStringLiteral("ChargesHistory"), line + QStringList{QStringLiteral("BillTo")},
                      {Patient, QStringLiteral("01/15/2026"), InvoiceNumber, QStringLiteral("01/15/2026"),
                       QStringLiteral("30400"), QStringLiteral("Jones, Robert"), QStringLiteral("100"),
                       QStringLiteral("02/15/2026"), QStringLiteral("Anna Smith")});
            db.addRow(QStringLiteral("PatientFinancial"),
                      {QStringLiteral("Patient ID"), QStringLiteral("Invoice date"), QStringLiteral("Invoice Number"),
                       QStringLiteral("Company Name"), QStringLiteral("Type"), QStringLiteral("Verified By"),
                       QStringLiteral("Service# 1 Date"), QStringLiteral("Service# 1 Amount"),
                       QStringLiteral("Bill Submitted Date"), QStringLiteral("Bill Submitted Amount")},
                      {Patient, QStringLiteral("01/15/2026"), InsuranceNumber, QStringLiteral("Acme Health"),
                       QStringLiteral("Primary Insurance"), QStringLiteral("Ann"), QStringLiteral("01/15/2026"),
                       QStringLiteral("100"), QStringLiteral("01/20/2026"), QStringLiteral("100")});
            db.addRow(QStringLiteral("FinancialCompanies"),
                      {QStringLiteral("Patient ID"), QStringLiteral("Type"), QStringLiteral("Company Name"),
                       QStringLiteral("Company Address"), QStringLiteral("Company Phone")},
                      {Patient, QStringLiteral("Primary Insurance"), QStringLiteral("Acme Health"),
                       QStringLiteral("1 Main Street"), QStringLiteral("555-0100")});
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

// Where the clerk types, and what it is: a box, or a grid's cell.
struct Place
{
    int id;
    int row = -1;
    int column = 0;
};

void typeAt(CHostedForm *form, const Place &place)
{
    ztest::DialogDriver d(form);
    if (place.row >= 0)
        d.editCell(place.id, place.row, place.column, Typed);
    else
        d.type(place.id, Typed);
}

QString textAt(CHostedForm *form, const Place &place)
{
    ztest::DialogDriver d(form);
    return place.row >= 0 ? d.cellText(place.id, place.row, place.column) : d.text(place.id);
}

} // namespace

Q_DECLARE_METATYPE(Place)

class tst_PatientChangedElsewhere : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Typing on a screen of the patient, another workstation's change of
    // the record, the reload: nothing is asked and nothing typed is read
    // over. The clerk's Save then stores the typing and keeps the other's
    // change in the field left alone here; a field both changed keeps the
    // typing, and the clerk is told what the other workstation had stored.
    void typingIsNeitherAskedAboutNorReadOver_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<Place>("typedAt");
        QTest::addColumn<int>("save");      // the Save button; 0 for none
        QTest::addColumn<QString>("table"); // empty: the patient's own row
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("changes"); // column, value, ...
        QTest::addColumn<QString>("query");       // what is stored after the save
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told"); // the field both changed, as told; empty: nothing told
        const QString patientRow =
            QStringLiteral("SELECT HomeAddressCity || '|' || HomeAddress FROM PatientInformation WHERE ID = '%1'")
                .arg(Patient);
        const auto row = [](const QString &table, const QString &column, const QString &key, const QString &other) {
            return QStringLiteral("SELECT \"%2\" || '|' || \"%4\" FROM %1 WHERE %3").arg(table, column, key, other);
        };
        QTest::newRow("patient information, another field")
            << int(CHalvexView::PatientInformation) << Place{Info::IDC_CITY} << int(Info::IDC_SAVE) << QString()
            << QString() << QString() << QStringList{"HomeAddress", "99 Oak Road"} << patientRow << "Salem|99 Oak Road"
            << QString();
        QTest::newRow("patient information, the same field too")
            << int(CHalvexView::PatientInformation) << Place{Info::IDC_CITY} << int(Info::IDC_SAVE) << QString()
            << QString() << QString() << QStringList{"HomeAddressCity", "Boston", "HomeAddress", "99 Oak Road"}
            << patientRow << "Salem|99 Oak Road"
            << "HomeAddressCity: Boston";
        QTest::newRow("visit history") << int(CHalvexView::VisitInfo) << Place{CFormVisitInfo::IDC_NOTES}
                                       << int(CFormVisitInfo::IDC_SAVE) << "VisitInformation"
                                       << "Number" << VisitNumber << QStringList{"Office", "Annex North"}
                                       << row("VisitInformation", "Notes", "Number = '" + VisitNumber + "'", "Office")
                                       << "Salem|Annex North" << QString();
        QTest::newRow("visit history, the same field too")
            << int(CHalvexView::VisitInfo) << Place{CFormVisitInfo::IDC_NOTES} << int(CFormVisitInfo::IDC_SAVE)
            << "VisitInformation"
            << "Number" << VisitNumber << QStringList{"Office", "Annex North", "Notes", "called back"}
            << row("VisitInformation", "Notes", "Number = '" + VisitNumber + "'", "Office") << "Salem|Annex North"
            << "Notes: called back";
        QTest::newRow("price quote") << int(CHalvexView::Quotes) << Place{CFeeDocumentForm::IDC_NOTES}
                                     << int(CFeeDocumentForm::IDC_SAVE) << "PriceQuotes"
                                     << "Invoice Number" << QuoteNumber << QStringList{"Service1 Procedure", "30410"}
                                     << row("PriceQuotes", "Notes", "\"Invoice Number\" = '" + QuoteNumber + "'",
                                            "Service1 Procedure")
                                     << "Salem|30410" << QString();
        QTest::newRow("cash invoice") << int(CHalvexView::Charges) << Place{CFeeDocumentForm::IDC_NOTES}
                                      << int(CFeeDocumentForm::IDC_SAVE) << "ChargesHistory"
                                      << "Invoice Number" << InvoiceNumber << QStringList{"BillTo", "Carl Smith"}
                                      << row("ChargesHistory", "Notes", "\"Invoice Number\" = '" + InvoiceNumber + "'",
                                             "BillTo")
                                      << "Salem|Carl Smith" << QString();
        QTest::newRow("insurance invoice")
            << int(CHalvexView::ChargesCompany) << Place{CFormChargesCompany::IDC_NOTES}
            << int(CFormChargesCompany::IDC_SAVE) << "PatientFinancial"
            << "Invoice Number" << InsuranceNumber << QStringList{"Verified By", "Bob"}
            << row("PatientFinancial", "Notes", "\"Invoice Number\" = '" + InsuranceNumber + "'", "Verified By")
            << "Salem|Bob" << QString();
        QTest::newRow("insurance and finance companies")
            << int(CHalvexView::Finance) << Place{CFormFinance::IDC_GRID, CompanyFax, 0} << int(CFormFinance::IDC_SAVE)
            << "FinancialCompanies"
            << "Patient ID" << Patient << QStringList{"Company Phone", "555-0199"}
            << row("FinancialCompanies", "Company Fax", "Type = 'Primary Insurance'", "Company Phone")
            << "Salem|555-0199" << QString();
        // The claim is kept nowhere but on its screen: nothing to store.
        QTest::newRow("claim") << int(CHalvexView::HCFA) << Place{1203} << 0 << QString() << QString() << QString()
                               << QStringList{"HomeAddress", "99 Oak Road"} << patientRow << "Peoria|99 Oak Road"
                               << QString();
    }
    void typingIsNeitherAskedAboutNorReadOver()
    {
        QFETCH(int, screen);
        QFETCH(Place, typedAt);
        QFETCH(int, save);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QStringList, changes);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        ztest::StandInOpener opener;
        Office office;
        CHostedForm *form = office.show(screen);
        QVERIFY(form && form->isVisible());
        typeAt(form, typedAt);
        QVERIFY(textAt(form, typedAt).contains(Typed));
        QVERIFY(form->HasUnsavedChanges());
        ztest::ScriptedMessages messages;

        QList<QPair<QString, QString>> pairs;
        for (qsizetype i = 0; i + 1 < changes.size(); i += 2)
            pairs.append({changes.at(i), changes.at(i + 1)});
        QVERIFY(ztest::changeRowElsewhere(office.folder.path(), ztest::otherStation(), Patient, table, keyColumn, key,
                                          pairs));
        QCOMPARE(office.flag(), QStringLiteral("1"));
        office.reload();
        QCoreApplication::processEvents();

        // Nothing asked, nothing read over: the typing waits for the clerk.
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.flag(), QStringLiteral("0"));
        QCOMPARE(office.view->currentPatientId, Patient);
        QVERIFY(form->isVisible());
        QVERIFY(textAt(form, typedAt).contains(Typed));
        QVERIFY(form->HasUnsavedChanges());
        if (screen == CHalvexView::PatientInformation)
            QCOMPARE(ztest::DialogDriver(form).text(Info::IDC_HOMEADDRESS), QStringLiteral("12 Elm Street"));
        // A later tick reads nothing over either.
        office.reload();
        QVERIFY(textAt(form, typedAt).contains(Typed));

        if (save != 0) {
            ztest::DialogDriver(form).click(save);
            QCoreApplication::processEvents();
            QVERIFY(!form->HasUnsavedChanges());
            QCOMPARE(messages.texts(),
                     told.isEmpty()
                         ? QStringList()
                         : QStringList{zshared::ChangedElsewhereText(
                             {{told.section(QStringLiteral(": "), 0, 0), told.section(QStringLiteral(": "), 1)}})});
        }
        static int n = 0;
        ztest::saveScreenshot(office.frame.get(), QStringLiteral("patientchangedelsewhere_%1").arg(++n));
        QCOMPARE(office.stored(query), stored);
        // The screen shows what is stored now: the other workstation's
        // change with the typing.
        if (screen == CHalvexView::PatientInformation)
            QCOMPARE(ztest::DialogDriver(form).text(Info::IDC_HOMEADDRESS), QStringLiteral("99 Oak Road"));
        if (save != 0)
            QVERIFY(textAt(form, typedAt).contains(Typed));
        // Nothing more to ask, but for a claim still typed.
        messages.clear();
        messages.answer(zui::IdNo);
        QVERIFY(office.view->ScreensMayBeLeft(CHostedForm::WayOut::ProgramEnd));
        QCOMPARE(messages.count(), save == 0 ? 1 : 0);
    }

    // A screen that holds no typing is read again at once, also one whose
    // typing was saved or dropped since a reload passed it by.
    void aScreenWithoutTypingIsReadAgainAtOnce()
    {
        Office office;
        CHostedForm *form = office.show(CHalvexView::PatientInformation);
        ztest::DialogDriver d(form);
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::changePatientElsewhere(office.folder.path(), ztest::otherStation(), Patient,
                                              {{QStringLiteral("HomeAddress"), QStringLiteral("99 Oak Road")}}));
        office.reload();
        QCOMPARE(d.text(Info::IDC_HOMEADDRESS), QStringLiteral("99 Oak Road"));

        // Typed, passed by, then the typing given back by hand: the next
        // tick reads what the other workstation stored, without a change
        // flag of its own.
        d.type(Info::IDC_CITY, Typed);
        QVERIFY(ztest::changePatientElsewhere(office.folder.path(), ztest::otherStation(), Patient,
                                              {{QStringLiteral("HomeAddress"), QStringLiteral("7 Pine Lane")}}));
        office.reload();
        QCOMPARE(d.text(Info::IDC_HOMEADDRESS), QStringLiteral("99 Oak Road"));
        d.type(Info::IDC_CITY, QStringLiteral("Peoria"));
        QVERIFY(!form->HasUnsavedChanges());
        d.widget(Info::IDC_EMAIL)->setFocus(Qt::TabFocusReason);
        office.reload();
        QCOMPARE(d.text(Info::IDC_HOMEADDRESS), QStringLiteral("7 Pine Lane"));
        QCOMPARE(messages.texts(), QStringList());
    }

    // Another workstation renames patients while a name is typed in a
    // selector: the lists are read again, and the typing stays as it was,
    // its caret and selection too; the screens are not told, and the next
    // key goes on from there.
    void aSelectorKeepsWhatIsTypedInIt()
    {
        Office office;
        CHostedForm *form = office.show(CHalvexView::PatientInformation);
        ztest::ScriptedMessages messages;
        CMultiColumnCombo *names = office.view->selector(CHalvexView::IDC_BYNAME);
        office.frame->activateWindow();
        QVERIFY(ztest::waitForActive(office.frame.get()));
        names->lineEdit()->setFocus(Qt::MouseFocusReason);
        names->lineEdit()->selectAll();
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Ba"));
        QVERIFY(names->GetDroppedState());
        QCOMPARE(names->GetWindowText(), QStringLiteral("Baker, Carl"));
        QCOMPARE(names->lineEdit()->selectedText(), QStringLiteral("ker, Carl"));

        QVERIFY(ztest::changePatientElsewhere(office.folder.path(), ztest::otherStation(), QStringLiteral("BD000008"),
                                              {{QStringLiteral("LastName"), QStringLiteral("Bach")}}));
        office.reload();
        QCoreApplication::processEvents();

        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(names->GetWindowText(), QStringLiteral("Baker, Carl"));
        QCOMPARE(names->lineEdit()->selectedText(), QStringLiteral("ker, Carl"));
        QCOMPARE(names->lineEdit()->cursorPosition(), int(QStringLiteral("Baker, Carl").size()));
        QVERIFY(names->lineEdit()->hasFocus());
        QVERIFY(names->GetDroppedState());
        QStringList listed;
        for (int i = 0; i < names->GetCount(); ++i)
            listed << names->GetLBText(i);
        QCOMPARE(listed, QStringList({"Bach, Dora", "Baker, Carl"}));
        QCOMPARE(office.view->currentPatientId, Patient);
        QCOMPARE(selectorTextOf(office.view, CHalvexView::IDC_BYID), Patient);
        QVERIFY(form->isVisible());

        // Typed on: the list narrows from the new rows.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
        QCOMPARE(names->GetWindowText(), QStringLiteral("Bach, Dora"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }

private:
    static QString selectorTextOf(const CHalvexView *view, int id) { return view->selector(id)->GetWindowText(); }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_PatientChangedElsewhere)

#include "tst_patientchangedelsewhere.moc"
