// A clerk's random keys in the grids and boxes of the main program's screens
// that store what is typed (tests/support/GridWalk.h), each followed by the
// screen's Save: what a new screen reads back is what the screen showed, or
// the save was refused with a word. The office lists' screens are
// tst_officekeys'; the keys alone on every screen are tst_screenkeys'.

#include "main/app/CMainProgramScreens.h"
#include "main/billing/CFormChargesCompany.h"
#include "main/billing/CFormCharges.h"
#include "main/billing/CFormFinance.h"
#include "main/billing/CFormHCFA.h"
#include "main/billing/CFormQuotes.h"
#include "main/office/CFormMIRCal.h"
#include "main/office/CFormMailAll.h"
#include "main/office/CMailForm.h"
#include "main/patients/CFormPatienInformation.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/patients/CFormVisitInfoModule.h"
#include "main/shell/CHalvexView.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "tests/main/shell/MainWindowUnderKeys.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/GridWalk.h"
#include "tests/support/KnownPatient.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

const QString Patient = QStringLiteral("SA000042");

// The screens whose Save stores what is typed: those that show a grid to
// type in (grids), or those that show boxes (the financial companies show
// only their grid).
void savingScreens(bool grids)
{
    QTest::addColumn<int>("screen");
    if (!grids)
        QTest::newRow("patient information") << int(CHalvexView::PatientInformation);
    QTest::newRow("visit information") << int(CHalvexView::VisitInfo);
    if (!grids)
        QTest::newRow("progress notes") << int(CHalvexView::VisitInfoModule);
    QTest::newRow("quote") << int(CHalvexView::Quotes);
    QTest::newRow("cash invoice") << int(CHalvexView::Charges);
    QTest::newRow("insurance invoice") << int(CHalvexView::ChargesCompany);
    if (grids)
        QTest::newRow("financial companies") << int(CHalvexView::Finance);
    if (!grids) {
        QTest::newRow("mail") << int(CHalvexView::Mail);
        QTest::newRow("group mail") << int(CHalvexView::MailAll);
    }
}

// Whether the screen still has changes it did not store (a save refused
// with a word leaves them).
// Whether a box shows a text typed in part that no save may store (a date
// with places left blank).
bool typedInPart(CHostedForm *form)
{
    for (const zui::DateEdit *date : form->findChildren<zui::DateEdit *>())
        if (date->isVisible() && date->hasUnsettledText())
            return true;
    for (const zui::MaskEdit *box : form->findChildren<zui::MaskEdit *>())
        if (box->isVisible() && box->hasUnsettledText())
            return true;
    return false;
}

bool unsaved(int screen, CHostedForm *form)
{
    switch (CHalvexView::Screen(screen)) {
    case CHalvexView::PatientInformation:
        return static_cast<CFormPatienInformation *>(form)->IsModified();
    case CHalvexView::VisitInfo:
        return static_cast<CFormVisitInfo *>(form)->isModified();
    case CHalvexView::VisitInfoModule:
        return static_cast<CFormVisitInfoModule *>(form)->VisitChanged();
    case CHalvexView::Quotes:
    case CHalvexView::Charges:
    case CHalvexView::ChargesCompany:
        return static_cast<CBillingDocumentForm *>(form)->IsModified();
    case CHalvexView::Finance:
        return static_cast<CFormFinance *>(form)->IsModified();
    case CHalvexView::Mail:
    case CHalvexView::MailAll:
        return static_cast<CMailForm *>(form)->bodyChanged();
    default:
        return false;
    }
}

void save(int screen, CHostedForm *form)
{
    switch (CHalvexView::Screen(screen)) {
    case CHalvexView::PatientInformation:
        static_cast<CFormPatienInformation *>(form)->OnSave();
        break;
    case CHalvexView::VisitInfo:
        static_cast<CFormVisitInfo *>(form)->OnClickSave();
        break;
    case CHalvexView::VisitInfoModule:
        static_cast<CFormVisitInfoModule *>(form)->OnClickSave();
        break;
    case CHalvexView::Quotes:
    case CHalvexView::Charges:
    case CHalvexView::ChargesCompany:
        static_cast<CBillingDocumentForm *>(form)->OnClickSave();
        break;
    case CHalvexView::Finance:
        static_cast<CFormFinance *>(form)->SaveCompanies();
        break;
    case CHalvexView::Mail:
    case CHalvexView::MailAll:
        static_cast<CMailForm *>(form)->OnClickSave();
        break;
    default:
        break;
    }
}

