// The multi-column list box of every program on a real X server (an Xvfb of
// the test's own), clicked through the server itself: there the dropped list
// and the box's window share the keyboard as on an office's desktop, and a
// form that moves the cursor while it hears of a choice takes it from the box
// for good, which the offscreen platform does not reproduce.

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "tests/support/ComboMouse.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/RealInput.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using Combo = CMultiColumnCombo;
using zshared::SuiteProgram;

Q_DECLARE_METATYPE(zshared::SuiteProgram)

namespace {

// Made before the application object: the server must stand when Qt
// connects to it.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

// The field stands beside the box, clear of its dropped list.
// clang-format off
const zui::DialogResource FormResource{
    300, QStringLiteral("Patients"), 300, 70,
    {
        {1001, zui::ControlKind::ComboBox, QString(), 7, 7, 150, 100},
        {1002, zui::ControlKind::Edit, QString(), 200, 7, 90, 13},
    }};
// clang-format on

const QString Question = QStringLiteral("Save changes before another entry is shown?");

// A form as the programs' forms are: a box that takes only the entries of
// its list and shows the one the form has taken (the patient its screens
// show), and a field beside it. The form hears a choice and asks its
// question; it takes the entry, or refuses it as a screen whose save failed
// does: the cursor goes to the field that stopped the save and the box
// shows the entry kept. A box left holding another text tells it and shows
// the entry kept.
struct Form
{
    Form(SuiteProgram program, bool refuses)
    {
        zshared::setSuiteProgram(program);
        dialog = std::make_unique<QDialog>();
        zui::DialogBuilder::build(dialog.get(), FormResource);
        combo = new Combo;
        combo->m_nColumns = 2;
        combo->m_colWidths[0] = 120;
        combo->m_colWidths[1] = 150;
        combo->Init(1001, dialog.get(), true);
        for (const char *name : {"Smith John", "Small Anna", "Jones Mary"})
            combo->AddRow(QString::fromLatin1(name).split(QLatin1Char(' ')));
        field = zui::control<QLineEdit>(dialog.get(), 1002);
        combo->ShowRow(kept);
        QObject::connect(combo, &Combo::command, [this, refuses](int code) {
            if (code == Combo::CbnSelEndOk || code == Combo::CbnSelChange) {
                // What the box tells while the form handles a choice is not
                // heard, as the programs' forms do.
                const int row = combo->GetCurSelData();
                if (row == kept || handling)
                    return;
                handling = true;
                if (zui::messageBox(Question, zui::MbYesNo | zui::MbIconQuestion) == zui::IdYes && refuses) {
                    field->setFocus(Qt::OtherFocusReason);
                    combo->ShowRow(kept);
                } else {
                    kept = row;
                }
                handling = false;
            } else if (code == Combo::CbnKillFocus && zui::canTellRefusal(combo)) {
                combo->KeepChosenRow(kept, [](const QString &typed) {
                    return QStringLiteral("\"%1\" is none of the entries").arg(typed);
                });
            }
        });
    }
    ~Form()
    {
        dialog.reset();
        zshared::setSuiteProgram(SuiteProgram::Main);
    }

    std::unique_ptr<QDialog> dialog;
    Combo *combo = nullptr;
    QLineEdit *field = nullptr;
    int kept = 0;
    bool handling = false;
};

// A name begun (the list shows its entry), then clicks on the field beside
// the box: the way of leaving it that is no pick (ztest::MousePick).
constexpr int ClickBeside = -1;

// A box with a button beneath where its list drops, and one beside it.
// clang-format off
const zui::DialogResource ButtonsResource{
    301, QStringLiteral("Patients"), 300, 90,
    {
        {1001, zui::ControlKind::ComboBox, QString(), 7, 7, 150, 100},
        {1003, zui::ControlKind::PushButton, QStringLiteral("Beneath"), 7, 24, 150, 40},
        {1004, zui::ControlKind::PushButton, QStringLiteral("Beside"), 200, 7, 90, 14},
    }};
// clang-format on

} // namespace

