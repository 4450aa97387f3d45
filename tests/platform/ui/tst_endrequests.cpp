// A program asked to end from outside (SIGTERM, SIGHUP, the session
// manager's commit-data request and the session's end after it) takes it as
// the close box of every window: the real signals into this test program,
// the real message boxes on the screen, and windows as the programs make
// them (a main window whose close asks every dialog, dialogs that ask on
// their close box, a box already showing, work that paints its popup).

#include "platform/os/ProgramStart.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EarlyInputGuard.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include <sys/ioctl.h>

using zui::EndRequests;

namespace {

// Whether every signal raised so far has been read from the pipe the
// signals' handler writes (zos::catchEndSignals gives its read end again):
// none of them can make a request any more.
bool signalsRead()
{
    int unread = 0;
    return ::ioctl(zos::catchEndSignals(), FIONREAD, &unread) == 0 && unread == 0;
}

// How long a request under way takes at most to act once the event loop
// runs: it looks again every tenth of a second while something holds it
// (a box open, work under way). A check that nothing more comes waits that
// long, twice, once the signals are read: a busy machine can only make it
// pass.
constexpr int QuietMs = 200;

// A main window whose close asks what the programs' main windows ask: its
// own typing (a screen's, Yes and No, a save that can fail) and then every
// dialog (programMayClose).
class MainWindow : public QMainWindow
{
public:
    MainWindow()
    {
        setWindowTitle(QStringLiteral("Main"));
        setCentralWidget(m_edit = new QLineEdit(this));
        resize(400, 300);
    }

    QLineEdit *m_edit;
    QString m_marked;
    QString m_stored;
    bool m_storeFails = false;

    bool changed() const { return m_edit->text() != m_marked; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (changed()) {
            if (zui::messageBox(QStringLiteral("Save changes to the screen ?"), zui::MbYesNo | zui::MbIconQuestion)
                == zui::IdYes) {
                if (m_storeFails) {
                    event->ignore();
                    return;
                }
                m_stored = m_edit->text();
            }
            m_marked = m_edit->text();
        }
        if (!zui::programMayClose()) {
            event->ignore();
            return;
        }
        QMainWindow::closeEvent(event);
    }
};

// A dialog that asks on its close box and stores through its Save.
class Dialog : public QDialog
{
public:
    explicit Dialog(QWidget *parent)
        : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Typing"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_edit = new QLineEdit(this));
        zui::askBeforeDroppingChanges(this);
        zui::saveChangesWith(this, [this] {
            m_stored = m_edit->text();
            accept();
        });
    }
    QLineEdit *m_edit;
    QString m_stored;
};

// A person at the screen: answers the message boxes as they come, each
// by its text with the button given once it has been read and, where
// given, once `when` holds (what the answer is to come after), and keeps
// what was shown and answered, in order. Boxes run loops of their own: the
// answers come from within them, as a person's clicks do.
class Person : public QObject
{
public:
    Person()
    {
        qApp->installEventFilter(this);
        m_look.setInterval(20);
        connect(&m_look, &QTimer::timeout, this, &Person::look);
        m_look.start();
    }
    ~Person() override { qApp->removeEventFilter(this); }

    Person &answers(const QString &text, QMessageBox::StandardButton button, std::function<bool()> when = {})
    {
        m_script << Answer{text, button, std::move(when)};
        return *this;
    }
    // Done once, as the first box shows (a burst of signals sent while the
    // question is open).
    void onFirstBox(std::function<void()> action) { m_onFirstBox = std::move(action); }
    // "shown <text>" and "answered <text>" lines, in order.
    QStringList seen;
    QStringList shown() const
    {
        QStringList texts;
        for (const QString &line : seen)
            if (line.startsWith(QLatin1String("shown ")))
                texts << line.mid(6);
        return texts;
    }
    bool answeredAll() const { return m_script.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && !m_since.contains(box)) {
                seen << QStringLiteral("shown ") + box->text();
                m_since[box].start();
                if (auto action = std::exchange(m_onFirstBox, nullptr))
                    action();
            }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Answer
    {
        QString text;
        QMessageBox::StandardButton button;
        std::function<bool()> when;
    };

