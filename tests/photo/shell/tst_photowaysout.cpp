// Every way out of the photo program's dialogs after typing, as a clerk
// takes it: Cancel, Escape (which does nothing in the add/modify dialog),
// the close box (Alt+F4 is the same request),
// another patient in Patient Select, the main window's close box, File >
// Exit and the console's close request. What was typed is kept, stored, or
// asked about first: the dialog's own ways ask before it goes (No keeps
// it), the program's ask to save it (Yes stores it, No lets it go, Cancel
// keeps the program open with it).
#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/CDlgProcedures.h"
#include "photo/shell/CDlgSetup.h"
#include "photo/shell/CMainFrame.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/store/Personnel.h"
#include "photo/viewer/CDlgGridSettings.h"
#include "photo/viewer/CDlgPhotoProfile.h"
#include "tests/photo/shell/PhotoViewFixture.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogClosing.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ChangePoller.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

namespace {

// The same text goes into the Photos row and to the profile dialog, so the dialog opens on the
// photo whose note the test reads back.
const QString Photo = QStringLiteral("/office/Images/AA000001/AA000001-120.jpg");

// A dialog of the photo program, where its typing goes and where a store
// puts it.
struct Dialog
{
    // Names the test row and also picks the branch: typeInto, shows, wayOut and the opening code
    // compare it with literals. A name that matches none of them falls through to the grid
    // settings branch, so change both together.
    QString name;
    // The button that the "Cancel" way clicks.
    int cancelId;
    // Empty means that there is no stored value to compare: stored() then gives an empty string,
    // and the ways through the main window get no rows for this dialog.
    QString storedSql; // on ORVO_DataBase.mdb, or the photo database for the profile
    // These are also the keys typed, so a store must give back this text unchanged. It has to
    // differ from what PhotoProgram puts in, such as Mills against Miller or Q against B, or a
    // store would look the same as none.
    QString typed;     // what a store leaves there
};

// Test rows hold an index into this list, and the rows written out by hand use 0 for add/modify,
// so that entry must stay first. The list is static, so the reference that everyWayOut takes to an
// entry stays valid.
const QList<Dialog> &dialogs()
{
    static const QList<Dialog> all{
        {QStringLiteral("add/modify"), CDlgAddModifyPhotos::IDC_CANCEL,
         QStringLiteral("SELECT MI FROM PatientInformation WHERE ID = 'AA000001'"), QStringLiteral("Q")},
        {QStringLiteral("setup"), 2, QStringLiteral("SELECT \"Last Name\" FROM Employees WHERE ID = 'MA000000'"),
         QStringLiteral("Mills")},
        {QStringLiteral("procedures"), 2, QStringLiteral("SELECT Description FROM Procedures WHERE Code = '10'"),
         QStringLiteral("Septoplasty")},
        {QStringLiteral("profile"), 2, QStringLiteral("SELECT Note FROM Photos"), QStringLiteral("Healed well")},
        {QStringLiteral("grid settings"), 2, QString(), QString()},
    };
    return all;
}

// The photo program's main window over a folder of its own, as the
// start-up makes it: the view, the frame, the first update.
struct PhotoProgram
{
    // The order of the members matters: logins is built from data.path(), so data must come before
    // it. On the way out the frame goes first, while the logins and the folder that the view was
    // given still exist.
    ztest::TestDataFolder data;
    zshared::Logins logins{data.path()};
    // The view sees this through the closeRequested callback, so setting it does nothing until the
    // view asks.
    bool closeRequest = false;
    COrvoPhotoView *view = nullptr;
    std::unique_ptr<CMainFrame> frame;

