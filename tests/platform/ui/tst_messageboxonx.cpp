// The message box on an X display with a real window manager (openbox), as
// an office's desktop shows it: what its title bar is asked to offer (the
// Motif hints most window managers read), what openbox then lets the user
// do, the caption whole above a short text, and a box minimized all the
// same back on the screen at once. A box that comes unasked takes no key or
// click sent before it could be read, with real keys through the server.

#include "platform/ui/EarlyInputGuard.h"
#include "platform/ui/MessageBox.h"

#include "tests/support/DesktopWindows.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/RealInput.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QVBoxLayout>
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

// The buttons of a box's type, by the answer each gives.
QList<QPair<QString, int>> buttonsOf(unsigned type)
{
    switch (type & 0xf) {
    case zui::MbOkCancel:
        return {{QStringLiteral("OK"), zui::IdOk}, {QStringLiteral("Cancel"), zui::IdCancel}};
    case zui::MbYesNoCancel:
        return {{QStringLiteral("Yes"), zui::IdYes},
                {QStringLiteral("No"), zui::IdNo},
                {QStringLiteral("Cancel"), zui::IdCancel}};
    case zui::MbYesNo:
        return {{QStringLiteral("Yes"), zui::IdYes}, {QStringLiteral("No"), zui::IdNo}};
    default:
        return {{QStringLiteral("OK"), zui::IdOk}};
    }
}

QAbstractButton *buttonNamed(QMessageBox *box, const QString &name)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text().remove(QLatin1Char('&')) == name)
            return b;
    return nullptr;
}

// A key ("n", "Return", "alt+n") or a click on a button ("click No"), sent
// through the server as a person sends it.
void send(ztest::RealInput &input, QMessageBox *box, const QString &what)
{
    if (what.startsWith(QLatin1String("click "))) {
        QAbstractButton *button = buttonNamed(box, what.mid(6));
        QVERIFY2(button, qPrintable(what));
        input.click(button->mapToGlobal(button->rect().center()));
        return;
    }
    input.key(what);
}

// What shows that an answer was taken: the box gone, or a button held down
// (a button's letter and Alt+letter press it and click it a moment later).
QString answerUnderWay(QMessageBox *box)
{
    if (!box->isVisible())
        return QStringLiteral("the box was answered");
    for (QAbstractButton *b : box->buttons())
        if (b->isDown())
            return QStringLiteral("%1 was pressed").arg(b->text());
    return {};
}

// A window of the program with a box being typed in, active, as the person
// left it when the box came.
class TypingWindow : public QWidget
{
public:
    TypingWindow()
    {
        setWindowTitle(QStringLiteral("Typing"));
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        resize(400, 200);
    }
    QLineEdit *edit;
};

// The read moment for the test's length, and back as it was.
class ReadMoment
{
public:
    explicit ReadMoment(int ms)
        : m_before(zui::EarlyInputGuard::setReadMoment(ms))
    {
    }
    ~ReadMoment() { zui::EarlyInputGuard::setReadMoment(m_before); }
    ReadMoment(const ReadMoment &) = delete;
    ReadMoment &operator=(const ReadMoment &) = delete;

private:
    int m_before;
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