    void look()
    {
        if (m_script.isEmpty())
            return;
        const Answer next = m_script.first();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            // Read first: a box that came unasked takes no click before it
            // could be (zui::EarlyInputGuard).
            if (!box || !box->isVisible() || box->text() != next.text || !m_since.contains(box)
                || m_since[box].elapsed() < zui::EarlyInputGuard::readMoment() + 100 || (next.when && !next.when()))
                continue;
            QAbstractButton *button = box->button(next.button);
            if (!button)
                continue;
            m_script.removeFirst();
            seen << QStringLiteral("answered ") + next.text;
            m_since.remove(box);
            button->click();
            return;
        }
    }

    QTimer m_look;
    std::function<void()> m_onFirstBox;
    QList<Answer> m_script;
    QHash<QMessageBox *, QElapsedTimer> m_since;
};

QMessageBox::StandardButton button(const QString &answer)
{
    return answer == QLatin1String("Yes")  ? QMessageBox::Yes
           : answer == QLatin1String("No") ? QMessageBox::No
                                           : QMessageBox::Cancel;
}

// Shows a box of the program's own from the event loop, as a routine
// does, and keeps its answer.
struct BoxOfItsOwn
{
    int answer = 0;
    bool open = false;
    void show(const QString &text, unsigned type)
    {
        open = true;
        QTimer::singleShot(0, qApp, [this, text, type] {
            answer = zui::messageBox(text, type);
            open = false;
        });
    }
};

} // namespace

class tst_EndRequests : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_main;
    int m_ended = 0;
    int m_readMoment = 0;

    void closeEveryOtherWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_main.get() && w->isVisible()) {
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->done(QDialog::Rejected);
                else
                    w->hide();
            }
    }

    // A signal from the event loop, as one comes while a box of the
    // program's own holds it.
    bool m_raised = false;
    void signalLater(int signalNumber)
    {
        m_raised = false;
        QTimer::singleShot(100, qApp, [this, signalNumber] {
            std::raise(signalNumber);
            m_raised = true;
        });
    }

