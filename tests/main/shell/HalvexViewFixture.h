#pragma once

// The main view under test: a view whose screens note the calls made to them,
// an office with its patients, and the helpers the main view's tests share.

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
#include "platform/ui/EarlyInputGuard.h"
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
#include "tests/support/WindowWaits.h"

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

namespace halvexview {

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

inline void addPatients(const QString &folder, std::initializer_list<Patient> patients)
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
        if (!ztest::waitForExposed(frame.get()))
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
        const int commands[] = {CHalvexView::ID_PATIENT,        CHalvexView::ID_BILLING,   CHalvexView::ID_SENDMAIL,
                                CHalvexView::ID_STARTWORD,      CHalvexView::ID_GROUPMAIL, CHalvexView::ID_PRINT,
                                CHalvexView::ID_ADMINISTRATION, CHalvexView::ID_WEB,       CHalvexView::ID_HELP};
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
        QVERIFY(ztest::waitForActive(view.get()));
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
            // Offered by a timer, the dialog takes no click before it could
            // be read (zui::EarlyInputGuard): it is read first, as a person
            // reads it.
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()
                || !zui::takesInput(dialog))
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
inline void chooseByName(CHalvexView *view, const QString &typed)
{
    CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
    names->lineEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(names->lineEdit(), typed);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
}

// The screen the view shows, if any.
inline CHostedForm *shownScreen(const CHalvexView *view)
{
    for (int s = 1; s <= CHalvexView::ScreenCount; ++s)
        if (view->slot(CHalvexView::Screen(s)).shown == 1)
            return view->form(CHalvexView::Screen(s));
    return nullptr;
}

inline QString selectorText(const CHalvexView *view, int id)
{
    return view->selector(id)->GetWindowText();
}

// Writes a file of these bytes, as a colleague's mail program saves one.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace halvexview