// The screen's Save; false when it was refused (nothing stored), what it
// said then added to refusals.
bool saved(int screen, CHostedForm *form, const ztest::ScriptedMessages &messages, QStringList &refusals)
{
    const int said = messages.count();
    // A text typed in part is refused by the save with a word, the box
    // showing again what it held: nothing was stored.
    const bool inPart = typedInPart(form);
    save(screen, form);
    if (!unsaved(screen, form) && !(inPart && messages.count() > said))
        return true;
    refusals << (messages.count() > said ? messages.lastText() : QStringLiteral("(nothing said)"));
    return false;
}

// Progress notes: the visit being written becomes the grid's newest row;
// the grid's notes stay as shown.
QMap<QString, QString> visitsKept(QWidget *window, bool stored)
{
    using M = CFormVisitInfoModule;
    auto *grid = window->findChild<zui::DataTable *>(QString::number(M::IDC_VISITGRID));
    const auto row = [](const QStringList &cells) {
        QStringList trimmed;
        for (const QString &c : cells)
            trimmed << c.trimmed();
        return trimmed.join(QLatin1Char('|'));
    };
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = M::ColDate; c <= M::ColNote; ++c)
            cells << grid->text(r, c);
        rows << row(cells);
    }
    if (!stored && static_cast<M *>(window)->VisitChanged()) {
        const QMap<QString, QString> shown = ztest::shownIn(window);
        QStringList section;
        section << shown.value(QStringLiteral("box %1").arg(M::IDC_VISITDATE))
                << shown.value(QStringLiteral("list %1").arg(M::IDC_DOCTOR))
                << shown.value(QStringLiteral("list %1").arg(M::IDC_OFFICE))
                << shown.value(QStringLiteral("list %1").arg(M::IDC_VISITTYPE))
                << shown.value(QStringLiteral("list %1").arg(M::IDC_REASON))
                << shown.value(QStringLiteral("box %1").arg(M::IDC_NOTES));
        rows << row(section);
    }
    return {{QStringLiteral("grid %1 with the visit written").arg(M::IDC_VISITGRID), rows.join(QLatin1Char('\n'))}};
}

// The insurance invoice: the company chosen in the selector is the stored
// invoice's, shown beside it; the selector offers the companies of a new one.
QMap<QString, QString> invoiceKept(QWidget *window, bool)
{
    QMap<QString, QString> shown = ztest::shownIn(window);
    shown.remove(QStringLiteral("list %1").arg(CFormChargesCompany::IDC_COMPANY));
    auto *company = window->findChild<zui::Text3DLabel *>(QString::number(CFormChargesCompany::IDC_COMPANY_LABEL));
    shown.insert(QStringLiteral("company"), company->caption().trimmed());
    return shown;
}

// The mail screens store the body of the chosen mail type, nothing else.
QMap<QString, QString> bodyKept(QWidget *window, bool)
{
    const QMap<QString, QString> shown = ztest::shownIn(window);
    QMap<QString, QString> kept;
    for (const QString &key :
         {QStringLiteral("list %1").arg(CMailForm::IDC_MAILTYPE), QStringLiteral("box %1").arg(CMailForm::IDC_BODY)})
        kept.insert(key, shown.value(key));
    return kept;
}

// What a save of the screen stores and shows again: what the screen's own
// check says, or (null) every cell and box it shows.
ztest::ShownBySave keptBy(int screen)
{
    if (screen == CHalvexView::VisitInfoModule)
        return visitsKept;
    if (screen == CHalvexView::ChargesCompany)
        return invoiceKept;
    if (screen == CHalvexView::Mail || screen == CHalvexView::MailAll)
        return bodyKept;
    return {};
}

