// A patient deleted at another workstation while this one shows it: the
// other workstation is a process of its own that deletes the patient as
// its Delete command does and raises the change flags. Here the main
// program's real window holds the patient on a screen with unsaved
// changes. Its reload tells nothing while the clerk may be typing: at the
// clerk's next act (a click, a way out of the screen, a save) every screen
// of the patient is emptied and the user told once; no save or print
// writes a row or a file for the patient, also one pressed before the
// reload came.

#include "main/app/CMainProgramScreens.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"
#include "main/patients/CDlgSurgeryDate.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PvComboBox.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/main/shell/TwoStationOffice.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString MainDatabase = ztest::TwoStationOffice::MainDatabase;
const QString Typed = QStringLiteral("typed here");

// The tables that hold a patient's rows, by the column of its identifier.
const QList<QPair<QString, QString>> PatientTables = {
    {QStringLiteral("PatientInformation"), QStringLiteral("ID")},
    {QStringLiteral("ChargesHistory"), QStringLiteral("ID")},
    {QStringLiteral("PriceQuotes"), QStringLiteral("ID")},
    {QStringLiteral("PatientFinancial"), QStringLiteral("Patient ID")},
    {QStringLiteral("FinancialCompanies"), QStringLiteral("Patient ID")},
    {QStringLiteral("VisitInformation"), QStringLiteral("ID")},
    {QStringLiteral("VisitHistory"), QStringLiteral("ID")},
};

// Each case its own patient: the user is told once per patient and program.
QString nextPatientId()
{
    static int serial = 100;
    return QStringLiteral("SA000%1").arg(++serial);
}

// The office of workstation A, its real main window on the patient.
struct Office : ztest::TwoStationOffice
{
    Office()
        : TwoStationOffice(nextPatientId(), [](zdb::Database &db, const QString &patient) {
              for (const QStringList &p :
                   {QStringList{patient, QStringLiteral("Smith"), QStringLiteral("Anna")},
                    QStringList{QStringLiteral("BC000007"), QStringLiteral("Baker"), QStringLiteral("Carl")}})
                  db.addRow(QStringLiteral("PatientInformation"),
                            {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                             QStringLiteral("HomeAddress"), QStringLiteral("Sex"), QStringLiteral("MaritalStatus")},
                            {p.at(0), p.at(1), p.at(2), QStringLiteral("12 Elm Street"), QStringLiteral("Female"),
                             QStringLiteral("Married")});
              // A doctor for the patient's labels.
              db.addRow(QStringLiteral("Employees"),
                        {QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"),
                         QStringLiteral("MI"), QStringLiteral("First Name")},
                        {QStringLiteral("JR000001"), QStringLiteral("Doctor"), QStringLiteral("Jones"), QString(),
                         QStringLiteral("Robert")});
          })
    {
    }
    // The rows of the patient in every table that holds some.
    QString rowsOfPatient() const
    {
        QStringList counts;
        for (const auto &[table, column] : PatientTables)
            counts << table + QLatin1Char('=')
                          + ztest::sqlite(folder.filePath(MainDatabase),
                                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"%2\" = '%3'")
                                              .arg(table, column, patient));
        return counts.join(QLatin1Char(' '));
    }
};

// Unsaved changes on the screen, typed as a user types them.
void typeChanges(CHostedForm *form, int control)
{
    ztest::DialogDriver driver(form);
    if (driver.as<zui::DataTable>(control)) {
        driver.editCell(control, 0, 0, Typed);
        return;
    }
    driver.type(control, Typed, false);
}

