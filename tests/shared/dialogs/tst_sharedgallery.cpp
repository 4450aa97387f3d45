// Renders each shared control and dialog once, offscreen, into the build's
// screenshot folder, so a reviewer can look at them side by side.
#include "platform/ui/DialogBuilder.h"
#include "shared/SuiteProgram.h"
#include "shared/controls/CColorLabel.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/controls/CScrollDialog.h"
#include "shared/dialogs/CDlgLogIn.h"
#include "shared/dialogs/CDlgNote.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/dialogs/CDlgSplash.h"
#include "shared/dialogs/CDlgUserAccounts.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPainter>
#include <QTest>

// Lets SuiteProgram serve as a test data column, since addColumn and QFETCH work through Qt's
// metatypes. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(zshared::SuiteProgram)

using namespace zui;
using zshared::SuiteProgram;

// Places a combo box between a caption and an OK button. The last four numbers of a row are left,
// top, width and height: OK ends at 173 + 50 = 223 and 39 + 14 = 53, which leaves a margin of 7
// inside the 230 by 60 dialog. Rows with id -1 are captions or frames that no test looks up.
static const DialogResource ComboHost{
    330, QStringLiteral("Find Patient"), 230, 60,
    {
        {-1, ControlKind::Static, QStringLiteral("By name:"), 7, 9, 40, 8},
        {1001, ControlKind::ComboBox, QString(), 50, 7, 120, 100},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 173, 39, 50, 14},
    }};

// The texts are empty here because colorLabels() attaches a label to each id and sets the text
// there. An id changed here must be changed there too.
static const DialogResource LabelHost{
    331, QStringLiteral("Colour labels"), 230, 100,
    {
        {1316, ControlKind::Static, QString(), 7, 7, 216, 20},
        {1030, ControlKind::Static, QString(), 7, 32, 216, 12},
        {1026, ControlKind::Static, QString(), 7, 50, 216, 14},
        {1040, ControlKind::Static, QString(), 7, 70, 100, 12},
    }};

// Save ends at 203 + 50 = 253 and 129 + 14 = 143, 7 inside the 260 by 150 dialog, so it is among
// the first things cut off when scrollDialog() makes the window smaller.
static const DialogResource ScrollHost{
    332, QStringLiteral("Claim Form Setup"), 260, 150,
    {
        {-1, ControlKind::GroupBox, QStringLiteral("Billing provider"), 7, 7, 246, 60},
        {-1, ControlKind::Static, QStringLiteral("Federal tax ID:"), 15, 22, 60, 8},
        {1240, ControlKind::Edit, QStringLiteral("12-3456789"), 80, 20, 100, 13},
        {-1, ControlKind::Static, QStringLiteral("Provider name:"), 15, 42, 60, 8},
        {1252, ControlKind::Edit, QStringLiteral("Riverside Surgical Associates"), 80, 40, 160, 13},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 203, 129, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 149, 129, 50, 14},
    }};

// Hands the base class the id of ScrollHost and then builds the controls from the same table, so
// the id and the layout cannot drift apart.
class GalleryScrollDialog : public CScrollDialog
{
public:
    GalleryScrollDialog() : CScrollDialog(ScrollHost.id) { BuildResource(ScrollHost); }
};

class tst_SharedGallery : public QObject
{
    Q_OBJECT

