/*
 * These tests open the console dialog modally and check what it shows, which programs and messages
 * its buttons bring up, and what it leaves behind in files and shared state. Each test prepares
 * the data folder first, since the dialog takes its picture, settings and database from there, and
 * then builds the dialog on that folder and on the shared request block. Most tests hand a lambda
 * to run(), which acts on the open dialog and then closes it. Results are read afterwards from the
 * dialog's return code, the block's close request, the caught messages or the files written.
 */
#include "console/CFTPthread.h"
#include "console/CZentaConsoleDlg.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/settings/AdminSettings.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/SuiteInfo.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/ReportRequestBlock.h"
#include "platform/security/Signature.h"
#include "platform/security/UpgradeKey.h"
#include "tests/platform/net/FtpTestServer.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QLabel>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <sys/stat.h>
#include <QTimer>

#include <functional>

#include <sodium.h>

static const QString kStation = QStringLiteral("0A:1B:2C:3D:4E:5F");

// Qt Test runs all the private slots on one object, with init() before and cleanup() after each
// test function and each data row. Members therefore carry over between tests unless those two
// renew them. A slot whose name ends in _data fills the rows for the slot of the same name.
class tst_ConsoleDialog : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;
    // A pointer, so that init() can make a new folder for each test and cleanup() can destroy it
    // while the test object lives on. folder() may be called only between the two.
    std::unique_ptr<ztest::TestDataFolder> m_folder;
    // Dialogs receive a pointer to this block, so it has to stay attached until the test's last
    // dialog is gone; cleanup() detaches it.
    zshared::ReportRequestBlock m_block;
    QString m_testFolder;

    QString folder() const { return m_folder->path(); }

    // Runs the dialog; check acts on it while it is open, then it is
    // cancelled unless check ended it.
    int run(CZentaConsoleDlg &dlg, const std::function<void(CZentaConsoleDlg *)> &check)
    {
        // A dialog that ended on its own before the check came leaves the
        // check to find nothing to do.
        auto running = std::make_shared<bool>(true);
        // The callback holds dlg and check by reference, which is good only while run() is on the
        // stack. The flag is shared by value instead, so a callback that comes after run() has
        // returned can still read it and leave before touching either reference.
        ztest::whenModal([&dlg, &check, running](QWidget *) {
            if (!*running)
                return;
            // Keys go to the active window only.
            dlg.activateWindow();
            (void)ztest::waitForActive(&dlg);
            // A QCOMPARE that fails inside check returns from check alone. Control comes back
            // here, the dialog is still closed, and DoModal() can return.
            check(&dlg);
            // Only a dialog that is still open is rejected, so a check that ended it by a button
            // keeps its own result, such as the Accepted that closeAsksTheModulesToClose()
            // expects.
            if (dlg.isVisible())
                dlg.reject();
        });
        const int result = dlg.DoModal();
        *running = false;
        return result;
    }

