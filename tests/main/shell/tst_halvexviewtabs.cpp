// The main view's tabs and work area: the start word, screens brought back, the highlighted tab and
// every grid of every screen walked with Tab, offscreen on a 1024 x 768 display.

#include "tests/main/shell/HalvexViewFixture.h"
#include "tests/main/shell/ShowScreen.h"

using namespace halvexview;

class tst_HalvexViewTabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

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
        ZENTA_TRY_COMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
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
        ZENTA_TRY_COMPARE(f.navigation(), navigation);
        QCOMPARE(offered, outcome != QLatin1String("no names file"));
        QCOMPARE(messages.texts(),
                 outcome == QLatin1String("no names file")
                     ? QStringList{QStringLiteral("zenta_names.txt file was not found.\n\n\"%1\" is a folder, not a file.")
                                       .arg(zshared::MailMergeNamesFile::filePath(f.folder.path()))}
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
        ZENTA_TRY_COMPARE(f.shown(), view->form(CHalvexView::VisitInfo));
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
        QTest::newRow("visit history, Cancel")
            << int(CHalvexView::ID_PATIENT) << 1 << int(CHalvexView::VisitInfo) << int(CFormVisitInfo::IDC_CANCEL) << 0;
        QTest::newRow("employees, Close") << int(CHalvexView::ID_ADMINISTRATION) << 2 << int(CHalvexView::Personal)
                                          << int(CRecordGridForm::IDC_CLOSE) << 1;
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
        ZENTA_TRY_COMPARE(f.shown(), before);
        for (int i = 0; i < CHalvexView::SubButtonCount; ++i)
            QCOMPARE(view->button(CHalvexView::ID_SUB1 + i)->GetCheck(), i == backTab ? 1 : 0);
        QCOMPARE(messages.texts(), QStringList());
    }

    // Every grid of every screen of the main program, walked with Tab only
    // (tests/support/GridWalk.h): each screen the view has, a row; a screen
    // added to the view without a way here to show it fails the test.
    void everyGridOfEveryScreenIsLeftByTab_data()
    {
        QTest::addColumn<int>("screen");
        // Patient information, progress notes and the two mail screens show
        // no grid to walk (the progress notes' visits are only read).
        for (int s = 1; s <= CHalvexView::ScreenCount; ++s)
            if (s != CHalvexView::PatientInformation && s != CHalvexView::VisitInfoModule && s != CHalvexView::Mail
                && s != CHalvexView::MailAll)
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
        if (screen == CHalvexView::Profile)
            QSKIP("the profile screen is never shown");
        QVERIFY(ztest::showScreen(view, CHalvexView::Screen(screen)));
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

ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexViewTabs)

#include "tst_halvexviewtabs.moc"
#include "tests/support/WindowWaits.h"
