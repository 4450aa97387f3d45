// The main view when the program closes: the screens' unsaved changes asked for, and a save that fails
// keeping the screen, the patient and the program, offscreen on a 1024 x 768 display.

#include "tests/main/shell/HalvexViewFixture.h"
#include "tests/support/WindowWaits.h"

using namespace halvexview;

class tst_HalvexViewClosing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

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
        QVERIFY(ztest::waitForExposed(&frame));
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
        // The name the clerk typed is not shown as the patient on view.
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Baker, Carl"));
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
        ZENTA_TRY_COMPARE(messages.count(), 2);
        QVERIFY(!frame.close());
        QCOMPARE(messages.texts(), (QStringList{question, refusal, question, refusal}));
        QVERIFY(frame.isVisible());
        QCOMPARE(screen.text(CFormPatienInformation::IDC_LASTNAME), QStringLiteral("Baker"));

        // No: the changes go, and so does the program.
        messages.clear();
        messages.answer(zui::IdNo);
        ztest::DialogDriver(view).click(CHalvexView::ID_CLOSE);
        ZENTA_TRY_VERIFY(!frame.isVisible());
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
        QTest::addColumn<int>("column");          // a grid's column, -1 for a box
        QTest::addColumn<QString>("question");    // empty: none is asked
        QTest::addColumn<QString>("stored");      // empty: nothing in the database
        QTest::addColumn<bool>("kept");           // Yes does not store: the program stays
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
            QTest::addRow("quote, %s", said)
                << int(CHalvexView::ID_PATIENT) << 3 << QString() << int(CFeeDocumentForm::IDC_NOTES) << -1
                << QStringLiteral("Save changes to charges ?") << quote << false << QStringList() << answer;
            QTest::addRow("employees, %s", said) << admin << 2 << QString() << int(CFormPersonal::IDC_GRID) << 6
                                                 << QStringLiteral("Save changes to employee information ?") << staff
                                                 << false << QStringList() << answer;
            QTest::addRow("contacts, %s", said) << admin << 3 << QString() << int(CFromContact::IDC_GRID) << 5
                                                << QStringLiteral("Save changes to contact information ?") << contacts
                                                << false << QStringList() << answer;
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
        // never stored: the program asks before it is lost (Yes lets it go).
        QTest::newRow("send mail without a type")
            << int(CHalvexView::ID_SENDMAIL) << -1 << QString() << int(CMailForm::IDC_BODY) << -1
            << QStringLiteral("The mail typed here is not sent, printed or saved.\nClose it and lose what was typed ?")
            << QString() << false << QStringList() << int(zui::IdYes);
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
        ztest::saveScreenshot(f.frame.get(),
                              QStringLiteral("close_question_%1").arg(QLatin1String(QTest::currentDataTag())));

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
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexViewClosing)

#include "tst_halvexviewclosing.moc"