// A list box of a screen by its id: a list of the screen's own, or a
// multi-column one.
class ListBox
{
public:
    ListBox(QWidget *form, int id)
        : m_list(form->findChild<zui::PvComboBox *>(QString::number(id)))
        , m_columns(form->findChild<CMultiColumnCombo *>(QString::number(id)))
    {
    }
    bool found() const { return m_list || m_columns; }
    QWidget *widget() const { return m_list ? static_cast<QWidget *>(m_list) : m_columns; }
    QLineEdit *line() const { return m_list ? m_list->comboBox()->lineEdit() : m_columns->lineEdit(); }
    QString text() const { return m_list ? m_list->text() : m_columns->GetWindowText(); }

private:
    zui::PvComboBox *m_list;
    CMultiColumnCombo *m_columns;
};

} // namespace

class tst_ScreenSaves : public QObject
{
    Q_OBJECT

    // An office with the known patient (insurance, a visit record), a
    // doctor, lists to choose from; one screen of it shown at a time, each
    // save read back by a new screen of its kind.
    struct Office
    {
        ztest::TestDataFolder folder;
        ztest::FormHostFixture host{prepared(folder)};
        ztest::ScriptedMessages messages;
        CMainProgramScreens factory;
        int screen = 0;
        QPointer<CHostedForm> form;
        int mailType = -1;
        int stored = 0;
        QStringList refusals; // what the refused saves said

        static QString prepared(const ztest::TestDataFolder &folder)
        {
            {
                zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
                ztest::storeKnownPatient(db);
                // A named company of every type: a column without a name
                // is refused, and the walk would have few saves to check.
                for (const char *type :
                     {"Primary Financial", "Secondary Financial", "Primary Credit Card", "Secondary Credit Card"})
                    ztest::addCompany(db, Patient,
                                      {{1, QLatin1String(type)}, {2, QStringLiteral("Co ") + QLatin1String(type)}});
            }
            ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                          QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                         "('BA000001', 'Doctor', 'Brown', 'Ann');"
                                         "INSERT INTO PaymentType (Description) VALUES ('Check'), ('Kk');"
                                         "INSERT INTO Status (Description) VALUES ('Active');"));
            return folder.path();
        }

        CHostedForm *show(int s)
        {
            screen = s;
            host.ReadStaff();
            host.currentPatientId = Patient;
            form = factory.CreateForm(screen);
            if (!form)
                return nullptr;
            host.host(form, QRect(5, 0, 650, 475));
            if (screen == CHalvexView::MailAll)
                static_cast<CFormMailAll *>(form.data())->SetMailCategory(CFormMailAll::FullList);
            if (mailType >= 0)
                chooseMailType(mailType);
            return form;
        }

        // What a clerk does first on some screens: chooses a mail type,
        // types the first procedure line of a quote or an invoice and
        // saves it, chooses the company an insurance invoice bills.
        bool begin()
        {
            switch (CHalvexView::Screen(screen)) {
            case CHalvexView::Mail:
            case CHalvexView::MailAll:
                chooseMailType(1);
                return true;
            default:
                return beginOn(screen, form);
            }
        }

        // The first steps on a screen of documents or companies.
        static bool beginOn(int screen, CHostedForm *form)
        {
            switch (CHalvexView::Screen(screen)) {
            case CHalvexView::Quotes:
            case CHalvexView::Charges:
                ztest::typeAsReported(form, QStringLiteral("click:1040:0:0 01/02/2020 Tab Exam Tab Brown Tab"));
                save(screen, form);
                return !unsaved(screen, form);
            case CHalvexView::ChargesCompany: {
                auto *company = form->findChild<zui::PvComboBox *>(QString::number(CFormChargesCompany::IDC_COMPANY));
                company->setCurrentIndex(0);
                ztest::typeAsReported(form, QStringLiteral("click:1089:0:0 01/02/2020 Tab Exam Tab Brown Tab 100 Tab "
                                                           "click:1089:5:0 01/03/2020 Tab"));
                save(screen, form);
                return !unsaved(screen, form);
            }
            case CHalvexView::Finance:
                // The known patient's primary insurance rows give no name.
                ztest::typeAsReported(form, QStringLiteral("click:1089:0:0 Medicare Tab"));
                save(screen, form);
                return !unsaved(screen, form);
            default:
                return true;
            }
        }

        // A mail type chosen as a clerk chooses it: its body is shown.
        void chooseMailType(int index)
        {
            mailType = index;
            auto *types = form->findChild<zui::PvComboBox *>(QString::number(CMailForm::IDC_MAILTYPE));
            types->setCurrentIndex(index);
            static_cast<CMailForm *>(form.data())->OnSelectMailType();
        }

        // Save; the screen that shows what was stored then, or the same one
        // when the save was refused with a word.
        QWidget *saveAndReload(bool &refused)
        {
            refused = !saved(screen, form, messages, refusals);
            if (refused)
                return form;
            ++stored;
            if (screen == CHalvexView::PatientInformation)
                host.currentPatientId = static_cast<CFormPatienInformation *>(form.data())->patientId();
            const QString patient = host.currentPatientId;
            form->hide();
            form->deleteLater();
            CHostedForm *again = show(screen);
            host.currentPatientId = patient;
            return again;
        }
    };

