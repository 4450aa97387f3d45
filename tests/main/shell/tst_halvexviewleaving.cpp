// Every way out of every screen and dialog of the main program keeps what
// was typed, stores it, or asks the screen's question first (Yes stores
// it, No throws it away, not to be asked about again): a table of screens
// and ways out, typed by keys alone (once after a click), a box ticked or
// a list's entry chosen as much as a text typed, in the program's real
// window, offscreen on a 1024 x 768 display.

#include "tests/main/shell/HalvexViewFixture.h"

#include "main/billing/CDlgHCFASetup.h"
#include "main/billing/CDlgPrintType.h"
#include "main/office/CDlgCodes.h"

#include "platform/ui/DialogClosing.h"
#include "shared/suite/ChangePoller.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/WindowWaits.h"

#include <QAction>
#include <QSignalSpy>

using namespace halvexview;

namespace {

const QString Typed = QStringLiteral("Salem");

// The ways out of a screen of the view.
enum Way {
    OtherScreen,  // another category's button
    SameButton,   // the screen's own button again
    OtherPatient, // another patient by name in the selector
    OwnClose,     // the screen's Close (Cancel)
    OwnNew,       // the screen's New (Clear)
    CloseBox,     // the window's close box (Alt+F4)
    FileExit,     // File > Exit
    HeaderClose,  // the header's Close button
    CloseRequest, // the console's Close all Modules, an accepted upgrade
    WayCount
};
const char *const WayNames[WayCount] = {"another screen",
                                        "the same button",
                                        "another patient",
                                        "its Close",
                                        "its New",
                                        "the close box",
                                        "File > Exit",
                                        "the header's Close",
                                        "the console's close request"};
constexpr unsigned bit(Way way)
{
    return 1u << way;
}
// The ways that end the program.
constexpr unsigned ProgramEnd = bit(CloseBox) | bit(FileExit) | bit(HeaderClose) | bit(CloseRequest);
// What the office's screens keep, hidden, over another screen or patient.
constexpr unsigned KeptByOffice = bit(OtherScreen) | bit(SameButton) | bit(OtherPatient);
// What a patient's claim or abstract keeps: the screen left and shown again.
constexpr unsigned KeptForPatient = bit(OtherScreen) | bit(SameButton);

// What the clerk changes on a screen: types in a box or a cell, ticks a
// box, or chooses another entry of a list (nothing typed).
enum class Change { Typing, Tick, Choice };

// One screen: how a clerk reaches it, where the typing goes, what it asks
// and where Yes stores it.
struct ScreenCase
{
    const char *name;
    int category;
    int sub; // the sub-button, -1 for none
    int box; // typed into
    int row; // a grid's cell, -1 for a box
    int column;
    const char *question;    // the screen's save question
    const char *newQuestion; // asked by its New (when it differs)
    const char *stored;      // reads the typing back after Yes ("": none)
    unsigned kept;           // the ways out it keeps the typing over
    int closeButton;         // 0: none
    int newButton;           // 0: none
    int presetBox = 0;       // typed first, where the save needs it
    const char *preset = nullptr;
    const char *mailType = nullptr;
    Change change = Change::Typing;
    const char *entry = nullptr; // the list's entry chosen
    unsigned ways = ~0u;         // the ways out tried
};

const char *const PatientQuestion = "Save changes to patient information ?";
const char *const ChargesQuestion = "Save changes to charges ?";
const char *const Page = "Would like to save the current invoice ?";
const char *const Claim = "The claim was changed since it was last printed.\nPrint the claim before the program "
                          "closes ?";
const char *const ClaimForAnother = "The claim was changed since it was last printed.\nPrint the claim before "
                                    "another patient's claim takes its place ?";
const char *const Letter = "The mail typed here is not sent, printed or saved.\nClose it and lose what was typed ?";
const char *const RecallType = "Save changes to the mail type \"Recall\" ?";
const char *const Abstract = "Save changes to the abstract ?";

const int Patients = CHalvexView::ID_PATIENT;
const int Billing = CHalvexView::ID_BILLING;
const int Admin = CHalvexView::ID_ADMINISTRATION;

const ScreenCase Screens[] = {
    {"patient information", Patients, -1, CFormPatienInformation::IDC_CITY, -1, -1, PatientQuestion, PatientQuestion,
     "SELECT HomeAddressCity FROM PatientInformation WHERE ID = 'SA000042'", 0, CFormPatienInformation::IDC_CLOSE,
     CFormPatienInformation::IDC_NEW},
    {"visit history", Patients, 1, CFormVisitInfo::IDC_NOTES, -1, -1, "Save changes to Visit information ?",
     "Save changes to Visit information ?", "SELECT Notes FROM VisitInformation WHERE ID = 'SA000042'", 0,
     CFormVisitInfo::IDC_CANCEL, CFormVisitInfo::IDC_ADD_NEW},
    {"progress notes", Patients, 2, CFormVisitInfoModule::IDC_NOTES, -1, -1, "Save changes to progress notes ?",
     nullptr, "SELECT \"Doctor Note\" FROM VisitHistory WHERE ID = 'SA000042'", 0, CFormVisitInfoModule::IDC_CANCEL, 0,
     CFormVisitInfoModule::IDC_VISITDATE, "03142025"},
    {"price quote", Patients, 3, CFeeDocumentForm::IDC_NOTES, -1, -1, ChargesQuestion, Page,
     "SELECT Notes FROM PriceQuotes WHERE ID = 'SA000042'", 0, CFeeDocumentForm::IDC_CLOSE, CFeeDocumentForm::IDC_NEW},
    {"insurance and finance", Billing, 0, CFormFinance::IDC_GRID, 0, 0, "Save changes to Finance information?", nullptr,
     "SELECT group_concat(\"Company Name\") FROM FinancialCompanies WHERE \"Patient ID\" = 'SA000042'", 0,
     CFormFinance::IDC_CANCEL, 0},
    {"cash invoice", Billing, 1, CFeeDocumentForm::IDC_NOTES, -1, -1, ChargesQuestion, Page,
     "SELECT Notes FROM ChargesHistory WHERE ID = 'SA000042'", 0, CFeeDocumentForm::IDC_CLOSE,
     CFeeDocumentForm::IDC_NEW},
    {"insurance invoice", Billing, 2, CFormChargesCompany::IDC_NOTES, -1, -1, "Save changes to Comapny Charges ?",
     "Save changes to Comapny Charges ?", "SELECT Notes FROM PatientFinancial WHERE \"Patient ID\" = 'SA000042'", 0,
     CFormChargesCompany::IDC_CLOSE, CFormChargesCompany::IDC_NEW},
    {"claim", Billing, 3, 1203, -1, -1, Claim, nullptr, "", KeptForPatient, 0, 0},
    {"send mail", CHalvexView::ID_SENDMAIL, -1, CMailForm::IDC_BODY, -1, -1, RecallType, nullptr,
     "SELECT Body FROM MailTypes WHERE Types = 'Recall'", KeptByOffice, CMailForm::IDC_CLOSE, 0, 0, nullptr, "Recall"},
    {"send mail without a type", CHalvexView::ID_SENDMAIL, -1, CMailForm::IDC_SUBJECT, -1, -1, Letter, nullptr, "",
     KeptByOffice, CMailForm::IDC_CLOSE, 0},
    {"group mail", CHalvexView::ID_GROUPMAIL, 0, CMailForm::IDC_BODY, -1, -1, RecallType, nullptr,
     "SELECT Body FROM MailTypes WHERE Types = 'Recall'", KeptByOffice, CMailForm::IDC_CLOSE, 0, 0, nullptr, "Recall"},
    {"general setup", Admin, 1, CFormGeneral::IDC_OFFICE_NAME, -1, -1, "Save changes to general setup ?", nullptr,
     "SELECT OfficeName FROM Configuration", KeptByOffice, CFormGeneral::IDC_CLOSE, 0},
    {"general setup list", Admin, 1, CFormGeneral::IDC_PAYMENTS, 0, 0, "Save changes to general setup ?", nullptr,
     "SELECT group_concat(Description) FROM PaymentType", KeptByOffice, CFormGeneral::IDC_CLOSE, 0},
    {"employees", Admin, 2, CFormPersonal::IDC_GRID, 0, 6, "Save changes to employee information ?", nullptr,
     "SELECT City FROM Employees", KeptByOffice, CRecordGridForm::IDC_CLOSE, 0},
    {"contacts", Admin, 3, CFromContact::IDC_GRID, 0, 5, "Save changes to contact information ?", nullptr,
     "SELECT City FROM Contacts", KeptByOffice, CRecordGridForm::IDC_CLOSE, 0},
    // The abstract is written to a file the user chooses, once it is whole:
    // Yes to what was typed here is refused, and keeps it.
    {"state abstract", Admin, 4, CFormMIRCal::IDC_FACILITY_ID, -1, -1, Abstract, Abstract, "", KeptForPatient, 0,
     CFormMIRCal::IDC_CLEAR},
    // A tick alone, a list's entry alone: changes as much as typing is.
    {"claim with a box ticked", Billing, 3, 1204, -1, -1, Claim, nullptr, "", KeptForPatient, 0, 0, 0, nullptr, nullptr,
     Change::Tick, nullptr, bit(OtherScreen) | bit(OtherPatient) | bit(FileExit)},
    {"patient information with a list's entry", Patients, -1, CFormPatienInformation::IDC_MARITAL, -1, -1,
     PatientQuestion, PatientQuestion, "SELECT MaritalStatus FROM PatientInformation WHERE ID = 'SA000042'", 0,
     CFormPatienInformation::IDC_CLOSE, CFormPatienInformation::IDC_NEW, 0, nullptr, nullptr, Change::Choice, "Single",
     bit(OtherScreen) | bit(OwnClose) | bit(CloseRequest)},
};

// The office: the patients, a stored quote, invoices, staff, a contact, a
// mail type, the office's name and lists.
void setUpOffice(Fixture &f)
{
    addPatients(f.folder.path(), Office);
    ztest::sqlite(
        f.folder.filePath(MainDatabase),
        QStringLiteral(
            "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES ('SJ000000', 'Doctor', 'Smith', "
            "'John');"
            "INSERT INTO Contacts (ID, \"Last Name\", \"First Name\") VALUES ('RM000000', 'Reed', 'Mary');"
            "INSERT INTO PriceQuotes (ID, \"Invoice Date\", \"Invoice Number\", \"Service1 Date\", \"Service1 "
            "Procedure\", \"Service1 Doctor\", Notes) VALUES ('SA000042', '2024-05-01', 'SA000042-QOT-1', "
            "'2024-05-01', '30400 --  Rhinoplasty', 'Smith, John', 'Boston');"
            "INSERT INTO ChargesHistory (ID, \"Invoice Date\", \"Invoice Number\", \"Service1 Date\", \"Service1 "
            "Procedure\", \"Service1 Doctor\", \"Due Date\", Notes) VALUES ('SA000042', '2024-05-01', "
            "'SA000042-INV-1', '2024-05-01', '30400 --  Rhinoplasty', 'Smith, John', '2024-06-01', 'Boston');"
            "INSERT INTO PatientFinancial (\"Patient ID\", \"Invoice date\", \"Invoice Number\", \"Company Name\", "
            "Type, \"Service# 1 Date\", \"Service# 1 Procedure\", \"Service# 1 Amount\", \"Bill Submitted Date\", "
            "\"Bill Submitted Amount\", Notes) VALUES ('SA000042', '05/01/2024', 'SA000042-INS-1', 'Blue Shield', "
            "'Primary Insurance', '2024-04-20', 'Septoplasty', 100, '2024-05-01', 100, 'Boston');"
            "UPDATE Configuration SET OfficeName = 'Boston';"
            "DELETE FROM PaymentType; INSERT INTO PaymentType (Description) VALUES ('Boston');"
            "INSERT INTO MailTypes (Types, Body) VALUES ('Recall', 'Boston')"));
}

// Another patient by name in the selector, as a clerk chooses one, with
// the window active again: offscreen nothing gives the window back the
// keyboard after a dropped list or a progress window went.
void choose(CHalvexView *view, const QString &typed)
{
    QApplication::setActiveWindow(view->window());
    QVERIFY(ztest::waitForActive(view->window()));
    chooseByName(view, typed);
}

void click(CHalvexView *view, int command)
{
    ztest::DialogDriver(view).click(command);
}

// The screen on view after its buttons, as a clerk reaches it.
CHostedForm *showScreen(CHalvexView *view, const ScreenCase &c)
{
    click(view, c.category);
    if (c.sub >= 0)
        click(view, CHalvexView::ID_SUB1 + c.sub);
    return shownScreen(view);
}

const QString Ticked = QStringLiteral("ticked");

// What the box or cell typed into shows (a cell still in its editor as
// typed), whether the box is ticked, the list's entry.
QString shownText(CHostedForm *screen, const ScreenCase &c)
{
    ztest::DialogDriver d(screen);
    if (c.row >= 0)
        return d.as<zui::DataTable>(c.box)->shownValue(c.row, c.column).toString();
    if (c.change == Change::Tick)
        return d.as<QAbstractButton>(c.box)->isChecked() ? Ticked : QString();
    return d.text(c.box);
}

// What the change leaves shown there.
QString changed(const ScreenCase &c)
{
    switch (c.change) {
    case Change::Tick:
        return Ticked;
    case Change::Choice:
        return QLatin1String(c.entry);
    default:
        return Typed;
    }
}

// The typing: keys alone (the focus put there as Tab would), or after a
// click in the box. A grid's cell is left in its editor. A box is ticked
// by its click or by Space; a list's next entry is chosen by Down.
void typeInto(CHostedForm *screen, const ScreenCase &c, bool byMouse)
{
    ztest::DialogDriver d(screen);
    if (c.change != Change::Typing) {
        if (byMouse) {
            d.click(c.box);
            return;
        }
        d.widget(c.box)->setFocus(Qt::TabFocusReason);
        d.key(c.box, c.change == Change::Tick ? Qt::Key_Space : Qt::Key_Down);
        return;
    }
    if (c.mailType) {
        d.type(CMailForm::IDC_MAILTYPE, QLatin1String(c.mailType));
        d.key(CMailForm::IDC_MAILTYPE, Qt::Key_Return);
        QCOMPARE(d.text(CMailForm::IDC_BODY), QStringLiteral("Boston"));
    }
    if (c.presetBox)
        d.type(c.presetBox, QLatin1String(c.preset));
    if (c.row >= 0) {
        if (byMouse) {
            d.clickCell(c.box, c.row, c.column);
        } else {
            auto *table = d.as<zui::DataTable>(c.box);
            table->setCurrentCell(c.row, c.column);
            table->setFocus(Qt::TabFocusReason);
        }
        d.keysToFocus(Typed);
        return;
    }
    if (byMouse)
        d.click(c.box);
    d.type(c.box, Typed);
}

// The question the case's screen asks over the way.
QString questionOver(const ScreenCase &c, Way way)
{
    if (way == OwnNew && c.newQuestion)
        return QLatin1String(c.newQuestion);
    if (QLatin1String(c.question) == QLatin1String(Claim) && !(bit(way) & ProgramEnd))
        return QLatin1String(ClaimForAnother);
    return QLatin1String(c.question);
}

} // namespace

