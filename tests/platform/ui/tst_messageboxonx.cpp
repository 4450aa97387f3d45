// The message box on an X display with a real window manager (openbox), as
// an office's desktop shows it: what its title bar is asked to offer (the
// Motif hints most window managers read), what openbox then lets the user
// do, the caption whole above a short text, and a box minimized all the
// same back on the screen at once.

#include "platform/ui/MessageBox.h"

#include "tests/support/DesktopWindows.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// An X server of the test's own: a window manager must never take over a
// person's desktop.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

// The Motif hints' bits (flags, functions, decorations).
enum : unsigned long {
    HintsFunctions = 1,
    HintsDecorations = 2,
    FunctionResize = 2,
    FunctionMove = 4,
    FunctionMinimize = 8,
    FunctionMaximize = 16,
    FunctionClose = 32,
    DecorationBorder = 2,
    DecorationResizeHandle = 4,
    DecorationTitle = 8,
    DecorationMenu = 16,
    DecorationMinimize = 32,
    DecorationMaximize = 64,
};

// Shows a box of that type and runs the check on it once the window
// manager has taken it; the check ends with the box answered.
int showBox(unsigned type, const QString &caption, const std::function<void(QMessageBox *)> &check)
{
    QTimer::singleShot(0, [check] {
        QMessageBox *box = nullptr;
        // Answered however the check ends: a failed one must not leave the
        // test waiting on the box.
        const auto answer = qScopeGuard([&box] {
            if (box)
                box->done(QMessageBox::Yes);
        });
        ZENTA_TRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        QVERIFY(ztest::waitForExposed(box));
        check(box);
    });
    return zui::messageBox(QStringLiteral("Record deleted."), type, caption);
}

// The screen as the window manager drew it there (the title bar with it)
// in the build's screenshot folder.
void saveScreenPart(const QRect &area, const QString &name)
{
    QString dir = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Notes that the window it watches was minimized.
class MinimizedSeen : public QObject
{
public:
    bool minimized = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            minimized = minimized || static_cast<QWidget *>(watched)->isMinimized();
        return false;
    }
};

} // namespace