private slots:
    // A list box that takes only its entries, left with Tab holding a text
    // that is none (a doctor not on the list, a consultation reason of an
    // empty list, a mail type not set up): the clerk is told in a message
    // (not a note the Tab closes), the box shows again what it held with
    // the cursor back in it, and Save stores what the box shows.
    void aListBoxLeftWithATextThatIsNoEntryIsTold_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        QTest::newRow("patient's doctor")
            << int(CHalvexView::PatientInformation) << int(CFormPatienInformation::IDC_DOCTOR)
            << QStringLiteral("Nobody Known") << QStringLiteral("\"Nobody Known\" is none of the doctors");
        QTest::newRow("patient's referral")
            << int(CHalvexView::PatientInformation) << int(CFormPatienInformation::IDC_REFERRAL)
            << QStringLiteral("Radio X") << QStringLiteral("This is a new referral source entry.");
        QTest::newRow("visit's doctor") << int(CHalvexView::VisitInfoModule) << int(CFormVisitInfoModule::IDC_DOCTOR)
                                        << QStringLiteral("Nobody Known")
                                        << QStringLiteral("\"Nobody Known\" is none of the doctors");
        QTest::newRow("visit's reason") << int(CHalvexView::VisitInfoModule) << int(CFormVisitInfoModule::IDC_REASON)
                                        << QStringLiteral("Follow-up visit")
                                        << QStringLiteral("\"Follow-up visit\" is none of the consultation reasons");
        QTest::newRow("mail type") << int(CHalvexView::Mail) << int(CMailForm::IDC_MAILTYPE)
                                   << QStringLiteral("Birthday card")
                                   << QStringLiteral("This version will not allow generating new mail types");
        QTest::newRow("group mail type") << int(CHalvexView::MailAll) << int(CMailForm::IDC_MAILTYPE)
                                         << QStringLiteral("Birthday card")
                                         << QStringLiteral("This version will not allow generating new mail types");
        // The multi-column lists: the claim prints the company chosen, the
        // abstract the code its box shows.
        QTest::newRow("claim's company") << int(CHalvexView::HCFA) << int(CFormHCFA::IDC_COMPANY_LIST)
                                         << QStringLiteral("Nobody Insurance")
                                         << QStringLiteral("\"Nobody Insurance\" is none of the patient's insurance");
        QTest::newRow("claim's company typed, not chosen")
            << int(CHalvexView::HCFA) << int(CFormHCFA::IDC_COMPANY_LIST) << QStringLiteral("Co Primary Financial")
            << QStringLiteral("\"Co Primary Financial\" was typed but not chosen");
        QTest::newRow("abstract's sex") << int(CHalvexView::MIRCal) << int(CFormMIRCal::IDC_SEX)
                                        << QStringLiteral("Female")
                                        << QStringLiteral("\"Female\" is none of the codes of 2. Sex");
        QTest::newRow("abstract's payment") << int(CHalvexView::MIRCal) << int(CFormMIRCal::IDC_PAYMENT)
                                            << QStringLiteral("Medicare")
                                            << QStringLiteral("\"Medicare\" is none of the codes of 15.");
        QTest::newRow("abstract's disposition") << int(CHalvexView::MIRCal) << int(CFormMIRCal::IDC_DISPOSITION)
                                                << QStringLiteral("99") << QStringLiteral("\"99\" is none of the codes");
    }
    void aListBoxLeftWithATextThatIsNoEntryIsTold()
    {
        QFETCH(int, screen);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        Office o;
        QVERIFY(o.show(screen));
        QVERIFY(o.begin());
        const ListBox list(o.form, box);
        QVERIFY(list.found());
        QLineEdit *line = list.line();
        const auto text = [&] { return list.text(); };
        // Keys go where the application sends them: to a dropped list while
        // it is open, else to the focus widget.
        const auto keyTarget = [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                return popup->focusWidget() ? popup->focusWidget() : popup;
            return QApplication::focusWidget();
        };
        const QString before = text();
        // Tabbed into (its text selected), typed over.
        o.form->window()->activateWindow();
        QVERIFY(ztest::waitForActive(o.form->window()));
        list.widget()->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(line->hasFocus());
        line->selectAll();
        for (const QChar c : typed)
            QTest::keyClick(keyTarget(), c.toLatin1());
        QCOMPARE(text(), typed);
        const int said = o.messages.count();
        QTest::keyClick(keyTarget(), Qt::Key_Tab);
        QCOMPARE(o.messages.count(), said + 1);
        QVERIFY2(o.messages.lastText().startsWith(told), qPrintable(o.messages.lastText()));
        QCOMPARE(text(), before);
        ZENTA_TRY_VERIFY(line->hasFocus());
        // Nothing typed is stored as something else: what a new screen shows
        // of the box is what it showed (the visit's lists start empty anew;
        // the claim and the abstract are written to files, which their own
        // tests read).
        if (screen == CHalvexView::VisitInfoModule || screen == CHalvexView::HCFA || screen == CHalvexView::MIRCal)
            return;
        const QString key = QStringLiteral("list %1").arg(box);
        const QString shown = ztest::shownIn(o.form).value(key);
        bool refused = false;
        QWidget *again = o.saveAndReload(refused);
        if (!refused)
            QCOMPARE(ztest::shownIn(again).value(key), shown);
    }

    // The same list boxes passed through with Tab, nothing typed: nothing
    // is told and each shows what it showed (entering a box fills in no
    // entry the screen has not chosen).
    void aListBoxPassedThroughTellsNothing_data() { aListBoxLeftWithATextThatIsNoEntryIsTold_data(); }
    void aListBoxPassedThroughTellsNothing()
    {
        QFETCH(int, screen);
        QFETCH(int, box);
        Office o;
        QVERIFY(o.show(screen));
        QVERIFY(o.begin());
        const ListBox list(o.form, box);
        QVERIFY(list.found());
        QLineEdit *line = list.line();
        const auto text = [&] { return list.text(); };
        const QString before = text();
        o.form->window()->activateWindow();
        QVERIFY(ztest::waitForActive(o.form->window()));
        const int said = o.messages.count();
        list.widget()->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(line->hasFocus());
        QCOMPARE(text(), before);
        QTest::keyClick(line, Qt::Key_Tab);
        ZENTA_TRY_VERIFY(!line->hasFocus());
        QCOMPARE(text(), before);
        QCOMPARE(o.messages.count(), said);
    }

    // The faults the walk found, each a row: keys as a clerk types them,
    // then Save; what was stored, and what the screen said.
    void reportedKeys_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("begun"); // the clerk's first steps (Office::begin) done
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told");
        QTest::newRow("a name typed over the later of two rows of a company's type is stored")
            << int(CHalvexView::Finance) << false << "click:1089:0:0 Medicare Tab"
            << "SELECT group_concat(\"Company Name\", ',') FROM FinancialCompanies "
               "WHERE \"Patient ID\" = 'SA000042' AND Type = 'Primary Insurance'"
            << "Blue Shield,Medicare"
            << "";
        QTest::newRow("Return, Return in an address adds a line to it")
            << int(CHalvexView::Finance) << true << "click:1089:1:1 Return Return Suite9 Tab"
            << "SELECT replace(\"Company Address\", char(13) || char(10), '/') FROM FinancialCompanies "
               "WHERE Type = 'Secondary Insurance'"
            << "151 Farmington Ave/Suite9"
            << "";
        QTest::newRow("a company name of 36 characters still in its editor is refused at Save, never cut")
            << int(CHalvexView::Finance) << false << "click:1089:0:2 GoldenStateHealthTrustOfTheBayArea36"
            << "SELECT count(*) FROM FinancialCompanies WHERE \"Company Name\" LIKE 'Golden%'"
            << "0"
            << "The company name cannot exceed 25 characters.\nCorrect the name and resave.";
        QTest::newRow("a cash invoice's date made no day (02/31) is refused at Save")
            << int(CHalvexView::Charges) << true << "click:1073 Later click:1043 Home 0231"
            << "SELECT count(*) FROM ChargesHistory WHERE Notes LIKE '%Later%'"
            << "0"
            << " Invalid date entered. Please reenter a proper date ";
        QTest::newRow("a quote's date made no day (02/31) is refused at Save")
            << int(CHalvexView::Quotes) << true << "click:1073 Later click:1043 Home 0231"
            << "SELECT count(*) FROM PriceQuotes WHERE Notes LIKE '%Later%'"
            << "0"
            << " Invalid date entered. Please reenter a proper date ";
        QTest::newRow("a body saved with no mail type chosen is told not stored")
            << int(CHalvexView::Mail) << false << "click:1099 Hello"
            << "SELECT count(*) FROM MailTypes WHERE Body LIKE '%Hello%'"
            << "0"
            << "No mail type is chosen: a body is stored only under its mail type, and this one was not stored.";
    }
    void reportedKeys()
    {
        QFETCH(int, screen);
        QFETCH(bool, begun);
        QFETCH(QString, keys);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        Office office;
        QVERIFY(office.show(screen));
        if (begun)
            QVERIFY(office.begin());
        office.messages.clear();
        ztest::typeAsReported(office.form, keys);
        save(screen, office.form);
        QCOMPARE(ztest::sqlite(office.folder.filePath(QStringLiteral("ORVO_DataBase.mdb")), query), stored);
        QCOMPARE(office.messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    void randomKeysInEveryGridAndSave_data() { savingScreens(true); }
    void randomKeysInEveryGridAndSave()
    {
        QFETCH(int, screen);
        halvexview::Fixture f;
        Office::prepared(f.folder);
        ztest::sqlite(f.folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                     "('BC000007', 'Baker', 'Carl')"));
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opener(0);
        // In the program's own window: each sequence ends with the screen's
        // Save, read again by showing it again, or with a way out of it.
        halvexview::MainWindowUnderKeys program(f, CHalvexView::Screen(screen));
        QVERIFY(program.start());
        QVERIFY(Office::beginOn(screen, program.screen()));
        int stored = 0;
        QStringList refusals;
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(800 + quint32(screen));
        walk.sequences = ztest::keyWalkSequences(30);
        walk.saveAndReload = [&](QWidget *, bool &refused) -> QWidget * {
            CHostedForm *form = program.screen();
            refused = !saved(screen, form, messages, refusals);
            if (refused)
                return form;
            ++stored;
            // Read again as a clerk looks again: another screen, then this one.
            program.show(CHalvexView::PatientInformation);
            program.show(CHalvexView::Screen(screen));
            return program.screen();
        };
        walk.kept = keptBy(screen);
        walk.waysOut = program.waysOut();
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(program.screen(), walk, &grids);
        qInfo() << "grids walked:" << grids << "saves stored:" << stored << "refused:" << refusals;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void randomKeysInEveryBoxAndSave_data() { savingScreens(false); }
    void randomKeysInEveryBoxAndSave()
    {
        QFETCH(int, screen);
        Office office;
        QVERIFY(office.show(screen));
        QVERIFY(office.begin());
        ztest::BoxWalk walk;
        walk.seed = ztest::keyWalkSeed(900 + quint32(screen));
        walk.rounds = 4;
        walk.saveAndReload = [&](QWidget *, bool &refused) { return office.saveAndReload(refused); };
        walk.kept = keptBy(screen);
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(office.form, walk, &boxes);
        qInfo() << "boxes walked:" << boxes << "saves stored:" << office.stored << "refused:" << office.refusals;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        ztest::saveScreenshot(office.host.window(), QStringLiteral("screensaves_%1").arg(screen));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_ScreenSaves)

#include "tst_screensaves.moc"
