// The main view as a user meets it: its buttons, the hosted screens, the
// patient selectors, the start-up and the login set-up, offscreen on a
// 1024 x 768 display.

#include "main/app/CMainProgramScreens.h"
#include "main/billing/CFeeDocumentForm.h"
#include "main/billing/CFormCharges.h"
#include "main/billing/CFormChargesCompany.h"
#include "main/billing/CFormFinance.h"
#include "main/billing/CFormHCFA.h"
#include "main/billing/CFormQuotes.h"
#include "main/office/CFormGeneral.h"
#include "main/office/CFormMIRCal.h"
#include "main/office/CFormMail.h"
#include "main/office/CFormMailAll.h"
#include "main/office/CFormPersonal.h"
#include "main/office/CMailForm.h"
#include "main/office/CFromContact.h"
#include "main/patients/CFormPatienInformation.h"
#include "main/patients/CFormProfile.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/patients/CFormVisitInfoModule.h"
#include "main/shell/CDlgRemotePatient.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/StationIdentity.h"
#include "platform/security/Password.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DataTable.h"
#include "shared/controls/CImageButton.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/dialogs/CDlgLogIn.h"
#include "shared/dialogs/CDlgNote.h"
#include "shared/dialogs/CDlgUserAccounts.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/suite/NetworkFlags.h"
#include "tests/main/shell/ProfileSamples.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

using zshared::CImageButton;
using zshared::ProfileFile;
using ztest::TestLogins;

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString SelectPatientFirst = QStringLiteral("Please select a patient first");

// What the view's screens were asked to do, in order ("VisitInfo SetupID SA000042").
struct CallLog
{
    QStringList calls;
    // Told of each call as it is made.
    std::function<void(const QString &)> observer;
    QStringList matching(const QString &part) const { return calls.filter(part); }
};

// A screen of the program that also notes its calls; "modified" makes it
// ask its question once, as an editable screen with unsaved changes does.
template<class Form>
class Recording : public Form
{
public:
    Recording(CallLog *log, const QString &name, const QString &question)
        : m_log(log)
        , m_name(name)
        , m_question(question)
    {
    }
    void Initialize(CFormHost *host) override
    {
        record(QStringLiteral("Initialize"));
        Form::Initialize(host);
    }
    void SetupID(const QString &patientId) override
    {
        record(QStringLiteral("SetupID ") + patientId);
        Form::SetupID(patientId);
    }
    void AdjustLayout() override
    {
        record(QStringLiteral("AdjustLayout"));
        Form::AdjustLayout();
    }
    void SaveChangesPrompt() override
    {
        record(QStringLiteral("SaveChangesPrompt"));
        if (modified) {
            modified = false;
            zui::messageBox(m_question, zui::MbYesNo | zui::MbIconQuestion);
        }
    }
    bool modified = false;

private:
    void record(const QString &what)
    {
        m_log->calls << m_name + QLatin1Char(' ') + what;
        if (m_log->observer)
            m_log->observer(m_log->calls.last());
    }
    CallLog *m_log;
    QString m_name;
    QString m_question;
};

class TestView : public CHalvexView
{
public:
    using CHalvexView::CHalvexView;
    CallLog log;

    template<class Form>
    Recording<Form> *recording(Screen screen) const
    {
        return dynamic_cast<Recording<Form> *>(form(screen));
    }

protected:
    CHostedForm *CreateForm(Screen screen) override
    {
        switch (screen) {
        case PatientInformation:
            return make<CFormPatienInformation>("PatientInformation", "Save changes to patient information ?");
        case VisitInfo:
            return make<CFormVisitInfo>("VisitInfo", "Save changes to Visit information ?");
        case VisitInfoModule:
            return make<CFormVisitInfoModule>("VisitInfoModule");
        case Quotes:
            return make<CFormQuotes>("Quotes");
        case Charges:
            return make<CFormCharges>("Charges", "Save changes to charges ?");
        case ChargesCompany:
            return make<CFormChargesCompany>("ChargesCompany", "Save changes to Comapny Charges ?");
        case Finance:
            return make<CFormFinance>("Finance", "Save changes to Finance information?");
        case Profile:
            return make<CFormProfile>("Profile");
        case Mail:
            return make<CFormMail>("Mail");
        case MailAll:
            return make<CFormMailAll>("MailAll");
        case General:
            return make<CFormGeneral>("General");
        case Personal:
            return make<CFormPersonal>("Personal");
        case Contacts:
            return make<CFromContact>("Contacts");
        case HCFA:
            return make<CFormHCFA>("HCFA");
        case MIRCal:
            return make<CFormMIRCal>("MIRCal");
        }
        return nullptr;
    }

private:
    template<class Form>
    CHostedForm *make(const char *name, const char *question = "")
    {
        return new Recording<Form>(&log, QLatin1String(name), QLatin1String(question));
    }
};

struct Patient
{
    const char *id, *last, *first, *mi, *ssn;
};

void addPatients(const QString &folder, std::initializer_list<Patient> patients)
{
    zdb::Database db = zdb::Database::open(folder, MainDatabase);
    for (const Patient &p : patients)
        db.addRow(QStringLiteral("PatientInformation"),
                  {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MI"),
                   QStringLiteral("SocialSecurityNumber")},
                  {QLatin1String(p.id), QLatin1String(p.last), QLatin1String(p.first), QLatin1String(p.mi),
                   QLatin1String(p.ssn)});
}

const std::initializer_list<Patient> Office = {
    {"SA000042", "Smith", "Anna", "J", "111-22-3333"},
    {"BC000007", "Baker", "Carl", "", "222-33-4444"},
    {"MD000013", "Miller", "Dora", "", ""},
    {"SA000050", "Smith", "Anna", "J", "555-66-7777"},
};

// An application, a document and the view on a test data folder, as the
// start-up leaves them; start() runs the view's own start-up.
struct Fixture
{
    ztest::TestDataFolder folder;
    CHalvexApp app;
    CHalvexDoc doc;
    std::unique_ptr<TestView> view;
    std::unique_ptr<CMainFrame> frame;

    Fixture()
    {
        app.SetDataFolder(folder.path());
        app.ReadStationId();
        // The program's screens and dialogs, as main.cpp hands them over;
        // the test's view makes its own recording screens.
        app.SetScreenFactory(std::make_unique<CMainProgramScreens>());
        QDir::setCurrent(folder.path());
    }
    ~Fixture()
    {
        frame.reset();
        view.reset();
    }

    TestView *start()
    {
        view = std::make_unique<TestView>(&doc);
        doc.AddView(view.get());
        view->resize(1000, 740);
        view->show();
        view->OnInitialUpdate();
        return view.get();
    }
    // The program's real window with its own view and screens, shown.
    CHalvexView *showMainWindow()
    {
        frame = std::make_unique<CMainFrame>(&doc);
        frame->InitialUpdateFrame();
        frame->resize(1024, 740);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qWarning("the main window did not show");
        return frame->GetActiveView();
    }
    ztest::DialogDriver driver() const { return ztest::DialogDriver(view.get()); }
    void click(int command) const { driver().click(command); }
    QStringList captions() const
    {
        QStringList texts;
        for (int i = 0; i < CHalvexView::SubButtonCount; ++i)
            texts << view->button(CHalvexView::ID_SUB1 + i)->text();
        return texts;
    }
    int enabledSubButtons() const
    {
        int n = 0;
        for (int i = 0; i < CHalvexView::SubButtonCount; ++i)
            n += view->button(CHalvexView::ID_SUB1 + i)->isEnabled() ? 1 : 0;
        return n;
    }
    // What the navigation shows: the category, the row's captions, every
    // button's highlight, the sub-buttons that can be pressed, the screen.
    QString navigation() const
    {
        QStringList parts{QStringLiteral("category %1").arg(view->currentCategory)};
        parts << captions().join(QLatin1Char('|'));
        const int commands[] = {CHalvexView::ID_PATIENT, CHalvexView::ID_BILLING,      CHalvexView::ID_SENDMAIL,
                                CHalvexView::ID_STARTWORD, CHalvexView::ID_GROUPMAIL, CHalvexView::ID_PRINT,
                                CHalvexView::ID_ADMINISTRATION, CHalvexView::ID_WEB,  CHalvexView::ID_HELP};
        QStringList checked;
        for (int command : commands)
            if (view->button(command)->GetCheck())
                checked << QString::number(command);
        QString enabled;
        for (int i = 0; i < CHalvexView::SubButtonCount; ++i) {
            if (view->button(CHalvexView::ID_SUB1 + i)->GetCheck())
                checked << QStringLiteral("tab %1").arg(i);
            enabled += view->button(CHalvexView::ID_SUB1 + i)->isEnabled() ? QLatin1Char('E') : QLatin1Char('-');
        }
        parts << QStringLiteral("checked ") + checked.join(QLatin1Char(',')) << enabled;
        int screen = 0;
        for (int s = 1; s <= CHalvexView::ScreenCount; ++s)
            if (view->slot(CHalvexView::Screen(s)).shown == 1)
                screen = s;
        parts << QStringLiteral("screen %1").arg(screen);
        return parts.join(QStringLiteral("; "));
    }
    // The screen on view (nullptr for none).
    CHostedForm *shown() const
    {
        for (int s = 1; s <= CHalvexView::ScreenCount; ++s) {
            const auto &slot = view->slot(CHalvexView::Screen(s));
            if (slot.shown == 1)
                return slot.form;
        }
        return nullptr;
    }
    // Chooses a patient in a selector by typing as a person does: the list
    // drops with the first match picked, Return takes it.
    void choose(int selectorId, const QString &typed) const
    {
        CMultiColumnCombo *combo = view->selector(selectorId);
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        combo->lineEdit()->setFocus(Qt::MouseFocusReason);
        QVERIFY(combo->lineEdit()->hasFocus());
        QTest::keyClicks(combo->lineEdit(), typed);
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : combo->lineEdit(), Qt::Key_Return);
    }
};

// Answers every remote patient dialog as it opens, one after the other
// (each is a new dialog, wherever it stands in memory).
class RemoteDialogAnswerer : public QObject
{
public:
    explicit RemoteDialogAnswerer(std::function<void(CDlgRemotePatient *)> answer)
        : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<CDlgRemotePatient *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            m_answer(dialog);
        });
        m_timer.start(10);
    }

private:
    std::function<void(CDlgRemotePatient *)> m_answer;
    QTimer m_timer;
};

// Chooses a patient in the real window's name selector by typing, as a
// person does.
void chooseByName(CHalvexView *view, const QString &typed)
{
    CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
    names->lineEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(names->lineEdit(), typed);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
}

// The screen the view shows, if any.
CHostedForm *shownScreen(const CHalvexView *view)
{
    for (int s = 1; s <= CHalvexView::ScreenCount; ++s)
        if (view->slot(CHalvexView::Screen(s)).shown == 1)
            return view->form(CHalvexView::Screen(s));
    return nullptr;
}

QString selectorText(const CHalvexView *view, int id)
{
    return view->selector(id)->GetWindowText();
}