private slots:
    void init()
    {
        // The console works in its data folder; the test goes back to its own.
        m_testFolder = QDir::currentPath();
        // The folder has to come first: the station record and the request block are both created
        // inside it. A QVERIFY that fails in init() makes Qt Test skip the test function.
        m_folder = std::make_unique<ztest::TestDataFolder>();
        QVERIFY(m_folder->isValid());
        QVERIFY(zshared::NetworkMonitorFile::resetAndRegister(folder(), zshared::consoleVersionText(), kStation));
        QCOMPARE(m_block.create(folder()), zshared::ReportRequestBlock::Result::Ok);
        // Starting from 0 lets a test read 1 as a request raised by its dialog, and 0 as none
        // raised.
        m_block.setCloseRequest(0);
    }

    void cleanup()
    {
        // The working directory is moved out of the data folder before that folder is destroyed,
        // because some systems refuse to remove a directory that is in use. The block is detached
        // before the folder goes for the same reason of order: it was created there.
        QDir::setCurrent(m_testFolder);
        m_block.detach();
        m_folder.reset();
    }

    void showsTheBackgroundWithItsButtons()
    {
        ztest::ScriptedMessages messages;
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [&](CZentaConsoleDlg *d) {
            QCOMPARE(d->size(), QSize(506, 140));
            QCOMPARE(d->windowTitle(), QStringLiteral("ZentaConsole"));
            const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
            // The horizontal place comes from the picture's height, 140, and not from its width,
            // 506. On a screen 1024 pixels wide that gives (1024 - 140) / 2 - 50 = 392.
            QCOMPARE(d->pos(), QPoint((screenWidth - 140) / 2 - 50, 100));
            const ztest::DialogDriver driver(d);
            // Control ids with their expected pixel rectangles inside the dialog. The buttons have
            // no text of their own, so the tooltip is the only wording to compare.
            const struct { int id; QRect rect; QString tip; } places[] = {
                {1005, QRect(5, 5, 72, 85), QStringLiteral("Start Zenta Module")},
                {1001, QRect(79, 5, 72, 85), QStringLiteral("Start ZentaAppointment Module")},
                {1002, QRect(153, 5, 72, 85), QStringLiteral("Start ZentaPhoto Module")},
                {1006, QRect(227, 5, 72, 85), QStringLiteral("Start ZentaMarketing Module")},
                {1007, QRect(299, 5, 70, 85), QStringLiteral("Start Web services")},
                {1008, QRect(369, 5, 68, 85), QStringLiteral("Start XCharge, credit card charging Module")},
                {1, QRect(436, 5, 65, 85), QStringLiteral("Close all Modules")},
                {1003, QRect(5, 105, 200, 25), QStringLiteral("https://www.zentasuite.com")},
            };
            for (const auto &p : places) {
                QCOMPARE(driver.rect(p.id), p.rect);
                QCOMPARE(driver.widget(p.id)->toolTip(), p.tip);
                QCOMPARE(driver.text(p.id), QString());
                QCOMPARE(driver.widget(p.id)->cursor().shape(), Qt::PointingHandCursor);
            }
            // The refresh button stays in its place under 1001, out of the mouse's reach.
            QCOMPARE(driver.rect(1004), zui::DialogBuilder::toPixels(65, 28, 26, 18));
            // childAt() gives the topmost child at a point. At the centre of 1004 it finds 1001,
            // so a click there goes to 1001, and 1004 can be reached by keyboard only, as
            // hiddenButtonRaisesTheRefreshFlags() does.
            QCOMPARE(d->childAt(driver.rect(1004).center()), driver.widget(1001));
            QCOMPARE(driver.widget(1004)->toolTip(), QString());
            // The picture shows through the buttons.
            QImage background(QDir(folder()).filePath(QStringLiteral("console_bkg.bmp")));
            const QImage shot = d->grab().toImage();
            // The point (40, 40) lies inside button 1005, which covers x 5 to 76 and y 5 to 89.
            // Finding the picture's own pixel there shows that the button paints nothing over it.
            // Both images need the same format, or equal colours could differ as pixel values.
            QCOMPARE(shot.pixel(40, 40), background.convertToFormat(shot.format()).pixel(40, 40));
            ztest::saveScreenshot(d, QStringLiteral("console_dialog"));
            // The mouse comes in over the dialog, then onto the main program's button.
            QTest::mouseMove(d, QPoint(300, 120));
            // This position counts from the button's corner, so (36, 40) is (41, 45) in the
            // dialog. The earlier move to (300, 120) is below the row of buttons, which makes this
            // one a real entry into the button.
            QTest::mouseMove(driver.widget(1005), QPoint(36, 40));
            // The repaint follows from later events, so the picture is grabbed repeatedly until it
            // differs from the one taken before the mouse came in.
            ZENTA_TRY_VERIFY(d->grab().toImage() != shot);
            ztest::saveScreenshot(d, QStringLiteral("console_dialog_hover"));
        });
        QCOMPARE(messages.count(), 0);
    }

    void closeAsksTheModulesToClose()
    {
        CZentaConsoleDlg dlg(folder(), &m_block);
        const int result = run(dlg, [](CZentaConsoleDlg *d) { ztest::DialogDriver(d).click(1); });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_block.closeRequest(), 1);
    }

    void enterIsClose()
    {
        CZentaConsoleDlg dlg(folder(), &m_block);
        // The key goes to the dialog itself and not to a button, so this covers Enter with no
        // button chosen by the test.
        run(dlg, [](CZentaConsoleDlg *d) { QTest::keyClick(d, Qt::Key_Return); });
        QCOMPARE(m_block.closeRequest(), 1);
    }

    void escapeNeverEndsTheConsole()
    {
        // A stray Escape (meant for a window that has just closed) leaves the
        // console and the modules running, wherever the focus is.
        CZentaConsoleDlg dlg(folder(), &m_block);
        // Stays false if the check leaves early because the first Escape closed the dialog, so
        // that case fails below as well.
        bool stayed = false;
        const int result = run(dlg, [&stayed](CZentaConsoleDlg *d) {
            QTest::keyClick(d, Qt::Key_Escape);
            if (!d->isVisible())
                return;
            zui::control(d, 1005)->setFocus();
            // The second Escape starts at a focused button, a different route from the first,
            // which was sent straight to the dialog. The short wait after it lets a close that was
            // only queued take effect before visibility is read.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTest::qWait(20);
            stayed = d->isVisible();
        });
        QVERIFY(stayed);
        // Rejected comes from run(), which rejects the dialog still open after the check. The 0
        // below thus also shows that rejecting the dialog does not ask the modules to close.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_block.closeRequest(), 0);
    }

    void missingModuleIsTold_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        // Begins with a space because each row puts a program name directly before it.
        const QString reinstall = QStringLiteral(" was not found.\nPlease reinstall the application and start again.");
        QTest::newRow("main program") << 1005 << QStringLiteral("Zenta") + reinstall;
        QTest::newRow("scheduler") << 1001 << QStringLiteral("Zenta_Appointment") + reinstall;
        QTest::newRow("photo") << 1002 << QStringLiteral("Zenta_Photo") + reinstall;
        QTest::newRow("marketing") << 1006 << QStringLiteral("Zenta_Marketing") + reinstall;
    }
    void missingModuleIsTold()
    {
        // The test program's folder holds no module programs.
        QFETCH(int, button);
        QFETCH(QString, message);
        ztest::ScriptedMessages messages;
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [&](CZentaConsoleDlg *d) { ztest::DialogDriver(d).click(button); });
        // Comparing the whole list also proves that exactly one message was shown.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(m_block.closeRequest(), 0);
    }

    void webButtonsOpenTheSite()
    {
        ztest::StandInOpener catcher;
        // Stored before the dialog is built, so the address is in place whenever the dialog reads
        // it.
        zset::InstallSettings(folder()).setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite),
                                                 QStringLiteral("https://office.example.org/zenta"));
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [](CZentaConsoleDlg *d) {
            ztest::DialogDriver(d).click(1003);
            ztest::DialogDriver(d).click(1007);
        });
        const QUrl site(QStringLiteral("https://office.example.org/zenta"));
        // One entry for each click, in order: both buttons lead to the same stored address.
        QCOMPARE(catcher.urls(), (QList<QUrl>{site, site}));
    }

    void creditCardProgram()
    {
        ztest::ScriptedMessages messages;
        ztest::AdminSettingsFile admin;
        {
            CZentaConsoleDlg dlg(folder(), &m_block);
            run(dlg, [](CZentaConsoleDlg *d) { ztest::DialogDriver(d).click(1008); });
        }
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral(
            "XCharge Credit Card module was not found.\nOn line Credit card charge is not available.\n"
            "Make sure you have installed the XCharge module in its default location, during the installation process.\n")));
        // The expected beginning already holds all three line breaks, so exactly one more line
        // follows it, the one checked next. Any extra notice on a line of its own would raise the
        // count.
        QCOMPARE(messages.lastText().count(QLatin1Char('\n')), 3);

        QVERIFY(messages.lastText().endsWith(
            QStringLiteral("the administrator sets where it is installed (CreditCard/Program in %1).")
                .arg(admin.filePath())));

        // A program named in the data folder's Zenta.ini, which every office
        // account may write, is not run: the user is told where the
        // administrator names it.
        QTemporaryDir programs;
        const QString ran = programs.filePath(QStringLiteral("xcharge-ran"));
        // The script writes the number of its arguments into the file, so the file's existence
        // proves a run. Even without arguments it writes "0" and a line end, which is never empty.
        const QString program = ztest::writeScript(programs.filePath(QStringLiteral("xcharge.sh")),
                                                   QStringLiteral("echo $# > '%1'").arg(ran));
        zset::InstallSettings(folder()).setValue(QLatin1String(zset::InstallSettings::KeyCreditCardProgram), program);
        messages.clear();
        {
            CZentaConsoleDlg dlg(folder(), &m_block);
            run(dlg, [](CZentaConsoleDlg *d) { ztest::DialogDriver(d).click(1008); });
        }
        QCOMPARE(messages.texts(),
                 QStringList{admin.notRunMessage(program, QLatin1String(zset::InstallSettings::KeyCreditCardProgram))});
        QVERIFY(!QFile::exists(ran));

        // Where the administrator names it, it runs.
        admin.setValue(QLatin1String(zset::InstallSettings::KeyCreditCardProgram), program);
        // Drops the message of the previous click, so the count below covers only the last dialog.
        messages.clear();
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [](CZentaConsoleDlg *d) { ztest::DialogDriver(d).click(1008); });
        QCOMPARE(messages.count(), 0);
        // The program runs as a separate process, so its output is waited for. The size is tested
        // because the shell creates the file empty before echo fills it.
        ZENTA_TRY_VERIFY(QFileInfo(ran).size() > 0);
    }

    // An administrator's settings file that the group or others may change
    // (or whose folder they may) is not read: the program it names is not
    // run, and the user is told that the file was passed over, who else may
    // change it and the modes it needs.
    void creditCardProgramOfAnAdminFileOthersMayChange_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("named");  // the file names the program
        // An @ in the text stands for the settings folder's path, which is known only when the
        // test runs.
        QTest::addColumn<QString>("why"); // empty: the file counts
        QTest::newRow("file 0664") << 0664 << 0755 << true << "the group may change the file (mode 0664)";
        QTest::newRow("file 0666") << 0666 << 0755 << true
                                   << "the group and every other user may change the file (mode 0666)";
        QTest::newRow("folder 0775") << 0644 << 0775 << true << "the group may change its folder @ (mode 0775)";
        QTest::newRow("folder 0757") << 0644 << 0757 << true << "every user may change its folder @ (mode 0757)";
        QTest::newRow("file 0664, no program named")
            << 0664 << 0755 << false << "the group may change the file (mode 0664)";
        // The control row: neither mode lets group or others write, so the program must run and no
        // message may appear.
        QTest::newRow("file 0644, folder 0755") << 0644 << 0755 << true << "";
    }
    void creditCardProgramOfAnAdminFileOthersMayChange()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(bool, named);
        QFETCH(QString, why);
        ztest::ScriptedMessages messages;
        ztest::AdminSettingsFile admin;
        QTemporaryDir programs;
        const QString ran = programs.filePath(QStringLiteral("xcharge-ran"));
        const QString program = ztest::writeScript(programs.filePath(QStringLiteral("xcharge.sh")),
                                                   QStringLiteral("echo $# > '%1'").arg(ran));
        // With named false the path is stored under an unrelated key, so the file exists and has
        // content but names no card program.
        admin.setValue(QLatin1String(named ? zset::InstallSettings::KeyCreditCardProgram : "Other/Key"), program);
        const QString file = admin.filePath();
        const QString adminFolder = QFileInfo(file).absolutePath();
        // The modes are set after the value is written, so the row's modes are the ones in force
        // when the dialog looks at the file.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::chmod(QFile::encodeName(adminFolder).constData(), mode_t(folderMode)) == 0);
        // Gives the owner full access to the folder again on every way out, including a failed
        // check. Being declared after admin, it runs before admin is destroyed.
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(adminFolder).constData(), 0700); });
        {
            CZentaConsoleDlg dlg(folder(), &m_block);
            run(dlg, [](CZentaConsoleDlg *d) { ztest::DialogDriver(d).click(1008); });
        }
        if (why.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList());
            ZENTA_TRY_VERIFY(QFileInfo(ran).size() > 0);
            return;
        }
        why.replace(QLatin1Char('@'), adminFolder);
        // 022 picks the write bits of group and others. 0664 & 022 is 020, so the advice names the
        // file; 0644 & 022 is 0, so the folder must be the one to change.
        const QString fix = fileMode & 022 ? file : adminFolder;
        // Filled by the arg() overload that takes several strings and replaces them in one pass,
        // so a percent sign in a path is not taken for a placeholder. %3 is a whole line of its
        // own or empty.
        const QString passedOver = QStringLiteral(
            "The administrator's settings file %1 is passed over, and none of its settings counts: %2.\n"
            "%3It counts only while nobody but its owner (the administrator) may change the file or its "
            "folder: the file needs mode 0644 and its folder 0755, or stricter (chmod go-w %4).");
        QCOMPARE(messages.count(), 1);
        if (named) {
            QCOMPARE(messages.lastText(),
                     passedOver.arg(file, why,
                                    QStringLiteral("The program named there as CreditCard/Program is not run.\n"),
                                    fix));
        } else {
            // Nothing named: what an installation without the program tells,
            // and that naming it there would not count either.
            QVERIFY(messages.lastText().startsWith(QStringLiteral("XCharge Credit Card module was not found.\n")));
            // Both texts come in a single message: first where the program is to be named, then
            // why that file does not count, with %3 left empty because no program was passed over.
            QVERIFY2(messages.lastText().endsWith(QStringLiteral("(CreditCard/Program in %1).\n").arg(file)
                                                  + passedOver.arg(file, why, QString(), fix)),
                     qPrintable(messages.lastText()));
        }
        // A program started by mistake would need a moment to write its file, so its absence means
        // something only after a wait.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(ran));
    }

    void hiddenButtonRaisesTheRefreshFlags_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }
    void hiddenButtonRaisesTheRefreshFlags()
    {
        QFETCH(int, key);
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [key](CZentaConsoleDlg *d) {
            // Reached with the keyboard only.
            zui::control(d, 1)->setFocus();
            // At most ten Tabs are sent, so a tab order without the button ends in the failed
            // comparison below and not in an endless loop.
            for (int i = 0; i < 10 && QApplication::focusWidget() != zui::control(d, 1004); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), zui::control(d, 1004));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        });
        QCOMPARE(m_block.closeRequest(), 0);
        zshared::NetworkMonitorRecord r;
        QCOMPARE(zshared::NetworkMonitorFile::read(folder(), &r), zshared::NetworkMonitorFile::Access::Done);
        QCOMPARE(r.stationId(0), kStation);
        // For the station in slot 0, columns 0, 3, 4 and 5 turn to "1" while 1 and 2 stay "0". The
        // button therefore raises four of the six flags, and the close request is left alone.
        for (int c = 0; c < 6; ++c)
            QCOMPARE(r.flag(c, 0), (c == 1 || c == 2) ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void readsTheFtpSettings()
    {
        {
            zdb::Database net = zdb::Database::open(folder(), QStringLiteral("NET_DataBase.mdb"));
            // LastDownLoadDate is left out on purpose for the check further down. The surrounding
            // block closes this connection before the dialog opens the same database.
            net.exec(QStringLiteral("UPDATE Configuration SET HostName = ?, UserName = ?, Days = ?, "
                                    "LastHelloDate = ?"),
                     {QStringLiteral("ftp.example.org"), QStringLiteral("office"), 30,
                      QStringLiteral("2024-02-03 10:00:00")});
        }
        // One second of slack, so that a start time kept without its milliseconds does not seem
        // earlier than the test's own.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        CZentaConsoleDlg dlg(folder(), &m_block);
        // An empty check is enough: opening the dialog reads the settings, and run() then closes
        // it. The members stay readable because dlg outlives the run.
        run(dlg, [](CZentaConsoleDlg *) {});
        QCOMPARE(dlg.m_ftp.HostName, QStringLiteral("ftp.example.org"));
        QCOMPARE(dlg.m_ftp.UserName, QStringLiteral("office"));
        QCOMPARE(dlg.m_ftp.Days, 30);
        QCOMPARE(dlg.m_ftp.LastHelloDate, QDateTime(QDate(2024, 2, 3), QTime(10, 0)));
        // A date never stored starts now and is kept.
        QVERIFY(dlg.m_ftp.LastDownLoadDate >= before);
        zdb::Database net = zdb::Database::open(folder(), QStringLiteral("NET_DataBase.mdb"));
        zdb::Recordset rs = net.openTable(QStringLiteral("Configuration"));
        // Compared in whole seconds, so milliseconds lost in the database do not count as a
        // difference.
        QCOMPARE(rs.value(QStringLiteral("LastDownLoadDate")).toDateTime().toSecsSinceEpoch(),
                 dlg.m_ftp.LastDownLoadDate.toSecsSinceEpoch());
        // The upgrade check was started with them.
        QVERIFY(dlg.m_pThread);
        QCOMPARE(dlg.m_pThread->m_strHost, QStringLiteral("ftp.example.org"));
        QCOMPARE(dlg.m_pThread->m_strUser, QStringLiteral("office"));
        // The stored date is the one written above, so opening the console did not replace it.
        QCOMPARE(rs.value(QStringLiteral("LastHelloDate")).toDateTime(), QDateTime(QDate(2024, 2, 3), QTime(10, 0)));
    }

    void missingFtpSettingsAreToldAndTheConsoleWorks()
    {
        QFile::remove(QDir(folder()).filePath(QStringLiteral("NET_DataBase.mdb")));
        ztest::ScriptedMessages messages;
        CZentaConsoleDlg dlg(folder(), &m_block);
        // The close button is used after the error to show that the dialog still opens and works
        // without the database.
        const int result = run(dlg, [](CZentaConsoleDlg *d) { ztest::DialogDriver(d).click(1); });
        // One box: the routine's line, then the database's text.
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("Error in Read FTP routine (MainView)\n\nCode = ")),
                 qPrintable(messages.lastText()));
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_block.closeRequest(), 1);
        // Without settings there is no host to ask, so no upgrade check is started.
        QVERIFY(!dlg.m_pThread);
    }

    void acceptedUpgradeEndsTheConsoleAndTheModules()
    {
        QVERIFY(sodium_init() >= 0);
        // The publisher's server: a newer version, its setup program, signed.
        QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, 0), secretKey(crypto_sign_SECRETKEYBYTES, 0);
        // A new key pair for each run: the secret half signs the setup program below, and the
        // public half is installed as this installation's upgrade key.
        crypto_sign_keypair(reinterpret_cast<uchar *>(publicKey.data()), reinterpret_cast<uchar *>(secretKey.data()));
        QTemporaryDir serverRoot;
        const QDir updates(serverRoot.filePath(QStringLiteral("Zenta-Updates")));
        QVERIFY(QDir().mkpath(updates.path()));
        QFile ini(updates.filePath(QStringLiteral("update.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[version]\r\ncount=2008.1\r\n");
        ini.close();
        // The script writes to a relative path, so the place where "installed" appears shows the
        // directory it was run in.
        const QByteArray setup = "#!/bin/sh\npwd > installed\n";
        QFile program(updates.filePath(QStringLiteral("ZentaSetup.exe")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(setup);
        program.close();
        QByteArray signature(crypto_sign_BYTES, 0);
        // The signature covers exactly the bytes written to the setup file, so the two must change
        // together. The length pointer may be null because a detached signature has the fixed size
        // crypto_sign_BYTES.
        crypto_sign_detached(reinterpret_cast<uchar *>(signature.data()), nullptr,
                             reinterpret_cast<const uchar *>(setup.constData()), setup.size(),
                             reinterpret_cast<const uchar *>(secretKey.constData()));
        QFile sig(updates.filePath(QStringLiteral("ZentaSetup.exe.sig")));
        QVERIFY(sig.open(QIODevice::WriteOnly));
        sig.write(signature);
        sig.close();
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), QStringLiteral("zenta"), QStringLiteral("upd-Pass7")),
                 qPrintable(server.errorText()));
        // The test server speaks plain FTP, which the administrator allows here.
        ztest::AdminSettingsFile admin;
        admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QStringLiteral("true"));

        // This installation: the publisher's key beside the program (here
        // the test program); this office: the server's login.
        QString error;
        QVERIFY2(zsec::installUpgradeKey(QCoreApplication::applicationDirPath(), publicKey, &error), qPrintable(error));
        // The key lies in the test program's own folder, which cleanup() does not touch. The guard
        // removes it even when a check fails, so that later tests do not find it.
        const auto removeKey = qScopeGuard(
            [] { QFile::remove(zsec::upgradeKeyPath(QCoreApplication::applicationDirPath())); });
        {
            zdb::Database net = zdb::Database::open(folder(), QStringLiteral("NET_DataBase.mdb"));
            net.exec(QStringLiteral("UPDATE Configuration SET HostName = ?, UserName = ?, PassWord = ?"),
                     {server.host(), QStringLiteral("zenta"), QStringLiteral("upd-Pass7")});
        }
        ztest::ScriptedMessages messages;
        // The answer is set before the dialog opens, because the upgrade question comes up without
        // any action by the test.
        messages.answer(zui::IdYes);
        CZentaConsoleDlg dlg(folder(), &m_block);
        // Nobody presses anything: the check ends the console (or, failing
        // that, the test gives up after a while).
        bool gaveUp = false;
        QTimer::singleShot(30000, &dlg, [&] { gaveUp = true; dlg.reject(); });
        // run() is not used here, since it would reject the dialog as soon as its check returned,
        // without waiting for the upgrade.
        const int result = dlg.DoModal();
        // The timeout also ends in Rejected, so only this flag tells it from the console's own
        // ending.
        QVERIFY(!gaveUp);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("There is an upgrade available for Zenta.")));
        QCOMPARE(m_block.closeRequest(), 1);
        // The setup program ran in the data folder.
        const QString installed = QDir(folder()).filePath(QStringLiteral("installed"));
        ZENTA_TRY_VERIFY(QFileInfo(installed).size() > 0);
    }

    void dragsByItsSurface()
    {
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [](CZentaConsoleDlg *d) {
            const QPoint start = d->pos();
            // The row of buttons ends above y 90 and the link ends at x 205, so (350, 120) touches
            // neither.
            const QPoint grip(350, 120);    // beside the buttons
            QCOMPARE(d->childAt(grip), nullptr);
            QTest::mousePress(d, Qt::LeftButton, {}, grip);
            QTest::mouseMove(d, grip + QPoint(30, 20));
            QTest::mouseRelease(d, Qt::LeftButton, {}, grip + QPoint(30, 20));
            // The window system may carry out a move later, so the position is polled. Moving by
            // (30, 20), the same as the mouse, shows that the grip stays under the pointer.
            ZENTA_TRY_COMPARE(d->pos(), start + QPoint(30, 20));
        });
    }

    void placedByThePicturesHeight()
    {
        // Both sides differ from the usual 506 by 140, so size and place must follow the picture.
        // Width and height also differ from each other: on a 1024 pixel screen the width would
        // give 182 where the height gives 232.
        QImage big(560, 460, QImage::Format_RGB32);
        big.fill(Qt::darkBlue);
        const QString path = QDir(folder()).filePath(QStringLiteral("console_bkg.bmp"));
        QFile::remove(path);
        QVERIFY(big.save(path, "BMP"));
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [](CZentaConsoleDlg *d) {
            const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
            QCOMPARE(d->size(), QSize(560, 460));
            // 232 on a screen 1024 pixels wide.
            QCOMPARE(d->x(), (screenWidth - 460) / 2 - 50);
        });
    }

    void missingPictureEndsTheDialogAtOnce()
    {
        QFile::remove(QDir(folder()).filePath(QStringLiteral("console_bkg.bmp")));
        ztest::ScriptedMessages messages;
        CZentaConsoleDlg dlg(folder(), &m_block);
        // DoModal() is called directly because the dialog ends by itself and there is nothing to
        // act on. The result is Accepted, the same as after the close button, so only the close
        // request, still 0, tells the two apart.
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral(
                                       "ZentaConsole failed to start properly. \n Please reinstall the application and start again.")});
        QCOMPARE(m_block.closeRequest(), 0);
    }

    void aboutBox()
    {
        CZentaConsoleDlg dlg(folder(), &m_block);
        run(dlg, [](CZentaConsoleDlg *d) {
            // Has to be set up before OnAbout(), which does not return until its box is closed.
            // The click on button 1 closes it and lets the outer check finish.
            ztest::whenModal([](QWidget *about) {
                QCOMPARE(about->windowTitle(), QStringLiteral("About Zenta_Console"));
                QVERIFY(about->findChild<QLabel *>() != nullptr);
                ztest::saveScreenshot(about, QStringLiteral("console_about"));
                ztest::DialogDriver(about).click(1);
            });
            d->OnAbout();
        });
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
ZENTA_TEST_MAIN(tst_ConsoleDialog)
#include "tst_consoledialog.moc"