    // A box that comes unasked (the refresh timer's, the close request's)
    // while the person types takes no key or click that came before it
    // could be read: what would answer it once read (its button's letter,
    // Alt and the letter, Return and Space for the default, Escape for
    // Cancel, a click on a button) changes nothing, not even which button
    // has the focus. Once read, the same key answers it. A box the person
    // asked for takes the key at once, as before.
    void anUnaskedBoxTakesNoEarlyKey_data()
    {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("unasked");
        const unsigned question = zui::MbYesNo | zui::MbIconQuestion;
        const unsigned save = zui::MbYesNoCancel | zui::MbIconQuestion;
        QTest::newRow("question, n") << question << "n" << int(zui::IdNo) << true;
        QTest::newRow("question, y") << question << "y" << int(zui::IdYes) << true;
        QTest::newRow("question, Alt+N") << question << "alt+n" << int(zui::IdNo) << true;
        QTest::newRow("question, Return") << question << "Return" << int(zui::IdYes) << true;
        QTest::newRow("question, Space") << question << "space" << int(zui::IdYes) << true;
        QTest::newRow("question, a click on No") << question << "click No" << int(zui::IdNo) << true;
        QTest::newRow("save question, Escape") << save << "Escape" << int(zui::IdCancel) << true;
        QTest::newRow("save question, n") << save << "n" << int(zui::IdNo) << true;
        QTest::newRow("message, Return") << unsigned(zui::MbOk | zui::MbIconExclamation) << "Return" << int(zui::IdOk)
                                         << true;
        QTest::newRow("asked question, n") << question << "n" << int(zui::IdNo) << false;
        QTest::newRow("asked question, Return") << question << "Return" << int(zui::IdYes) << false;
        QTest::newRow("asked save question, Escape") << save << "Escape" << int(zui::IdCancel) << false;
    }
    void anUnaskedBoxTakesNoEarlyKey()
    {
        QFETCH(unsigned, type);
        QFETCH(QString, input);
        QFETCH(int, answer);
        QFETCH(bool, unasked);
        QVERIFY2(m_input.problem().isEmpty(), qPrintable(m_input.problem()));
        TypingWindow typing;
        typing.show();
        QString why;
        QVERIFY2(m_desktop.activate(&typing, &why), qPrintable(why));
        typing.edit->setFocus();
        // Read in no time the test takes: every key sent is early.
        ReadMoment moment(ztest::Patience);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = nullptr;
            const auto end = qScopeGuard([&box] {
                if (box && box->isVisible())
                    box->done(QMessageBox::Cancel);
            });
            ZENTA_TRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
            QString notActive;
            QVERIFY2(m_desktop.activate(box, &notActive), qPrintable(notActive));
            QWidget *focus = QApplication::focusWidget();
            // Sent, and taken in by the program (a click reaches it once
            // the window manager has seen it).
            // The box answered goes, and with it the note settle waits for.
            const auto sendAndSettle = [&] {
                send(m_input, box, input);
                QVERIFY(m_input.settle(box) || !box->isVisible());
                QVERIFY(m_desktop.waitForManager());
                QVERIFY(m_input.settle(box) || !box->isVisible());
            };
            sendAndSettle();
            if (!unasked) {
                ZENTA_TRY_VERIFY(!box->isVisible());
                checked = true;
                return;
            }
            QCOMPARE(answerUnderWay(box), QString());
            QCOMPARE(QApplication::focusWidget(), focus);
            // Once the box has stood its moment with no key, the same key is
            // the person's answer.
            zui::EarlyInputGuard::setReadMoment(zui::EarlyInputGuard::DefaultReadMoment);
            ZENTA_TRY_VERIFY(zui::takesInput(box));
            sendAndSettle();
            checked = true;
            box = nullptr;
        });
        int given = 0;
        if (unasked) {
            const zui::UnaskedBoxes comesUnasked;
            given = zui::messageBox(QStringLiteral("The patient was removed at another workstation."), type);
        } else {
            given = zui::messageBox(QStringLiteral("Save changes ?"), type);
        }
        QVERIFY(checked);
        QCOMPARE(given, answer);
        // Nothing of it reached the window typed in.
        QCOMPARE(typing.edit->text(), QString());
    }

    // Typing that runs on into an unasked box, drawn from a seed: bursts
    // of letters, Return, Space, Escape, Tab and arrows, Alt with a
    // button's letter, clicks on its buttons, each burst sent at once as a
    // person typing at speed sends it (the keys queued behind each other).
    // After each burst the box is still unanswered, no button is down, the
    // focus is where it was, and every press was dropped. Once read, a
    // click on a button drawn from the seed is the answer it gives.
    void typingRunsIntoAnUnaskedBox_data()
    {
        ztest::addSeedRows(1, 4);
    }
    void typingRunsIntoAnUnaskedBox()
    {
        QFETCH(quint32, seed);
        QVERIFY2(m_input.problem().isEmpty(), qPrintable(m_input.problem()));
        QRandomGenerator random(seed);
        const unsigned types[] = {zui::MbYesNo | zui::MbIconQuestion, zui::MbYesNoCancel | zui::MbIconQuestion,
                                  zui::MbOkCancel, zui::MbOk | zui::MbIconExclamation,
                                  zui::MbYesNo | zui::MbDefButton2};
        const unsigned type = types[random.bounded(int(std::size(types)))];
        const QList<QPair<QString, int>> buttons = buttonsOf(type);
        const QStringList keys = {QStringLiteral("Return"), QStringLiteral("space"),     QStringLiteral("Escape"),
                                  QStringLiteral("Tab"),    QStringLiteral("shift+Tab"), QStringLiteral("Left"),
                                  QStringLiteral("Right"),  QStringLiteral("KP_Enter"),  QStringLiteral("alt+F4")};
        TypingWindow typing;
        typing.show();
        QString why;
        QVERIFY2(m_desktop.activate(&typing, &why), qPrintable(why));
        typing.edit->setFocus();
        ReadMoment moment(ztest::Patience);
        QStringList sent;
        int expected = 0;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = nullptr;
            const auto end = qScopeGuard([&box] {
                if (box && box->isVisible())
                    box->done(QMessageBox::Cancel);
            });
            ZENTA_TRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
            QString notActive;
            QVERIFY2(m_desktop.activate(box, &notActive), qPrintable(notActive));
            auto *guard = box->findChild<zui::EarlyInputGuard *>();
            QVERIFY(guard);
            QWidget *focus = QApplication::focusWidget();
            int presses = 0;
            const int bursts = 3 + random.bounded(6);
            for (int b = 0; b < bursts; ++b) {
                const int length = 1 + random.bounded(4);
                for (int k = 0; k < length; ++k) {
                    QString what;
                    switch (random.bounded(4)) {
                    case 0:
                        what = QString(QChar(u'a' + random.bounded(26)));
                        break;
                    case 1:
                        what = keys.at(random.bounded(int(keys.size())));
                        break;
                    case 2:
                        what = QStringLiteral("alt+")
                               + buttons.at(random.bounded(int(buttons.size()))).first.left(1).toLower();
                        break;
                    default:
                        what = QStringLiteral("click ") + buttons.at(random.bounded(int(buttons.size()))).first;
                        break;
                    }
                    sent << what;
                    send(m_input, box, what);
                    // A click is one press; Alt and the letter two.
                    presses += what.startsWith(QLatin1String("alt+")) ? 2 : 1;
                }
                QVERIFY(m_input.settle(box));
                QVERIFY(m_desktop.waitForManager());
                QVERIFY(m_input.settle(box));
                const QString taken = answerUnderWay(box);
                QVERIFY2(taken.isEmpty(), qPrintable(taken + QStringLiteral(" after ") + sent.join(QLatin1Char(' '))));
                QVERIFY2(QApplication::focusWidget() == focus, qPrintable(sent.join(QLatin1Char(' '))));
                QVERIFY2(guard->dropped() >= presses, qPrintable(QStringLiteral("%1 of %2 presses dropped after %3")
                                                                     .arg(guard->dropped())
                                                                     .arg(presses)
                                                                     .arg(sent.join(QLatin1Char(' ')))));
            }
            // Read now: the click is the person's answer.
            const auto &[name, answer] = buttons.at(random.bounded(int(buttons.size())));
            expected = answer;
            zui::EarlyInputGuard::setReadMoment(0);
            send(m_input, box, QStringLiteral("click ") + name);
            ZENTA_TRY_VERIFY(!box->isVisible());
            box = nullptr;
        });
        int given = 0;
        {
            const zui::UnaskedBoxes comesUnasked;
            given = zui::messageBox(QStringLiteral("The patient list could not be read again."), type);
        }
        QVERIFY2(expected != 0, qPrintable(sent.join(QLatin1Char(' '))));
        QCOMPARE(given, expected);
        QCOMPARE(typing.edit->text(), QString());
    }

private:
    ztest::DesktopWindows m_desktop;
    ztest::RealInput m_input;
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