class tst_MessageBoxOnX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_desktop.problem().isEmpty(), qPrintable(m_desktop.problem()));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // A box of a fixed size is moved and nothing else: no minimize, no
    // maximize, no resizing; Close only where closing it answers (not a
    // question of Yes and No).
    void theTitleBarOffersWhatTheBoxDoes_data()
    {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<bool>("closes");
        QTest::newRow("yes/no") << unsigned(zui::MbYesNo | zui::MbIconQuestion) << false;
        QTest::newRow("yes/no/cancel") << unsigned(zui::MbYesNoCancel) << true;
        QTest::newRow("ok/cancel") << unsigned(zui::MbOkCancel) << true;
        QTest::newRow("ok") << unsigned(zui::MbOk | zui::MbIconStop) << true;
    }
    void theTitleBarOffersWhatTheBoxDoes()
    {
        QFETCH(unsigned, type);
        QFETCH(bool, closes);
        QList<unsigned long> hints;
        QStringList allowed;
        showBox(type, QStringLiteral("Zenta"), [&](QMessageBox *box) {
            QVERIFY(m_desktop.waitForManager());
            hints = m_desktop.property(box->winId(), "_MOTIF_WM_HINTS");
            allowed = m_desktop.atomNames(box->winId(), "_NET_WM_ALLOWED_ACTIONS");
        });
        QCOMPARE(hints.size(), 5);
        QCOMPARE(hints.at(0), HintsFunctions | HintsDecorations);
        QCOMPARE(hints.at(1), FunctionMove | (closes ? int(FunctionClose) : 0));
        QCOMPARE(hints.at(2), DecorationBorder | DecorationTitle | (closes ? int(DecorationMenu) : 0));
        // openbox draws a minimize button on every dialog whatever it is
        // asked, and a close box on every window: the rest it follows.
        QVERIFY2(!allowed.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ"))
                     && !allowed.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")),
                 qPrintable(allowed.join(QLatin1Char(' '))));
        QVERIFY(allowed.contains(QStringLiteral("_NET_WM_ACTION_MOVE")));
    }

    // The caption stands whole in the title bar openbox draws above a box of
    // a short text ("ZentaAppointment" was cut to "Zen... ent").
    void theCaptionStandsWhole_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<unsigned>("type");
        QTest::newRow("scheduler, question") << "ZentaAppointment" << unsigned(zui::MbYesNo | zui::MbIconQuestion);
        QTest::newRow("scheduler, told") << "ZentaAppointment" << unsigned(zui::MbOk);
        QTest::newRow("marketing, told") << "Zenta Marketing" << unsigned(zui::MbOk | zui::MbIconExclamation);
        QTest::newRow("console, stop") << "Zenta Console" << unsigned(zui::MbOk | zui::MbIconStop);
    }
    void theCaptionStandsWhole()
    {
        QFETCH(QString, caption);
        QFETCH(unsigned, type);
        int label = 0;
        showBox(type, caption, [&](QMessageBox *box) {
            QVERIFY(m_desktop.waitForManager());
            label = m_desktop.titleLabelWidth(box->winId());
            saveScreenPart(box->frameGeometry(), QStringLiteral("messagebox-on-x-%1").arg(caption));
        });
        // openbox's title font: sans, 8 point, bold.
        QFont font(QStringLiteral("Sans"), 8, QFont::Bold);
        const int text = QFontMetrics(font).horizontalAdvance(caption);
        QVERIFY2(label >= text, qPrintable(QStringLiteral("%1 pixels for a caption of %2").arg(label).arg(text)));
    }

    // A desktop that minimizes a question all the same (openbox's minimize
    // button) would take it, and the program's window it belongs to, off
    // the screen while the program waits: it comes back at once.
    void aMinimizedBoxComesBack()
    {
        QWidget main;
        main.setWindowTitle(QStringLiteral("Main"));
        main.resize(400, 300);
        main.show();
        QString why;
        QVERIFY2(m_desktop.activate(&main, &why), qPrintable(why));
        MinimizedSeen seen;
        int stateAfter = 0;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = nullptr;
            const auto answer = qScopeGuard([&box] {
                if (box)
                    box->button(QMessageBox::No)->click();
            });
            ZENTA_TRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
            // Minimized once the box has come as a box comes (active): a
            // request of the program's to make it active, done after, would
            // bring it back before the program learnt it was minimized.
            QString notActive;
            QVERIFY2(m_desktop.activate(box, &notActive), qPrintable(notActive));
            box->installEventFilter(&seen);
            QCOMPARE(m_desktop.state(box->winId()), 1);
            m_desktop.minimize(box->winId());
            // The desktop did minimize it (else this test tests nothing),
            // and it is back.
            ZENTA_TRY_VERIFY(seen.minimized);
            ZENTA_TRY_COMPARE(m_desktop.state(box->winId()), 1);
            QVERIFY(m_desktop.waitForManager());
            stateAfter = m_desktop.state(box->winId());
            ZENTA_TRY_VERIFY(box->isVisible() && !box->isMinimized());
            saveScreenPart(box->frameGeometry(), QStringLiteral("messagebox-on-x-back"));
        });
        QCOMPARE(zui::messageBox(QStringLiteral("Save changes ?"), zui::MbYesNo, QString(), &main), int(zui::IdNo));
        QCOMPARE(stateAfter, 1);
    }

private:
    ztest::DesktopWindows m_desktop;
};

int main(int argc, char **argv)
{
    if (!g_display.isAvailable()) {
        std::fprintf(stderr, "No X server could be started (Xvfb).\n");
        return 1;
    }
    // The real X platform: only there are the window manager's hints written.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    tst_MessageBoxOnX test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messageboxonx.moc"