    PhotoProgram()
    {
        // The rows go in before the view is made, so the first update already finds them. The
        // tests count on the patient list giving Adams as row 0 and Brown as row 1, and on Miller
        // and Rhinoplasty standing in row 0 of their grids.
        ztest::sqlite(db(),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('MA000000', 'Doctor', 'Miller', 'Ann');"
                                     "INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty');"
                                     "INSERT INTO PatientInformation (ID, LastName, MI, FirstName, Doctor) VALUES "
                                     "('AA000001', 'Adams', 'B', 'Amy', 'Miller, Ann'), "
                                     "('BB000002', 'Brown', '', 'Ben', 'Miller, Ann')"));
        ztest::sqlite(
            photoDb(),
            QStringLiteral("INSERT INTO Photos (ID, Photo, Note) VALUES ('AA000001', '%1', 'before')").arg(Photo));
        PhotoProgramContext context;
        context.dataFolder = data.path();
        context.flags = zshared::ChangeFlags(data.path(), ztest::PhotoStation, zshared::PatientChangePhoto);
        context.logins = &logins;
        // Captures this, so the program object must stay where it was built for as long as the
        // view can poll.
        context.closeRequested = [this] { return closeRequest; };
        view = new COrvoPhotoView(context);
        frame = std::make_unique<CMainFrame>(view, data.path());
        frame->resize(1000, 700);
        frame->show();
        QVERIFY(ztest::waitForExposed(frame.get()));
        view->OnInitialUpdate();
    }
    QString db() const { return data.filePath(QStringLiteral("ORVO_DataBase.mdb")); }
    QString photoDb() const { return data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")); }
};

} // namespace

