#include "platform/ui/MessageBox.h"
#include "platform/ui/EarlyInputGuard.h"
#include "platform/ui/WindowOwner.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <QScrollArea>

class tst_MessageBox : public QObject
{
    Q_OBJECT

private slots:
    // A click on a window that waits, disabled, for its dialog gives that
    // window the keyboard it cannot use: the dialog takes it back, and
    // what is typed next lands in the dialog.
    void aDialogTakesTheKeyboardBackFromItsWaitingOwner()
    {
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        QVERIFY(ztest::waitForActive(&owner));
        QDialog dialog;
        QLineEdit box(&dialog);
        zui::keepAboveOwner(&dialog, [&owner] { return &owner; });
        dialog.show();
        QVERIFY(ztest::waitForActive(&dialog));
        box.setFocus();
        owner.setEnabled(false);
        owner.activateWindow();
        ZENTA_TRY_VERIFY(dialog.isActiveWindow());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kept"));
        QCOMPARE(box.text(), QStringLiteral("kept"));
        // An owner that takes input keeps the keyboard it was given.
        dialog.setModal(false);
        owner.setEnabled(true);
        owner.activateWindow();
        ZENTA_TRY_VERIFY(owner.isActiveWindow());
        QTest::qWait(50);
        QVERIFY(owner.isActiveWindow());
    }

    void scriptedAnswersInOrderAndRecords()
    {
        ztest::ScriptedMessages messages;
        messages.answer({zui::IdNo, zui::IdYes});
        QCOMPARE(zui::messageBox(QStringLiteral("Save changes ?"), zui::MbYesNo), int(zui::IdNo));
        QCOMPARE(zui::messageBox(QStringLiteral("Again ?"), zui::MbYesNo, QStringLiteral("Cap")), int(zui::IdYes));
        // No answer left: the default button.
        QCOMPARE(zui::messageBox(QStringLiteral("Done")), int(zui::IdOk));
        QCOMPARE(zui::messageBox(QStringLiteral("Sure?"), zui::MbYesNo | zui::MbDefButton2), int(zui::IdNo));
        QCOMPARE(messages.count(), 4);
        QCOMPARE(messages.records().at(1).caption, QStringLiteral("Cap"));
        QCOMPARE(messages.records().at(0).caption, zui::messageCaption());
        QCOMPARE(messages.texts().first(), QStringLiteral("Save changes ?"));
    }

    // Which boxes come unasked within a timer's scope: every box until the
    // person answers a question of one; a notice's OK chooses nothing, so
    // the box after it is still unasked (a Return pressed twice must not
    // answer it), while the boxes after an answered question come of the
    // answer. A scope begun anew (a later tick) is unasked again, and
    // nothing outlives the scopes.
    void whatFollowsAnUnaskedQuestionIsAsked()
    {
        ztest::ScriptedMessages messages;
        {
            const zui::UnaskedBoxes tick;
            zui::messageBox(QStringLiteral("notice"));
            zui::messageBox(QStringLiteral("notice again"));
            {
                const zui::UnaskedBoxes closing;
                zui::messageBox(QStringLiteral("question"), zui::MbYesNoCancel);
                zui::messageBox(QStringLiteral("refusal"));
                {
                    const zui::UnaskedBoxes inner;
                    zui::messageBox(QStringLiteral("inner"));
                }
                zui::messageBox(QStringLiteral("refusal again"));
            }
            // The outer scope's own answer is still owed.
            zui::messageBox(QStringLiteral("after closing"));
        }
        {
            const zui::UnaskedBoxes nextTick;
            zui::messageBox(QStringLiteral("next tick"));
        }
        zui::messageBox(QStringLiteral("own"));
        QStringList seen;
        for (const zui::MessageRecord &r : messages.records())
            seen << r.text + (r.unasked ? QStringLiteral(": unasked") : QStringLiteral(": asked"));
        QCOMPARE(seen, QStringList({QStringLiteral("notice: unasked"), QStringLiteral("notice again: unasked"),
                                    QStringLiteral("question: unasked"), QStringLiteral("refusal: asked"),
                                    QStringLiteral("inner: unasked"), QStringLiteral("refusal again: asked"),
                                    QStringLiteral("after closing: unasked"), QStringLiteral("next tick: unasked"),
                                    QStringLiteral("own: asked")}));
        QVERIFY(!zui::UnaskedBoxes::active());
    }

