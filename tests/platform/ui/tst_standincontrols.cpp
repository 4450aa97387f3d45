/*
 * Checks the form controls that DialogBuilder makes from a resource table: masked, date and amount
 * fields, a multi-column combo and a picture button. Most tests build a Form, send keys and clicks
 * through its DialogDriver, then compare the control's value, its shown text and the signals it
 * sent. The recurring question is which signals tell of a user's act and which also, or never,
 * tell of a value set by the program. Many tests run as one sequence with counters that keep
 * adding up, so a step put in the middle shifts the counts expected after it.
 */
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Dial.h"
#include "platform/ui/Line3D.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/PvPicture.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zui;

namespace {
// The resource table, the driver and the lookups share these ids, so a field's row in the table
// and its use in a test must name the same one. builderMakesEveryStandIn has its own ids, 1 to 10.
enum Ids { Mask = 1035, Date = 1014, Money = 1221, Combo = 1073, Button = 1052, Other = 1080, Table = 1089 };

// A form with one of each field, made from its resource table.
struct Form
{
    // Declared before the driver, which keeps working on this dialog: members are destroyed in
    // reverse order, so the driver goes first.
    QDialog dialog;
    ztest::DialogDriver driver{&dialog};

    // Only the mask varies between tests. Left out, the mask box takes free text, which
    // maskedFieldKeyDownMayChangeTheKey needs for its letters. The table starts hidden, so it
    // plays no part in focus or clicks.
    explicit Form(const QString &mask = QString())
    {
        DialogBuilder::build(&dialog, {130, QStringLiteral("Fields"), 200, 120,
                                       {
                                           {Mask, ControlKind::MaskEdit, mask, 5, 5, 90, 12},
                                           {Date, ControlKind::DateEdit, QString(), 5, 20, 90, 12},
                                           {Money, ControlKind::CurrencyEdit, QString(), 5, 35, 90, 12},
                                           {Combo, ControlKind::PvComboBox, QString(), 5, 50, 90, 12},
                                           {Button, ControlKind::PictureButton, QStringLiteral("Save"), 5, 70, 60, 20},
                                           {Other, ControlKind::Edit, QString(), 100, 5, 90, 12},
                                           {Table, ControlKind::DataTable, QString(), 100, 20, 90, 60, Hidden},
                                       }});
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus needs an active window. Without this wait, the first keys of a test could
        // come before any field can hold the focus.
        QVERIFY(ztest::waitForActive(&dialog));
    }
};
} // namespace

