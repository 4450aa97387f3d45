#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/ShownState.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zui;

namespace {
enum Ids { Mask = 1035, Date = 1014, Money = 1221, Combo = 1073, Other = 1080, Table = 1089, Tick = 1090, Find = 1091 };

// One box of each kind, a grid that takes new rows and a search box.
struct Screen
{
    QDialog dialog;
    ztest::DialogDriver driver{&dialog};
    ShownState shown{&dialog};

    Screen()
    {
        DialogBuilder::build(&dialog, {130, QStringLiteral("Fields"), 260, 160,
                                       {
                                           {Mask, ControlKind::MaskEdit, QStringLiteral("#####"), 5, 5, 90, 12},
                                           {Date, ControlKind::DateEdit, QString(), 5, 20, 90, 12},
                                           {Money, ControlKind::CurrencyEdit, QString(), 5, 35, 90, 12},
                                           {Combo, ControlKind::PvComboBox, QString(), 5, 50, 90, 12},
                                           {Other, ControlKind::Edit, QString(), 5, 65, 90, 12},
                                           {Tick, ControlKind::CheckBox, QStringLiteral("Tick"), 5, 80, 90, 12},
                                           {Find, ControlKind::Edit, QString(), 5, 95, 90, 12},
                                           {Table, ControlKind::DataTable, QString(), 100, 5, 150, 100},
                                       }});
        auto *combo = driver.as<PvComboBox>(Combo);
        combo->addItem(QStringLiteral("Doctor"));
        combo->addItem(QStringLiteral("Other"));
        auto *table = driver.as<DataTable>(Table);
        table->setColumnCount(2);
        table->setUserRowEditing(true);
        table->addRow({QStringLiteral("Cash"), QStringLiteral("A")});
        driver.as<QLineEdit>(Other)->setText(QStringLiteral("Loaded"));
        shown.leaveOut(driver.widget(Find));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(ztest::waitForActive(&dialog));
        shown.markUnchanged();
    }
};
} // namespace