private slots:
    void initTestCase()
    {
        zui::setMessageResponder({});
        EndRequests::take();
        // The person's clicks are the program's own events, which pass the
        // guard of unasked boxes whatever its moment: how long a box is
        // read first decides nothing here but the test's time.
        m_readMoment = zui::EarlyInputGuard::setReadMoment(0);
    }

    void cleanupTestCase() { zui::EarlyInputGuard::setReadMoment(m_readMoment); }

    void init()
    {
        m_ended = 0;
        // The program's end as the programs take it, less leaving the loops
        // of this test: every window goes.
        EndRequests::setProgramEnd([this] {
            ++m_ended;
            closeEveryOtherWindow();
        });
        m_main = std::make_unique<MainWindow>();
        m_main->show();
        QVERIFY(ztest::waitForExposed(m_main.get()));
        EndRequests::setMainWindow(m_main.get());
        EndRequests::setMainWindowChanges([this] { return m_main->changed(); });
    }

    void cleanup()
    {
        closeEveryOtherWindow();
        // Whatever a test left asked: nothing more comes of it.
        EndRequests::setProgramEnd({});
        EndRequests::setMainWindow(nullptr);
        EndRequests::setMainWindowChanges({});
        m_main.reset();
    }

    // A dialog holding typing, modal or beside the main window, at SIGTERM
    // or SIGHUP: the program's close question, once; Yes stores through the
    // dialog's Save and the program ends, No lets the typing go with the
    // dialog and the program ends, Cancel keeps the program with the dialog
    // and its typing. More signals while the question is open are the same
    // request.
    void signalAsksTheDialog_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("answer");
        for (const int signalNumber : {SIGTERM, SIGHUP})
            for (const bool modal : {true, false})
                for (const char *answer : {"Yes", "No", "Cancel"})
                    QTest::addRow("%s, %s, %s", signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP",
                                  modal ? "modal" : "beside", answer)
                        << signalNumber << modal << QString::fromLatin1(answer);
    }
    void signalAsksTheDialog()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, modal);
        QFETCH(QString, answer);
        Person person;
        // More signals while the question is open; it is answered once
        // they have been read.
        bool burst = false;
        person.onFirstBox([&burst] {
            std::raise(SIGTERM);
            std::raise(SIGHUP);
            burst = true;
        });
        person.answers(zui::saveChangesQuestion(), button(answer), [&burst] { return burst && signalsRead(); });
        Dialog dialog(m_main.get());
        dialog.setModal(modal);
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        QTest::keyClicks(dialog.m_edit, QStringLiteral("Ann Smith"));
        QVERIFY(EndRequests::programHoldsChanges());

        QVERIFY(std::raise(signalNumber) == 0);
        ZENTA_TRY_VERIFY(person.answeredAll());
        // Every signal is read: nothing more can come of them.
        QVERIFY(signalsRead());
        QTest::qWait(QuietMs);
        if (answer == QLatin1String("Cancel")) {
            // The typing stays, the program runs.
            QCOMPARE(m_ended, 0);
            QVERIFY(dialog.isVisible());
            QVERIFY(m_main->isVisible());
            QCOMPARE(dialog.m_edit->text(), QStringLiteral("Ann Smith"));
            QCOMPARE(dialog.m_stored, QString());
        } else {
            ZENTA_TRY_COMPARE(m_ended, 1);
            QVERIFY(!dialog.isVisible());
            QVERIFY(!m_main->isVisible());
            QCOMPARE(dialog.m_stored, answer == QLatin1String("Yes") ? QStringLiteral("Ann Smith") : QString());
            QCOMPARE(m_ended, 1);
        }
        QCOMPARE(person.shown(), QStringList{zui::saveChangesQuestion()});
    }

    // The question answered without an event loop (the answers of an
    // unattended run, ZENTA_MESSAGE_ANSWERS): the signals that come while it
    // is answered are its request still. Cancel keeps the program with the
    // typing and asks nothing more; Yes and No end it once. The answers run
    // out after the first: a second question would get the box's default.
    void signalsWhileAnsweredWithoutALoop_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<int>("answer");
        for (const bool modal : {true, false})
            for (const int answer : {int(zui::IdYes), int(zui::IdNo), int(zui::IdCancel)})
                QTest::addRow("%s, %s", modal ? "modal" : "beside",
                              answer == zui::IdYes  ? "Yes"
                              : answer == zui::IdNo ? "No"
                                                    : "Cancel")
                    << modal << answer;
    }
    void signalsWhileAnsweredWithoutALoop()
    {
        QFETCH(bool, modal);
        QFETCH(int, answer);
        QStringList asked;
        zui::setMessageResponder([&](const zui::MessageRecord &record) {
            asked << record.text;
            if (asked.size() > 1)
                return zui::defaultAnswer(record.type);
            // The rest of the burst, taken while the question is answered.
            std::raise(SIGTERM);
            std::raise(SIGHUP);
            return answer;
        });
        const auto realBoxes = qScopeGuard([] { zui::setMessageResponder({}); });
        Dialog dialog(m_main.get());
        dialog.setModal(modal);
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        QTest::keyClicks(dialog.m_edit, QStringLiteral("Ann Smith"));

        QVERIFY(std::raise(SIGTERM) == 0);
        ZENTA_TRY_COMPARE(asked.size(), 1);
        // The signals' bytes read, were they left, and what a request of
        // theirs would ask asked.
        ZENTA_TRY_VERIFY(signalsRead());
        QTest::qWait(QuietMs);
        QCOMPARE(asked, QStringList{zui::saveChangesQuestion()});
        QCOMPARE(m_ended, answer == zui::IdCancel ? 0 : 1);
        QCOMPARE(dialog.isVisible(), answer == zui::IdCancel);
        QCOMPARE(dialog.m_edit->text(), QStringLiteral("Ann Smith"));
        QCOMPARE(dialog.m_stored, answer == zui::IdYes ? QStringLiteral("Ann Smith") : QString());
    }

    // A program holding nothing unsaved ends at once, whatever is open:
    // no question, its main window closed, once.
    void nothingUnsavedEndsAtOnce_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("a notice") << "notice";
        QTest::newRow("a question of its own") << "question";
        QTest::newRow("a dialog without typing") << "dialog";
        QTest::newRow("a file dialog") << "file dialog";
    }
    void nothingUnsavedEndsAtOnce()
    {
        QFETCH(QString, open);
        Person person;
        BoxOfItsOwn own;
        Dialog dialog(m_main.get());
        QFileDialog files(m_main.get(), QStringLiteral("Add pictures"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        const bool box = open == QLatin1String("notice") || open == QLatin1String("question");
        if (open == QLatin1String("dialog")) {
            dialog.setModal(true);
            dialog.show();
            QVERIFY(ztest::waitForExposed(&dialog));
        } else if (open == QLatin1String("file dialog")) {
            files.open();
            QVERIFY(ztest::waitForExposed(&files));
        }
        QVERIFY(!EndRequests::programHoldsChanges());

        if (box)
            own.show(QStringLiteral("Told"), open == QLatin1String("notice") ? zui::MbOk : zui::MbYesNo);
        signalLater(SIGTERM);
        ZENTA_TRY_COMPARE(m_ended, 1);
        QVERIFY(!m_main->isVisible());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!files.isVisible());
        ZENTA_TRY_VERIFY(!own.open);
        QCOMPARE(person.shown(), box ? QStringList{QStringLiteral("Told")} : QStringList());
        // The box ended without a choice: nothing chosen for the person.
        if (open == QLatin1String("question"))
            QCOMPARE(own.answer, int(zui::IdNo));
    }

    // Typing in a dialog beside the main window while another window is
    // open: a box of the program's own is the person's to answer first (a
    // question's answer is theirs alone), the close question comes after
    // it; a window holding nothing typed closes as by its close box.
    void openWindowsFirst_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("a question of its own") << "question";
        QTest::newRow("a notice") << "notice";
        QTest::newRow("a file dialog") << "file dialog";
        QTest::newRow("an open menu") << "menu";
    }
    void openWindowsFirst()
    {
        QFETCH(QString, open);
        const QString told = QStringLiteral("Delete the photo ?");
        const bool box = open == QLatin1String("question") || open == QLatin1String("notice");
        Person person;
        // The box of its own is answered once the request has come and
        // looked at it.
        QElapsedTimer sinceRead;
        const auto requestWaits = [&] {
            if (!m_raised || !signalsRead())
                return false;
            if (!sinceRead.isValid())
                sinceRead.start();
            return sinceRead.elapsed() >= QuietMs;
        };
        if (box)
            person.answers(told, open == QLatin1String("question") ? QMessageBox::No : QMessageBox::Ok, requestWaits);
        person.answers(zui::saveChangesQuestion(), QMessageBox::Yes);
        BoxOfItsOwn own;
        Dialog dialog(m_main.get());
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        QTest::keyClicks(dialog.m_edit, QStringLiteral("Ann"));
        QFileDialog files(&dialog, QStringLiteral("Add pictures"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        QMenu menu(&dialog);
        menu.addAction(QStringLiteral("Copy"));
        if (open == QLatin1String("file dialog")) {
            files.open();
            QVERIFY(ztest::waitForExposed(&files));
        } else if (open == QLatin1String("menu")) {
            menu.popup(dialog.mapToGlobal(QPoint(5, 5)));
            QVERIFY(ztest::waitForExposed(&menu));
        }

        if (box)
            own.show(told, open == QLatin1String("question") ? zui::MbYesNo : zui::MbOk);
        signalLater(SIGTERM);
        ZENTA_TRY_COMPARE(m_ended, 1);
        QCOMPARE(dialog.m_stored, QStringLiteral("Ann"));
        QVERIFY(!files.isVisible());
        QVERIFY(!menu.isVisible());
        // Nothing asked over the box: the question came after its answer.
        QStringList expected;
        if (box)
            expected << QStringLiteral("shown ") + told << QStringLiteral("answered ") + told;
        expected << QStringLiteral("shown ") + zui::saveChangesQuestion()
                 << QStringLiteral("answered ") + zui::saveChangesQuestion();
        QCOMPARE(person.seen, expected);
        if (box) {
            ZENTA_TRY_VERIFY(!own.open);
            QCOMPARE(own.answer, open == QLatin1String("question") ? int(zui::IdNo) : int(zui::IdOk));
        }
    }

    // The main window's own typing (a screen's): its close box's question;
    // Yes and No end the program, a store that fails keeps it, asked again
    // at the next request.
    void mainWindowTyping_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("Yes") << "Yes" << false;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("Yes, the store fails") << "Yes" << true;
    }
    void mainWindowTyping()
    {
        QFETCH(QString, answer);
        QFETCH(bool, storeFails);
        const QString question = QStringLiteral("Save changes to the screen ?");
        Person person;
        person.answers(question, button(answer));
        m_main->m_storeFails = storeFails;
        QTest::keyClicks(m_main->m_edit, QStringLiteral("Smith"));
        QVERIFY(EndRequests::programHoldsChanges());
        QVERIFY(std::raise(SIGHUP) == 0);
        ZENTA_TRY_VERIFY(person.answeredAll());
        if (storeFails) {
            QVERIFY(signalsRead());
            QTest::qWait(QuietMs);
            QCOMPARE(m_ended, 0);
            QVERIFY(m_main->isVisible());
            QCOMPARE(m_main->m_edit->text(), QStringLiteral("Smith"));
            m_main->m_storeFails = false;
            person.answers(question, QMessageBox::Yes);
            QVERIFY(std::raise(SIGTERM) == 0);
        }
        ZENTA_TRY_COMPARE(m_ended, 1);
        QCOMPARE(m_main->m_stored, answer == QLatin1String("Yes") ? QStringLiteral("Smith") : QString());
        QCOMPARE(person.shown().size(), storeFails ? 2 : 1);
    }

    // Work that runs the event loop on its way (a popup painted, the busy
    // cursor of a program waited for) goes to its end before the request
    // is taken.
    void workUnderWayFirst_data()
    {
        QTest::addColumn<bool>("cursor");
        QTest::newRow("a popup painted") << false;
        QTest::newRow("the busy cursor") << true;
    }
    void workUnderWayFirst()
    {
        QFETCH(bool, cursor);
        Person person;
        person.answers(zui::saveChangesQuestion(), QMessageBox::No);
        Dialog dialog(m_main.get());
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        QTest::keyClicks(dialog.m_edit, QStringLiteral("Ann"));
        {
            std::unique_ptr<EndRequests::Hold> hold;
            if (cursor)
                QApplication::setOverrideCursor(Qt::BusyCursor);
            else
                hold = std::make_unique<EndRequests::Hold>();
            QVERIFY(std::raise(SIGTERM) == 0);
            // The request taken, and held.
            ZENTA_TRY_VERIFY(signalsRead());
            QTest::qWait(QuietMs);
            QCOMPARE(person.seen, QStringList());
            if (cursor)
                QApplication::restoreOverrideCursor();
        }
        ZENTA_TRY_COMPARE(m_ended, 1);
        QCOMPARE(person.shown(), QStringList{zui::saveChangesQuestion()});
    }

    // The session manager's commit-data request: nothing to ask, nothing
    // asked (the desktop is not asked for leave); leave to ask refused,
    // nothing asked, stored or dropped, and the session's end that follows
    // asks as a signal does; let to ask, the close question: Yes and No let
    // the program end, Cancel cancels the log-out.
    void commitData_data()
    {
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<QString>("answer");
        QTest::newRow("nothing typed") << false << true << QString();
        QTest::newRow("no leave to ask") << true << false << QString();
        for (const char *answer : {"Yes", "No", "Cancel"})
            QTest::addRow("%s", answer) << true << true << QString::fromLatin1(answer);
    }
    void commitData()
    {
        QFETCH(bool, typing);
        QFETCH(bool, mayAsk);
        QFETCH(QString, answer);
        Person person;
        if (!answer.isEmpty())
            person.answers(zui::saveChangesQuestion(), button(answer));
        Dialog dialog(m_main.get());
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        if (typing)
            QTest::keyClicks(dialog.m_edit, QStringLiteral("Ann"));
        int leaveAsked = 0;
        const bool mayEnd = EndRequests::commitData([&] {
            ++leaveAsked;
            return mayAsk;
        });
        QCOMPARE(leaveAsked, typing ? 1 : 0);
        QCOMPARE(mayEnd, answer != QLatin1String("Cancel"));
        QCOMPARE(m_ended, !answer.isEmpty() && answer != QLatin1String("Cancel") ? 1 : 0);
        QCOMPARE(dialog.m_stored, answer == QLatin1String("Yes") ? QStringLiteral("Ann") : QString());
        QCOMPARE(person.shown(), answer.isEmpty() ? QStringList() : QStringList{zui::saveChangesQuestion()});
        if (m_ended)
            return;
        QCOMPARE(dialog.m_edit->text(), typing ? QStringLiteral("Ann") : QString());
        // The session ends (the manager's Die, which Qt hands on as Quit):
        // taken as a request, asked as a signal asks.
        if (typing)
            person.answers(zui::saveChangesQuestion(), QMessageBox::No);
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        ZENTA_TRY_COMPARE(m_ended, 1);
        QCOMPARE(dialog.m_stored, QString());
        QVERIFY(person.answeredAll());
    }
};

ZENTA_TEST_MAIN(tst_EndRequests)
#include "tst_endrequests.moc"