// Writes a file of these bytes, as a colleague's mail program saves one.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class tst_HalvexView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void startUpShowsThePatientInformationScreen()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        ztest::writeFile(f.folder.filePath(QStringLiteral("dropped.zta")));
        // This workstation's flag was raised before the start.
        zshared::NetworkMonitorFile::resetAndRegister(f.folder.path(), QStringLiteral("2007.1"), f.app.StationId);
        zshared::NetworkMonitorFile::raise(f.folder.path(), QStringLiteral("AA:BB:CC:DD:EE:FF"), {},
                                           {zshared::PatientChangeMain});
        ztest::ScriptedMessages messages;
        TestView *view = f.start();
        QVERIFY(f.app.m_bViewStarted);
        QCOMPARE(messages.count(), 0);

        // The Patient category with the patient information screen, empty for a new patient.
        QCOMPARE(view->currentCategory, int(CHalvexView::ID_PATIENT));
        QCOMPARE(view->button(CHalvexView::ID_PATIENT)->GetCheck(), 1);
        QCOMPARE(view->button(CHalvexView::ID_SUB1)->GetCheck(), 1);
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("Patient Information"), QStringLiteral("Visit History"),
                                            QStringLiteral("Progress Notes"), QStringLiteral("Price Quotes"),
                                            QStringLiteral("Appointment History"), QString()}));
        QCOMPARE(f.enabledSubButtons(), 5);
        QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 600, 450));
        QCOMPARE(view->log.calls, (QStringList{QStringLiteral("PatientInformation Initialize"),
                                               QStringLiteral("PatientInformation SetupID ")}));
        QVERIFY(view->HeaderHeight() > 0);

        // Every patient listed, none selected.
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 4);
        QCOMPARE(view->currentPatientId, QString());
        QCOMPARE(view->currentRow, -1);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
        // A profile file waits in the data folder: its timer is armed.
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        QString flag;
        zshared::NetworkMonitorFile::readFlag(f.folder.path(), f.app.StationId, zshared::PatientChangeMain, &flag);
        QCOMPARE(flag, QStringLiteral("0"));
        // No statistics copy: nothing is due, yet the thread still connects
        // (and, without a server, fails and arms its retry).
        QCOMPARE(view->uploadDue, 0);
        QTRY_VERIFY_WITH_TIMEOUT(view->IsTimerActive(CHalvexView::ID_TIMER_FTP_RETRY), 10000);

        // A second initial update (after an import) builds nothing again.
        view->OnInitialUpdate();
        QCOMPARE(view->findChildren<CMultiColumnCombo *>().size(), 3);
        QCOMPARE(view->log.matching(QStringLiteral("Initialize")).size(), 1);
    }

    void aPatientSavedOnItsScreenIsChosenInTheSelectors()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        zdb::Database::open(f.folder.path(), MainDatabase)
            .exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Patients\" = 60"));
        // The log-in keeps the record-erase password.
        f.app.CheckLogin(TestLogins::AdminUser, TestLogins::AdminPassword);
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        const ztest::DialogDriver screen(view->form(CHalvexView::PatientInformation));
        for (auto [id, text] : {std::pair{int(CFormPatienInformation::IDC_LASTNAME), "smith"},
                                std::pair{int(CFormPatienInformation::IDC_MI), "B"},
                                std::pair{int(CFormPatienInformation::IDC_FIRSTNAME), "anna"}}) {
            screen.click(id);
            screen.type(id, QLatin1String(text));
        }
        screen.click(CFormPatienInformation::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        // The selectors were filled again with the new patient chosen.
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000061"));
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 5);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("smith, anna B"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("SA000061"));
        QCOMPARE(view->patientCount, 5);

        // Deleted on the same screen: out of the selectors, nobody chosen.
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(1079, TestLogins::ErasePassword);
            d.click(1);
        });
        screen.click(CFormPatienInformation::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        QCOMPARE(view->currentPatientId, QString());
        QCOMPARE(view->currentRow, -1);
        QCOMPARE(view->patientCount, 4);
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 4);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QString());
    }

    void sameScreenTwiceMakesOneForm()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        view->log.calls.clear();

        view->ShowVisitInfo();
        CHostedForm *first = view->form(CHalvexView::VisitInfo);
        view->ShowQuotes();
        view->ShowVisitInfo();
        QCOMPARE(view->form(CHalvexView::VisitInfo), first);
        QCOMPARE(view->log.matching(QStringLiteral("VisitInfo Initialize")).size(), 1);
        QCOMPARE(view->log.matching(QStringLiteral("VisitInfo SetupID BC000007")).size(), 2);
        QCOMPARE(view->log.matching(QStringLiteral("VisitInfo AdjustLayout")).size(), 2);
        QCOMPARE(f.shown(), first);
        QCOMPARE(first->geometry(), QRect(5, view->HeaderHeight(), 650, 475));
        QVERIFY(first->isVisible());
        QVERIFY(!view->form(CHalvexView::Quotes)->isVisible());
    }

    void switchingFromAModifiedScreenAsksFirst()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Mil"));
        ztest::ScriptedMessages messages;

        // Not modified: nothing asked.
        f.click(CHalvexView::ID_SUB1 + 1);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(f.shown(), view->form(CHalvexView::VisitInfo));

        f.click(CHalvexView::ID_PATIENT);
        view->recording<CFormPatienInformation>(CHalvexView::PatientInformation)->modified = true;
        view->log.calls.clear();
        f.click(CHalvexView::ID_BILLING);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Save changes to patient information ?")});
        // The question comes before the next screen loads the patient.
        const QStringList calls = view->log.calls;
        QVERIFY(calls.indexOf(QStringLiteral("PatientInformation SaveChangesPrompt"))
                < calls.indexOf(QStringLiteral("Finance SetupID MD000013")));
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 640, 450));
    }

    void editableScreensAreAskedInTheirOrder()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Smith"));
        view->ShowCharges();
        view->ShowChargesCompany();
        view->ShowVisitInfoModule();
        view->ShowVisitInfo();
        view->ShowFinance();
        view->ShowMailAll(0);
        const QStringList order = {QStringLiteral("PatientInformation SaveChangesPrompt"),
                                   QStringLiteral("Finance SaveChangesPrompt"),
                                   QStringLiteral("VisitInfo SaveChangesPrompt"),
                                   QStringLiteral("VisitInfoModule SaveChangesPrompt"),
                                   QStringLiteral("Charges SaveChangesPrompt"),
                                   QStringLiteral("ChargesCompany SaveChangesPrompt")};
        view->log.calls.clear();
        view->HideAllForms();
        QCOMPARE(view->log.matching(QStringLiteral("SaveChangesPrompt")), order);
        QCOMPARE(f.shown(), nullptr);

        // A patient change while the group mail screen is shown: the patient
        // screen is asked by the selector, then all six by the change, and
        // nobody loads the patient.
        view->ShowMailAll(0);
        view->log.calls.clear();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        QCOMPARE(view->log.matching(QStringLiteral("SaveChangesPrompt")),
                 QStringList{QStringLiteral("PatientInformation SaveChangesPrompt")} + order);
        QCOMPARE(view->log.matching(QStringLiteral("SetupID")), QStringList());
    }

    void screensRefusedWithoutAPatient_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("shownTab"); // a tab pressed first, -1 for none
        QTest::addColumn<int>("subButton");
        QTest::newRow("Billing") << int(CHalvexView::ID_BILLING) << -1 << -1;
        QTest::newRow("Print") << int(CHalvexView::ID_PRINT) << -1 << -1;
        QTest::newRow("Send Mail") << int(CHalvexView::ID_SENDMAIL) << -1 << -1;
        QTest::newRow("Start Word") << int(CHalvexView::ID_STARTWORD) << -1 << -1;
        QTest::newRow("Visit History") << int(CHalvexView::ID_PATIENT) << -1 << 1;
        QTest::newRow("Progress Notes") << int(CHalvexView::ID_PATIENT) << -1 << 2;
        QTest::newRow("Price Quotes") << int(CHalvexView::ID_PATIENT) << -1 << 3;
        QTest::newRow("Progress Notes over Patient Information") << int(CHalvexView::ID_PATIENT) << 0 << 2;
        QTest::newRow("MIRCal Abstract") << int(CHalvexView::ID_ADMINISTRATION) << -1 << 4;
        QTest::newRow("MIRCal Abstract over General Setup") << int(CHalvexView::ID_ADMINISTRATION) << 1 << 4;
        QTest::newRow("MIRCal Abstract over Contacts") << int(CHalvexView::ID_ADMINISTRATION) << 3 << 4;
    }
    void screensRefusedWithoutAPatient()
    {
        QFETCH(int, command);
        QFETCH(int, shownTab);
        QFETCH(int, subButton);
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        const QStringList captions = f.captions();
        ztest::ScriptedMessages messages;
        f.click(command);
        if (shownTab >= 0)
            f.click(CHalvexView::ID_SUB1 + shownTab);
        // A refused tab changes nothing: the same screen with the same tab
        // highlighted, the same row.
        const QString navigation = f.navigation();
        if (subButton >= 0)
            f.click(CHalvexView::ID_SUB1 + subButton);
        QCOMPARE(messages.texts(), QStringList{SelectPatientFirst});
        if (subButton >= 0)
            QCOMPARE(f.navigation(), navigation);
        if (subButton < 0) {
            // Nothing changed: the captions, the shown screen, the buttons.
            QCOMPARE(f.captions(), captions);
            QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
            QCOMPARE(view->button(command)->GetCheck(), 0);
            QCOMPARE(view->button(CHalvexView::ID_PATIENT)->GetCheck(), 1);
            QCOMPARE(view->currentCategory, int(CHalvexView::ID_PATIENT));
        }
        // No screen was made for it, and Start Word wrote no names file.
        for (int s = CHalvexView::VisitInfo; s <= CHalvexView::ScreenCount; ++s)
            if (shownTab < 0 || s == CHalvexView::MIRCal || s == CHalvexView::Profile)
                QVERIFY2(!view->form(CHalvexView::Screen(s)), qPrintable(QString::number(s)));
    }

    void patientScreenOpensEmptyWithoutAPatient()
    {
        Fixture f;
        TestView *view = f.start();
        auto *patient = view->recording<CFormPatienInformation>(CHalvexView::PatientInformation);
        QCOMPARE(patient->patientId(), QString());
        QVERIFY(patient->isVisible());
    }

    void dialogsOfThePatientCommands()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QString title;
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            ztest::DialogDriver(dialog).click(1);
        });
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(title, QStringLiteral("Appointment History for: Baker, Carl"));

        // Start Word: the profile screen takes the patient, then the office's
        // templates are offered.
        QString folder;
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            if (auto *files = qobject_cast<QFileDialog *>(dialog))
                folder = files->directory().absolutePath();
            dialog->close();
        });
        f.click(CHalvexView::ID_STARTWORD);
        QCOMPARE(title, QStringLiteral("Open Zenta document template"));
        QCOMPARE(folder, QDir(f.folder.filePath(QStringLiteral("ZentaDocuments"))).absolutePath());
        QCOMPARE(view->recording<CFormProfile>(CHalvexView::Profile)->m_strID, QStringLiteral("BC000007"));
        QCOMPARE(view->slot(CHalvexView::Profile).shown, 0);
        QVERIFY(!view->form(CHalvexView::Profile)->isVisible());
    }

    void groupMailHasFiveThenSixSubButtons()
    {
        Fixture f;
        TestView *view = f.start();
        f.click(CHalvexView::ID_GROUPMAIL);
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("Full List"), QStringLiteral("State"), QStringLiteral("City"),
                                            QStringLiteral("Zip Code"), QStringLiteral("Referral"), QString()}));
        QCOMPARE(f.enabledSubButtons(), 5);
        QCOMPARE(f.shown(), nullptr);

        f.click(CHalvexView::ID_SUB1 + 1);
        QCOMPARE(f.enabledSubButtons(), 6);
        auto *mail = view->recording<CFormMailAll>(CHalvexView::MailAll);
        QCOMPARE(f.shown(), mail);
        QCOMPARE(mail->category(), int(CFormMailAll::States));
        QCOMPARE(view->button(CHalvexView::ID_SUB1 + 1)->GetCheck(), 1);
        // The blank sixth only hides the screens.
        f.click(CHalvexView::ID_SUB1 + 5);
        QCOMPARE(f.shown(), nullptr);
        QCOMPARE(f.enabledSubButtons(), 6);
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(mail->category(), int(CFormMailAll::ReferralSources));
    }

    void sendMailLeavesNoSubButton()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_SENDMAIL);
        QCOMPARE(f.captions(), QStringList(6, QString()));
        QCOMPARE(f.enabledSubButtons(), 0);
        QCOMPARE(f.shown(), view->form(CHalvexView::Mail));
        QCOMPARE(view->button(CHalvexView::ID_SENDMAIL)->GetCheck(), 1);
        QCOMPARE(view->log.matching(QStringLiteral("Mail SetupID BC000007")).size(), 1);
    }

    void billingCategoryOpensTheFinanceScreen()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_BILLING);
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("Ins./Fin. Information"), QStringLiteral("Invoice (cash)"),
                                            QStringLiteral("Invoice (Insurance)"), QStringLiteral("HCFA 1500"),
                                            QStringLiteral("E-Claims"), QString()}));
        QCOMPARE(view->button(CHalvexView::ID_SUB1)->toolTip(), QStringLiteral("Insrance & Finance Information"));
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        f.click(CHalvexView::ID_SUB1 + 1);
        QCOMPARE(f.shown(), view->form(CHalvexView::Charges));
        QCOMPARE(f.enabledSubButtons(), 5);
        // Sub-button 1 runs the category again.
        f.click(CHalvexView::ID_SUB1);
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        QCOMPARE(view->button(CHalvexView::ID_BILLING)->GetCheck(), 1);
    }

    void stateAbstractUnderAdministration()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_ADMINISTRATION);
        QCOMPARE(f.captions(),
                 (QStringList{QStringLiteral("Login Setup"), QStringLiteral("General Setup"),
                              QStringLiteral("Employee Information"), QStringLiteral("Contact Information"),
                              QStringLiteral("MIRCal Abstract"), QString()}));
        QCOMPARE(view->button(CHalvexView::ID_SUB1 + 4)->toolTip(),
                 QStringLiteral("State ambulatory-surgery abstract (MIRCal)..."));
        QCOMPARE(view->button(CHalvexView::ID_SUB1 + 1)->toolTip(), QStringLiteral("General Setup"));
        view->log.calls.clear();
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(f.shown(), view->form(CHalvexView::MIRCal));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 650, 475));
        QCOMPARE(view->log.matching(QStringLiteral("MIRCal")),
                 (QStringList{QStringLiteral("MIRCal Initialize"), QStringLiteral("MIRCal SetupID BC000007")}));
        // A change of patient reaches it while it is shown.
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Mil"));
        QCOMPARE(view->log.matching(QStringLiteral("MIRCal")).last(), QStringLiteral("MIRCal SetupID MD000013"));
        // Another screen hides it; then the patient change leaves it alone.
        f.click(CHalvexView::ID_SUB1 + 1);
        QVERIFY(!view->form(CHalvexView::MIRCal)->isVisible());
        QCOMPARE(view->slot(CHalvexView::MIRCal).shown, 0);
        const int calls = int(view->log.matching(QStringLiteral("MIRCal")).size());
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->log.matching(QStringLiteral("MIRCal")).size(), calls);
    }

    void claimFormRunsDownTheDisplay()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        // A header 100 pixels high, on a display 768 pixels high.
        QImage header(700, 100, QImage::Format_RGB32);
        header.fill(QColor(18, 52, 86));
        QFile::remove(f.folder.filePath(QStringLiteral("zenta_bkg.bmp")));
        QVERIFY(header.save(f.folder.filePath(QStringLiteral("zenta_bkg.bmp")), "BMP"));
        TestView *view = f.start();
        QCOMPARE(view->screen()->geometry().height(), 768);
        QCOMPARE(view->HeaderHeight(), 100);
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_BILLING);
        f.click(CHalvexView::ID_SUB1 + 3);
        QCOMPARE(f.shown(), view->form(CHalvexView::HCFA));
        QCOMPARE(f.shown()->geometry(), QRect(-20, 100, 770, 578));
    }

    void viewWithoutItsHeader()
    {
        Fixture f;
        QVERIFY(QFile::remove(f.folder.filePath(QStringLiteral("zenta_bkg.bmp"))));
        TestView *view = f.start();
        QCOMPARE(view->HeaderHeight(), 0);
        QCOMPARE(f.shown()->geometry().top(), 0);
    }

    void selectorsStayInStep()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        // In last-name order; the same display name twice.
        CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
        QCOMPARE(names->GetCellText(0, 0), QStringLiteral("Baker, Carl"));
        QCOMPARE(names->GetCellText(2, 0), QStringLiteral("Smith, Anna J"));
        QCOMPARE(names->GetCellText(3, 0), QStringLiteral("Smith, Anna J"));

        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Mil"));
        QCOMPARE(view->currentPatientId, QStringLiteral("MD000013"));
        QCOMPARE(view->currentRow, 1);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Miller, Dora"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("MD000013"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QString());
        QCOMPARE(view->recording<CFormPatienInformation>(CHalvexView::PatientInformation)->patientId(),
                 QStringLiteral("MD000013"));

        // By social security number: the second of the two Smiths.
        view->recording<CFormPatienInformation>(CHalvexView::PatientInformation)->modified = true;
        view->log.calls.clear();
        ztest::ScriptedMessages messages;
        f.choose(CHalvexView::IDC_BYSSN, QStringLiteral("555"));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000050"));
        QCOMPARE(view->currentRow, 3);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("SA000050"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QStringLiteral("555-66-7777"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Smith, Anna J"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Save changes to patient information ?")});
        QCOMPARE(view->log.calls.first(), QStringLiteral("PatientInformation SaveChangesPrompt"));
        QCOMPARE(view->log.calls.last(), QStringLiteral("PatientInformation SetupID SA000050"));

        // By identifier.
        f.choose(CHalvexView::IDC_BYID, QStringLiteral("SA000042"));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(view->currentRow, 2);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QStringLiteral("111-22-3333"));
        QCOMPARE(view->GetPatientName(QStringLiteral("SA000042")), QStringLiteral("Smith, Anna J"));
        // The scheduler and the photo program name it in any letter case.
        QCOMPARE(view->GetPatientName(QStringLiteral("sa000042")), QStringLiteral("Smith, Anna J"));
        QCOMPARE(view->GetPatientName(QStringLiteral("Bc000007")), QStringLiteral("Baker, Carl"));
        QCOMPARE(view->GetPatientName(QStringLiteral("XX999999")), QString());
        QCOMPARE(view->GetPatientName(QVariant()), QString());
    }

    void refillSelectsTheGivenPatient()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        addPatients(f.folder.path(), {{"NO000099", "Nofirst", "", "", "999-99-9999"}});
        TestView *view = f.start();
        // A row without a first name is offered nowhere.
        QCOMPARE(view->selector(CHalvexView::IDC_BYID)->GetRowCount(), 4);
        QCOMPARE(view->patientCount, 5);
        view->FillPatientList(QStringLiteral("NO000099"));
        QCOMPARE(view->currentRow, -1);
        QCOMPARE(view->currentPatientId, QStringLiteral("NO000099"));

        // A patient saved elsewhere: the refill lists it and selects it.
        addPatients(f.folder.path(), {{"AE000100", "Adams", "Eve", "", "333-44-5555"}});
        view->FillPatientList(QStringLiteral("AE000100"));
        QCOMPARE(view->currentRow, 0);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Adams, Eve"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("AE000100"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QStringLiteral("333-44-5555"));
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));

        // While a refill runs, another one is dropped.
        addPatients(f.folder.path(), {{"ZZ000101", "Zed", "Zoe", "", ""}});
        view->refillBusy = 1;
        view->FillPatientList(QString());
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 5);
        QCOMPARE(view->currentPatientId, QStringLiteral("AE000100"));
    }

    void removedPatientLeavesTheSelectors()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        view->RemovePatient(QStringLiteral("BC000007"));
        QCOMPARE(view->currentPatientId, QString());
        QCOMPARE(view->currentRow, -1);
        for (int id : {CHalvexView::IDC_BYNAME, CHalvexView::IDC_BYID, CHalvexView::IDC_BYSSN}) {
            QCOMPARE(view->selector(id)->GetRowCount(), 3);
            QCOMPARE(selectorText(view, id), QString());
        }
        QCOMPARE(view->GetPatientName(QStringLiteral("BC000007")), QString());
    }

    void repeatedDescriptionsAreRemovedAtStart()
    {
        Fixture f;
        const QString db = f.folder.filePath(MainDatabase);
        for (const char *table : {"Procedures", "ConsultationReason"})
            ztest::sqlite(db, QStringLiteral("DELETE FROM %1; INSERT INTO %1 (Code, Description) VALUES "
                                      "('1', 'Rhinoplasty'), ('2', 'Rhinoplasty'), ('3', 'rhinoplasty'), "
                                      "('4', ''), ('5', NULL), ('6', 'Facelift'), ('7', 'Rhinoplasty');")
                           .arg(QLatin1String(table)));
        f.start();
        for (const char *table : {"Procedures", "ConsultationReason"}) {
            QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Description = 'Rhinoplasty'")
                                    .arg(QLatin1String(table))),
                     QStringLiteral("1"));
            // Case variants stay; empty goes; NULL stays.
            QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT COALESCE(Description, '<null>') FROM %1 "
                                               "ORDER BY Description COLLATE BINARY")
                                    .arg(QLatin1String(table)))
                         .split(QLatin1Char('\n')),
                     (QStringList{QStringLiteral("<null>"), QStringLiteral("Facelift"), QStringLiteral("Rhinoplasty"),
                                  QStringLiteral("rhinoplasty")}));
        }
    }

    void employeesAreReadForTheScreens()
    {
        Fixture f;
        const QString db = f.folder.filePath(MainDatabase);
        ztest::sqlite(db, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\", City) VALUES "
                                  "('E1', 'Doctor', 'House', 'G', 'Greg', 'Princeton'), "
                                  "('E2', 'Anesthesiologist', 'Grey', NULL, 'Meredith', NULL), "
                                  "('E3', 'doctor', 'Quinn', '', 'Michaela', '')"));
        TestView *view = f.start();
        const CEmployeeList &staff = view->EmployeeList;
        QCOMPARE(staff.GetRowCount(), 3);
        QCOMPARE(staff.GetCellText(0, CEmployeeList::City), QStringLiteral("Princeton"));
        QCOMPARE(staff.GetCellText(1, CEmployeeList::MI), QString());
        QCOMPARE(staff.GetCellText(1, CEmployeeList::EmergencyContact), QString());
        QCOMPARE(staff.NamesWithTitle(QStringLiteral("doctor")),
                 (QStringList{QStringLiteral("House, Greg G"), QStringLiteral("Quinn, Michaela")}));
    }

    void loginSetupNeedsAnAdministrator()
    {
        Fixture f;
        f.start();
        ztest::ScriptedMessages messages;
        f.click(CHalvexView::ID_ADMINISTRATION);
        QCOMPARE(f.enabledSubButtons(), 5);
        QString adminNameShown, adminPasswordShown, eraseShown;
        ztest::whenModal([&](QWidget *login) {
            ztest::DialogDriver d(login);
            QCOMPARE(d.text(CDlgLogIn::MessageId), QStringLiteral("Need administartor access to continue."));
            // An ordinary user is not enough.
            d.type(CDlgLogIn::UserNameId, TestLogins::User);
            d.type(CDlgLogIn::PasswordId, TestLogins::UserPassword);
            d.click(1);
            ztest::whenModal([&](QWidget *again) {
                ztest::DialogDriver d2(again);
                d2.type(CDlgLogIn::UserNameId, TestLogins::AdminUser);
                d2.type(CDlgLogIn::PasswordId, TestLogins::AdminPassword);
                d2.click(1);
                ztest::whenModal([&](QWidget *accounts) {
                    ztest::DialogDriver d3(accounts);
                    adminNameShown = d3.text(CDlgUserAccounts::AdminNameId);
                    adminPasswordShown = d3.as<QLineEdit>(CDlgUserAccounts::AdminPasswordId)->text();
                    eraseShown = d3.as<QLineEdit>(CDlgUserAccounts::ErasePasswordId)->text();
                    d3.type(CDlgUserAccounts::UserNameId, QStringLiteral("Desk"));
                    d3.type(CDlgUserAccounts::UserPasswordId, QStringLiteral("Desk-pass2"));
                    d3.type(CDlgUserAccounts::ErasePasswordId, QStringLiteral("Erase-pass2"));
                    d3.click(1);
                });
            });
        });
        const QString db = f.folder.filePath(MainDatabase);
        const QString adminHash = ztest::sqlite(db, QStringLiteral("SELECT Password2 FROM Configuration"));
        f.click(CHalvexView::ID_SUB1);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Need a proper Administrator user name and password to access.")});
        // No stored password is ever shown.
        QCOMPARE(adminNameShown, TestLogins::AdminUser);
        QCOMPARE(adminPasswordShown, QString());
        QCOMPARE(eraseShown, QString());

        zdb::Database config = zdb::Database::open(f.folder.path(), MainDatabase);
        zdb::Recordset row = config.openTable(QStringLiteral("Configuration"));
        QCOMPARE(row.text(QStringLiteral("Password3")), QStringLiteral("Desk"));
        QVERIFY(zsec::checkPassword(row.text(QStringLiteral("Password4")), QStringLiteral("Desk-pass2")));
        QVERIFY(!row.text(QStringLiteral("Password4")).contains(QStringLiteral("Desk-pass2")));
        // An empty field leaves the stored password as it was.
        QCOMPARE(row.text(QStringLiteral("Password2")), adminHash);
        // The new record-erase password holds from now on.
        QVERIFY(f.app.CheckErasePassword(QStringLiteral("Erase-pass2")));
        QVERIFY(!f.app.CheckErasePassword(TestLogins::ErasePassword));
        QCOMPARE(f.app.CheckLogin(QStringLiteral("Desk"), QStringLiteral("Desk-pass2")), QStringLiteral("User"));
    }

    void webHelpAndClaimsPages()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        zset::InstallSettings settings(f.folder.path());
        settings.setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite),
                          QStringLiteral("https://www.example.org/"));
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOnlineHelpPage),
                          QStringLiteral("https://www.example.org/help/index.htm"));
        TestView *view = f.start();
        ztest::StandInOpener catcher;
        f.click(CHalvexView::ID_WEB);
        QCOMPARE(catcher.urls(), QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/"))});
        QCOMPARE(view->button(CHalvexView::ID_WEB)->GetCheck(), 1);
        QCOMPARE(f.captions(), QStringList(6, QString()));
        // The shown screen stays.
        QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
        f.click(CHalvexView::ID_HELP);
        QCOMPARE(catcher.urls(), (QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/")),
                                            QUrl(QStringLiteral("https://www.example.org/help/index.htm"))}));
        QCOMPARE(view->currentCategory, int(CHalvexView::ID_HELP));

        // Pages that cannot be opened.
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOnlineHelpPage), QStringLiteral("nohelp/index.htm"));
        settings.setValue(QLatin1String(zset::InstallSettings::KeyElectronicClaimsPage), QString());
        ztest::ScriptedMessages messages;
        f.click(CHalvexView::ID_HELP);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Help files were not found")});
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_BILLING);
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(messages.texts().last(), QStringLiteral("Electronic Claims site could not be found"));
    }

    void openerFailuresAreTold_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");            // the desktop opener's exit code
        QTest::addColumn<int>("delay");             // seconds before it answers
        QTest::addColumn<QStringList>("kinds");     // what the desktop has programs for
        QTest::addColumn<QStringList>("handed");    // to the opener, in order
        QTest::addColumn<QString>("message");       // empty: none
        const QString site = QStringLiteral("https://www.example.org/");
        const QString help = QStringLiteral("https://www.example.org/help/index.htm");
        const QString claims = QStringLiteral("https://www.example.org/claims.htm");
        const QString letter = QStringLiteral("@/ZentaDocuments/letter.doc");
        const QStringList every = ztest::StandInOpener::everyKind();
        const QStringList browserOnly{QStringLiteral("text/html"), QStringLiteral("x-scheme-handler/https")};
        const QString noSite = QStringLiteral("Zenta web site could not be found");
        const QString noHelp = QStringLiteral("Help files were not found");
        const QString noClaims = QStringLiteral("Electronic Claims site could not be found");
        const QString noWord = QStringLiteral("Either the file or Word application was not found");
        QTest::newRow("web") << "web" << 0 << 0 << every << QStringList{site} << QString();
        QTest::newRow("web, no browser") << "web" << 3 << 0 << every << QStringList{site} << noSite;
        QTest::newRow("web, no browser installed") << "web" << 0 << 0 << QStringList() << QStringList() << noSite;
        QTest::newRow("help") << "help" << 0 << 0 << every << QStringList{help} << QString();
        QTest::newRow("help, no browser")
            << "help" << 3 << 0 << every << QStringList{help, help + QLatin1Char('l')} << noHelp;
        QTest::newRow("help, no browser installed") << "help" << 0 << 0 << QStringList() << QStringList() << noHelp;
        QTest::newRow("e-claims") << "claims" << 0 << 0 << every << QStringList{claims} << QString();
        QTest::newRow("e-claims, no browser") << "claims" << 3 << 0 << every << QStringList{claims} << noClaims;
        QTest::newRow("e-claims, no browser installed")
            << "claims" << 0 << 0 << QStringList() << QStringList() << noClaims;
        QTest::newRow("Start Word") << "word" << 0 << 0 << every << QStringList{letter} << QString();
        QTest::newRow("Start Word, no word processor") << "word" << 4 << 0 << every << QStringList{letter} << noWord;
        // Nothing opens a letter where only a browser is installed: told at
        // once, the opener is not even asked.
        QTest::newRow("Start Word, no word processor installed")
            << "word" << 0 << 0 << browserOnly << QStringList() << noWord;
        // An opener that takes seconds to fail: told when it does.
        QTest::newRow("Start Word, fails after 5 s") << "word" << 4 << 5 << every << QStringList{letter} << noWord;
    }
    void openerFailuresAreTold()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(int, delay);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, handed);
        QFETCH(QString, message);
        Fixture f;
        addPatients(f.folder.path(), Office);
        zset::InstallSettings settings(f.folder.path());
        settings.setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite),
                          QStringLiteral("https://www.example.org/"));
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOnlineHelpPage),
                          QStringLiteral("https://www.example.org/help/index.htm"));
        settings.setValue(QLatin1String(zset::InstallSettings::KeyElectronicClaimsPage),
                          QStringLiteral("https://www.example.org/claims.htm"));
        const QString letter = f.folder.filePath(QStringLiteral("ZentaDocuments/letter.doc"));
        ztest::writeFile(letter);
        handed.replaceInStrings(QStringLiteral("@"), QFileInfo(f.folder.path()).absoluteFilePath());
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::StandInOpener opener(answer);
        opener.setProgramsFor(kinds);
        opener.setAnswerDelay(delay);
        ztest::ScriptedMessages messages;
        if (command == QLatin1String("web")) {
            f.click(CHalvexView::ID_WEB);
        } else if (command == QLatin1String("help")) {
            f.click(CHalvexView::ID_HELP);
        } else if (command == QLatin1String("claims")) {
            f.click(CHalvexView::ID_BILLING);
            f.click(CHalvexView::ID_SUB1 + 4);
        } else {
            ztest::whenModal([&](QWidget *dialog) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                QVERIFY(files);
                ztest::chooseInFileDialog(files, letter);
            });
            f.click(CHalvexView::ID_STARTWORD);
        }
        if (delay > 0) {
            // The opener is still at work, and the window answers: the
            // patient's screen comes at a click.
            QCOMPARE(zos::runningOpeners(), 1);
            f.click(CHalvexView::ID_PATIENT);
            QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
            QCOMPARE(messages.count(), 0);
            QCOMPARE(zos::runningOpeners(), 1);
        }
        QCOMPARE(opener.arguments(), handed);
        QTRY_COMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void theWorkAreaNeverStaysBlank()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        ztest::StandInOpener opener(0);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::ScriptedMessages messages;
        // The visit screen's own Cancel closes it: the screen before shows.
        f.click(CHalvexView::ID_SUB1 + 1);
        QCOMPARE(f.shown(), view->form(CHalvexView::VisitInfo));
        ztest::DialogDriver(view->form(CHalvexView::VisitInfo)).click(CFormVisitInfo::IDC_CANCEL);
        QTRY_COMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
        // Start Word, its templates cancelled: the screen it was pressed on.
        f.click(CHalvexView::ID_BILLING);
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        ztest::whenModal([](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
        f.click(CHalvexView::ID_STARTWORD);
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        // The claims site.
        f.click(CHalvexView::ID_BILLING);
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
    }

    // After the names file failed, the screen Start Word was pressed on
    // takes the work area again, as after the templates are cancelled.
    void namesFileFailureShowsTheScreenBefore()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        const QString names = zshared::MailMergeNamesFile::filePath(f.folder.path());
        QFile::remove(names);
        QVERIFY(QDir().mkpath(names));
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_BILLING);
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        ztest::StandInOpener opener(0);
        ztest::ScriptedMessages messages;
        f.click(CHalvexView::ID_STARTWORD);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("zenta_names.txt file was not found.")});
        QTRY_COMPARE(f.shown(), view->form(CHalvexView::Finance));
    }

    // Start Word shows nothing of its own: whatever came of it (the names
    // file missing, a template chosen, the templates cancelled), the view is
    // back where it was pressed, the screen shown with its category's row
    // and its own tab highlighted.
    void startWordLeavesTheViewWhereItWas_data()
    {
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<QString>("outcome");
        const QList<int> visitHistory{CHalvexView::ID_PATIENT, CHalvexView::ID_SUB1 + 1};
        const QList<int> printAfterInvoice{CHalvexView::ID_BILLING, CHalvexView::ID_SUB1 + 1, CHalvexView::ID_PRINT};
        const QList<int> finance{CHalvexView::ID_BILLING};
        const QList<int> mail{CHalvexView::ID_SENDMAIL};
        const QList<int> groupMail{CHalvexView::ID_GROUPMAIL, CHalvexView::ID_SUB1 + 2};
        for (const char *outcome : {"cancelled", "chosen", "no names file"}) {
            QTest::addRow("visit history, %s", outcome) << visitHistory << QString::fromLatin1(outcome);
            QTest::addRow("print after the cash invoice, %s", outcome)
                << printAfterInvoice << QString::fromLatin1(outcome);
            QTest::addRow("insurance and finance, %s", outcome) << finance << QString::fromLatin1(outcome);
        }
        QTest::addRow("send mail, cancelled") << mail << QStringLiteral("cancelled");
        QTest::addRow("group mail by city, chosen") << groupMail << QStringLiteral("chosen");
    }
    void startWordLeavesTheViewWhereItWas()
    {
        QFETCH(QList<int>, commands);
        QFETCH(QString, outcome);
        Fixture f;
        addPatients(f.folder.path(), Office);
        const QString letter = f.folder.filePath(QStringLiteral("ZentaDocuments/letter.doc"));
        ztest::writeFile(letter);
        if (outcome == QLatin1String("no names file")) {
            const QString names = zshared::MailMergeNamesFile::filePath(f.folder.path());
            QFile::remove(names);
            QVERIFY(QDir().mkpath(names));
        }
        f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::StandInOpener opener(0);
        ztest::ScriptedMessages messages;
        for (int command : commands)
            f.click(command);
        const QString navigation = f.navigation();
        bool offered = false;
        if (outcome != QLatin1String("no names file"))
            ztest::whenModal([&](QWidget *dialog) {
                offered = true;
                auto *files = qobject_cast<QFileDialog *>(dialog);
                QVERIFY(files);
                if (outcome == QLatin1String("chosen"))
                    ztest::chooseInFileDialog(files, letter);
                else
                    files->reject();
            });
        f.click(CHalvexView::ID_STARTWORD);
        QTRY_COMPARE(f.navigation(), navigation);
        QCOMPARE(offered, outcome != QLatin1String("no names file"));
        QCOMPARE(messages.texts(), outcome == QLatin1String("no names file")
                                       ? QStringList{QStringLiteral("zenta_names.txt file was not found.")}
                                       : QStringList());
        if (outcome == QLatin1String("chosen"))
            QCOMPARE(opener.arguments().size(), 1);
    }

    // A screen that comes back when the one on top of it closes takes its
    // own category's row and tab with it, whatever row was on view.
    void aScreenBroughtBackTakesItsRow()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::ScriptedMessages messages;
        f.click(CHalvexView::ID_PATIENT);
        f.click(CHalvexView::ID_SUB1 + 1);
        f.click(CHalvexView::ID_ADMINISTRATION);
        f.click(CHalvexView::ID_SUB1 + 2);
        QCOMPARE(f.shown(), view->form(CHalvexView::Personal));
        ztest::DialogDriver(f.shown()).click(CRecordGridForm::IDC_CLOSE);
        QTRY_COMPARE(f.shown(), view->form(CHalvexView::VisitInfo));
        QCOMPARE(view->currentCategory, int(CHalvexView::ID_PATIENT));
        QCOMPARE(f.captions().value(1), QStringLiteral("Visit History"));
        for (int i = 0; i < CHalvexView::SubButtonCount; ++i)
            QCOMPARE(view->button(CHalvexView::ID_SUB1 + i)->GetCheck(), i == 1 ? 1 : 0);
        QCOMPARE(view->button(CHalvexView::ID_ADMINISTRATION)->GetCheck(), 0);
        QCOMPARE(messages.texts(), QStringList());
    }

    // The highlighted tab is always the screen shown: a screen's Cancel or
    // Close that brings back the one before gives it its tab back.
    void highlightedTabIsTheScreenShown_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("closeId");
        QTest::addColumn<int>("backTab");
        QTest::newRow("visit history, Cancel") << int(CHalvexView::ID_PATIENT) << 1 << int(CHalvexView::VisitInfo)
                                               << int(CFormVisitInfo::IDC_CANCEL) << 0;
        QTest::newRow("employees, Close") << int(CHalvexView::ID_ADMINISTRATION) << 2
                                          << int(CHalvexView::Personal) << int(CRecordGridForm::IDC_CLOSE) << 1;
    }
    void highlightedTabIsTheScreenShown()
    {
        QFETCH(int, category);
        QFETCH(int, tab);
        QFETCH(int, screen);
        QFETCH(int, closeId);
        QFETCH(int, backTab);
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::ScriptedMessages messages;
        f.click(category);
        if (backTab != 0)
            f.click(CHalvexView::ID_SUB1 + backTab);
        CHostedForm *before = f.shown();
        QVERIFY(before);
        f.click(CHalvexView::ID_SUB1 + tab);
        QCOMPARE(f.shown(), view->form(CHalvexView::Screen(screen)));
        QCOMPARE(view->button(CHalvexView::ID_SUB1 + tab)->GetCheck(), 1);
        ztest::DialogDriver(f.shown()).click(closeId);
        QTRY_COMPARE(f.shown(), before);
        for (int i = 0; i < CHalvexView::SubButtonCount; ++i)
            QCOMPARE(view->button(CHalvexView::ID_SUB1 + i)->GetCheck(), i == backTab ? 1 : 0);
        QCOMPARE(messages.texts(), QStringList());
    }

    void noLettersAfterTheNamesFileFailed()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        // The names file cannot be written: a folder stands in its place.
        const QString names = zshared::MailMergeNamesFile::filePath(f.folder.path());
        QFile::remove(names);
        QVERIFY(QDir().mkpath(names));
        f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::StandInOpener opener(0);
        ztest::ScriptedMessages messages;
        bool templatesOffered = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                templatesOffered = true;
                files->reject();
            }
        });
        watch.start(10);
        f.click(CHalvexView::ID_STARTWORD);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("zenta_names.txt file was not found.")});
        QVERIFY(!templatesOffered);
        QCOMPARE(opener.arguments(), QStringList());
    }

    void droppedProfileIsOfferedAddedAndDeleted()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        const QString file = f.folder.filePath(QStringLiteral("Smith_john.zta"));
        QVERIFY(ztest::sampleProfile().write(file));

        ztest::ScriptedMessages messages;
        QString title;
        int rows = 0;
        // The file is gone as soon as the patient is stored: before the
        // lists are filled and the new patient shown.
        bool fileLeftWhenShown = true;
        view->log.observer = [&](const QString &call) {
            if (call == QLatin1String("PatientInformation SetupID SJ000001"))
                fileLeftWhenShown = QFileInfo::exists(file);
        };
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            rows = static_cast<CDlgRemotePatient *>(dialog)->grid()->rowCount();
            ztest::DialogDriver driver(dialog);
            driver.type(CDlgRemotePatient::IDC_NOTE, QStringLiteral("From Dr. Wu's office"));
            driver.click(zui::IdOk);
        });
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        QCOMPARE(title, QStringLiteral("Remote Patient Record"));
        QCOMPARE(rows, 85);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(view->importBusy, 0);

        // One patient with its two insurance rows; the file has gone.
        const QString db = f.folder.filePath(MainDatabase);
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT ID || '|' || FirstName || '|' || Note FROM PatientInformation "
                                                  "WHERE SocialSecurityNumber = '123-45-6789'")),
                 QStringLiteral("SJ000001|john|From Dr. Wu's office"));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT group_concat(Type, '|') FROM FinancialCompanies "
                                                  "WHERE \"Patient ID\" = 'SJ000001'")),
                 QStringLiteral("Primary Insurance|Secondary Insurance"));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!fileLeftWhenShown);
        view->log.observer = nullptr;
        // The new patient is the current one, in the patient information screen.
        QCOMPARE(view->currentPatientId, QStringLiteral("SJ000001"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Smith, john J"));
        QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 600, 450));
        QCOMPARE(view->log.calls.last(), QStringLiteral("PatientInformation SetupID SJ000001"));
        // No file left: the next scan in 20 seconds.
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 20000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
    }

    // A profile from outside with values its fields would not take had they
    // been typed (a date of birth that is no day of the calendar, a letter
    // in a phone number, a sex that is no entry of the list): "Add to
    // database" as it is shown stores the patient without them.
    // The values its fields take are shown and stored as the fields hold
    // them: a phone given as bare digits ("2175550134", "555") in the mask's
    // form, a state in capitals.
    void droppedProfileStoresOnlyWhatItsFieldsTake_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored"); // the column's value as a query on the stored rows
        QTest::addColumn<QString>("kept");   // shown and stored; empty: refused
        const QString patient = QStringLiteral("SELECT ID || '|' || quote(%1) FROM PatientInformation");
        QTest::newRow("February 30") << int(ProfileFile::DateOfBirthSlot) << "02/30/2026"
                                     << patient.arg(QStringLiteral("DateofBirth")) << "";
        QTest::newRow("thirteenth month")
            << int(ProfileFile::DateOfBirthSlot) << "13/01/2026" << patient.arg(QStringLiteral("DateofBirth")) << "";
        QTest::newRow("phone number with letters")
            << 10 << "(217) CALL-NOW" << patient.arg(QStringLiteral("HomePhoneNumber")) << "";
        QTest::newRow("social security number too long") << int(ProfileFile::SocialSecuritySlot) << "123-45-67890"
                                                         << patient.arg(QStringLiteral("SocialSecurityNumber")) << "";
        QTest::newRow("sex that is no entry") << 15 << "Robot" << patient.arg(QStringLiteral("Sex")) << "";
        QTest::newRow("state spelled out") << 6 << "Illinois" << patient.arg(QStringLiteral("HomeAddressState")) << "";
        QTest::newRow("insured's sex that is no entry")
            << int(ProfileFile::PrimaryBase) + ztest::InsuredSexColumn << "X"
            << QStringLiteral("SELECT [Patient ID] || '|' || quote([Insured Sex]) FROM FinancialCompanies "
                              "WHERE Type = 'Primary Insurance'")
            << "";
        QTest::newRow("home phone, ten digits")
            << 10 << "2175550134" << patient.arg(QStringLiteral("HomePhoneNumber")) << "(217)555-0134";
        QTest::newRow("home phone, three digits")
            << 10 << "555" << patient.arg(QStringLiteral("HomePhoneNumber")) << "(555";
        QTest::newRow("work phone, ten digits")
            << 21 << "2175550199" << patient.arg(QStringLiteral("WorkPhoneNumber")) << "(217)555-0199";
        QTest::newRow("pager, three digits") << 26 << "555" << patient.arg(QStringLiteral("Pager")) << "(555";
        QTest::newRow("cell phone with blanks")
            << 27 << "217 555 0177" << patient.arg(QStringLiteral("CellPhone")) << "(217)555-0177";
        QTest::newRow("social security, digits alone")
            << int(ProfileFile::SocialSecuritySlot) << "123456789"
            << patient.arg(QStringLiteral("SocialSecurityNumber")) << "123-45-6789";
        QTest::newRow("state in small letters") << 6 << "il" << patient.arg(QStringLiteral("HomeAddressState")) << "IL";
        QTest::newRow("date of birth without zeros") << int(ProfileFile::DateOfBirthSlot) << "7/4/1965"
                                                     << patient.arg(QStringLiteral("DateofBirth")) << "07/04/1965";
    }
    void droppedProfileStoresOnlyWhatItsFieldsTake()
    {
        QFETCH(int, slot);
        QFETCH(QString, given);
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        Fixture f;
        TestView *view = f.start();
        zshared::ProfileFile record = ztest::sampleProfile();
        record.setSlot(slot, given);
        QVERIFY(record.write(f.folder.filePath(QStringLiteral("Smith_john.zta"))));
        ztest::ScriptedMessages messages;
        QString shown = QStringLiteral("not asked");
        ztest::whenModal([&](QWidget *dialog) {
            shown = ztest::DialogDriver(dialog).cellText(CDlgRemotePatient::IDC_GRID, slot - 1, 0);
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        QCOMPARE(shown, kept);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase), stored), QStringLiteral("SJ000001|'%1'").arg(kept));
    }

    void cancelledProfileStaysAndTheNextIsStillOffered()
    {
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        ProfileFile jones = ztest::sampleProfile();
        jones.setSlot(ProfileFile::LastNameSlot, QStringLiteral("Jones"));
        jones.setSlot(ProfileFile::SocialSecuritySlot, QStringLiteral("999-88-7777"));
        QVERIFY(jones.write(f.folder.filePath(QStringLiteral("Jones_john.zta"))));
        QVERIFY(ztest::sampleProfile().write(f.folder.filePath(QStringLiteral("Smith_john.zta"))));

        // Both in the same tick, whichever comes first: Jones is cancelled.
        QStringList offered;
        RemoteDialogAnswerer answer([&](CDlgRemotePatient *dialog) {
            const QString last = dialog->grid()->text(0, 0);
            offered << last;
            ztest::DialogDriver(dialog).click(last == QLatin1String("Jones") ? zui::IdCancel : zui::IdOk);
        });
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        offered.sort();
        QCOMPARE(offered, (QStringList{QStringLiteral("Jones"), QStringLiteral("Smith")}));
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral(
                     "You will be reminded again in about one minute to save the file.\nIf you do not wish to add the "
                     "patient file at this time, \nplease move it out of the Zenta folder and save it\nin a different "
                     "location. \nTo add it in te future, you can use menu File->Add Patient Remote Record... ")});
        QVERIFY(QFileInfo::exists(f.folder.filePath(QStringLiteral("Jones_john.zta"))));
        QVERIFY(!QFileInfo::exists(f.folder.filePath(QStringLiteral("Smith_john.zta"))));
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT group_concat(LastName) FROM PatientInformation")),
                 QStringLiteral("Smith"));
        // The one left is offered again in about 15 seconds.
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 15000);
    }

    void profileFileTimerRhythm()
    {
        Fixture f;
        TestView *view = f.start();
        QCOMPARE(view->profileCountdown, 3);
        QVERIFY(!view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        // Not a whole profile yet (still being copied in): left where it is,
        // without a word, and looked at again.
        const QString file = f.folder.filePath(QStringLiteral("incoming.ZTA"));
        ztest::writeFile(file);
        ztest::ScriptedMessages messages;

        // A refresh tick finds the file: the profile-file timer comes closer.
        view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 10000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_REFRESH), 5000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));

        // After a scan: 20000 ms, shortened at once to 15000 while the file
        // stays, then by every refresh tick (and the upload's retry tick).
        QList<int> periods;
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        periods << view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES);
        for (int tick : {CHalvexView::ID_TIMER_REFRESH, CHalvexView::ID_TIMER_FTP_RETRY,
                         CHalvexView::ID_TIMER_REFRESH, CHalvexView::ID_TIMER_REFRESH}) {
            view->OnTimer(tick);
            periods << view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES);
        }
        QCOMPARE(periods, (QList<int>{15000, 10000, 5000, 0, 0}));
        QVERIFY(!view->IsTimerActive(CHalvexView::ID_TIMER_FTP_RETRY));
        QCOMPARE(messages.count(), 0);
        QVERIFY(QFileInfo::exists(file));

        // Without files the scan comes every 20 seconds and the refresh
        // ticks leave it alone.
        QVERIFY(QFile::remove(file));
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 20000);
        view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 20000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        QCOMPARE(view->profileCountdown, 4);
    }

    void secondOfferWhileTheDialogIsOpenIsDropped()
    {
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        bool inner = true;
        ztest::whenModal([&](QWidget *dialog) {
            // A tick the open dialog lets through offers another record.
            inner = view->AddRemoteRecord(ztest::sampleProfile(), true);
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        QVERIFY(view->AddRemoteRecord(ztest::sampleProfile(), false));
        QVERIFY(!inner);
        QCOMPARE(messages.count(), 0);
        // Added without being shown: no patient selected.
        QCOMPARE(view->currentPatientId, QString());
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 1);
    }

    void raisedFlagReloadsTheListAndIsReset_data()
    {
        QTest::addColumn<int>("pollChanges");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("polling") << 1 << true;
        QTest::newRow("refill running elsewhere") << 0 << false;
    }
    void raisedFlagReloadsTheListAndIsReset()
    {
        QFETCH(int, pollChanges);
        QFETCH(bool, reloaded);
        Fixture f;
        addPatients(f.folder.path(), Office);
        zshared::NetworkMonitorFile::resetAndRegister(f.folder.path(), QStringLiteral("2007.1"), f.app.StationId);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        view->log.calls.clear();

        // Another workstation added a patient and raised this one's flag.
        addPatients(f.folder.path(), {{"AE000100", "Adams", "Eve", "", "333-44-5555"}});
        zshared::NetworkMonitorFile::raise(f.folder.path(), QStringLiteral("AA:BB:CC:DD:EE:FF"), {},
                                           {zshared::PatientChangeMain});
        view->pollChanges = pollChanges;
        view->OnTimer(CHalvexView::ID_TIMER_REFRESH);

        QString flag;
        zshared::NetworkMonitorFile::readFlag(f.folder.path(), f.app.StationId, zshared::PatientChangeMain, &flag);
        QCOMPARE(flag, reloaded ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), reloaded ? 5 : 4);
        // The same patient stays, and the shown screen loads it again.
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Baker, Carl"));
        QCOMPARE(view->log.matching(QStringLiteral("PatientInformation SetupID BC000007")).size(), reloaded ? 1 : 0);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
    }

    void documentImportOfATextProfile()
    {
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        const QString file = f.folder.filePath(QStringLiteral("mail.txt"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("From: the web site\r\nLastName: Adams\r\nMI: E\r\nFirstName: Eve\r\nHomeAddress: 1 Elm\r\n"
                   "HomeAddressCity: Salem\r\nHomeAddressState: OR\r\nHomeAddressZipCode: 97301\r\n"
                   "HomePhoneNumber: 555\r\nDateofBirth: 3.9.05\r\nEmail: eve@example.com\r\nSex: Female\r\n"
                   "Age: 20\r\nCellPhone: 556\r\n");
        text.close();

        int rows = -1;
        ztest::whenModal([&](QWidget *dialog) {
            rows = static_cast<CDlgRemotePatient *>(dialog)->grid()->rowCount();
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        QVERIFY(!f.doc.OnOpenDocument(file));
        // Shown with the patient's rows and added with two empty insurance
        // rows, each value as its field holds it; the file the user opened
        // stays where it is.
        QCOMPARE(rows, CDlgRemotePatient::PatientRows);
        QCOMPARE(messages.count(), 0);
        const QString db = f.folder.filePath(MainDatabase);
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT ID || '|' || DateofBirth || '|' || CellPhone "
                                                  "FROM PatientInformation")),
                 QStringLiteral("AE000001|03/09/2005|(556"));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT count(*) || '|' || group_concat(Type, '') "
                                                  "FROM FinancialCompanies WHERE \"Patient ID\" = 'AE000001'")),
                 QStringLiteral("2|"));
        QCOMPARE(view->currentPatientId, QStringLiteral("AE000001"));
        QVERIFY(QFileInfo::exists(file));

        // A file that is no profile of either kind adds nothing.
        ztest::writeFile(file);
        QVERIFY(!f.doc.OnOpenDocument(file));
        QCOMPARE(messages.lastText(), QStringLiteral("This file is not a proper Zenta Profile or email file."));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT count(*) FROM PatientInformation")), QStringLiteral("1"));
    }

    // A text or e-mail profile has no type text, yet every value it brings
    // is shown in the checking dialog and held to the rules of typed input:
    // a sex that is no entry of the list is shown empty and marked and not
    // stored, a phone of bare digits is shown and stored in the mask's form.
    void textProfileValuesAreCheckedAsTyped_data()
    {
        QTest::addColumn<QByteArray>("head"); // what stands before the keys
        QTest::addColumn<bool>("touched");
        QTest::newRow("text profile") << QByteArray() << false;
        QTest::newRow("text profile, a cell changed") << QByteArray() << true;
        QTest::newRow("e-mail") << QByteArray("From: desk@example.com\r\nSubject: New patient\r\n"
                                              "Content-Type: text/plain\r\n\r\n")
                                << false;
    }
    void textProfileValuesAreCheckedAsTyped()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, touched);
        Fixture f;
        f.start();
        ztest::ScriptedMessages messages;
        const QString file = f.folder.filePath(QStringLiteral("Zenta Newman.txt"));
        writeBytes(file, head
                             + "LastName: Newman\r\nMI: \r\nFirstName: Nora\r\nHomeAddress: 1 Elm\r\n"
                               "HomeAddressCity: Salem\r\nHomeAddressState: or\r\nHomeAddressZipCode: 97301\r\n"
                               "HomePhoneNumber: 2175550134\r\nDateofBirth: 7/4/65\r\n"
                               "Email: nora@example.com\r\nSex: Banana\r\nAge: 60\r\nCellPhone: 555\r\n");
        QStringList shown;
        QColor sexColour;
        QString sexHint;
        ztest::whenModal([&](QWidget *dialog) {
            auto *remote = static_cast<CDlgRemotePatient *>(dialog);
            ztest::DialogDriver driver(dialog);
            for (int r = 0; r < remote->grid()->rowCount(); ++r)
                shown << driver.cellText(CDlgRemotePatient::IDC_GRID, r, 0);
            sexColour = remote->grid()->cellBackColor(14, 0);
            sexHint = remote->grid()->cellToolTip(14, 0);
            if (touched)
                driver.editCell(CDlgRemotePatient::IDC_GRID, 2, 0, QStringLiteral("Nora Jane"));
            driver.click(zui::IdOk);
        });
        QVERIFY(!f.doc.OnOpenDocument(file));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(shown.size(), CDlgRemotePatient::PatientRows);
        QCOMPARE(shown.at(0), QStringLiteral("Newman"));
        QCOMPARE(shown.at(5), QStringLiteral("OR"));
        QCOMPARE(shown.at(9), QStringLiteral("(217)555-0134"));
        QCOMPARE(shown.at(10), QStringLiteral("07/04/1965"));
        QCOMPARE(shown.at(14), QString());
        QVERIFY(sexColour.isValid());
        QVERIFY2(sexHint.contains(QLatin1String("\"Banana\"")), qPrintable(sexHint));
        QCOMPARE(shown.at(26), QStringLiteral("(555"));
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT ID, FirstName, HomeAddressState, HomePhoneNumber, DateofBirth, "
                                              "quote(Sex), CellPhone FROM PatientInformation")),
                 QStringLiteral("NN000001|%1|OR|(217)555-0134|07/04/1965|''|(555")
                     .arg(touched ? QStringLiteral("Nora Jane") : QStringLiteral("Nora")));
    }

    // A profile whose texts are all valid UTF-8 is read as UTF-8, any other
    // in the 8-bit code page of the format; the name is shown and stored as
    // it was written, whichever of the two.
    void namesOfProfilesInEitherEncoding_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("lastName"); // as the file holds it
        QTest::addColumn<QByteArray>("firstName");
        QTest::addColumn<QString>("name"); // as shown and stored
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("id");
        const QString muller = QStringLiteral("M\u00fcller");
        QTest::newRow("text profile in UTF-8") << "text" << QByteArray("M\xc3\xbcller") << QByteArray("Zo\xc3\xab")
                                               << muller << QStringLiteral("Zo\u00eb") << "MZ000001";
        QTest::newRow("text profile in Latin-1") << "text" << QByteArray("M\xfcller") << QByteArray("Zo\xeb") << muller
                                                 << QStringLiteral("Zo\u00eb") << "MZ000001";
        QTest::newRow("text profile, Greek and Cyrillic in UTF-8")
            << "text" << QByteArray("\xce\xa9mega") << QByteArray("\xd0\x96\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0")
            << QStringLiteral("\u03a9mega") << QStringLiteral("\u0416\u0430\u043d\u043d\u0430")
            << QStringLiteral("\u03a9\u0416000001");
        QTest::newRow("profile file in UTF-8")
            << "zta" << QByteArray("\xc5\x81uczak") << QByteArray("\xc3\x89mile") << QStringLiteral("\u0141uczak")
            << QStringLiteral("\u00c9mile") << QStringLiteral("\u0141\u00c9000001");
        QTest::newRow("profile file in the code page")
            << "zta" << QByteArray("M\xfcller") << QByteArray("\xc9mile") << muller << QStringLiteral("\u00c9mile")
            << QStringLiteral("M\u00c9000001");
    }
    void namesOfProfilesInEitherEncoding()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, lastName);
        QFETCH(QByteArray, firstName);
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, id);
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        QString file;
        if (format == QLatin1String("text")) {
            file = f.folder.filePath(QStringLiteral("Zenta profile.txt"));
            writeBytes(file, "LastName: " + lastName + "\r\nMI: \r\nFirstName: " + firstName
                                 + "\r\nHomeAddress: \r\nHomeAddressCity: \r\nHomeAddressState: \r\n"
                                   "HomeAddressZipCode: \r\nHomePhoneNumber: \r\nDateofBirth: 7/4/65\r\n"
                                   "Email: \r\nSex: Female\r\nAge: \r\nCellPhone: \r\n");
        } else {
            ProfileFile record;
            record.setTypeText(ProfileFile::typeTextWebForm());
            record.setSlotBytes(ProfileFile::LastNameSlot, lastName);
            record.setSlotBytes(ProfileFile::FirstNameSlot, firstName);
            record.setSlot(ProfileFile::DateOfBirthSlot, QStringLiteral("07/04/1965"));
            file = f.folder.filePath(QStringLiteral("profile.zta"));
            QVERIFY(record.write(file));
        }
        QString shownLast;
        QString shownFirst;
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver driver(dialog);
            shownLast = driver.cellText(CDlgRemotePatient::IDC_GRID, 0, 0);
            shownFirst = driver.cellText(CDlgRemotePatient::IDC_GRID, 2, 0);
            driver.click(zui::IdOk);
        });
        QVERIFY(!f.doc.OnOpenDocument(file));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(shownLast, name);
        QCOMPARE(shownFirst, first);
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT ID, LastName, FirstName FROM PatientInformation")),
                 QStringLiteral("%1|%2|%3").arg(id, name, first));
        QCOMPARE(view->currentPatientId, id);
    }

    void filesDroppedOnTheWindowAreOfferedInTurn()
    {
        Fixture f;
        CMainFrame frame(&f.doc);
        frame.InitialUpdateFrame();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        ztest::ScriptedMessages messages;
        QTemporaryDir elsewhere;
        QList<QUrl> urls;
        for (const char *last : {"Adams", "Baker", "Clark"}) {
            ProfileFile p = ztest::sampleProfile();
            p.setSlot(ProfileFile::LastNameSlot, QLatin1String(last));
            p.setSlot(ProfileFile::SocialSecuritySlot, QString());
            const QString path = elsewhere.filePath(QLatin1String(last) + QStringLiteral(".zta"));
            QVERIFY(p.write(path));
            urls << QUrl::fromLocalFile(path);
        }
        QStringList offered;
        RemoteDialogAnswerer answer([&](CDlgRemotePatient *dialog) {
            offered << dialog->grid()->text(0, 0);
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &drop);
        QTRY_COMPARE(offered.size(), 3);
        QCOMPARE(offered, (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Clark")}));
        QTRY_COMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                                   QStringLiteral("SELECT group_concat(ID) FROM PatientInformation")),
                     QStringLiteral("AJ000001,BJ000002,CJ000003"));
        QCOMPARE(messages.count(), 0);
        // Files the user dropped are the user's: they stay.
        for (const QUrl &url : urls)
            QVERIFY(QFileInfo::exists(url.toLocalFile()));
    }

    void addPatientFromProfileCommandAsksForTheFile()
    {
        Fixture f;
        QString title;
        QStringList filters;
        QString folder;
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                filters = files->nameFilters();
                folder = files->directory().absolutePath();
            }
            dialog->close();
        });
        f.app.OnAddPatientFromProfile();
        QCOMPARE(title, QStringLiteral("Open Profile file"));
        QCOMPARE(filters, (QStringList{QStringLiteral("Zenta Profile files (*.zta *.msg *.html *.htm *.txt)"),
                                       QStringLiteral("All files (*)")}));
        QCOMPARE(folder, QDir(f.folder.path()).absolutePath());
    }

    void aSaveThatFailsKeepsTheScreenThePatientAndTheProgram()
    {
        // The patient screen of the real window with the first name taken
        // out: Yes to the save question cannot save.
        Fixture f;
        addPatients(f.folder.path(), Office);
        CMainFrame frame(&f.doc);
        frame.InitialUpdateFrame();
        frame.resize(1024, 740);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CHalvexView *view = frame.GetActiveView();
        CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
        names->lineEdit()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Bak"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        CHostedForm *patientScreen = view->form(CHalvexView::PatientInformation);
        QVERIFY(patientScreen && patientScreen->isVisible());
        ztest::DialogDriver screen(patientScreen);
        screen.click(CFormPatienInformation::IDC_FIRSTNAME);
        screen.type(CFormPatienInformation::IDC_FIRSTNAME, QString());
        screen.key(CFormPatienInformation::IDC_FIRSTNAME, Qt::Key_Delete);

        const QString question = QStringLiteral("Save changes to patient information ?");
        const QString refusal = QStringLiteral("Please fill out all the highlighted fields.");
        ztest::ScriptedMessages messages;
        // Another patient: the question, the failed save, and Baker stays.
        messages.answer(zui::IdYes);
        names->lineEdit()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Mil"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QCOMPARE(messages.texts(), (QStringList{question, refusal}));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("BC000007"));
        QVERIFY(patientScreen->isVisible());
        QCOMPARE(screen.text(CFormPatienInformation::IDC_LASTNAME), QStringLiteral("Baker"));

        // Another screen: the patient screen stays.
        messages.clear();
        messages.answer(zui::IdYes);
        ztest::DialogDriver(view).click(CHalvexView::ID_BILLING);
        QCOMPARE(messages.texts(), (QStringList{question, refusal}));
        QVERIFY(patientScreen->isVisible());

        // The header's Close and File > Exit: the program stays open.
        messages.clear();
        messages.answer({zui::IdYes, zui::IdOk, zui::IdYes, zui::IdOk});
        ztest::DialogDriver(view).click(CHalvexView::ID_CLOSE);
        QTRY_COMPARE(messages.count(), 2);
        QVERIFY(!frame.close());
        QCOMPARE(messages.texts(), (QStringList{question, refusal, question, refusal}));
        QVERIFY(frame.isVisible());
        QCOMPARE(screen.text(CFormPatienInformation::IDC_LASTNAME), QStringLiteral("Baker"));

        // No: the changes go, and so does the program.
        messages.clear();
        messages.answer(zui::IdNo);
        ztest::DialogDriver(view).click(CHalvexView::ID_CLOSE);
        QTRY_VERIFY(!frame.isVisible());
        QCOMPARE(messages.texts(), QStringList{question});
    }

    // Every screen holding unsaved changes is asked before the program
    // closes, also those whose changes outlive hiding (the quote, the staff
    // and contacts grids, general setup, the abstract, a mail type's body):
    // No lets the program go, Yes stores them first; a Yes whose save is
    // refused keeps the program with the screen shown. (What is typed goes
    // in through the keys.)
    void unsavedChangesAreAskedBeforeTheProgramCloses_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("subButton");
        QTest::addColumn<QString>("mailType"); // chosen first by its name (empty: none)
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("column"); // a grid's column, -1 for a box
        QTest::addColumn<QString>("question"); // empty: none is asked
        QTest::addColumn<QString>("stored");   // empty: nothing in the database
        QTest::addColumn<bool>("kept");        // Yes does not store: the program stays
        QTest::addColumn<QStringList>("refusal"); // what the refused Yes tells after the question
        QTest::addColumn<int>("answer");
        const int admin = CHalvexView::ID_ADMINISTRATION;
        const QString quote = QStringLiteral("SELECT Notes FROM PriceQuotes");
        const QString staff = QStringLiteral("SELECT City FROM Employees");
        const QString contacts = QStringLiteral("SELECT City FROM Contacts");
        const QString general = QStringLiteral("Save changes to general setup ?");
        const QString recall = QStringLiteral("Save changes to the mail type \"Recall\" ?");
        const QString body = QStringLiteral("SELECT Body FROM MailTypes WHERE Types = 'Recall'");
        for (int answer : {int(zui::IdNo), int(zui::IdYes)}) {
            const char *said = answer == zui::IdNo ? "no" : "yes";
            QTest::addRow("quote, %s", said) << int(CHalvexView::ID_PATIENT) << 3 << QString()
                                             << int(CFeeDocumentForm::IDC_NOTES) << -1
                                             << QStringLiteral("Save changes to charges ?") << quote << false
                                             << QStringList() << answer;
            QTest::addRow("employees, %s", said)
                << admin << 2 << QString() << int(CFormPersonal::IDC_GRID) << 6
                << QStringLiteral("Save changes to employee information ?") << staff << false << QStringList() << answer;
            QTest::addRow("contacts, %s", said)
                << admin << 3 << QString() << int(CFromContact::IDC_GRID) << 5
                << QStringLiteral("Save changes to contact information ?") << contacts << false << QStringList() << answer;
            QTest::addRow("patient, %s", said)
                << int(CHalvexView::ID_PATIENT) << -1 << QString() << int(CFormPatienInformation::IDC_CITY) << -1
                << QStringLiteral("Save changes to patient information ?")
                << QStringLiteral("SELECT HomeAddressCity FROM PatientInformation WHERE ID = 'SA000042'") << false
                << QStringList() << answer;
            QTest::addRow("general setup office, %s", said)
                << admin << 1 << QString() << int(CFormGeneral::IDC_OFFICE_NAME) << -1 << general
                << QStringLiteral("SELECT OfficeName FROM Configuration") << false << QStringList() << answer;
            QTest::addRow("general setup list, %s", said)
                << admin << 1 << QString() << int(CFormGeneral::IDC_PAYMENTS) << 0 << general
                << QStringLiteral("SELECT Description FROM PaymentType") << false << QStringList() << answer;
            QTest::addRow("send mail, %s", said)
                << int(CHalvexView::ID_SENDMAIL) << -1 << QStringLiteral("Recall") << int(CMailForm::IDC_BODY) << -1
                << recall << body << false << QStringList() << answer;
            QTest::addRow("group mail, %s", said)
                << int(CHalvexView::ID_GROUPMAIL) << 0 << QStringLiteral("Recall") << int(CMailForm::IDC_BODY) << -1
                << recall << body << false << QStringList() << answer;
            // The abstract is written to a file the user chooses; an
            // incomplete one is refused and stays.
            QTest::addRow("state abstract, %s", said)
                << admin << 4 << QString() << int(CFormMIRCal::IDC_FACILITY_ID) << -1
                << QStringLiteral("Save changes to the abstract ?") << QString() << (answer == zui::IdYes)
                << QStringList{QStringLiteral("Please enter proper Date of Birth.")} << answer;
            // The claim is kept nowhere: Yes prints it; the print type
            // cancelled keeps the program with the claim.
            QTest::addRow("claim, %s", said)
                << int(CHalvexView::ID_BILLING) << 3 << QString() << 1203 << -1
                << QStringLiteral("The claim was changed since it was last printed.\nPrint the claim before the "
                                  "program closes ?")
                << QString() << (answer == zui::IdYes) << QStringList() << answer;
        }
        // A letter or e-mail typed without a mail type is sent or printed,
        // never stored: nothing to ask.
        QTest::newRow("send mail without a type")
            << int(CHalvexView::ID_SENDMAIL) << -1 << QString() << int(CMailForm::IDC_BODY) << -1 << QString()
            << body << false << QStringList() << int(zui::IdNo);
    }
    void unsavedChangesAreAskedBeforeTheProgramCloses()
    {
        QFETCH(int, category);
        QFETCH(int, subButton);
        QFETCH(QString, mailType);
        QFETCH(int, box);
        QFETCH(int, column);
        QFETCH(QString, question);
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        QFETCH(QStringList, refusal);
        QFETCH(int, answer);
        Fixture f;
        addPatients(f.folder.path(), Office);
        ztest::sqlite(f.folder.filePath(MainDatabase),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\", City) VALUES "
                                     "('SJ000000', 'Doctor', 'Smith', 'John', 'Boston');"
                                     "INSERT INTO Contacts (ID, \"Last Name\", \"First Name\", City) VALUES "
                                     "('RM000000', 'Reed', 'Mary', 'Boston');"
                                     "INSERT INTO PriceQuotes (ID, \"Invoice Date\", \"Invoice Number\", "
                                     "\"Service1 Date\", \"Service1 Procedure\", \"Service1 Doctor\", Notes) "
                                     "VALUES ('SA000042', '2024-05-01', 'SA000042-QOT-1', '2024-05-01', "
                                     "'30400 --  Rhinoplasty', 'Smith, John', 'Boston');"
                                     "UPDATE PatientInformation SET HomeAddressCity = 'Boston';"
                                     "UPDATE Configuration SET OfficeName = 'Boston';"
                                     "DELETE FROM PaymentType; INSERT INTO PaymentType (Description) VALUES ('Boston');"
                                     "INSERT INTO MailTypes (Types, Body) VALUES ('Recall', 'Boston')"));
        CHalvexView *view = f.showMainWindow();
        chooseByName(view, QStringLiteral("Smith"));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        ztest::DialogDriver(view).click(category);
        if (subButton >= 0)
            ztest::DialogDriver(view).click(CHalvexView::ID_SUB1 + subButton);
        CHostedForm *screen = shownScreen(view);
        QVERIFY(screen && screen->isVisible());
        ztest::DialogDriver d(screen);
        if (!mailType.isEmpty()) {
            d.type(CMailForm::IDC_MAILTYPE, mailType);
            d.key(CMailForm::IDC_MAILTYPE, Qt::Key_Return);
            QCOMPARE(d.text(CMailForm::IDC_BODY), QStringLiteral("Boston"));
        }
        if (column >= 0) {
            d.editCell(box, 0, column, QStringLiteral("Salem"));
        } else {
            d.click(box);
            d.type(box, QStringLiteral("Salem"));
        }
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        ztest::saveScreenshot(f.frame.get(), QStringLiteral("close_question_%1").arg(QLatin1String(QTest::currentDataTag())));

        if (kept) {
            // Yes, and the save is refused (or the print cancelled): the
            // program stays with the screen and what was typed; No then
            // lets it go.
            view->ShowPatientInformation();
            QVERIFY(!screen->isVisible());
            messages.answer({answer, zui::IdOk});
            // A dialog the save opens (the claim's print type) is cancelled.
            QTimer cancel;
            connect(&cancel, &QTimer::timeout, [&cancel] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    cancel.stop();
                    ztest::DialogDriver(dialog).click(zui::IdCancel);
                }
            });
            cancel.start(20);
            QVERIFY(!f.frame->close());
            QCOMPARE(messages.texts(), QStringList{question} + refusal);
            QVERIFY(f.frame->isVisible());
            QCOMPARE(shownScreen(view), screen);
            QCOMPARE(d.text(box), QStringLiteral("Salem"));
            messages.clear();
            answer = zui::IdNo;
        }
        messages.answer({answer, zui::IdOk});
        QVERIFY2(f.frame->close(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(messages.texts().value(0), question);
        if (!stored.isEmpty())
            QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase), stored),
                     answer == zui::IdYes ? QStringLiteral("Salem") : QStringLiteral("Boston"));
    }

    // Another workstation holds the main database past the wait while a
    // screen opens: one message, in plain words (what could not be read,
    // why, what to do; no routine's name, no database code), however many
    // reads the screen makes. Once the other workstation has let go, what
    // was typed does not keep the user there: the program closes with Yes
    // to any question (no save question whose Yes is refused).
    void aScreenThatCannotReadTellsOnceAndLetsGo_data()
    {
        QTest::addColumn<int>("category"); // -1: the patient chosen while the database is held
        QTest::addColumn<int>("subButton");
        QTest::addColumn<int>("box");    // typed into afterwards (-1: nothing)
        QTest::addColumn<int>("column"); // a grid's column, -1 for a box
        QTest::addColumn<QString>("what");
        const int patient = CHalvexView::ID_PATIENT;
        const int billing = CHalvexView::ID_BILLING;
        const int admin = CHalvexView::ID_ADMINISTRATION;
        QTest::newRow("patient information")
            << -1 << -1 << int(CFormPatienInformation::IDC_CITY) << -1 << QStringLiteral("The patient's record");
        QTest::newRow("visit history") << patient << 1 << -1 << -1 << QStringLiteral("The lists of the visit screen");
        QTest::newRow("progress notes") << patient << 2 << -1 << -1
                                        << QStringLiteral("The lists of the progress notes screen");
        QTest::newRow("price quotes") << patient << 3 << -1 << -1 << QStringLiteral("The procedure list");
        QTest::newRow("insurance and finance") << billing << 0 << int(CFormFinance::IDC_GRID) << 0
                                               << QStringLiteral("The patient's insurance and finance companies");
        QTest::newRow("cash invoice") << billing << 1 << -1 << -1 << QStringLiteral("The procedure list");
        QTest::newRow("insurance invoice")
            << billing << 2 << -1 << -1 << QStringLiteral("The patient's insurance and finance companies");
        QTest::newRow("claim") << billing << 3 << -1 << -1 << QStringLiteral("The diagnosis codes");
        QTest::newRow("send mail") << int(CHalvexView::ID_SENDMAIL) << -1 << -1 << -1
                                   << QStringLiteral("The mail types");
        QTest::newRow("group mail") << int(CHalvexView::ID_GROUPMAIL) << 0 << -1 << -1
                                    << QStringLiteral("The mail types");
        QTest::newRow("general setup") << admin << 1 << -1 << -1 << QStringLiteral("The general setup");
        QTest::newRow("employees") << admin << 2 << -1 << -1 << QStringLiteral("The employee list");
        QTest::newRow("contacts") << admin << 3 << -1 << -1 << QStringLiteral("The contact list");
        QTest::newRow("state abstract") << admin << 4 << -1 << -1 << QStringLiteral("The code lists of the abstract");
    }
    void aScreenThatCannotReadTellsOnceAndLetsGo()
    {
        QFETCH(int, category);
        QFETCH(int, subButton);
        QFETCH(int, box);
        QFETCH(int, column);
        QFETCH(QString, what);
        // Before the program opens its connection to the database.
        ztest::ShortDatabaseWait wait;
        Fixture f;
        addPatients(f.folder.path(), Office);
        CHalvexView *view = f.showMainWindow();
        // The category's row of tabs first; the screen opens with the
        // database held.
        if (category >= 0) {
            chooseByName(view, QStringLiteral("Smith"));
            if (subButton >= 0)
                ztest::DialogDriver(view).click(category);
        }
        ztest::ScriptedMessages messages;
        {
            ztest::HolderProcess other;
            QVERIFY(other.holdDatabase(f.folder.filePath(MainDatabase)));
            if (category < 0)
                chooseByName(view, QStringLiteral("Smith"));
            else
                ztest::DialogDriver(view).click(subButton >= 0 ? CHalvexView::ID_SUB1 + subButton : category);
        }
        QCOMPARE(messages.count(), 1);
        const QString told = messages.texts().first();
        QVERIFY2(told.startsWith(what
                                 + QStringLiteral(" could not be read: another program or workstation is using "
                                                  "\"ORVO_DataBase.mdb\" and kept it locked for longer than ")),
                 qPrintable(told));
        for (const char *word : {"Unhandle", "Error in", "Code = ", "exceptions", "***", "routine"})
            QVERIFY2(!told.contains(QLatin1String(word)), qPrintable(told));
        QVERIFY2(told.endsWith(QLatin1String(" again in a moment; until then nothing on this screen can be saved."))
                     || told.endsWith(QLatin1String(" again in a moment; until then nothing in it can be saved."))
                     || told.endsWith(QLatin1String("It is read again when the program is started again.")),
                 qPrintable(told));

        if (box >= 0) {
            CHostedForm *screen = shownScreen(view);
            QVERIFY(screen && screen->isVisible());
            ztest::DialogDriver d(screen);
            if (column >= 0) {
                d.editCell(box, 1, column, QStringLiteral("Salem"));
            } else {
                d.click(box);
                d.type(box, QStringLiteral("Salem"));
            }
        }
        messages.clear();
        messages.answer({zui::IdYes, zui::IdOk, zui::IdYes, zui::IdOk});
        QVERIFY2(f.frame->close(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    }

    // The lists the main window reads itself (the patient list at start and
    // at a change another workstation signalled, the procedure clean-up and
    // the employee list at start) tell a failed read once, in plain words,
    // and the program goes on: at start the patient screen shows and the
    // timers run; the program closes as usual.
    void aListTheWindowCannotReadTellsOnceAndLetsGo_data()
    {
        QTest::addColumn<QString>("when");  // "start" or "refill"
        QTest::addColumn<QString>("table"); // renamed away; empty: the database held
        QTest::addColumn<QString>("what");
        QTest::newRow("held at start") << QStringLiteral("start") << QString() << QStringLiteral("The patient list");
        QTest::newRow("patient list") << QStringLiteral("start") << QStringLiteral("PatientInformation")
                                      << QStringLiteral("The patient list");
        QTest::newRow("procedure clean-up") << QStringLiteral("start") << QStringLiteral("Procedures")
                                            << QStringLiteral("The procedure and consultation reason lists");
        QTest::newRow("employee list") << QStringLiteral("start") << QStringLiteral("Employees")
                                       << QStringLiteral("The list of employees");
        QTest::newRow("held at a signalled change")
            << QStringLiteral("refill") << QString() << QStringLiteral("The patient list");
    }
    void aListTheWindowCannotReadTellsOnceAndLetsGo()
    {
        QFETCH(QString, when);
        QFETCH(QString, table);
        QFETCH(QString, what);
        ztest::ShortDatabaseWait wait;
        Fixture f;
        addPatients(f.folder.path(), Office);
        zshared::NetworkMonitorFile::resetAndRegister(f.folder.path(), QStringLiteral("2007.1"), f.app.StationId);
        if (!table.isEmpty())
            ztest::sqlite(f.folder.filePath(MainDatabase),
                          QStringLiteral("ALTER TABLE %1 RENAME TO Away").arg(table));
        ztest::ScriptedMessages messages;
        CHalvexView *view = nullptr;
        {
            ztest::HolderProcess other;
            if (when == QLatin1String("refill")) {
                view = f.showMainWindow();
                QVERIFY(messages.texts().isEmpty());
                chooseByName(view, QStringLiteral("Bak"));
                zshared::NetworkMonitorFile::raise(f.folder.path(), QStringLiteral("AA:BB:CC:DD:EE:FF"), {},
                                                   {zshared::PatientChangeMain});
            }
            if (table.isEmpty())
                QVERIFY(other.holdDatabase(f.folder.filePath(MainDatabase)));
            if (when == QLatin1String("refill")) {
                view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
                // The next tries while the database stays held say nothing more.
                view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
            } else
                view = f.showMainWindow();
        }
        QCOMPARE(messages.count(), 1);
        const QString told = messages.texts().first();
        QVERIFY2(told.startsWith(what + QStringLiteral(" could not be read: ")), qPrintable(told));
        QVERIFY2(told.contains(table.isEmpty() ? QStringLiteral("is using \"ORVO_DataBase.mdb\"") : table),
                 qPrintable(told));
        for (const char *word : {"Unhandle", "Error in", "Code = ", "exceptions", "routine", "MainView"})
            QVERIFY2(!told.contains(QLatin1String(word)), qPrintable(told));
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
        if (when == QLatin1String("start")) {
            // The window works: the patient screen is there (a screen whose
            // own reading failed with the rest opens at the next click).
            ztest::DialogDriver(view).click(CHalvexView::ID_PATIENT);
            QCOMPARE(shownScreen(view), view->form(CHalvexView::PatientInformation));
            QCOMPARE(messages.count(), 1);
        } else {
            // The change is still to be fetched: the next tick reads it.
            QString flag;
            zshared::NetworkMonitorFile::readFlag(f.folder.path(), f.app.StationId, zshared::PatientChangeMain, &flag);
            QCOMPARE(flag, QStringLiteral("1"));
            view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
            QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 4);
            QCOMPARE(messages.count(), 1);
        }
        messages.clear();
        messages.answer({zui::IdYes, zui::IdOk});
        QVERIFY2(f.frame->close(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    }

    // A dialog whose save fails (the database held by another workstation
    // past the wait) stays open with everything typed and says so once, in
    // plain words; its button then stores what was typed. Every dialog of
    // the main program that closed before it stored: the user accounts, a
    // patient from a profile file, a note of the progress notes.
    void aDialogWhoseSaveFailsStaysOpen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("stored");
        QTest::newRow("user accounts") << QStringLiteral("accounts") << QStringLiteral("The user accounts")
                                       << QStringLiteral("Save")
                                       << QStringLiteral("SELECT Password3 FROM Configuration");
        QTest::newRow("patient from a profile file")
            << QStringLiteral("remote") << QStringLiteral("The patient") << QStringLiteral("Add to database")
            << QStringLiteral("SELECT Note FROM PatientInformation WHERE FirstName = 'john'");
        QTest::newRow("progress note") << QStringLiteral("note") << QStringLiteral("The note") << QStringLiteral("Save")
                                       << QStringLiteral("SELECT \"Doctor Note\" FROM VisitHistory");
    }
    void aDialogWhoseSaveFailsStaysOpen()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, what);
        QFETCH(QString, button);
        QFETCH(QString, stored);
        ztest::ShortDatabaseWait wait;
        Fixture f;
        addPatients(f.folder.path(), Office);
        const QString db = f.folder.filePath(MainDatabase);
        ztest::sqlite(db, QStringLiteral("INSERT INTO VisitHistory (ID, \"Visit Number\", \"Visit Date\", "
                                         "\"Doctor Note\") VALUES ('SA000042', 'SA000042-VIS1', '01/02/2025', "
                                         "'first')"));
        CHalvexView *view = f.showMainWindow();
        chooseByName(view, QStringLiteral("Smith"));
        ztest::ScriptedMessages messages;
        ztest::HolderProcess other;
        ztest::HeldSave seen;
        bool pressed = false;
        // Types into the dialog's box, presses its button with the database
        // held, looks, lets go and presses again.
        const auto saveTwice = [&](QWidget *shown, int box, int saveButton) {
            ztest::DialogDriver d(shown);
            d.type(box, QStringLiteral("Salem"));
            seen = ztest::pressWhileHeld(
                other, db, shown, messages, [&] { d.click(saveButton); },
                [&] { return d.text(box) == QLatin1String("Salem"); });
            pressed = true;
        };
        if (dialog == QLatin1String("accounts")) {
            ztest::whenModal([&](QWidget *login) {
                ztest::DialogDriver d(login);
                d.type(CDlgLogIn::UserNameId, TestLogins::AdminUser);
                d.type(CDlgLogIn::PasswordId, TestLogins::AdminPassword);
                ztest::whenModal([&](QWidget *accounts) { saveTwice(accounts, CDlgUserAccounts::UserNameId, 1); });
                d.click(1);
            });
            ztest::DialogDriver(view).click(CHalvexView::ID_ADMINISTRATION);
            ztest::DialogDriver(view).click(CHalvexView::ID_SUB1);
        } else if (dialog == QLatin1String("remote")) {
            ztest::whenModal([&](QWidget *shown) { saveTwice(shown, CDlgRemotePatient::IDC_NOTE, zui::IdOk); });
            QVERIFY(view->AddRemoteRecord(ztest::sampleProfile(), false));
        } else {
            ztest::DialogDriver(view).click(CHalvexView::ID_PATIENT);
            ztest::DialogDriver(view).click(CHalvexView::ID_SUB1 + 2);
            CHostedForm *notes = shownScreen(view);
            QVERIFY(notes);
            ztest::whenModal([&](QWidget *shown) { saveTwice(shown, CDlgNote::NoteId, 1); });
            ztest::DialogDriver(notes).clickCell(CFormVisitInfoModule::IDC_VISITGRID, 0, CFormVisitInfoModule::ColNote);
        }
        QTRY_VERIFY(pressed);
        QVERIFY2(seen.told.size() == 1, qPrintable(seen.told.join(QStringLiteral("||"))));
        const QString first = seen.told.first();
        QVERIFY2(first.startsWith(what
                                  + QStringLiteral(" could not be saved: another program or workstation is using "
                                                   "\"ORVO_DataBase.mdb\"")),
                 qPrintable(first));
        QVERIFY2(first.endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press %1 again to "
                                               "store it.")
                                    .arg(button)),
                 qPrintable(first));
        QVERIFY(seen.stayedOpen);
        QTRY_COMPARE(ztest::sqlite(db, stored), QStringLiteral("Salem"));
        QVERIFY2(messages.texts().filter(QStringLiteral("could not")).isEmpty(),
                 qPrintable(messages.texts().join(QLatin1Char('|'))));
    }

    void mainWindowWithAPatient()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        CMainFrame frame(&f.doc);
        frame.InitialUpdateFrame();
        frame.resize(1024, 740);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CHalvexView *view = frame.GetActiveView();
        CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
        names->lineEdit()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Smith"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Zenta (Surgical Medical Office)"));
        ztest::saveScreenshot(&frame, QStringLiteral("main_window"));
        ztest::DialogDriver(view).click(CHalvexView::ID_BILLING);
        ztest::DialogDriver(view).click(CHalvexView::ID_SUB1 + 1);
        ztest::saveScreenshot(&frame, QStringLiteral("main_window_billing"));

        // Close leaves the program the normal way.
        ztest::DialogDriver(view).click(CHalvexView::ID_CLOSE);
        QTRY_VERIFY(!frame.isVisible());
    }

    // Every grid of every screen of the main program, walked with Tab only
    // (tests/support/GridWalk.h): each screen the view has, a row; a screen
    // added to the view without a way here to show it fails the test.
    void everyGridOfEveryScreenIsLeftByTab_data()
    {
        QTest::addColumn<int>("screen");
        for (int s = 1; s <= CHalvexView::ScreenCount; ++s)
            QTest::addRow("screen %d", s) << s;
    }
    void everyGridOfEveryScreenIsLeftByTab()
    {
        QFETCH(int, screen);
        Fixture f;
        addPatients(f.folder.path(), Office);
        // A row in each list that is added to only by its screen's button.
        ztest::sqlite(f.folder.filePath(MainDatabase),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('BA000001', 'Doctor', 'Brown', 'Ann');"
                                     "INSERT INTO Contacts (ID) VALUES ('CC000001');"));
        CHalvexView *view = f.showMainWindow();
        chooseByName(view, QStringLiteral("Smith"));
        ztest::ScriptedMessages messages;
        messages.answer({zui::IdNo, zui::IdNo, zui::IdNo, zui::IdNo});
        switch (CHalvexView::Screen(screen)) {
        case CHalvexView::PatientInformation:
            view->ShowPatientInformation();
            break;
        case CHalvexView::VisitInfo:
            view->ShowVisitInfo();
            break;
        case CHalvexView::VisitInfoModule:
            view->ShowVisitInfoModule();
            break;
        case CHalvexView::Quotes:
            view->ShowQuotes();
            break;
        case CHalvexView::Charges:
            view->ShowCharges();
            break;
        case CHalvexView::ChargesCompany:
            view->ShowChargesCompany();
            break;
        case CHalvexView::Finance:
            view->ShowFinance();
            break;
        case CHalvexView::Profile:
            QSKIP("the profile screen is never shown");
            break;
        case CHalvexView::Mail:
            view->ShowMail();
            break;
        case CHalvexView::MailAll:
            view->ShowMailAll(0);
            break;
        case CHalvexView::General:
            view->ShowGeneral();
            break;
        case CHalvexView::Personal:
            view->ShowPersonal();
            break;
        case CHalvexView::Contacts:
            view->ShowContacts();
            break;
        case CHalvexView::HCFA:
            view->ShowHCFA();
            break;
        case CHalvexView::MIRCal:
            view->ShowMIRCal();
            break;
        default:
            QFAIL("a screen the test cannot show");
        }
        CHostedForm *shown = shownScreen(view);
        QVERIFY(shown && shown == view->form(CHalvexView::Screen(screen)));
        QStringList grids;
        const QStringList faults = ztest::walkGridsByTab(shown, &grids);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        qInfo() << "grids walked:" << grids;
        messages.clear();
        messages.answer({zui::IdNo, zui::IdNo, zui::IdNo, zui::IdNo});
        f.frame->close();
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexView)

#include "tst_halvexview.moc"