class tst_ShownState : public QObject
{
    Q_OBJECT

private slots:
    // Typing by keys alone, no mouse and no event the screen listens for,
    // is a change; what the program puts there before the mark is not.
    void typingByKeysIsAChange_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mask box") << "mask";
        QTest::newRow("date box") << "date";
        QTest::newRow("money box") << "money";
        QTest::newRow("list chosen with Down") << "combo";
        QTest::newRow("plain box") << "other";
        QTest::newRow("tick with Space") << "tick";
        QTest::newRow("cell still in its editor") << "cell";
        QTest::newRow("row added with Down") << "row";
    }
    void typingByKeysIsAChange()
    {
        QFETCH(QString, how);
        Screen s;
        QVERIFY(!s.shown.isChanged());
        if (how == "mask")
            s.driver.type(Mask, QStringLiteral("90210"));
        else if (how == "date")
            s.driver.type(Date, QStringLiteral("03051980"));
        else if (how == "money")
            s.driver.type(Money, QStringLiteral("12.50"));
        else if (how == "combo")
            s.driver.key(Combo, Qt::Key_Down);
        else if (how == "other")
            s.driver.type(Other, QStringLiteral("Typed"), false);
        else if (how == "tick")
            s.driver.key(Tick, Qt::Key_Space);
        else if (how == "cell") {
            s.driver.clickCell(Table, 0, 1);
            s.driver.keyToFocus(Qt::Key_F2);
            s.driver.keysToFocus(QStringLiteral("Amex"));
            QVERIFY(s.driver.as<DataTable>(Table)->isEditing());
        } else if (how == "row") {
            s.driver.clickCell(Table, 0, 0);
            s.driver.keyToFocus(Qt::Key_Down);
        }
        QVERIFY2(s.shown.isChanged(), qPrintable(how));
    }

    // Typed back to what was loaded, a box holds no change; a search box
    // left out never does; a new mark takes what is shown as stored.
    void whatIsShownDecidesNotWhatHappened()
    {
        Screen s;
        s.driver.type(Other, QStringLiteral("Typed"));
        QVERIFY(s.shown.isChanged());
        s.driver.type(Other, QStringLiteral("Loaded"));
        QVERIFY(!s.shown.isChanged());
        s.driver.type(Find, QStringLiteral("Smith"));
        QVERIFY(!s.shown.isChanged());
        // A cell opened and left as it was is no change.
        s.driver.clickCell(Table, 0, 0);
        s.driver.keyToFocus(Qt::Key_F2);
        QVERIFY(s.driver.as<DataTable>(Table)->isEditing());
        QVERIFY(!s.shown.isChanged());
        s.driver.keysToFocus(QStringLiteral("Visa"));
        QVERIFY(s.shown.isChanged());
        s.shown.markUnchanged();
        QVERIFY(!s.shown.isChanged());
        s.shown.clear();
        s.driver.type(Other, QStringLiteral("Again"));
        QVERIFY(!s.shown.isChanged());
    }

    // A dialog's own Cancel asks as Escape and the close box do: No keeps
    // it open with the typing, Yes lets it close.
    void cancelAsksLikeEscape()
    {
        Screen s;
        askBeforeDroppingChanges(&s.dialog);
        markUnchanged(&s.dialog);
        QVERIFY(mayDropChanges(&s.dialog));
        s.driver.type(Mask, QStringLiteral("123"));
        {
            ztest::ScriptedMessages messages;
            messages.answer(IdNo);
            QVERIFY(!mayDropChanges(&s.dialog));
            QCOMPARE(messages.texts(), QStringList{dropChangesQuestion()});
        }
        {
            ztest::ScriptedMessages messages;
            messages.answer(IdYes);
            QVERIFY(mayDropChanges(&s.dialog));
        }
    }

    // What no control holds as text (a colour chosen) counts when read
    // with the controls.
    void aReadingCountsWithTheControls()
    {
        Screen s;
        QColor chosen(Qt::white);
        s.shown.alsoRead([&chosen] { return QVariant(chosen); });
        s.shown.markUnchanged();
        QVERIFY(!s.shown.isChanged());
        chosen = Qt::red;
        QVERIFY(s.shown.isChanged());
        chosen = Qt::white;
        QVERIFY(!s.shown.isChanged());
    }

    // The program's close: a dialog holding changes asks to save them when
    // it can (Yes stores through its own Save and closes it, No lets them
    // go, Cancel keeps it), asks the drop question when it cannot, and asks
    // nothing when it holds none.
    void theProgramsCloseAsksFirst_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<bool>("saved");
        QTest::newRow("nothing typed") << false << true << 0 << true << false;
        QTest::newRow("Yes stores") << true << true << int(IdYes) << true << true;
        QTest::newRow("No lets go") << true << true << int(IdNo) << true << false;
        QTest::newRow("Cancel keeps") << true << true << int(IdCancel) << false << false;
        QTest::newRow("no Save: Yes lets go") << true << false << int(IdYes) << true << false;
        QTest::newRow("no Save: No keeps") << true << false << int(IdNo) << false << false;
    }
    void theProgramsCloseAsksFirst()
    {
        QFETCH(bool, typed);
        QFETCH(bool, canSave);
        QFETCH(int, answer);
        QFETCH(bool, mayClose);
        QFETCH(bool, saved);
        Screen s;
        askBeforeDroppingChanges(&s.dialog, [&s] { return s.shown.isChanged(); });
        bool stored = false;
        if (canSave)
            saveChangesWith(&s.dialog, [&] {
                stored = true;
                s.dialog.accept();
            });
        if (typed)
            s.driver.type(Other, QStringLiteral("Typed"));
        ztest::ScriptedMessages messages;
        if (answer)
            messages.answer(answer);
        QCOMPARE(programMayClose(), mayClose);
        QCOMPARE(messages.texts(), !typed    ? QStringList()
                                   : canSave ? QStringList{saveChangesQuestion()}
                                             : QStringList{dropChangesQuestion()});
        QCOMPARE(stored, saved);
        QCOMPARE(s.dialog.isVisible(), !saved);
        if (!mayClose)
            QCOMPARE(s.driver.text(Other), QStringLiteral("Typed"));
    }
};

ZENTA_TEST_CLASS(tst_ShownState)
#include "tst_shownstate.moc"