// What the screen's fields show of the patient (or of what was typed).
QStringList patientTexts(const QWidget *form, const QStringList &looked)
{
    QStringList found;
    const auto take = [&](const QString &text) {
        for (const QString &l : looked)
            if (text.contains(l))
                found << text;
    };
    for (const QLineEdit *e : form->findChildren<QLineEdit *>())
        take(e->text());
    for (const QPlainTextEdit *e : form->findChildren<QPlainTextEdit *>())
        take(e->toPlainText());
    for (const QComboBox *c : form->findChildren<QComboBox *>())
        take(c->currentText());
    for (const zui::MaskEdit *e : form->findChildren<zui::MaskEdit *>())
        take(e->text());
    return found;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of the report folder, the names file's bytes and the data
// folder's other documents: what a command could have written.
QStringList reportFiles(const QString &folder)
{
    return QDir(QDir(folder).filePath(QStringLiteral("PDFReport"))).entryList(QDir::Files | QDir::Hidden);
}

// The commands of the profile form, as the main view's buttons give them.
enum ProfileCommand { PrintProfile, PrintLabel, StartWord };

void pressProfileCommand(CHalvexView *view, int command)
{
    switch (command) {
    case PrintProfile:
        view->PrintProfile();
        break;
    case PrintLabel:
        view->PrintLabel();
        break;
    default:
        view->OnCommand(CHalvexView::ID_STARTWORD);
        break;
    }
}

// The clerk's next act in a window: a click in it.
void clickIn(QWidget *window)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCoreApplication::processEvents();
}

// What a user does in the label dialog or among the letter templates: the
// doctor and date of surgery and OK, or a template chosen.
void answerProfileDialog(QWidget *dialog)
{
    if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
        const QStringList letters = files->directory().entryList({QStringLiteral("*.fodt")}, QDir::Files);
        QVERIFY(!letters.isEmpty());
        ztest::chooseInFileDialog(files, letters.constFirst());
        return;
    }
    ztest::DialogDriver d(dialog);
    auto *doctors = d.as<zui::PvComboBox>(CDlgSurgeryDate::IDC_DOCTOR);
    QVERIFY(doctors && doctors->count() > 0);
    doctors->setCurrentIndex(0);
    d.type(CDlgSurgeryDate::IDC_DATE, QStringLiteral("03152031"));
    d.click(1);
}

// Presses the screen's Save or Print; a dialog it opens is answered with
// the choice and OK.
void pressWriter(QWidget *form, int writer, int choice)
{
    if (choice != 0)
        ztest::whenModal([choice](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            if (choice != 1)
                d.click(choice);
            d.click(1);
        });
    ztest::DialogDriver(form).click(writer);
}

} // namespace