class tst_MultiColumnComboOnX : public QObject
{
    Q_OBJECT

private slots:
    // Another entry than the one kept, taken with the mouse from the list of
    // each program's box: the form's question is the only message, whether
    // the form takes the entry or refuses it and puts the cursor on another
    // field while it hears of it; the box then shows what the form made of
    // the choice. A name only begun and left with clicks beside the box is
    // told, as typed and not chosen (the scheduler takes the entry its list
    // closes on: a choice, asked about). A click that reaches the list as it
    // closes (the second of a double click) chooses nothing more.
    void aChoiceWithTheMouseIsNoTextTyped_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("shown");
        const struct
        {
            const char *name;
            SuiteProgram program;
        } programs[] = {{"main program", SuiteProgram::Main},
                        {"scheduler", SuiteProgram::Scheduler},
                        {"photo program", SuiteProgram::Photo},
                        {"marketing program", SuiteProgram::Marketing}};
        using ztest::MousePick;
        const struct
        {
            const char *name;
            MousePick way;
        } ways[] = {{"clicked", MousePick::Click},
                    {"dragged to", MousePick::Drag},
                    {"double-clicked", MousePick::DoubleClick},
                    {"pointed at, Return", MousePick::PointReturn}};
        for (const auto &p : programs) {
            for (const auto &w : ways) {
                QTest::addRow("%s, %s, refused", p.name, w.name)
                    << p.program << int(w.way) << true << QStringList{Question} << QStringLiteral("Smith");
                QTest::addRow("%s, %s, taken", p.name, w.name)
                    << p.program << int(w.way) << false << QStringList{Question} << QStringLiteral("Jones");
            }
            const bool closeUpChooses = p.program == SuiteProgram::Scheduler;
            QTest::addRow("%s, begun, clicks beside", p.name)
                << p.program << ClickBeside << true
                << QStringList{closeUpChooses ? Question : zui::typedButNotChosenText(QStringLiteral("Jones"))}
                << QStringLiteral("Smith");
        }
    }
    void aChoiceWithTheMouseIsNoTextTyped()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(int, way);
        QFETCH(bool, refused);
        QFETCH(QStringList, told);
        QFETCH(QString, shown);
        ztest::ScriptedMessages messages;
        Form form(program, refused);
        form.dialog->move(40, 40);
        form.dialog->show();
        form.dialog->activateWindow();
        QVERIFY(ztest::waitForActive(form.dialog.get()));
        Combo *combo = form.combo;
        ztest::RealInput input;
        // Answered by the form's question and, on refusal, the message of the
        // field that stopped the save: Yes, and the message read.
        messages.answer(zui::IdYes);
        if (way >= 0) {
            // Jones, the third entry.
            QVERIFY(ztest::pickWithMouse(input, combo, 2, ztest::MousePick(way)));
        } else {
            input.click(combo->lineEdit()->mapToGlobal(combo->lineEdit()->rect().center()));
            ZENTA_TRY_VERIFY(combo->lineEdit()->hasFocus());
            QVERIFY(input.settle(form.dialog.get()));
            combo->lineEdit()->selectAll();
            input.type(QStringLiteral("Jo"));
            ZENTA_TRY_COMPARE(combo->GetWindowText(), QStringLiteral("Jones"));
            ZENTA_TRY_VERIFY(combo->GetDroppedState());
            QVERIFY(!combo->listView()->window()->geometry().intersects(
                QRect(form.field->mapToGlobal(QPoint()), form.field->size())));
            // The first click closes the list, the second goes to the field.
            input.click(form.field->mapToGlobal(form.field->rect().center()));
            QVERIFY(input.settle(form.dialog.get()));
            ZENTA_TRY_VERIFY(!combo->GetDroppedState());
            input.click(form.field->mapToGlobal(form.field->rect().center()));
        }
        QVERIFY(input.settle(form.dialog.get()));
        ZENTA_TRY_VERIFY(!combo->GetDroppedState());
        const auto toldText = [&messages] { return messages.texts().join(QStringLiteral(" | ")); };
        ZENTA_TRY_VERIFY2(messages.texts() == told, qPrintable(toldText()));
        // Nothing more comes once everything sent has been handled.
        QVERIFY(input.settle(form.dialog.get()));
        QCoreApplication::processEvents();
        QVERIFY2(messages.texts() == told, qPrintable(toldText()));
        QCOMPARE(combo->GetWindowText(), shown);
        QCOMPARE(combo->GetRowText(form.kept), shown);
        ztest::saveScreenshot(form.dialog.get(), QStringLiteral("combo_x_") + ztest::dataTagName());
    }

    // A click that closes the dropped list is the list's: a double click on
    // an entry chooses it with its first click, and its second, landing
    // where the list stood, reaches no control beneath the list; a click on
    // a control beside the list only closes it (its release reaches nothing
    // either). Once the list is gone for longer than a double click takes,
    // the controls take clicks again.
    void aClickThatClosesTheListIsTheLists_data()
    {
        QTest::addColumn<bool>("doubleClickEntry");
        QTest::newRow("double click on an entry over a button") << true;
        QTest::newRow("click on a button beside the list") << false;
    }
    void aClickThatClosesTheListIsTheLists()
    {
        QFETCH(bool, doubleClickEntry);
        ztest::ScriptedMessages messages;
        QDialog dialog;
        zui::DialogBuilder::build(&dialog, ButtonsResource);
        auto *combo = new Combo;
        combo->m_nColumns = 2;
        combo->m_colWidths[0] = 120;
        combo->m_colWidths[1] = 150;
        combo->Init(1001, &dialog, true);
        for (const char *name : {"Adams Ann", "Baker Carl", "Jones Mary", "Smith John", "Young Amy"})
            combo->AddRow(QString::fromLatin1(name).split(QLatin1Char(' ')));
        QList<int> clicked;
        for (int id : {1003, 1004})
            QObject::connect(zui::control<QPushButton>(&dialog, id), &QPushButton::clicked,
                             [&clicked, id] { clicked << id; });
        QStringList chosen;
        QObject::connect(combo, &Combo::command, [&](int code) {
            if (code == Combo::CbnSelEndOk)
                chosen << combo->GetWindowText();
        });
        dialog.move(40, 40);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(ztest::waitForActive(&dialog));
        ztest::RealInput input;
        input.click(ztest::comboArrow(combo));
        ZENTA_TRY_VERIFY(combo->GetDroppedState());
        QVERIFY(ztest::waitForExposed(combo->listView()->window()));
        auto *beneath = zui::control<QPushButton>(&dialog, 1003);
        auto *beside = zui::control<QPushButton>(&dialog, 1004);
        const QRect beneathOnScreen(beneath->mapToGlobal(QPoint()), beneath->size());
        QPoint at;
        if (doubleClickEntry) {
            for (int item = 0; item < combo->GetCount() && at.isNull(); ++item)
                if (beneathOnScreen.contains(ztest::comboEntry(combo, item)))
                    at = ztest::comboEntry(combo, item);
            QVERIFY2(!at.isNull(), "no entry of the list lies over the button");
            input.click(at);
            input.click(at);
        } else {
            QVERIFY(!combo->listView()->window()->geometry().intersects(
                QRect(beside->mapToGlobal(QPoint()), beside->size())));
            at = beside->mapToGlobal(beside->rect().center());
            input.click(at);
        }
        QVERIFY(input.settle(&dialog));
        ZENTA_TRY_VERIFY(!combo->GetDroppedState());
        QCoreApplication::processEvents();
        QCOMPARE(clicked, QList<int>());
        QCOMPARE(chosen.size(), doubleClickEntry ? 1 : 0);
        QCOMPARE(messages.count(), 0);
        ztest::saveScreenshot(&dialog, QStringLiteral("combo_x_closing_") + ztest::dataTagName());

        // Later, a click is the control's own again.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        input.click(at);
        QVERIFY(input.settle(&dialog));
        ZENTA_TRY_COMPARE(clicked, QList<int>{doubleClickEntry ? 1003 : 1004});
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_MultiColumnComboOnX, g_display)

#include "tst_multicolumncomboonx.moc"