    void realBoxAnswersTheButtonClicked()
    {
        // Without a responder the real box opens; a person clicks No.
        QTimer::singleShot(50, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Delete it?"));
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        QCOMPARE(zui::messageBox(QStringLiteral("Delete it?"), zui::MbYesNo | zui::MbIconQuestion), int(zui::IdNo));
    }

    // What Escape and the close box answer, as a person meets the box: a
    // question of Yes and No only must be answered with a button (neither
    // ends it: the box is still there, and its Yes answers); where there is
    // Cancel they are Cancel; a box of one button ends with it.
    void escapeAndCloseBoxAnswer_data()
    {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("answer");
        const struct
        {
            const char *name;
            unsigned type;
            int answer;
        } kinds[] = {
            {"yes/no", zui::MbYesNo | zui::MbIconQuestion, zui::IdYes},
            {"yes/no, No the default", zui::MbYesNo | zui::MbDefButton2, zui::IdYes},
            {"yes/no/cancel", zui::MbYesNoCancel | zui::MbIconQuestion, zui::IdCancel},
            {"ok/cancel", zui::MbOkCancel, zui::IdCancel},
            {"retry/cancel", zui::MbRetryCancel, zui::IdCancel},
            {"ok", zui::MbOk | zui::MbIconExclamation, zui::IdOk},
        };
        for (const auto &kind : kinds) {
            QTest::addRow("%s, Escape", kind.name) << kind.type << true << kind.answer;
            QTest::addRow("%s, close box", kind.name) << kind.type << false << kind.answer;
        }
    }
    void escapeAndCloseBoxAnswer()
    {
        QFETCH(unsigned, type);
        QFETCH(bool, escape);
        QFETCH(int, answer);
        const bool mustChoose = (type & 0xf) == zui::MbYesNo;
        bool stayed = false;
        Qt::WindowFlags flags;
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            flags = box->windowFlags();
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close(); // as the close box (or Alt+F4) asks the window to close
            QTest::qWait(50);
            stayed = box->isVisible();
            // A question still open is answered as a person must answer it.
            if (stayed)
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        QCOMPARE(zui::messageBox(QStringLiteral("Save changes to general setup ?"), type), answer);
        QCOMPARE(stayed, mustChoose);
        // A question that cannot be closed asks the desktop for no close box
        // (one that draws it anyway gets a box that does nothing); no box
        // asks for minimize or maximize. What the desktop is asked on X:
        // tst_messageboxonx.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), !mustChoose);
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    // A short text never makes the box so narrow that the desktop cuts its
    // caption ("Zenta" shown as "Z... a" beside "Record deleted.").
    void theCaptionFitsAboveAShortText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<unsigned>("type");
        QTest::newRow("main program, OK") << "Zenta" << unsigned(zui::MbOk);
        QTest::newRow("scheduler, question") << "ZentaAppointment" << unsigned(zui::MbYesNo | zui::MbIconQuestion);
        QTest::newRow("console, stop") << "Zenta Console" << unsigned(zui::MbOk | zui::MbIconStop);
    }
    void theCaptionFitsAboveAShortText()
    {
        QFETCH(QString, caption);
        QFETCH(unsigned, type);
        int width = 0;
        QString shown;
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            shown = box->windowTitle();
            ztest::saveScreenshot(box, QStringLiteral("messagebox-%1").arg(caption));
            box->button(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)
                ->click();
        });
        zui::messageBox(QStringLiteral("Record deleted."), type, caption);
        QCOMPARE(shown, caption);
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const QFontMetrics metrics(title);
        // The caption in the desktop's title font, and room for the title
        // bar's icon and three buttons (openbox's defaults need about six
        // text lines' widths beside "Zenta").
        QVERIFY2(width >= metrics.horizontalAdvance(caption) + 6 * metrics.height(),
                 qPrintable(QStringLiteral("%1 wide").arg(width)));
    }

    // A text with a run of letters no space breaks (the path of a data
    // folder of long names, Greek or Latin) is wrapped inside the box: the
    // box stays within the screen and its text within the box, every
    // letter of it shown.
    void aLongPathIsWrappedInsideTheBox_data()
    {
        QTest::addColumn<QString>("path");
        const QString latin = QStringLiteral("/srv/") + QString(100, QLatin1Char('a')) + QLatin1Char('/')
                              + QString(100, QLatin1Char('b')) + QLatin1Char('/') + QString(100, QLatin1Char('c'));
        QTest::newRow("folders of 100 letters") << latin;
        QTest::newRow("one name of 300 letters") << QStringLiteral("/srv/") + QString(300, QLatin1Char('x'));
        QTest::newRow("greek") << QStringLiteral("/srv/") + QString(120, QChar(0x03A9)) + QLatin1Char('/')
                                      + QString(120, QChar(0x03A8));
    }
    void aLongPathIsWrappedInsideTheBox()
    {
        QFETCH(QString, path);
        const QString text = QStringLiteral("Zenta Console could not start.\nThe data folder %1 cannot be used.").arg(path);
        QRect box, label, screen;
        QString shown;
        QTimer::singleShot(50, [&] {
            auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(open);
            box = open->frameGeometry();
            screen = open->screen()->availableGeometry();
            if (auto *l = open->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                label = QRect(l->mapTo(open, QPoint(0, 0)), l->size());
                shown = l->text();
                // The height its text needs at its width.
                if (l->heightForWidth(l->width()) > l->height())
                    label = QRect();
            }
            ztest::saveScreenshot(open, QStringLiteral("messagebox-long-%1").arg(QTest::currentDataTag()));
            open->button(QMessageBox::Ok)->click();
        });
        zui::messageBox(text, zui::MbOk | zui::MbIconStop, QStringLiteral("Zenta Console"));
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box %1x%2").arg(box.width()).arg(box.height())));
        QVERIFY2(label.isValid(), "the text needs more height than its label has");
        QVERIFY2(QRect(QPoint(0, 0), box.size()).contains(label),
                 qPrintable(QStringLiteral("label %1 wide in a box %2 wide").arg(label.right()).arg(box.width())));
        shown.remove(QChar(0x200B));
        QCOMPARE(shown, text);
    }

    // A text taller than the screen holds (hundreds of patients named in
    // one message) scrolls inside the box: the box stays within the
    // screen, its OK button with it, and the whole text is in it.
    void aTallTextScrollsInsideTheBox()
    {
        QStringList ids;
        for (int i = 0; i < 1000; ++i)
            ids << QStringLiteral("LP%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString text = QStringLiteral("1000 patients were removed at another workstation:\n") + ids.join(", ");
        QRect box, ok, screen;
        QString shown;
        bool scrolls = false;
        QTimer::singleShot(50, [&] {
            auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(open);
            box = open->frameGeometry();
            screen = open->screen()->availableGeometry();
            QAbstractButton *button = open->button(QMessageBox::Ok);
            ok = QRect(button->mapTo(open, QPoint(0, 0)), button->size());
            if (auto *l = open->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                shown = l->text();
                auto *area = qobject_cast<QScrollArea *>(l->parentWidget() ? l->parentWidget()->parentWidget()
                                                                           : nullptr);
                scrolls = area && area->verticalScrollBar()->maximum() > 0;
            }
            ztest::saveScreenshot(open, QStringLiteral("messagebox-tall-text"));
            button->click();
        });
        zui::messageBox(text, zui::MbOk | zui::MbIconExclamation, QStringLiteral("Zenta"));
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box %1x%2").arg(box.width()).arg(box.height())));
        QVERIFY(QRect(QPoint(0, 0), box.size()).contains(ok));
        QVERIFY(scrolls);
        shown.remove(QChar(0x200B));
        QCOMPARE(shown, text);
    }

    // The program ending with a question open (its window closing under
    // it) is no person's choice: the caller sees No and does nothing. The
    // program ends an unasked box also while it holds back the person's
    // keys (its close comes from the window system, as the desktop's does).
    void aQuestionEndedByTheProgramAnswersNo_data()
    {
        QTest::addColumn<bool>("unasked");
        QTest::newRow("asked") << false;
        QTest::newRow("unasked, keys held back") << true;
    }
    void aQuestionEndedByTheProgramAnswersNo()
    {
        QFETCH(bool, unasked);
        const int moment = zui::EarlyInputGuard::setReadMoment(ztest::Patience);
        const auto momentBack = qScopeGuard([moment] { zui::EarlyInputGuard::setReadMoment(moment); });
        bool held = false;
        bool stayed = false;
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(ztest::waitForExposed(box));
            held = !zui::takesInput(box);
            box->reject();
            // Ended all the same, so that a failure ends the test.
            stayed = box->isVisible();
            if (stayed)
                box->hide();
        });
        int answer = 0;
        if (unasked) {
            const zui::UnaskedBoxes comesUnasked;
            answer = zui::messageBox(QStringLiteral("Delete it?"), zui::MbYesNo);
        } else {
            answer = zui::messageBox(QStringLiteral("Delete it?"), zui::MbYesNo);
        }
        QCOMPARE(held, unasked);
        QVERIFY(!stayed);
        QCOMPARE(answer, int(zui::IdNo));
    }

    // The pause every program holds a box that comes unasked to (the
    // guard as built: no program sets one of its own, and the tests that
    // stretch it for their length put it back): the box takes no key or
    // click for a second after it could be seen, the time a short box takes
    // to read, and takes them from then on. Measured on the box the message
    // function shows, with two clocks of the test's around the guard's own:
    // one started before the box was asked for has run at least as long as
    // the guard's when the box first takes input, one started once the box
    // was seen on the screen at most as long while it still held input back;
    // so a busy machine moves neither bound. A box seen only once it already
    // took input (the test held up for the whole second) is shown again.
    void anUnaskedBoxHoldsInputBackForASecond()
    {
        constexpr qint64 second = 1000;
        qint64 heldAt = -1;
        qint64 takenAt = -1;
        for (int attempt = 0; attempt < 5 && heldAt < 0; ++attempt) {
            QElapsedTimer sinceAsked;
            QElapsedTimer sinceSeen;
            heldAt = -1;
            takenAt = -1;
            QTimer look;
            look.setInterval(5);
            QObject::connect(&look, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box || !box->windowHandle())
                    return;
                if (!sinceSeen.isValid()) {
                    if (!box->windowHandle()->isExposed())
                        return;
                    sinceSeen.start();
                }
                if (zui::takesInput(box)) {
                    takenAt = sinceAsked.elapsed();
                    box->done(QMessageBox::Ok);
                } else {
                    heldAt = sinceSeen.elapsed();
                }
            });
            sinceAsked.start();
            look.start();
            const zui::UnaskedBoxes comesUnasked;
            zui::messageBox(QStringLiteral("The patient was removed at another workstation."), zui::MbOk);
        }
        QVERIFY2(heldAt >= 0, "the box took input as soon as it could be seen");
        QVERIFY2(heldAt < second,
                 qPrintable(QStringLiteral("input still held back %1 ms after the box was seen").arg(heldAt)));
        QVERIFY2(takenAt >= second,
                 qPrintable(QStringLiteral("input taken %1 ms after the box was asked for").arg(takenAt)));
    }

    // The box belongs to a window and stays above it: the window it was
    // given, when that is shown and takes input; else the active window;
    // else the window the user worked in last.
    void theBoxBelongsToItsWindow_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("the window given") << "shown";
        QTest::newRow("none given: the active window") << "none";
        QTest::newRow("a hidden one given: the active window") << "hidden";
        QTest::newRow("a disabled one given: the active window") << "disabled";
        QTest::newRow("no window active: the last one worked in") << "inactive";
    }
    void theBoxBelongsToItsWindow()
    {
        QFETCH(QString, given);
        QWidget main;
        main.setWindowTitle(QStringLiteral("Main"));
        main.resize(400, 300);
        main.show();
        QVERIFY(ztest::waitForActive(&main));
        QDialog other;
        other.setWindowTitle(QStringLiteral("Other"));
        if (given == QLatin1String("shown")) {
            other.show();
            QVERIFY(ztest::waitForExposed(&other));
        }
        if (given == QLatin1String("disabled")) {
            other.show();
            QVERIFY(ztest::waitForExposed(&other));
            other.setEnabled(false);
        }
        if (given == QLatin1String("inactive")) {
            QApplication::setActiveWindow(nullptr);
            ZENTA_TRY_VERIFY(!QApplication::activeWindow());
        }
        QWidget *expected = given == QLatin1String("shown") ? &other : &main;
        QWidget *owner = nullptr;
        bool enabled = false;
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            owner = zui::transientOwner(box);
            enabled = box->isEnabled();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        zui::messageBox(QStringLiteral("Told"), zui::MbOk, QString(),
                        given == QLatin1String("none") ? nullptr : &other);
        QCOMPARE(owner, expected);
        QVERIFY(enabled);
    }

    void environmentResponderLogsAndAnswers()
    {
        // The variables switch the responder on for programs run by a test.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("messages.log"));
        qputenv("ZENTA_MESSAGE_LOG", log.toUtf8());
        qputenv("ZENTA_MESSAGE_ANSWERS", "No,Yes");
        zui::installResponderFromEnvironment();
        QCOMPARE(zui::messageBox(QStringLiteral("First\nline two"), zui::MbYesNo, QStringLiteral("A")), int(zui::IdNo));
        QCOMPARE(zui::messageBox(QStringLiteral("Second"), zui::MbYesNo, QStringLiteral("B")), int(zui::IdYes));
        QCOMPARE(zui::messageBox(QStringLiteral("Third"), zui::MbOkCancel, QStringLiteral("C")), int(zui::IdOk));
        zui::setMessageResponder({});
        qunsetenv("ZENTA_MESSAGE_LOG");
        qunsetenv("ZENTA_MESSAGE_ANSWERS");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("A\tFirst\\nline two\nB\tSecond\nC\tThird\n"));
    }
};

ZENTA_TEST_CLASS(tst_MessageBox)
#include "tst_messagebox.moc"