class tst_RemovedPatient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void screens_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("typedInto");
        QTest::addColumn<int>("writer");
        // The choice made in the dialog the writer opens (0: none; 1: only OK).
        QTest::addColumn<int>("choice");
        // The clerk's act that is told the patient is gone: a click in the
        // screen, or the way out to another screen.
        QTest::addColumn<bool>("click");
        QTest::newRow("patient information: save") << int(CHalvexView::PatientInformation) << 1016 << 1052 << 0 << true;
        QTest::newRow("visits: save") << int(CHalvexView::VisitInfo) << 1073 << 1052 << 0 << false;
        QTest::newRow("progress notes: save") << int(CHalvexView::VisitInfoModule) << 1097 << 1052 << 0 << true;
        QTest::newRow("progress notes: print") << int(CHalvexView::VisitInfoModule) << 1097 << 1066 << 0 << false;
        QTest::newRow("cash invoice: print") << int(CHalvexView::Charges) << 1073 << 1041 << 0 << true;
        QTest::newRow("insurance invoice: print") << int(CHalvexView::ChargesCompany) << 1073 << 1041 << 0 << false;
        QTest::newRow("quote: print") << int(CHalvexView::Quotes) << 1073 << 1041 << 0 << true;
        QTest::newRow("insurance and finance companies: save")
            << int(CHalvexView::Finance) << 1089 << 1052 << 0 << false;
        QTest::newRow("claim: print") << int(CHalvexView::HCFA) << 1163 << 1032 << 1 << true;
        QTest::newRow("claim: electronic image") << int(CHalvexView::HCFA) << 1163 << 1032 << 1317 << false;
    }

    // The reload finds the patient gone and tells nothing, in the middle of
    // the typing; the clerk's next act (a click in the screen, or the way
    // out to another screen) is told, once, and the screens are emptied
    // without a question. The screen's Save or Print afterwards writes
    // nothing of the patient.
    void reloadTellsAtTheClerksNextAct_data() { screens_data(); }
    void reloadTellsAtTheClerksNextAct()
    {
        QFETCH(int, screen);
        QFETCH(int, typedInto);
        QFETCH(int, writer);
        QFETCH(int, choice);
        ztest::StandInOpener opener;
        Office office;
        CHostedForm *form = office.show(screen);
        QVERIFY(form && form->isVisible());
        typeChanges(form, typedInto);
        ztest::ScriptedMessages messages;

        QVERIFY(ztest::removePatientElsewhere(office.folder.path(), ztest::otherStation(), office.patient));
        const QString after = office.rowsOfPatient();
        office.reload();
        QCoreApplication::processEvents();
        // Nothing comes while the clerk may be typing, and the typing stays.
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(form->isVisible());
        QVERIFY(form->HasUnsavedChanges());
        office.reload();
        QCOMPARE(messages.texts(), QStringList());

        // The clerk's next act.
        QFETCH(bool, click);
        if (click)
            clickIn(form);
        else
            QVERIFY(office.view->ScreensMayBeLeft());
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(office.view->currentPatientId, QString());
        // Emptied, and on view only when it is the patient screen: the
        // empty patient screen takes the place of the patient's own.
        QCOMPARE(patientTexts(form, {QStringLiteral("Smith"), QStringLiteral("Elm Street"), Typed}), QStringList());
        CHostedForm *patientScreen = office.view->form(CHalvexView::PatientInformation);
        QVERIFY(patientScreen && patientScreen->isVisible());
        QCOMPARE(form->isVisible(), form == patientScreen);
        // Its lists too: a patient typed in next is not given the removed
        // one's sex or marital status.
        QCOMPARE(patientTexts(patientScreen, {QStringLiteral("Smith"), QStringLiteral("Elm Street"), Typed,
                                              QStringLiteral("Female"), QStringLiteral("Married")}),
                 QStringList());
        // Nothing left to ask about when the screen is left.
        QVERIFY(office.view->ScreensMayBeLeft());
        // The patient's screens cannot be had again without a patient.
        office.show(screen);
        QCOMPARE(messages.texts().count(zshared::PatientRemovedText(office.patient)), 1);
        if (form->isVisible())
            pressWriter(form, writer, choice);
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts().count(zshared::PatientRemovedText(office.patient)), 1);
        QCOMPARE(ztest::filesNaming(office.folder.path(), office.patient), QStringList());
        QCOMPARE(office.rowsOfPatient(), after);
        QCOMPARE(opener.arguments().filter(office.patient), QStringList());
    }

    // Pressed before the reload came: the save or print finds the patient
    // gone, writes nothing and tells once; the screens are emptied.
    void writerBeforeTheReloadIsRefused_data() { screens_data(); }
    void writerBeforeTheReloadIsRefused()
    {
        QFETCH(int, screen);
        QFETCH(int, typedInto);
        QFETCH(int, writer);
        QFETCH(int, choice);
        ztest::StandInOpener opener;
        Office office;
        CHostedForm *form = office.show(screen);
        QVERIFY(form && form->isVisible());
        typeChanges(form, typedInto);
        ztest::ScriptedMessages messages;

        QVERIFY(ztest::removePatientElsewhere(office.folder.path(), ztest::otherStation(), office.patient));
        const QString after = office.rowsOfPatient();
        pressWriter(form, writer, choice);
        QCoreApplication::processEvents();

        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(ztest::filesNaming(office.folder.path(), office.patient), QStringList());
        QCOMPARE(office.rowsOfPatient(), after);
        QCOMPARE(opener.arguments(), QStringList());
        QCOMPARE(office.view->currentPatientId, QString());
        QCOMPARE(patientTexts(form, {QStringLiteral("Smith"), QStringLiteral("Elm Street"), Typed}), QStringList());
        QVERIFY(office.view->form(CHalvexView::PatientInformation)->isVisible());

        // The reload that follows tells nothing more.
        office.reload();
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 1);
    }

    // A dialog of the patient is open when the reload comes: it closes, the
    // user is told once, and nothing is written.
    void dialogOfThePatientOpenAtTheReload_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("claim's print choice") << 0;
        QTest::newRow("label's surgery date") << 1;
    }
    void dialogOfThePatientOpenAtTheReload()
    {
        QFETCH(int, command);
        ztest::StandInOpener opener;
        Office office;
        ztest::ScriptedMessages messages;
        bool closed = false;
        bool toldAtTheReload = true;
        ztest::whenModal([&](QWidget *dialog) {
            QVERIFY(ztest::removePatientElsewhere(office.folder.path(), ztest::otherStation(), office.patient));
            office.reload();
            QCoreApplication::processEvents();
            // The clerk may be typing in it: it stays until the clerk acts.
            toldAtTheReload = messages.count() > 0 || !dialog->isVisible();
            clickIn(dialog);
            closed = !dialog->isVisible();
            if (!closed)
                static_cast<QDialog *>(dialog)->reject();
        });
        if (command == 0)
            ztest::DialogDriver(office.show(CHalvexView::HCFA)).click(1032);
        else
            office.view->PrintLabel();
        QVERIFY(!toldAtTheReload);
        QVERIFY(closed);
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(ztest::filesNaming(office.folder.path(), office.patient), QStringList());
        QCOMPARE(opener.arguments(), QStringList());
    }

    // Print Profile, Print Label and Start Word pressed after the delete at
    // the other workstation, before this one's reload: the profile form
    // finds no patient to load and the command is refused with the message,
    // nothing written, nothing opened. Where a dialog came up all the same,
    // the reload comes while it is open and the user then goes on in it.
    void profileCommandBeforeTheReload_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("Print Profile") << int(PrintProfile);
        QTest::newRow("Print Label") << int(PrintLabel);
        QTest::newRow("Start Word") << int(StartWord);
    }
    void profileCommandBeforeTheReload()
    {
        QFETCH(int, command);
        ztest::StandInOpener opener;
        Office office;
        const QString names = zshared::MailMergeNamesFile::filePath(office.folder.path());
        // The last export of the names file: this patient and another.
        QCOMPARE(
            zshared::MailMergeNamesFile::write(
                office.folder.path(),
                zshared::MailMergeNamesFile::content(
                    {{QStringLiteral("Baker"), QStringLiteral("Carl"), {}, {}, {}, {}, {}, QStringLiteral("BC000007")},
                     {QStringLiteral("Smith"), QStringLiteral("Anna"), {}, {}, {}, {}, {}, office.patient}})),
            zshared::MailMergeNamesFile::WriteStatus::Ok);
        ztest::ScriptedMessages messages;

        QVERIFY(ztest::removePatientElsewhere(office.folder.path(), ztest::otherStation(), office.patient));
        const QStringList reports = reportFiles(office.folder.path());
        const QByteArray namesAfter = contentOf(names);
        QVERIFY(!namesAfter.contains(office.patient.toLatin1()));
        QVERIFY(namesAfter.contains("BC000007"));
        // Watched only while the command runs: none is to come.
        bool dialogShown = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialogShown)
                return;
            dialogShown = true;
            office.reload();
            QCoreApplication::processEvents();
            if (dialog->isVisible())
                answerProfileDialog(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        watch.start(10);
        pressProfileCommand(office.view, command);
        watch.stop();
        QCoreApplication::processEvents();

        // No blank profile ("_.zta", "__Profile.pdf"), no blank labels
        // ("%_Label.pdf"), no blank line in the names file.
        QCOMPARE(reportFiles(office.folder.path()), reports);
        QCOMPARE(contentOf(names), namesAfter);
        QCOMPARE(opener.arguments(), QStringList());
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QVERIFY(!dialogShown);
        QCOMPARE(office.view->currentPatientId, QString());

        // The reload that follows tells nothing more.
        office.reload();
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 1);
    }

    // The label dialog and the letter templates of a patient whose delete
    // at the other workstation comes after the patient was loaded: the
    // label dialog opened after the delete, the templates open when it
    // comes. The reload tells nothing while the clerk is in them; the
    // clerk's next act there closes them; what the user chose in them
    // before the reload came writes and opens nothing.
    void profileDialogOfAPatientDeleted_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("reloadFirst");
        QTest::newRow("label dialog, the reload") << int(PrintLabel) << true;
        QTest::newRow("label dialog, OK before the reload") << int(PrintLabel) << false;
        QTest::newRow("templates, the reload") << int(StartWord) << true;
        QTest::newRow("templates, chosen before the reload") << int(StartWord) << false;
    }
    void profileDialogOfAPatientDeleted()
    {
        QFETCH(int, command);
        QFETCH(bool, reloadFirst);
        ztest::StandInOpener opener;
        Office office;
        const QString names = zshared::MailMergeNamesFile::filePath(office.folder.path());
        // The profile form loaded with the patient, as the main view does
        // right before it opens the label dialog.
        ztest::whenModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        office.view->PrintLabel();
        CHostedForm *profile = office.view->form(CHalvexView::Profile);
        QVERIFY(profile);
        ztest::ScriptedMessages messages;
        QStringList reports;
        QByteArray namesAfter;
        const auto removeElsewhere = [&] {
            QVERIFY(ztest::removePatientElsewhere(office.folder.path(), ztest::otherStation(), office.patient));
            reports = reportFiles(office.folder.path());
            namesAfter = contentOf(names);
        };
        bool closed = false;
        ztest::whenModal([&](QWidget *dialog) {
            if (command == StartWord)
                removeElsewhere();
            if (reloadFirst) {
                office.reload();
                QCoreApplication::processEvents();
                QVERIFY(dialog->isVisible());
                QCOMPARE(messages.count(), 0);
                clickIn(dialog);
                closed = !dialog->isVisible();
            }
            if (dialog->isVisible())
                answerProfileDialog(dialog);
            if (dialog->isVisible())
                static_cast<QDialog *>(dialog)->reject();
        });
        if (command == PrintLabel) {
            profile->SetupID(office.patient);
            removeElsewhere();
            profile->OnScreenCommand(CHostedForm::ScreenCommand::PrintLabel);
        } else {
            pressProfileCommand(office.view, command);
        }
        QCoreApplication::processEvents();

        QCOMPARE(closed, reloadFirst);
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(reportFiles(office.folder.path()), reports);
        QCOMPARE(contentOf(names), namesAfter);
        QVERIFY(!namesAfter.contains(office.patient.toLatin1()));
        QCOMPARE(opener.arguments(), QStringList());
        QCOMPARE(ztest::filesNaming(office.folder.path(), office.patient), QStringList());
        office.reload();
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 1);
    }

    // A patient only changed at the other workstation: nothing is asked at
    // the reload, and the clerk's Save stores what was typed here without
    // undoing what the other workstation stored in the fields left alone.
    void changedElsewhereIsStoredBesideTheTyping()
    {
        Office office;
        CHostedForm *form = office.show(CHalvexView::PatientInformation);
        typeChanges(form, 1016);
        ztest::ScriptedMessages messages;
        ztest::sqlite(office.folder.filePath(MainDatabase),
                      QStringLiteral("UPDATE PatientInformation SET Email = 'anna@example.org' WHERE ID = '%1'")
                          .arg(office.patient));
        zshared::NetworkMonitorFile::raise(office.folder.path(), ztest::otherStation(), {},
                                           {zshared::PatientChangeMain});
        office.reload();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.view->currentPatientId, office.patient);
        ztest::DialogDriver(form).click(1052);
        QCOMPARE(messages.texts(), QStringList());
        const QString row = ztest::sqlite(
            office.folder.filePath(MainDatabase),
            QStringLiteral("SELECT HomeAddress, Email FROM PatientInformation WHERE ID = '%1'").arg(office.patient));
        QVERIFY2(row.contains(Typed) && row.endsWith(QStringLiteral("|anna@example.org")), qPrintable(row));
        // The screen shows both now.
        QCOMPARE(ztest::DialogDriver(form).text(1065), QStringLiteral("anna@example.org"));
    }
};

QTEST_MAIN(tst_RemovedPatient)
#include "tst_removedpatient.moc"