    static void save(QWidget *w, const QString &name)
    {
        const QString path = ztest::saveScreenshot(w, QStringLiteral("shared_") + name);
        // A file that was not written also has size 0, so this catches a failed save as well as an
        // empty picture. QVERIFY2 returns from this helper only: the test is marked as failed, but
        // its remaining lines still run.
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }
    static void showExposed(QWidget *w)
    {
        w->show();
        // show() may return before the window is really up, so the callers wait here before they
        // take a picture or send keys.
        QVERIFY(ztest::waitForExposed(w));
    }

private slots:
    void multiColumnCombo()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, ComboHost);
        // Locals are destroyed in reverse order, so the combo goes before the dialog it was set up
        // on. Keep it declared after the dialog.
        CMultiColumnCombo combo;
        combo.m_nColumns = 3;
        // The column count and widths are set before Init, and the rows are added after it.
        // Together the columns take 150 + 110 + 90 = 350.
        combo.m_colWidths[0] = 150;
        combo.m_colWidths[1] = 110;
        combo.m_colWidths[2] = 90;
        combo.Init(1001, &dialog, true);
        const QList<QStringList> rows{
            {"Smith, John A", "(555) 201-7781", "SJ000012"},  {"Small, Anna", "(555) 318-0042", "SA000031"},
            {"Smithers, Margaret Louise Eleanor", "(555) 990-1200", "SM000047"},
            {"Jones, Mary", "(555) 442-9310", "JM000003"}, {"Johnson, Peter", "(555) 600-1234", "JP000018"},
        };
        for (const QStringList &row : rows)
            combo.AddRow(row);
        showExposed(&dialog);
        combo.SetCurRow(0);
        save(&dialog, QStringLiteral("multicolumncombo"));

        // Selecting everything makes the S replace the name that SetCurRow put in the edit;
        // otherwise it would be added to that name.
        combo.lineEdit()->setFocus();
        combo.lineEdit()->selectAll();
        QTest::keyClick(combo.lineEdit(), Qt::Key_S);
        // The S must already have opened the list, because from here on the keys go to the popup
        // and activePopupWidget() is null when none is open. Several rows start with "Sm", so the
        // M still leaves more than one candidate.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_M);
        QVERIFY(combo.GetDroppedState());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        // The dialog with its dropped list below the combo, as on the screen.
        QWidget *popup = combo.listView()->window();
        // The list is a window of its own, so its position is in screen coordinates and has to be
        // mapped into the dialog before both can be drawn in one picture.
        const QPoint at = dialog.mapFromGlobal(popup->pos());
        // The picture grows to hold whatever part of the list sticks out to the right or below.
        // For a dialog of 400 by 120 and a list of 350 by 150 at (90, 30), the width is 400 + (90
        // + 350 - 400) = 440 and the height is 30 + 150 = 180. A list that ends inside the dialog
        // adds nothing.
        QImage shot(dialog.width() + std::max(0, at.x() + popup->width() - dialog.width()),
                    std::max(dialog.height(), at.y() + popup->height()), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, dialog.grab());
        painter.drawPixmap(at, popup->grab());
        // Painting has to be finished before the image is saved.
        painter.end();
        // This picture is put together from two windows, so it cannot go through save() and works
        // out its folder itself.
        const QString dir = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR", QStringLiteral("screenshots"));
        QVERIFY(shot.save(dir + QStringLiteral("/shared_multicolumncombo_dropped.png")));
        // Closes the list, so that no popup is still open when the combo and the dialog are
        // destroyed.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }

    void colorLabels()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, LabelHost);
        CColorLabel title, status, link, required;
        // Each label is first attached to its control in LabelHost by id; the setters can then be
        // chained, as each returns the label.
        title.Attach(1316, &dialog);
        title.SetText(QStringLiteral("Patient Information")).SetFontSize(18).SetBold(true).SetTextColor(QColor(0, 0, 128));
        status.Attach(1030, &dialog);
        status.SetText(QStringLiteral("First available: Tuesday 10:30 AM")).SetSunkenEdge(true).SetBackColor(Qt::white);
        link.Attach(1026, &dialog);
        link.SetText(QStringLiteral("https://www.example.com")).SetTextColor(QColor(0, 0, 255)).SetUnderline(true).SetHyperlink(true);
        required.Attach(1040, &dialog);
        required.SetText(QStringLiteral("Last Name")).SetFontSize(12).SetBold(true).SetTextColor(QColor(255, 0, 0));
        showExposed(&dialog);
        save(&dialog, QStringLiteral("colorlabel"));
    }

    void scrollDialog()
    {
        GalleryScrollDialog dialog;
        showExposed(&dialog);
        save(&dialog, QStringLiteral("scrolldialog_designed"));
        // Shrinks the window 80 by 60 pixels below its designed size, so that part of the form no
        // longer fits.
        dialog.resize(dialog.designRect().width() - 80, dialog.designRect().height() - 60);
        // There must be a scroll range before the page-down; with a range of 0 nothing would move
        // and the second picture would show the top of the form again.
        ZENTA_TRY_VERIFY(dialog.vertMax() > 0);
        dialog.OnVScroll(CScrollDialog::SbPageDown);
        save(&dialog, QStringLiteral("scrolldialog_scrolled"));
    }

    void progressPopups_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<QString>("message");
        QTest::newRow("main") << SuiteProgram::Main << "Reading Patient database";
        QTest::newRow("scheduler") << SuiteProgram::Scheduler << "Setup patient list for personel...";
        QTest::newRow("photo") << SuiteProgram::Photo << "Building Search List...";
    }
    void progressPopups()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(QString, message);
        // The setting outlives this test, so it is made before the popup is constructed and put
        // back to Main at the end for the tests that follow.
        zshared::setSuiteProgram(program);
        CDlgProgress progress;
        progress.Create();
        progress.SetMessage(message);
        showExposed(&progress);
        progress.UpdateWindow();
        progress.DrawProgress(100, 62);
        // The row's tag goes into the file name, for example shared_progress_scheduler, so the
        // three rows do not overwrite each other's picture.
        save(&progress, QStringLiteral("progress_") + QString::fromLatin1(QTest::currentDataTag()));
        zshared::setSuiteProgram(SuiteProgram::Main);
    }

    void logIn()
    {
        // Opened with show() and not with DoModal(), which would block here until somebody closed
        // the dialog.
        CDlgLogIn dlg;
        dlg.m_strMessage = QStringLiteral("Enter user and password to login (case sensitive)");
        dlg.m_strUserName = QStringLiteral("Admin");
        dlg.m_strPassword = QStringLiteral("secret");
        showExposed(&dlg);
        save(&dlg, QStringLiteral("login"));
    }

    void userAccounts()
    {
        CDlgUserAccounts dlg;
        dlg.m_strAdminName = QStringLiteral("Admin");
        // The value itself never appears in the picture: a stored password shows only as a
        // placeholder.
        dlg.m_strAdminPassword = QStringLiteral("stored");
        dlg.m_strUserName = QStringLiteral("Clerk");
        dlg.m_strUserPassword = QStringLiteral("stored");
        dlg.m_strErasePassword = QStringLiteral("stored");
        showExposed(&dlg);
        save(&dlg, QStringLiteral("useraccounts"));
    }

    void password()
    {
        CDlgPassword dlg;
        dlg.m_strMessage = QStringLiteral(
            "This command will permanently remove a patient record from the database.\n\n Need to have "
            "Administrative access level to proceed.");
        showExposed(&dlg);
        // Typed into the open dialog so that the picture shows the masking characters in the edit.
        QTest::keyClicks(ztest::DialogDriver(&dlg).widget(1079), QStringLiteral("pass"));
        save(&dlg, QStringLiteral("password"));
    }

    void note()
    {
        CDlgNote dlg;
        dlg.m_strNote = QStringLiteral(
            "Patient seen for follow-up after surgery.\nWound healing well, no signs of infection.\n"
            "Sutures removed. Next visit in two weeks.");
        showExposed(&dlg);
        save(&dlg, QStringLiteral("note"));
    }

    void splash()
    {
        // Create() comes before the window is shown, the same order the progress popup uses.
        CDlgSplash splash;
        splash.Create();
        showExposed(&splash);
        save(&splash, QStringLiteral("splash"));
    }
};

ZENTA_TEST_CLASS(tst_SharedGallery)
#include "tst_sharedgallery.moc"