class tst_HalvexViewLeaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void everyWayOutOfEveryScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<int>("answer"); // to the question
        for (int s = 0; s < int(std::size(Screens)); ++s) {
            const ScreenCase &c = Screens[s];
            for (int w = 0; w < WayCount; ++w) {
                if ((w == OwnClose && !c.closeButton) || (w == OwnNew && !c.newButton) || !(c.ways & bit(Way(w))))
                    continue;
                QTest::addRow("%s: %s", c.name, WayNames[w]) << s << w << false << int(zui::IdYes);
                // No over the ways that leave the screen as it is, hidden:
                // the program goes on as if nothing had been typed.
                if ((w == OtherScreen || w == OwnClose) && !(c.kept & bit(Way(w))))
                    QTest::addRow("%s: %s, No", c.name, WayNames[w]) << s << w << false << int(zui::IdNo);
            }
        }
        QTest::newRow("patient information typed after a click: the close box")
            << 0 << int(CloseBox) << true << int(zui::IdYes);
        QTest::newRow("employees typed after a click: another patient")
            << 13 << int(OtherPatient) << true << int(zui::IdYes);
        QTest::newRow("claim with a box ticked by a click: another patient")
            << 16 << int(OtherPatient) << true << int(zui::IdYes);
    }
    void everyWayOutOfEveryScreen()
    {
        QFETCH(int, screen);
        QFETCH(int, way);
        QFETCH(bool, byMouse);
        QFETCH(int, answer);
        const ScreenCase &c = Screens[screen];
        const bool claim = c.question == Claim;
        Fixture f;
        setUpOffice(f);
        ztest::StandInOpener opener;
        CHalvexView *view = f.showMainWindow();
        choose(view, QStringLiteral("Smith"));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        CHostedForm *form = showScreen(view, c);
        QVERIFY(form && form->isVisible());
        const QString before = shownText(form, c);
        const QString storedBefore = *c.stored ? ztest::sqlite(f.folder.filePath(MainDatabase), QLatin1String(c.stored))
                                               : QString();
        typeInto(form, c, byMouse);
        QCOMPARE(shownText(form, c), changed(c));
        QVERIFY(before != changed(c));
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));

        const bool kept = c.kept & bit(Way(way));
        const bool refused = QByteArray(c.name) == "state abstract" && answer == zui::IdYes;
        // The answer to the question; whatever is told after it is taken
        // note of.
        messages.answer({answer, zui::IdOk, zui::IdOk, zui::IdOk});
        // A claim printed on Yes: as text alone, over no picture.
        if (claim && !kept && answer == zui::IdYes)
            ztest::whenModal([](QWidget *printType) {
                ztest::DialogDriver d(printType);
                d.click(CDlgPrintType::IDC_TEXT_ONLY);
                d.click(zui::IdOk);
            });
        bool raised = false;
        switch (Way(way)) {
        case OtherScreen:
            click(view, c.category == Admin ? int(CHalvexView::ID_GROUPMAIL) : Admin);
            break;
        case SameButton:
            click(view, c.sub >= 0 ? CHalvexView::ID_SUB1 + c.sub : c.category);
            break;
        case OtherPatient:
            choose(view, QStringLiteral("Bak"));
            break;
        case OwnClose:
            ztest::DialogDriver(form).click(c.closeButton);
            break;
        case OwnNew:
            ztest::DialogDriver(form).click(c.newButton);
            break;
        case CloseBox:
            f.frame->close();
            break;
        case FileExit:
            f.frame->findChild<QAction *>(QString::number(CMainFrame::ID_APP_EXIT))->trigger();
            break;
        case HeaderClose:
            click(view, CHalvexView::ID_CLOSE);
            break;
        case CloseRequest:
            view->poller()->setCloseRequest([&raised] { return raised; });
            raised = true;
            view->poller()->tick();
            break;
        case WayCount:
            break;
        }
        const bool ends = bit(Way(way)) & ProgramEnd;
        if (ends && !kept)
            ZENTA_TRY_VERIFY(!f.frame->isVisible() || !messages.texts().isEmpty());

        if (kept) {
            // Nothing asked; the typing waits for the screen, shown again
            // as it was left.
            QCOMPARE(messages.texts(), QStringList());
            if (!form->isVisible())
                form = showScreen(view, c);
            QCOMPARE(messages.texts(), QStringList());
            QCOMPARE(shownScreen(view), form);
            QCOMPARE(shownText(form, c), changed(c));
            return;
        }
        QCOMPARE(messages.texts().value(0), questionOver(c, Way(way)));
        // Only the console's request asks without the clerk asking (its box
        // holds back the keys typed as it came); whatever follows the
        // answer (a refusal, a printing note) is the clerk's own doing.
        for (qsizetype i = 0; i < messages.records().size(); ++i)
            QVERIFY2(messages.records().at(i).unasked == (i == 0 && Way(way) == CloseRequest),
                     qPrintable(messages.records().at(i).text));
        if (refused) {
            // The save was refused: the screen stays with what was typed,
            // and so does the program.
            QVERIFY(f.frame->isVisible());
            QCOMPARE(shownScreen(view), form);
            QCOMPARE(shownText(form, c), changed(c));
            return;
        }
        if (ends)
            QVERIFY(!f.frame->isVisible());
        const QString pdf = f.folder.filePath(QStringLiteral("PDFReport/SA000042_HCFA1500.pdf"));
        if (answer == zui::IdNo && c.question == Letter) {
            // No to losing the letter: it stays, with the program.
            QVERIFY(f.frame->isVisible());
            QCOMPARE(shownScreen(view), form);
            QCOMPARE(shownText(form, c), changed(c));
            return;
        }
        if (answer == zui::IdNo) {
            // Nothing stored or printed; what was typed is thrown away, not
            // asked about again: the program then ends without a word.
            QCOMPARE(messages.count(), 1);
            if (*c.stored)
                QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase), QLatin1String(c.stored)), storedBefore);
            QVERIFY(!QFileInfo::exists(pdf));
            if (!ends)
                f.frame->close();
            QVERIFY(!f.frame->isVisible());
            QCOMPARE(messages.texts(), QStringList{questionOver(c, Way(way))});
            return;
        }
        if (claim) {
            QVERIFY(QFileInfo::exists(pdf));
            if (c.change == Change::Typing)
                QVERIFY(ztest::pdfText(pdf).contains(Typed));
        } else if (*c.stored) {
            QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase), QLatin1String(c.stored)), changed(c));
        }
    }

    // Nothing typed, nothing asked: every screen as it was read leaves by
    // another patient and by the program's end without a word.
    void nothingTypedAsksNothing_data()
    {
        QTest::addColumn<int>("screen");
        for (int s = 0; s < int(std::size(Screens)); ++s)
            QTest::newRow(Screens[s].name) << s;
    }
    void nothingTypedAsksNothing()
    {
        QFETCH(int, screen);
        const ScreenCase &c = Screens[screen];
        Fixture f;
        setUpOffice(f);
        CHalvexView *view = f.showMainWindow();
        choose(view, QStringLiteral("Smith"));
        ztest::ScriptedMessages messages;
        QVERIFY(showScreen(view, c));
        choose(view, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        click(view, c.category == Admin ? int(CHalvexView::ID_GROUPMAIL) : Admin);
        QVERIFY(showScreen(view, c));
        QVERIFY(f.frame->close());
        QCOMPARE(messages.texts(), QStringList());
    }

    // The console's close request when the save asked for is refused: the
    // program stays with the typing, polls on, and is not asked again at
    // every tick; a request raised anew (a console started again clears it)
    // asks again, and No lets the program go.
    void closeRequestWhoseSaveIsRefusedAsksOnce()
    {
        Fixture f;
        setUpOffice(f);
        CHalvexView *view = f.showMainWindow();
        choose(view, QStringLiteral("Bak"));
        CHostedForm *form = shownScreen(view);
        QVERIFY(qobject_cast<CFormPatienInformation *>(form));
        ztest::DialogDriver d(form);
        d.type(CFormPatienInformation::IDC_FIRSTNAME, QString());
        d.key(CFormPatienInformation::IDC_FIRSTNAME, Qt::Key_Delete);
        ztest::ScriptedMessages messages;
        bool raised = true;
        view->poller()->setCloseRequest([&raised] { return raised; });
        QSignalSpy polled(view->poller(), &zshared::ChangePoller::polled);
        messages.answer({zui::IdYes, zui::IdOk});
        view->poller()->tick();
        ZENTA_TRY_VERIFY(view->poller()->isActive());
        QCOMPARE(messages.texts(), (QStringList{QString::fromLatin1(PatientQuestion),
                                                QStringLiteral("Please fill out all the highlighted fields.")}));
        QVERIFY(f.frame->isVisible());
        QCOMPARE(d.text(CFormPatienInformation::IDC_LASTNAME), QStringLiteral("Baker"));
        QCOMPARE(d.text(CFormPatienInformation::IDC_FIRSTNAME), QString());

        view->poller()->tick();
        view->poller()->tick();
        QCOMPARE(polled.count(), 2);
        QCOMPARE(messages.count(), 2);
        QVERIFY(f.frame->isVisible());

        raised = false;
        view->poller()->tick();
        raised = true;
        messages.answer(zui::IdNo);
        view->poller()->tick();
        ZENTA_TRY_VERIFY(!f.frame->isVisible());
        QCOMPARE(messages.texts().mid(2), QStringList{QString::fromLatin1(PatientQuestion)});
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT FirstName FROM PatientInformation WHERE ID = 'BC000007'")),
                 QStringLiteral("Carl"));
    }

    // Quote notes typed, another patient chosen, Yes refused: the selectors
    // stay on the quote's patient with the quote, and its later save is that
    // patient's.
    void aRefusedSaveKeepsTheSelectorsOnTheScreensPatient()
    {
        Fixture f;
        setUpOffice(f);
        ztest::sqlite(f.folder.filePath(MainDatabase),
                      QStringLiteral("UPDATE PriceQuotes SET \"Service1 Date\" = NULL"));
        CHalvexView *view = f.showMainWindow();
        choose(view, QStringLiteral("Smith"));
        CHostedForm *form = showScreen(view, Screens[3]);
        auto *quote = qobject_cast<CFormQuotes *>(form);
        QVERIFY(quote);
        ztest::DialogDriver d(form);
        d.type(CFeeDocumentForm::IDC_NOTES, Typed);
        ztest::ScriptedMessages messages;
        messages.answer({zui::IdYes, zui::IdOk});
        choose(view, QStringLiteral("Bak"));
        QCOMPARE(messages.texts(), (QStringList{QString::fromLatin1(ChargesQuestion),
                                                QStringLiteral("Please enter a Date for -Procedure1- entry")}));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("SA000042"));
        ZENTA_TRY_VERIFY2(selectorText(view, CHalvexView::IDC_BYNAME).startsWith(QLatin1String("Smith")),
                          qPrintable(selectorText(view, CHalvexView::IDC_BYNAME)));
        QCOMPARE(quote->patientId(), QStringLiteral("SA000042"));
        QCOMPARE(d.text(CFeeDocumentForm::IDC_NOTES), Typed);

        // The date typed, Save stores the quote under its own patient.
        d.as<zui::DataTable>(CFeeDocumentForm::IDC_GRID)->setValue(0, 0, QDate(2024, 5, 2));
        messages.clear();
        d.click(CFeeDocumentForm::IDC_SAVE);
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT group_concat(ID || ':' || Notes) FROM PriceQuotes")),
                 QStringLiteral("SA000042:Salem"));
    }

    // The dialogs of the program: Cancel, Escape and the close box (Alt+F4)
    // ask before what was typed goes (No keeps the dialog with it, Yes lets
    // it go); where Escape and the close box end nothing, the typing stays.
    void everyWayOutOfEveryDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("asks");
        for (const char *dialog : {"code lists", "claim setup", "note", "user accounts", "remote patient record"})
            for (const char *way : {"Cancel", "Escape", "close box"}) {
                const bool ends = QByteArray(dialog) != "claim setup" || QByteArray(way) == "Cancel";
                QTest::addRow("%s: %s", dialog, way) << QString::fromLatin1(dialog) << QString::fromLatin1(way) << ends;
            }
    }
    void everyWayOutOfEveryDialog()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, way);
        QFETCH(bool, asks);
        Fixture f;
        setUpOffice(f);
        ztest::sqlite(f.folder.filePath(MainDatabase),
                      QStringLiteral("INSERT INTO VisitHistory (ID, \"Visit Number\", \"Visit Date\", \"Doctor "
                                     "Note\") VALUES ('SA000042', 'SA000042-VIS1', '03/01/2024', 'Boston')"));
        CHalvexView *view = f.showMainWindow();
        choose(view, QStringLiteral("Smith"));
        ztest::ScriptedMessages messages;
        int box = 0;
        int cancel = zui::IdCancel;
        if (dialog == QLatin1String("code lists"))
            box = CDlgCodes::IDC_FACILITY_ID;
        else if (dialog == QLatin1String("claim setup"))
            box = CDlgHCFASetup::IDC_PIN, cancel = CDlgHCFASetup::IDC_CANCEL;
        else if (dialog == QLatin1String("note"))
            box = CDlgNote::NoteId;
        else if (dialog == QLatin1String("user accounts"))
            box = CDlgUserAccounts::UserNameId;
        else
            box = CDlgRemotePatient::IDC_NOTE;

        bool kept = false;
        bool done = false;
        const auto leave = [&way, cancel](QWidget *window) {
            if (way == QLatin1String("Cancel"))
                ztest::DialogDriver(window).click(cancel);
            else if (way == QLatin1String("Escape"))
                QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
            else
                window->close();
        };
        const auto act = [&](QWidget *window) {
            ztest::DialogDriver d(window);
            d.type(box, Typed);
            if (asks)
                messages.answer(zui::IdNo);
            leave(window);
            kept = window->isVisible() && d.text(box).contains(Typed);
            messages.answer(zui::IdYes);
            if (asks)
                leave(window);
            else
                d.click(cancel);
            done = true;
        };
        if (dialog == QLatin1String("user accounts")) {
            ztest::whenModal([&](QWidget *login) {
                ztest::whenModal(act);
                ztest::DialogDriver d(login);
                d.type(CDlgLogIn::UserNameId, TestLogins::AdminUser);
                d.type(CDlgLogIn::PasswordId, TestLogins::AdminPassword);
                d.click(zui::IdOk);
            });
        } else {
            ztest::whenModal(act);
        }
        if (dialog == QLatin1String("code lists")) {
            CHostedForm *form = showScreen(view, Screens[11]);
            ztest::DialogDriver(form).click(CFormGeneral::IDC_CODES);
        } else if (dialog == QLatin1String("claim setup")) {
            CHostedForm *form = showScreen(view, Screens[7]);
            ztest::DialogDriver(form).click(CFormHCFA::IDC_SETUP);
        } else if (dialog == QLatin1String("note")) {
            CHostedForm *form = showScreen(view, Screens[2]);
            ztest::DialogDriver(form).clickCell(CFormVisitInfoModule::IDC_VISITGRID, 0, CFormVisitInfoModule::ColNote);
        } else if (dialog == QLatin1String("user accounts")) {
            click(view, Admin);
            click(view, CHalvexView::ID_SUB1);
        } else {
            view->AddRemoteRecord(ztest::sampleProfile(), false);
        }
        ZENTA_TRY_VERIFY(done);
        QVERIFY(kept);
        QCOMPARE(messages.texts().filter(zui::dropChangesQuestion()).size(), asks ? 2 : 1);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexViewLeaving)

#include "tst_halvexviewleaving.moc"