class tst_PhotoWaysOut : public QObject
{
    Q_OBJECT

private slots:
    // Four dialogs have something stored and get 14 rows each: 6 for their own ways out, 6 for
    // Exit and the main close box, and 2 for the close request. Grid settings gets 6, and 4 rows
    // are added by hand, 66 in all.
    void everyWayOut_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("byMouse");
        for (int i = 0; i < dialogs().size(); ++i) {
            const QString name = dialogs().at(i).name;
            for (const char *way : {"Cancel", "Escape", "close box"}) {
                QTest::addRow("%s, %s, No", qPrintable(name), way) << i << way << int(zui::IdNo) << false;
                QTest::addRow("%s, %s, Yes", qPrintable(name), way) << i << way << int(zui::IdYes) << false;
            }
            if (dialogs().at(i).storedSql.isEmpty())
                continue;
            for (const char *way : {"Exit", "main close box"}) {
                QTest::addRow("%s, %s, Yes", qPrintable(name), way) << i << way << int(zui::IdYes) << false;
                QTest::addRow("%s, %s, No", qPrintable(name), way) << i << way << int(zui::IdNo) << false;
                QTest::addRow("%s, %s, Cancel", qPrintable(name), way) << i << way << int(zui::IdCancel) << false;
            }
            QTest::addRow("%s, close request, Yes", qPrintable(name)) << i << "request" << int(zui::IdYes) << false;
            QTest::addRow("%s, close request, Cancel", qPrintable(name))
                << i << "request" << int(zui::IdCancel) << false;
        }
        QTest::newRow("add/modify, other patient, No") << 0 << "other patient" << int(zui::IdNo) << false;
        QTest::newRow("add/modify, other patient, Yes") << 0 << "other patient" << int(zui::IdYes) << false;
        // Typing by the mouse: a sex chosen from its list.
        QTest::newRow("add/modify, by mouse, close box, No") << 0 << "close box" << int(zui::IdNo) << true;
        QTest::newRow("add/modify, by mouse, close request, Yes") << 0 << "request" << int(zui::IdYes) << true;
    }
    // Each row gets its own program, folder and scripted answers, so nothing stored or answered in
    // one row reaches the next. The lambdas below share the row's values by reference: act types,
    // notes what is shown, takes the way out and then makes sure that the dialog is closed.
    void everyWayOut()
    {
        QFETCH(int, dialog);
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, byMouse);
        const Dialog &kind = dialogs().at(dialog);
        PhotoProgram p;
        const auto stored = [&] {
            return kind.storedSql.isEmpty()
                       ? QString()
                       : ztest::sqlite(kind.name == QLatin1String("profile") ? p.photoDb() : p.db(), kind.storedSql);
        };
        // Read before any dialog opens, as the value that must still be there whenever nothing may
        // be stored.
        const QString before = stored();
        ztest::ScriptedMessages messages;

        // Types into the dialog by keys as the clerk did; what it shows of it.
        const auto typeInto = [&](QDialog *shown) {
            ztest::DialogDriver d(shown);
            if (kind.name == QLatin1String("add/modify")) {
                if (byMouse) {
                    auto *sex = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_SEX);
                    // The list must be on screen before the click, since visualRect gives the
                    // row's place in the popup's viewport, and the click goes to that same
                    // viewport. Row 2 has to be "Unknown", which the wait after the click
                    // confirms.
                    sex->showPopup();
                    ZENTA_TRY_VERIFY(sex->view()->isVisible());
                    const QRect row = sex->view()->visualRect(sex->model()->index(2, 0));
                    QTest::mouseClick(sex->view()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
                    ZENTA_TRY_COMPARE(sex->currentText(), QStringLiteral("Unknown"));
                } else {
                    d.type(CDlgAddModifyPhotos::IDC_MI, kind.typed);
                }
            } else if (kind.name == QLatin1String("setup") || kind.name == QLatin1String("procedures")) {
                // A cell typed over, left in its editor.
                const int gridId = kind.name == QLatin1String("setup") ? int(CDlgSetup::IDC_GRID)
                                                                       : int(CDlgProcedures::IDC_GRID);
                auto *grid = d.as<zui::DataTable>(gridId);
                // The keys go to whatever has the focus, so the grid must have it and the cell
                // must be current before typing starts the editor. The isEditing check proves that
                // the text is still in the open editor, which is the case these rows are about.
                grid->setFocus(Qt::TabFocusReason);
                grid->setCurrentCell(0, kind.name == QLatin1String("setup") ? int(Personnel::LastName) : 1);
                d.keysToFocus(kind.typed);
                QVERIFY(grid->isEditing());
            } else if (kind.name == QLatin1String("profile")) {
                d.type(CDlgPhotoProfile::IDC_NOTE, kind.typed);
            } else {
                // There is no text to type here: Down moves the step to its neighbour, and shows()
                // picks up the result.
                auto *step = d.as<QComboBox>(CDlgGridSettings::IDC_STEP);
                step->setFocus(Qt::TabFocusReason);
                d.keyToFocus(Qt::Key_Down);
            }
        };
        const auto shows = [&](QDialog *shown) -> QString {
            ztest::DialogDriver d(shown);
            if (kind.name == QLatin1String("add/modify"))
                return byMouse ? d.text(CDlgAddModifyPhotos::IDC_SEX) : d.text(CDlgAddModifyPhotos::IDC_MI);
            if (kind.name == QLatin1String("setup"))
                return d.as<zui::DataTable>(CDlgSetup::IDC_GRID)->shownValue(0, Personnel::LastName).toString();
            if (kind.name == QLatin1String("procedures"))
                return d.as<zui::DataTable>(CDlgProcedures::IDC_GRID)->shownValue(0, 1).toString();
            if (kind.name == QLatin1String("profile"))
                return d.text(CDlgPhotoProfile::IDC_NOTE);
            return d.text(CDlgGridSettings::IDC_STEP);
        };
        // Filled by act after the typing and read by wayOut, both by reference. It holds what the
        // dialog itself showed, so it needs no knowledge of how a value is displayed.
        QString expected;

        const auto wayOut = [&](QDialog *shown) {
            ztest::DialogDriver d(shown);
            // Given before the way out is taken, because the question can come up inside the very
            // call that takes it.
            if (answer)
                messages.answer(answer);
            // The question for the dialog's own ways out; the other patient and the program's ways
            // replace it below.
            QString question = zui::dropChangesQuestion();
            const bool cell = kind.name == QLatin1String("setup") || kind.name == QLatin1String("procedures");
            if (way == QLatin1String("Cancel")) {
                d.click(kind.cancelId);
            } else if (way == QLatin1String("Escape")) {
                // Three outcomes follow: add/modify ignores the key, the two grids need it twice,
                // and the profile and grid settings go on to the shared checks at the end.
                d.keyToFocus(Qt::Key_Escape);
                if (kind.name == QLatin1String("add/modify")) {
                    // Escape does nothing there: no question, nothing lost.
                    QCOMPARE(messages.texts(), QStringList());
                    QVERIFY(shown->isVisible());
                    QCOMPARE(shows(shown), expected);
                    QCOMPARE(stored(), before);
                    return;
                }
                if (cell) {
                    // The first Escape ends the cell's edit, dropping it:
                    // nothing is left to ask about.
                    QVERIFY(messages.texts().isEmpty());
                    // With the edit gone, the second Escape closes the dialog unasked, so the
                    // scripted answer goes unused and the Yes and No rows end alike.
                    d.keyToFocus(Qt::Key_Escape);
                    QVERIFY(messages.texts().isEmpty());
                    QVERIFY(!shown->isVisible());
                    QCOMPARE(stored(), before);
                    return;
                }
            } else if (way == QLatin1String("close box")) {
                // Closes the native window instead of calling the dialog's own close(), as the
                // close box would.
                shown->windowHandle()->close();
            } else if (way == QLatin1String("other patient")) {
                question = zshared::PatientRecords::OtherPatientQuestion();
                CMultiColumnCombo *patients = static_cast<CDlgAddModifyPhotos *>(shown)->patientCombo();
                patients->FillList();
                // Row 1 is Ben Brown. The question must have been asked by the time this returns,
                // since the next line checks it without waiting.
                patients->SetCurRow(1);
                QCOMPARE(messages.texts(), QStringList{question});
                QVERIFY(shown->isVisible());
                if (answer == zui::IdNo) {
                    QCOMPARE(shows(shown), expected);
                    QCOMPARE(d.text(CDlgAddModifyPhotos::IDC_FIRSTNAME), QStringLiteral("Amy"));
                    // The box is back on the first patient under the stored name: the initial is B
                    // here while the dialog's field still shows the typed Q.
                    QCOMPARE(patients->GetWindowText(), QStringLiteral("Adams, Amy B"));
                } else {
                    // Yes loads the other patient and drops the typing; it is not stored, as the
                    // check below shows for both answers.
                    QCOMPARE(d.text(CDlgAddModifyPhotos::IDC_FIRSTNAME), QStringLiteral("Ben"));
                }
                QCOMPARE(stored(), before);
                return;
            } else {
                question = zui::saveChangesQuestion();
                if (way == QLatin1String("Exit"))
                    p.frame->close();
                else if (way == QLatin1String("main close box"))
                    p.frame->windowHandle()->close();
                else {
                    // The poll is run by hand, so the view reads the request now and the test need
                    // not wait for a timer.
                    p.closeRequest = true;
                    p.view->poller()->tick();
                }
                // Waits, as the question need not have come up by the time the closing call
                // returns.
                ZENTA_TRY_VERIFY(messages.count() >= 1);
                // Joined, the texts equal the question only if it was asked exactly once; a second
                // message would show up in the failure.
                QCOMPARE(messages.texts().join(QLatin1String(" | ")), question);
                QCOMPARE(!p.frame->isVisible(), answer != zui::IdCancel);
                if (answer != zui::IdNo)
                    QCOMPARE(shown->isVisible(), answer == zui::IdCancel);
                if (answer == zui::IdCancel) {
                    QCOMPARE(shows(shown), expected);
                    if (way == QLatin1String("request")) {
                        // Kept open: the polls go on, and the same request
                        // is not asked about again.
                        p.view->poller()->tick();
                        QTest::qWait(50);
                        QCOMPARE(messages.count(), 1);
                        QVERIFY(p.frame->isVisible());
                    }
                }
                // The mouse row changed the sex, while the dialog's own query reads the initial,
                // so this row needs a query of its own.
                if (answer == zui::IdYes && byMouse)
                    QCOMPARE(ztest::sqlite(p.db(), QStringLiteral("SELECT Sex FROM PatientInformation WHERE ID = "
                                                                  "'AA000001'")),
                             QStringLiteral("Unknown"));
                else if (answer == zui::IdYes)
                    QCOMPARE(stored(), kind.typed);
                else
                    QCOMPARE(stored(), before);
                return;
            }
            // Reached by Cancel, the close box and Escape in the profile and grid settings. One
            // question was asked, No leaves the dialog open with its typing, Yes closes it, and
            // neither stores anything.
            QCOMPARE(messages.texts(), QStringList{question});
            QCOMPARE(shown->isVisible(), answer == zui::IdNo);
            if (answer == zui::IdNo)
                QCOMPARE(shows(shown), expected);
            QCOMPARE(stored(), before);
        };
        const auto act = [&](QDialog *shown) {
            QVERIFY(ztest::waitForExposed(shown));
            typeInto(shown);
            expected = shows(shown);
            // A failed check inside typeInto returns only from that lambda, so the failure is
            // looked up here before going on.
            if (!QTest::currentTestFailed())
                wayOut(shown);
            // The dialog is still open after a No, a Cancel, a change of patient or a failed
            // check. It must be closed here, or exec() would not return and the test would hang;
            // the Yes answers the question that this closing may raise.
            if (shown->isVisible()) {
                messages.answer(zui::IdYes);
                if (auto *addModify = qobject_cast<CDlgAddModifyPhotos *>(shown))
                    addModify->OnCancelButton();
                else
                    shown->reject();
            }
        };

        if (kind.name == QLatin1String("add/modify")) {
            // The command returns with the dialog open, so act can be called directly. A patient
            // is chosen first, so that the typing changes a stored record: row 0 is AA000001.
            QVERIFY(p.view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
            CDlgAddModifyPhotos *shown = p.view->addModifyDialog();
            CMultiColumnCombo *patients = shown->patientCombo();
            patients->FillList();
            patients->SetCurRow(0);
            QCOMPARE(shown->m_strPatientId, QStringLiteral("AA000001"));
            act(shown);
            return;
        }
        const auto modal = [&](QWidget *w) { act(qobject_cast<QDialog *>(w)); };
        // Must be set up before the dialog runs, because exec() and DoModal() return only once it
        // has closed; act runs from inside them.
        ztest::whenModal(modal);
        if (kind.name == QLatin1String("setup")) {
            CDlgSetup setup(p.data.path(), p.view);
            setup.exec();
        } else if (kind.name == QLatin1String("procedures")) {
            CDlgProcedures procedures(p.data.path(), p.view);
            procedures.exec();
        } else if (kind.name == QLatin1String("profile")) {
            PhotoDescription description;
            description.patientId = QStringLiteral("AA000001");
            CDlgPhotoProfile profile(p.data.path(), Photo, description, p.view);
            profile.DoModal();
        } else {
            CDlgGridSettings grid(Qt::black, 3, p.view);
            grid.exec();
        }
    }

    // The main view holds no typing of the office's: its patient, procedure
    // and doctor boxes and its dates only choose the photos shown. The close
    // then asks nothing.
    void theMainViewAsksNothing()
    {
        // A date and the start of a patient's name are typed in the view itself. No answer is
        // scripted, and the empty list of texts shows that no question came up while the frame
        // closed.
        PhotoProgram p;
        ztest::ScriptedMessages messages;
        ztest::DialogDriver d(p.view);
        d.type(COrvoPhotoView::IDC_FROM, QStringLiteral("01022020"));
        d.type(COrvoPhotoView::IDC_PATIENTS, QStringLiteral("Ad"));
        p.frame->close();
        QVERIFY(!p.frame->isVisible());
        QCOMPARE(messages.texts(), QStringList());
    }
};

ZENTA_TEST_MAIN(tst_PhotoWaysOut)
#include "tst_photowaysout.moc"