// Each test builds its own window, so no text, focus or count carries over from one to the next.
// Qt Test pairs a slot with its _data slot by name and runs it once for each row.
class tst_StandInControls : public QObject
{
    Q_OBJECT

private slots:
    // The dialog is never shown: the controls must be there, with their captions and flags
    // applied, as soon as build returns. The typed lookup gives null when the control of that id
    // is of another class, so a wrong kind in the builder fails here.
    void builderMakesEveryStandIn()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, {1, QString(), 200, 200,
                                       {
                                           {1, ControlKind::DataTable, QString(), 0, 0, 50, 50},
                                           {2, ControlKind::MaskEdit, QStringLiteral("#####"), 0, 0, 50, 12},
                                           {3, ControlKind::DateEdit, QString(), 0, 0, 50, 12},
                                           {4, ControlKind::CurrencyEdit, QString(), 0, 0, 50, 12},
                                           {5, ControlKind::PvComboBox, QString(), 0, 0, 50, 12, ReadOnly},
                                           {6, ControlKind::Text3D, QStringLiteral("Title"), 0, 0, 50, 12},
                                           {7, ControlKind::PictureButton, QStringLiteral("Save"), 0, 0, 50, 12},
                                           {8, ControlKind::Line3D, QString(), 0, 0, 50, 2},
                                           {9, ControlKind::Dial, QString(), 0, 0, 30, 30},
                                           {10, ControlKind::PvPicture, QString(), 0, 0, 50, 50},
                                       }});
        QVERIFY(control<DataTable>(&dialog, 1));
        QCOMPARE(control<MaskEdit>(&dialog, 2)->mask(), QStringLiteral("#####"));
        QVERIFY(control<DateEdit>(&dialog, 3));
        QVERIFY(control<CurrencyEdit>(&dialog, 4));
        // The ReadOnly flag in row 5 is what makes this combo a plain list; without it a
        // PvComboBox can be typed into.
        QVERIFY(!control<PvComboBox>(&dialog, 5)->isEditable());
        QCOMPARE(control<Text3DLabel>(&dialog, 6)->caption(), QStringLiteral("Title"));
        QCOMPARE(control<PictureButton>(&dialog, 7)->text(), QStringLiteral("Save"));
        QVERIFY(control<Line3D>(&dialog, 8));
        QVERIFY(control<Dial>(&dialog, 9));
        QVERIFY(control<PvPicture>(&dialog, 10));
    }

    // For each mask: the keys typed, the text the field then gives, and the clip text, which
    // leaves out what the mask itself puts in. With ##/##/#### the keys 12252007 give the text
    // 12/25/2007 and the clip 12252007.
    void maskedFieldsTakeTypedKeys_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clip");
        QTest::newRow("date") << "##/##/####" << "12252007" << "12/25/2007" << "12252007";
        QTest::newRow("zip") << "#####" << "90210" << "90210" << "90210";
        // The a and the b find no place under # and are dropped without using one up, so the five
        // digits still fill the mask.
        QTest::newRow("zip refuses letters") << "#####" << "9a0b210" << "90210" << "90210";
        QTest::newRow("phone") << "(###)###-####" << "5551234567" << "(555)123-4567" << "5551234567";
        QTest::newRow("social security") << "###-##-####" << "123456789" << "123-45-6789" << "123456789";
        // A dash typed where the mask has its own is not doubled, so typing with or without dashes
        // ends in the same text and clip.
        QTest::newRow("social security typed with dashes") << "###-##-####" << "123-45-6789" << "123-45-6789" << "123456789";
        QTest::newRow("part of a zip") << "#####" << "902" << "902" << "902";
        // Here the dash is typed into a * place and is not part of the mask, so the clip text
        // keeps it.
        QTest::newRow("facility, any characters") << "******" << "AB-12x" << "AB-12x" << "AB-12x";
        QTest::newRow("no mask") << "" << "Smith" << "Smith" << "Smith";
    }
    void maskedFieldsTakeTypedKeys()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, clip);
        Form form(mask);
        auto *edit = form.driver.as<MaskEdit>(Mask);
        int changed = 0;
        connect(edit, &MaskEdit::changed, this, [&] { ++changed; });
        form.driver.type(Mask, typed);
        QCOMPARE(form.driver.text(Mask), text);
        QCOMPARE(edit->clipText(), clip);
        // Only that typing signals at all is checked; the number of signals differs with the keys
        // typed and is left open.
        QVERIFY(changed > 0);
    }

    // The same field filled by code: setText puts the dashes in by itself and sends no changed
    // signal, so a form can load a record without marking it as edited.
    void maskedFieldSetByTheProgram()
    {
        Form form(QStringLiteral("###-##-####"));
        auto *edit = form.driver.as<MaskEdit>(Mask);
        int changed = 0;
        connect(edit, &MaskEdit::changed, this, [&] { ++changed; });
        edit->setText(QStringLiteral("123456789"));
        QCOMPARE(edit->text(), QStringLiteral("123-45-6789"));
        // The blank mask is an empty number.
        edit->setText(QStringLiteral("   -  -    "));
        QCOMPARE(edit->text(), QString());
        // The text is empty, yet the line edit still displays the mask's blanks and dashes. Code
        // that asks whether the field is filled must therefore read text(), not the displayed
        // text.
        QCOMPARE(edit->lineEdit()->displayText(), QStringLiteral("   -  -    "));
        // Must stand before the typing below, since typed keys do send changed.
        QCOMPARE(changed, 0);
        // Backspace takes the last digit back.
        form.driver.type(Mask, QStringLiteral("1234"));
        form.driver.key(Mask, Qt::Key_Backspace);
        // The dash that followed the third digit goes too: with no digit after it, the text ends
        // at 123.
        QCOMPARE(edit->text(), QStringLiteral("123"));
    }

    void maskedFieldKeyDownMayChangeTheKey()
    {
        Form form;
        auto *edit = form.driver.as<MaskEdit>(Mask);
        // The handler gets the key code by reference, and the field goes on with whatever it
        // leaves there; 0 swallows the key. Codes are those of the keys, so a typed small a
        // arrives as 'A'. For "acad": a becomes b, c is dropped, a becomes b, d passes, which
        // gives "bbd".
        connect(edit, &MaskEdit::keyDown, this, [](int &code, int &) {
            if (code == 'A')
                code = 'B';
            else if (code == 'C')
                code = 0;
        });
        int ups = 0;
        // A failed QCOMPARE in here leaves only the lambda, before ups is raised, so a wrong
        // button also shows in the count checked at the end.
        connect(edit, &MaskEdit::mouseUp, this, [&](int button, int, int, int) {
            QCOMPARE(button, 1);
            ++ups;
        });
        form.driver.type(Mask, QStringLiteral("acad"));
        QCOMPARE(edit->text(), QStringLiteral("bbd"));
        form.driver.click(Mask);
        QCOMPARE(ups, 1);
    }

    // One field is taken through typing, stepping, setting by code, the calendar and emptying.
    // Changed counts what the user and the program do, dateChanged only what the user does; both
    // counts run on through the whole test.
    void dateFieldTypedPickedAndSet()
    {
        Form form;
        auto *date = form.driver.as<DateEdit>(Date);
        int changed = 0, userChanged = 0, dropped = 0;
        connect(date, &DateEdit::changed, this, [&] { ++changed; });
        connect(date, &DateEdit::dateChanged, this, [&] { ++userChanged; });
        connect(date, &DateEdit::dropDown, this, [&] { ++dropped; });
        QVERIFY(date->isEmpty());
        QCOMPARE(form.driver.text(Date), QString());
        form.driver.type(Date, QStringLiteral("03151980"));
        QCOMPARE(date->value(), QDate(1980, 3, 15));
        QCOMPARE(form.driver.text(Date), QStringLiteral("03/15/1980"));
        // Eight digits were typed, but each signal came once, for the finished date.
        QCOMPARE(changed, 1);
        QCOMPARE(userChanged, 1);
        // Up steps the day under the cursor.
        date->lineEdit()->setCursorPosition(4);
        form.driver.key(Date, Qt::Key_Up);
        QCOMPARE(date->value(), QDate(1980, 3, 16));
        QCOMPARE(userChanged, 2);
        // Set by the program: told as a change, also to the same date, but
        // not as the user's.
        date->setValue(QDate(2007, 1, 31));
        date->setValue(QDate(2007, 1, 31));
        // One for the typed date, one for the Up key and two for the calls to setValue; the second
        // call counts although the date was the same.
        QCOMPARE(changed, 4);
        QCOMPARE(userChanged, 2);
        // The month one back: January goes to December of the year before.
        date->setMonth(12);
        // The month goes first, while the year is still 2007: January 31 becomes December 31,
        // 2007, and then December 31, 2006.
        date->setYear(2006);
        QCOMPARE(date->value(), QDate(2006, 12, 31));
        date->setMonth(2);
        // February 2006 has no 31st, so the day is cut back to the month's last one instead of the
        // date being refused or running into March.
        QCOMPARE(date->value(), QDate(2006, 2, 28));
        // Picked from the calendar.
        date->showCalendar();
        QCOMPARE(dropped, 1);
        auto *calendar = date->findChild<QCalendarWidget *>();
        QVERIFY(calendar);
        ZENTA_TRY_VERIFY(calendar->isVisible());
        // This only moves the calendar's selection; the Return sent to its grid of days below is
        // what settles the choice. The two together count as one change by the user.
        calendar->setSelectedDate(QDate(2006, 2, 10));
        QWidget *days = calendar->findChild<QAbstractItemView *>();
        QTest::keyClick(days, Qt::Key_Return);
        QCOMPARE(date->value(), QDate(2006, 2, 10));
        QCOMPARE(userChanged, 3);
        // Emptied by the user; a text that is no date leaves it empty.
        form.driver.type(Date, QString());
        form.driver.key(Date, Qt::Key_Delete);
        QVERIFY(date->isEmpty());
        QCOMPARE(date->text(), QString());
        // There is no month 13, so the text is turned down as a whole and no part of it is kept.
        date->setText(QStringLiteral("13/45/2007"));
        QVERIFY(date->isEmpty());
        date->setText(QStringLiteral("12/25/2007"));
        QCOMPARE(date->value(), QDate(2007, 12, 25));
    }

    // A field going with its window (a dialog taken down, a screen's window
    // closed) while it holds a text it would refuse: nothing of the field
    // runs once its own part is destroyed, and no message comes up while
    // the window goes, where nobody could answer it.
    void fieldsGoingWithTheirWindowRunNothing_data()
    {
        // Each unfinished or refused entry is tried in a plain window and in a dialog, as the two
        // are separate classes with their own way of closing. "1231" has a month and a day but no
        // year.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("half a date, window") << int(Date) << "1231" << false;
        QTest::newRow("half a date, dialog") << int(Date) << "1231" << true;
        QTest::newRow("amount too large, window") << int(Money) << "1000000000" << false;
        QTest::newRow("amount too large, dialog") << int(Money) << "1000000000" << true;
    }
    void fieldsGoingWithTheirWindowRunNothing()
    {
        QFETCH(int, id);
        QFETCH(QString, typed);
        QFETCH(bool, dialog);
        // Created before the window and still there after it is deleted, so a message that came up
        // during the destruction would be recorded.
        ztest::ScriptedMessages messages;
        // Held by a plain pointer because the test itself decides the moment of destruction, with
        // the delete further down.
        QWidget *window = dialog ? new QDialog : new QWidget;
        DialogBuilder::build(window, {131, QStringLiteral("Fields"), 200, 60,
                                      {
                                          {Date, ControlKind::DateEdit, QString(), 5, 5, 90, 12},
                                          {Money, ControlKind::CurrencyEdit, QString(), 5, 20, 90, 12},
                                          {Other, ControlKind::Edit, QString(), 100, 5, 90, 12},
                                      }});
        window->show();
        window->activateWindow();
        QVERIFY(ztest::waitForActive(window));
        ztest::DialogDriver driver(window);
        driver.click(id);
        driver.type(id, typed);
        // The case only counts if the field has the focus when the window goes, since leaving a
        // field is what sets off its check. The focus sits on the editor inside the control, hence
        // the question about an ancestor.
        QVERIFY(QApplication::focusWidget() && driver.widget(id)->isAncestorOf(QApplication::focusWidget()));
        delete window;
        QCOMPARE(messages.texts(), QStringList());
    }

    // The limit is 999,999,999.99 either way from zero. The largest amount itself is taken without
    // a message and then serves as the earlier amount that the refused entry must fall back to.
    void amountsBeyondTheLargestAreRefusedWhenTheFieldIsLeft()
    {
        Form form;
        ztest::ScriptedMessages messages;
        auto *money = form.driver.as<CurrencyEdit>(Money);
        form.driver.click(Money);
        form.driver.type(Money, QStringLiteral("999,999,999.99"));
        form.driver.key(Money, Qt::Key_Return);
        QCOMPARE(money->value(), 999999999.99);
        QCOMPARE(messages.count(), 0);
        // Typed past the largest amount: told when the field is left, which
        // has its amount from before that entry again.
        form.driver.type(Money, QStringLiteral("-1000000000"));
        // The click moves the focus to another field, and that sets off the check; the typing
        // alone brought no message.
        form.driver.click(Other);
        QCOMPARE(messages.texts(), QStringList{CurrencyEdit::tooLargeMessage()});
        QCOMPARE(money->value(), 999999999.99);
        QCOMPARE(money->text(), QStringLiteral("$999,999,999.99"));
        // The field has the focus again to take another amount.
        ZENTA_TRY_VERIFY(money->lineEdit()->hasFocus());
    }

    void currencyFieldTypedAndShown()
    {
        Form form;
        auto *money = form.driver.as<CurrencyEdit>(Money);
        QCOMPARE(form.driver.text(Money), QStringLiteral("$0.00"));
        int changed = 0;
        connect(money, &CurrencyEdit::changed, this, [&] { ++changed; });
        form.driver.type(Money, QStringLiteral("1250.5"));
        // The value follows the keys while the field is still being edited; the dollar sign, the
        // comma and the second decimal come when Tab leaves it.
        QCOMPARE(money->value(), 1250.5);
        QVERIFY(changed > 0);
        form.driver.key(Money, Qt::Key_Tab);
        QCOMPARE(money->lineEdit()->text(), QStringLiteral("$1,250.50"));
        // Letters are refused; the amount stays.
        form.driver.type(Money, QStringLiteral("abc"));
        QCOMPARE(money->value(), 1250.5);
        money->setValue(-20.004);
        // The amount is shown to the cent, so -20.004 reads as 20.00, with the minus sign ahead of
        // the dollar sign.
        QCOMPARE(money->text(), QStringLiteral("-$20.00"));
        // Counted anew after setValue, so that the comparison below speaks of setText alone: it
        // reads a formatted amount back and sends no changed signal.
        const int before = changed;
        money->setText(QStringLiteral("$1,000.00"));
        QCOMPARE(money->value(), 1000.0);
        QCOMPARE(changed, before);
    }

    // Follows the combo from filling and searching to a typed choice, the loss of focus and a
    // cleared selection. The numbers beside the connections are the event numbers of the test's
    // name.
    void comboEventsAsTheFormsNumberThem()
    {
        Form form;
        auto *combo = form.driver.as<PvComboBox>(Combo);
        combo->addColumn(100, QStringLiteral("Type"));
        combo->addColumn(60, QStringLiteral("Color"));
        QCOMPARE(combo->columnCount(), 2);
        for (const QString &t : {QStringLiteral("Consultation"), QStringLiteral("Follow up"), QStringLiteral("Surgery")})
            combo->setItemText(combo->addItem(t), 1, QString::number(t.size() * 1000));
        // Adding entries chooses none of them; the index stays at -1 until something sets it.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->itemText(2, 1), QStringLiteral("7000"));
        // The search ignores case unless told otherwise, so "follow UP" finds row 1; with case
        // counted, as on the next line, it finds nothing and gives -1.
        QCOMPARE(combo->findItem(QStringLiteral("follow UP")), 1);
        QCOMPARE(combo->findItem(QStringLiteral("follow UP"), 0, 0, Qt::CaseSensitive), -1);
        QCOMPARE(combo->findItem(QStringLiteral("Surgery"), 0, 3), -1);

        int selections = 0, left = 0;
        QList<int> keys;
        connect(combo, &PvComboBox::selectionChanged, this, [&] { ++selections; });       // 19
        connect(combo, &PvComboBox::focusLeft, this, [&] { ++left; });                    // 17
        // Acts as a form's own handler would: on Return it looks the typed text up, chooses the
        // entry found and sets the code to 0, so the combo does nothing more with the key. The
        // code is stored first, or the list would not show Return as it came.
        connect(combo, &PvComboBox::keyDown, this, [&](int &code, int &shift) {           // 14
            keys << code;
            if (code == VirtualKey::Return) {
                const int found = combo->findItem(combo->text());
                if (found >= 0)
                    combo->setCurrentIndex(found);
                code = 0;
            }
            Q_UNUSED(shift)
        });
        form.driver.type(Combo, QStringLiteral("surgery"));
        form.driver.key(Combo, Qt::Key_Return);
        QCOMPARE(combo->currentIndex(), 2);
        // Typed as "surgery"; choosing row 2 replaces it with the entry's own spelling.
        QCOMPARE(combo->text(), QStringLiteral("Surgery"));
        // The signal came from setCurrentIndex inside the handler; typing the letters did not
        // count as a selection.
        QCOMPARE(selections, 1);
        QVERIFY(keys.contains('S'));
        QVERIFY(keys.contains(VirtualKey::Return));
        form.driver.widget(Other)->setFocus(Qt::TabFocusReason);
        QCOMPARE(left, 1);
        combo->setCurrentIndex(-5);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->text(), QString());
        // Any negative index means no choice: -5 is kept as -1, the text is emptied, and this too
        // is told as a selection.
        QCOMPARE(selections, 2);
    }

    void comboDropsARefusedChoice()
    {
        Form form;
        auto *combo = form.driver.as<PvComboBox>(Combo);
        combo->addItem(QStringLiteral("Primary Insurance"));
        combo->addItem(QStringLiteral("Secondary Insurance"));
        // Set before the signal is connected, so the count holds only the user's choice, and entry
        // 0 is the one to go back to.
        combo->setCurrentIndex(0);
        int selections = 0;
        connect(combo, &PvComboBox::selectionChanged, this, [&] {
            ++selections;
            // Called while the combo is still telling of the choice. It puts the former entry back
            // without sending selectionChanged again, which would otherwise call this handler from
            // within itself; the count of 1 below checks that.
            combo->dropChoice();
        });
        // The user picks the second entry from the list.
        combo->comboBox()->showPopup();
        auto *view = combo->comboBox()->view();
        // The click needs the open list: until it is shown, the entry has no place on the screen
        // to aim at.
        ZENTA_TRY_VERIFY(view->isVisible());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(selections, 1);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->text(), QStringLiteral("Primary Insurance"));
    }

    void pictureButtonCommandsOnMouseUp()
    {
        Form form;
        auto *button = form.driver.as<PictureButton>(Button);
        QList<QPoint> ups;
        connect(button, &PictureButton::mouseUp, this, [&](int b, int, int x, int y) {
            QCOMPARE(b, 1);
            ups << QPoint(x, y);
        });
        form.driver.click(Button);
        QCOMPARE(ups.size(), 1);
        // The position is measured from the button's own corner, not the dialog's, and the driver
        // clicks in the middle.
        QCOMPARE(ups.first(), button->rect().center());
        // Pressed, then released outside: no command.
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
        QCOMPARE(ups.size(), 1);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        // The Space key raises the same signal, again with button 1, so a form needs only this one
        // handler for mouse and keyboard.
        QCOMPARE(ups.size(), 2);
    }
};

ZENTA_TEST_CLASS(tst_StandInControls)
#include "tst_standincontrols.moc"
