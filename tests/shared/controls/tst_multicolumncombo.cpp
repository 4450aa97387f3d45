#include "platform/ui/DialogBuilder.h"
#include "shared/SuiteProgram.h"
#include "shared/controls/CComboRows.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/TestRunner.h"
#include "tests/support/TypingState.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QAbstractItemView>
#include <QTest>

#include <memory>
#include <new>

using namespace zui;
using zshared::SuiteProgram;
using Combo = CMultiColumnCombo;

Q_DECLARE_METATYPE(zshared::SuiteProgram)

static const DialogResource HostDialog{
    300, QStringLiteral("Patients"), 200, 70,
    {
        {1001, ControlKind::ComboBox, QString(), 7, 7, 150, 100},
        {1002, ControlKind::Edit, QString(), 7, 40, 150, 13},
    }};

// A form with one multi-column combo (last name, first name) and an edit to
// move the focus to.
struct Host
{
    explicit Host(SuiteProgram program = SuiteProgram::Main)
    {
        zshared::setSuiteProgram(program);
        dialog = std::make_unique<QDialog>();
        DialogBuilder::build(dialog.get(), HostDialog);
        combo = std::make_unique<Combo>();
        combo->m_nColumns = 2;
        combo->m_colWidths[0] = 120;
        combo->m_colWidths[1] = 150;
        combo->Init(1001, dialog.get(), true);
        QObject::connect(combo.get(), &Combo::command, [this](int code) { codes.append(code); });
    }
    ~Host()
    {
        combo.reset();
        dialog.reset();
        zshared::setSuiteProgram(SuiteProgram::Main);
    }

    void addNames(const QStringList &names)
    {
        for (const QString &name : names)
            combo->AddRow(name.split(QLatin1Char(' ')));
    }
    bool show()
    {
        dialog->show();
        dialog->activateWindow();
        return ztest::waitForActive(dialog.get());
    }
    // Tabs into the combo from the edit after it, as a person starting to type would.
    void focusCombo()
    {
        QWidget *other = zui::control<QWidget>(dialog.get(), 1002);
        other->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    // Keys go where the application sends them: to the dropped list while
    // it is open, otherwise to the focus widget.
    static QWidget *keyTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }
    static void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(keyTarget(), c.toLatin1());
    }
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(), key, modifiers);
    }
    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < combo->GetCount(); ++i)
            list << combo->GetLBText(i);
        return list;
    }

    std::unique_ptr<QDialog> dialog;
    std::unique_ptr<Combo> combo;
    QList<int> codes;
};

// Rows of "Surname First key" texts, one cell a word.
static std::shared_ptr<const CComboRows> rowsOf(const QStringList &texts)
{
    auto rows = std::make_shared<CComboRows>();
    for (const QString &text : texts) {
        QList<QByteArray> cells;
        for (const QString &word : text.split(QLatin1Char(' ')))
            cells << word.toUtf8();
        QByteArrayView views[3];
        for (int i = 0; i < cells.size() && i < 3; ++i)
            views[i] = cells.at(i);
        rows->appendRow(views, int(std::min<qsizetype>(cells.size(), 3)));
    }
    return rows;
}

// Keys as a person presses them: letters; '<' Backspace, 'v' Down, 'L' Left,
// 'E' Escape, 'F' F4.
static void press(const Host &host, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char('<'))
            host.key(Qt::Key_Backspace);
        else if (c == QLatin1Char('E'))
            host.key(Qt::Key_Escape);
        else if (c == QLatin1Char('F'))
            host.key(Qt::Key_F4);
        else if (c == QLatin1Char('v'))
            host.key(Qt::Key_Down);
        else if (c == QLatin1Char('L'))
            host.key(Qt::Key_Left);
        else
            host.type(QString(c));
    }
}

static const QStringList Names{QStringLiteral("Smith John"), QStringLiteral("Small Anna"),
                               QStringLiteral("Jones Mary")};

class tst_MultiColumnCombo : public QObject
{
    Q_OBJECT

private slots:
    void takesThePlaceOfTheDialogControl()
    {
        Host host;
        QCOMPARE(host.combo->objectName(), QStringLiteral("1001"));
        QCOMPARE(host.combo->parentWidget(), host.dialog.get());
        QCOMPARE(zui::control<QWidget>(host.dialog.get(), 1001), host.combo.get());
        QCOMPARE(host.combo->geometry().topLeft(), DialogBuilder::toPixels(7, 7, 150, 100).topLeft());
        // The edit part keeps its own height, not the dropped one of the resource.
        QVERIFY(host.combo->height() < 40);
    }

    void typingNarrowsTheListAndBackspaceRebuildsIt()
    {
        Host host;
        host.addNames(Names);
        QVERIFY(host.show());
        host.focusCombo();
        QVERIFY(host.combo->lineEdit()->hasFocus());
        host.codes.clear();

        host.type(QStringLiteral("s"));
        QCOMPARE(host.items(), QStringList({"Smith", "Small"}));
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Smith"));
        QCOMPARE(host.combo->lineEdit()->selectedText(), QStringLiteral("mith"));

        host.type(QStringLiteral("m"));
        QCOMPARE(host.items(), QStringList({"Smith", "Small"}));
        QVERIFY(host.combo->GetDroppedState());
        QCOMPARE(host.combo->GetCurSel(), 0);
        QCOMPARE(host.combo->GetCurSelData(), 0);
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Smith"));
        QCOMPARE(host.combo->lineEdit()->selectedText(), QStringLiteral("ith"));

        // Backspace takes the highlighted rest; the text is no longer than
        // before, so the list is built again from every row.
        host.key(Qt::Key_Backspace);
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Sm"));
        QCOMPARE(host.combo->lineEdit()->cursorPosition(), 2);
        QVERIFY(!host.combo->lineEdit()->hasSelectedText());
        QCOMPARE(host.items(), QStringList({"Smith", "Small"}));
        QCOMPARE(host.combo->GetCurSel(), -1);
        QCOMPARE(host.codes, QList<int>({Combo::CbnEditChange, Combo::CbnEditChange, Combo::CbnEditChange}));

        host.key(Qt::Key_Backspace);
        host.key(Qt::Key_Backspace);
        QCOMPARE(host.combo->GetWindowText(), QString());
        QCOMPARE(host.items(), QStringList({"Smith", "Small", "Jones"}));
    }

    void textNoRowStartsWithEmptiesTheList()
    {
        Host host;
        host.addNames(Names);
        QVERIFY(host.show());
        host.focusCombo();
        host.type(QStringLiteral("smx"));
        QCOMPARE(host.combo->GetCount(), 0);
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Smx"));
        QCOMPARE(host.combo->lineEdit()->cursorPosition(), 3);
        QCOMPARE(host.combo->GetCurSelData(), -1);
    }

    // A text that no row begins with is not emptied by the list closing or
    // the focus leaving, nor an emptied box given the first row, in any
    // program, however the box is left; coming back to the box shows it
    // still. The form decides what such a text is.
    void aTextNoRowBeginsWithStaysWhenTheBoxIsLeft_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        for (const auto &[program, name] : {std::pair{SuiteProgram::Main, "main program"},
                                            std::pair{SuiteProgram::Scheduler, "scheduler"},
                                            std::pair{SuiteProgram::Photo, "photo program"},
                                            std::pair{SuiteProgram::Marketing, "marketing program"}}) {
            for (const char *way : {"Tab", "Escape", "click"}) {
                QTest::addRow("%s, %s", name, way) << program << QString::fromLatin1(way) << QStringLiteral("Wilson");
                QTest::addRow("%s, emptied, %s", name, way) << program << QString::fromLatin1(way) << QString();
            }
        }
    }
    void aTextNoRowBeginsWithStaysWhenTheBoxIsLeft()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(QString, way);
        QFETCH(QString, typed);
        Host host(program);
        host.addNames(Names);
        QVERIFY(host.show());
        host.combo->SetCurRow(2);
        host.focusCombo();
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Jones"));
        if (typed.isEmpty())
            host.key(Qt::Key_Backspace);
        else
            host.type(typed);
        QVERIFY(host.combo->GetDroppedState());
        QCOMPARE(host.combo->GetWindowText(), typed);
        host.codes.clear();
        if (way == QLatin1String("Tab")) {
            host.key(Qt::Key_Tab);
        } else if (way == QLatin1String("Escape")) {
            host.key(Qt::Key_Escape);
            QCOMPARE(host.combo->GetWindowText(), typed);
            // The typing goes on after what was typed, not in front of it.
            QCOMPARE(host.combo->lineEdit()->cursorPosition(), int(typed.size()));
            host.key(Qt::Key_Tab);
        } else {
            auto *other = zui::control<QLineEdit>(host.dialog.get(), 1002);
            QTest::mouseClick(other, Qt::LeftButton);
            other->setFocus(Qt::MouseFocusReason);
        }
        ZENTA_TRY_VERIFY(!host.combo->lineEdit()->hasFocus());
        QVERIFY(!host.combo->GetDroppedState());
        QVERIFY(host.codes.contains(Combo::CbnKillFocus));
        QCOMPARE(host.combo->GetWindowText(), typed);
        // The list holds every row again, none of them chosen.
        QCOMPARE(host.items(), QStringList({"Smith", "Small", "Jones"}));
        QCOMPARE(host.combo->GetCurSel(), -1);
        host.focusCombo();
        QCOMPARE(host.combo->GetWindowText(), typed);
    }

    void closeUpPerProgram_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("caret");
        QTest::newRow("main program") << SuiteProgram::Main << QList<int>{Combo::CbnSelEndOk} << 0;
        QTest::newRow("scheduler") << SuiteProgram::Scheduler
                                   << QList<int>{Combo::CbnSelEndOk, Combo::CbnCloseUp, Combo::CbnSelChange} << 0;
        QTest::newRow("photo program") << SuiteProgram::Photo
                                       << QList<int>{Combo::CbnSelEndOk, Combo::CbnCloseUp} << 5;
        QTest::newRow("marketing program") << SuiteProgram::Marketing
                                           << QList<int>{Combo::CbnSelEndOk, Combo::CbnCloseUp} << 5;
    }
    void closeUpPerProgram()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(QList<int>, codes);
        QFETCH(int, caret);
        Host host(program);
        host.addNames(Names);
        QVERIFY(host.show());
        host.focusCombo();
        host.type(QStringLiteral("sm"));
        host.key(Qt::Key_Down);           // to "Small"
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Small"));
        host.codes.clear();
        host.key(Qt::Key_Return);

        QVERIFY(!host.combo->GetDroppedState());
        QCOMPARE(host.codes, codes);
        // The list holds every row again, with the chosen one selected.
        QCOMPARE(host.items(), QStringList({"Smith", "Small", "Jones"}));
        QCOMPARE(host.combo->GetCurSel(), 1);
        QCOMPARE(host.combo->GetCurSelData(), 1);
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Small"));
        QCOMPARE(host.combo->lineEdit()->cursorPosition(), caret);
        QVERIFY(host.dialog->isVisible());
    }

    void escapeClosesUpKeepingTheSelection()
    {
        Host host(SuiteProgram::Photo);
        host.addNames(Names);
        QVERIFY(host.show());
        host.focusCombo();
        host.type(QStringLiteral("jo"));
        host.codes.clear();
        host.key(Qt::Key_Escape);
        QVERIFY(!host.combo->GetDroppedState());
        QCOMPARE(host.codes, QList<int>{Combo::CbnCloseUp});
        QCOMPARE(host.combo->GetCurSelData(), 2);
        QCOMPARE(host.combo->GetCount(), 3);
        QVERIFY(host.dialog->isVisible());
    }

    void mouseDropsTheListAndPicksARow()
    {
        Host host(SuiteProgram::Scheduler);
        host.addNames(Names);
        QVERIFY(host.show());
        const QRect face = host.combo->rect();
        QTest::mouseClick(host.combo.get(), Qt::LeftButton, Qt::NoModifier, QPoint(face.right() - 5, face.center().y()));
        QVERIFY(host.combo->lineEdit()->hasFocus());
        QVERIFY(host.combo->GetDroppedState());
        QCOMPARE(host.combo->listView()->model()->rowCount(), 3);
        // The dropped list is as wide as its columns.
        QCOMPARE(host.combo->listView()->window()->width(), 270);
        host.codes.clear();
        QAbstractItemView *view = host.combo->listView();
        const QRect jones = view->visualRect(view->model()->index(2, 0));
        QTest::mouseMove(view->viewport(), jones.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, jones.center());
        QVERIFY(!host.combo->GetDroppedState());
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Jones"));
        QCOMPARE(host.combo->GetCurSelData(), 2);
        QCOMPARE(host.codes, QList<int>({Combo::CbnSelEndOk, Combo::CbnCloseUp, Combo::CbnSelChange}));
    }

    void killFocusPerProgram_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<int>("caret");
        QTest::newRow("main program") << SuiteProgram::Main << 0;
        QTest::newRow("scheduler") << SuiteProgram::Scheduler << 0;
        QTest::newRow("photo program") << SuiteProgram::Photo << 0;
        QTest::newRow("marketing program") << SuiteProgram::Marketing << 5;
    }
    void killFocusPerProgram()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(int, caret);
        Host host(program);
        host.addNames(Names);
        QVERIFY(host.show());
        host.focusCombo();
        host.codes.clear();
        host.focusCombo();
        QCOMPARE(host.codes, QList<int>({Combo::CbnKillFocus, Combo::CbnSetFocus}));
        host.combo->lineEdit()->end(false);
        host.key(Qt::Key_Down);              // Smith -> Small, the list stays up
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Small"));
        host.combo->lineEdit()->end(false);
        host.codes.clear();
        QTest::mouseClick(zui::control<QLineEdit>(host.dialog.get(), 1002), Qt::LeftButton);
        QCOMPARE(host.codes, QList<int>{Combo::CbnKillFocus});
        QVERIFY(!host.combo->GetDroppedState());
        QCOMPARE(host.combo->lineEdit()->cursorPosition(), caret);
        // What was selected when the focus left is the remembered row: the
        // next focus shows it again.
        host.codes.clear();
        host.focusCombo();
        QCOMPARE(host.codes, QList<int>{Combo::CbnSetFocus});
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Small"));
        QCOMPARE(host.combo->GetCurSelData(), 1);
    }

    void setCurRowNotifiesAtOnce()
    {
        Host host;
        host.addNames(Names);
        int seenRow = -2;
        QObject::connect(host.combo.get(), &Combo::command, [&](int code) {
            if (code == Combo::CbnSelChange)
                seenRow = host.combo->GetCurSelData();
        });
        host.combo->SetCurRow(2);
        QCOMPARE(seenRow, 2);
        QCOMPARE(host.combo->GetWindowText(), QStringLiteral("Jones"));
        host.combo->SetCurRow(-1);
        QCOMPARE(host.combo->GetWindowText(), QString());
        QCOMPARE(host.codes, QList<int>({Combo::CbnSelChange, Combo::CbnSelChange}));
    }

    void findRowCaseRules_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("capitals match small letters") << 0 << "SMALL" << 1;
        QTest::newRow("exact") << 1 << "Mary" << 2;
        QTest::newRow("trailing blank is not trimmed") << 0 << "Smith " << -1;
        QTest::newRow("no prefix match") << 0 << "Smi" << -1;
        QTest::newRow("column past the row") << 20 << "Smith" << -1;
        QTest::newRow("negative column") << -1 << "Smith" << -1;
    }
    void findRowCaseRules()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, row);
        Host host;
        host.addNames({"smith john", "small anna", "jones mary"});
        host.combo->AddRow(QStringList{"Smith", "Second"});
        if (row == 2)
            QCOMPARE(host.combo->FindRow(column, text.toLower()), row);
        QCOMPARE(host.combo->FindRow(column, text), row);
    }

    void cellsPerProgram_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<int>("capacity");
        QTest::newRow("main program") << SuiteProgram::Main << 20;
        QTest::newRow("scheduler") << SuiteProgram::Scheduler << 20;
        QTest::newRow("photo program") << SuiteProgram::Photo << 20;
        QTest::newRow("marketing program") << SuiteProgram::Marketing << 15;
    }
    void cellsPerProgram()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(int, capacity);
        Host host(program);
        QCOMPARE(Combo::kColumnCapacity(), capacity);
        QStringList cells;
        for (int i = 0; i < 25; ++i)
            cells << QStringLiteral("c%1").arg(i);
        host.combo->AddRow(cells);
        QCOMPARE(host.combo->GetCellText(0, capacity - 1), QStringLiteral("c%1").arg(capacity - 1));
        QCOMPARE(host.combo->GetCellText(0, capacity), QString());
        QCOMPARE(host.combo->GetCellText(1, 0), QString());
        QCOMPARE(host.combo->GetCellText(-1, 0), QString());

        QCOMPARE(host.combo->GetCurSelData(), 0);
        host.combo->RemoveAllRows();
        QCOMPARE(host.combo->GetCurSelData(), -1);
        QCOMPARE(host.combo->GetRowCount(), 0);
        QCOMPARE(host.combo->GetCount(), 0);
    }

    void rowTextOfTheMarketingProgram()
    {
        Host host(SuiteProgram::Marketing);
        // Empty: no row, and the selection's data says so.
        QCOMPARE(host.combo->GetCurSelData(), -1);
        QCOMPARE(host.combo->GetRowText(-1), QString());
        host.addNames({QStringLiteral("Baker Bob"), QStringLiteral("Able Ann")});
        // Without a selection the first row stands for it.
        QCOMPARE(host.combo->GetRowText(-1), QStringLiteral("Baker"));
        QCOMPARE(host.combo->GetRowText(1), QStringLiteral("Able"));
        QCOMPARE(host.combo->GetRowText(2), QString());
        host.combo->SetCurRow(1);
        QCOMPARE(host.combo->GetRowText(-1), QStringLiteral("Able"));
    }

    void addRowKeepsTheCellsItDoesNotSet()
    {
        Host host;
        host.combo->AddRow(QStringList{"Smith", "John", "555-1234"});
        // Only cell 1 given: the others are those of the row before.
        const QStringList second{"ignored", "Anna", "ignored"};
        host.combo->AddRow(second, 1);
        QCOMPARE(host.combo->GetCellText(1, 0), QStringLiteral("Smith"));
        QCOMPARE(host.combo->GetCellText(1, 1), QStringLiteral("Anna"));
        QCOMPARE(host.combo->GetCellText(1, 2), QStringLiteral("555-1234"));
        QCOMPARE(host.combo->GetRowCount(), 2);
    }

    void addStringSplitsAtTheFirstTab_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("last and first name") << true << "Smith\tJohn" << "Smith" << "John";
        QTest::newRow("second tab stays") << true << "Smith\tJohn\tJr" << "Smith" << "John\tJr";
        QTest::newRow("no tab") << true << "Smith John" << "" << "Smith John";
        QTest::newRow("not splitting") << false << "Smith\tJohn" << "Smith\tJohn" << "";
    }
    void addStringSplitsAtTheFirstTab()
    {
        QFETCH(bool, split);
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        zshared::setSuiteProgram(SuiteProgram::Main);
        QDialog dialog;
        DialogBuilder::build(&dialog, HostDialog);
        Combo combo;
        combo.Init(1001, &dialog, split);
        combo.AddString(text);
        QCOMPARE(combo.GetCellText(0, 0), first);
        QCOMPARE(combo.GetCellText(0, 1), second);
        QCOMPARE(combo.GetLBText(0), first);
    }

    void deleteRowLeavesTheListUntilTheNextFill()
    {
        Host host;
        host.addNames(Names);
        host.combo->DeleteRow(7);
        host.combo->DeleteRow(-1);
        QCOMPARE(host.combo->GetRowCount(), 3);
        host.combo->DeleteRow(0);
        QCOMPARE(host.combo->GetRowCount(), 2);
        QCOMPARE(host.items(), QStringList({"Smith", "Small", "Jones"}));
        host.combo->FillList();
        QCOMPARE(host.items(), QStringList({"Small", "Jones"}));
    }

    void photoProgramLookups()
    {
        Host host(SuiteProgram::Photo);
        host.combo->AddRow(QStringList{"Smith, John", "SJ000001", "Smith", "A", "John", "01/02/1960", "male",
                                       "123-45-6789", "Dr. Who", "x9", "x10"});
        host.combo->AddRow(QStringList{"Small, Anna", "SA000002", "Small"});

        QString cells[20];
        QVERIFY(!host.combo->GetRow(2, cells));
        QVERIFY(!host.combo->GetRow(-1, cells));
        QVERIFY(host.combo->GetRow(1, cells));
        QCOMPARE(cells[0], QStringLiteral("Small, Anna"));
        QCOMPARE(cells[19], QString());

        QCOMPARE(host.combo->LookupCell(1, QStringLiteral("sa000002"), 0), QStringLiteral("Small, Anna"));
        QCOMPARE(host.combo->LookupCell(1, QStringLiteral("nobody"), 0), QString());

        QString ten[10];
        ten[0] = QStringLiteral("untouched");
        QCOMPARE(host.combo->FindRowIndex(1, QStringLiteral("nobody"), ten), -1);
        QCOMPARE(ten[0], QStringLiteral("untouched"));
        QCOMPARE(host.combo->FindRowIndex(1, QStringLiteral("sj000001"), ten), 0);
        QCOMPARE(ten[0], QStringLiteral("Smith, John"));
        QCOMPARE(ten[8], QStringLiteral("Dr. Who"));
        QCOMPARE(ten[9], QStringLiteral("x9"));

        host.combo->RemoveAllRows();
        QCOMPARE(host.combo->LookupCell(1, QStringLiteral("sj000001"), 0), QString());
    }

    // Typing chooses among the rows whose first cell begins with the text,
    // letter case ignored beyond ASCII too, in the rows' order: by halving
    // when the first cells are in order, row by row when not.
    void typeAheadFindsTheRowsThatBeginWithTheText_data()
    {
        QTest::addColumn<QStringList>("firstCells");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("items");
        const QStringList ordered{"Adams", "Baker", "Müller", "MÜLLER-Lang", "Muller", "Smith", "smithers", "Ström"};
        const QStringList unordered{"Smith", "Adams", "Müller", "smithers", "Baker", "MÜLLER-Lang", "Ström"};
        QTest::newRow("in order, ASCII") << ordered << "smi" << QStringList{"Smith", "smithers"};
        QTest::newRow("in order, beyond ASCII") << ordered << "mü" << QStringList{"Müller", "MÜLLER-Lang"};
        QTest::newRow("in order, whole text") << ordered << "muller" << QStringList{"Muller"};
        QTest::newRow("in order, first row") << ordered << "a" << QStringList{"Adams"};
        QTest::newRow("in order, last row") << ordered << "STRÖ" << QStringList{"Ström"};
        QTest::newRow("in order, none") << ordered << "x" << QStringList{};
        QTest::newRow("not in order") << unordered << "sm" << QStringList{"Smith", "smithers"};
        QTest::newRow("not in order, beyond ASCII") << unordered << "MÜ" << QStringList{"Müller", "MÜLLER-Lang"};
    }
    void typeAheadFindsTheRowsThatBeginWithTheText()
    {
        QFETCH(QStringList, firstCells);
        QFETCH(QString, typed);
        QFETCH(QStringList, items);
        Host host;
        for (const QString &cell : firstCells)
            host.combo->AddRow(QStringList{cell, QStringLiteral("x")});
        QVERIFY(host.show());
        host.focusCombo();
        // Typed a letter at a time (each narrowing the list), then the text
        // with one letter more taken back (a search of every row).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, Host::keyTarget(), Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        QCOMPARE(host.items(), items);
        for (const QString &text : {typed + QLatin1Char('q'), typed}) {
            host.combo->lineEdit()->setText(text);
            emit host.combo->lineEdit()->textEdited(text);
        }
        QCOMPARE(host.items(), items);
        // Every item is a row that begins with the text, and no such row is left out.
        QStringList expected;
        for (const QString &cell : firstCells)
            if (Combo::StartsWithNoCase(cell, typed))
                expected << cell;
        QCOMPARE(host.items(), expected);
    }

    // The main view's three selectors show one set of rows, each with its
    // own columns; a change to one combo's rows leaves the others' alone.
    void combosShareRowsWithColumnsOfTheirOwn()
    {
        auto rows = std::make_shared<CComboRows>();
        rows->appendRow({"Smith, John A", "SJ0001", "123-45-6789"});
        rows->appendRow({"Small, Anna", "SA0002", ""});
        rows->appendRow({"Jones, Mary", "JM0003", "987-65-4321"});
        const std::shared_ptr<const CComboRows> shared = rows;
        rows.reset();

        Host byName;
        Combo bySsn;
        Combo byId;
        byName.combo->SetRows(shared, {0, 1, 2});
        bySsn.SetRows(shared, {2, 1});
        byId.SetRows(shared, {1});
        QCOMPARE(byName.items(), QStringList({"Smith, John A", "Small, Anna", "Jones, Mary"}));
        QCOMPARE(byName.combo->GetCellText(0, 2), QStringLiteral("123-45-6789"));
        QCOMPARE(bySsn.GetCellText(2, 0), QStringLiteral("987-65-4321"));
        QCOMPARE(bySsn.GetCellText(2, 1), QStringLiteral("JM0003"));
        QCOMPARE(bySsn.GetCellText(1, 0), QString());
        QCOMPARE(bySsn.GetCellText(0, 2), QString());
        QCOMPARE(byId.GetLBText(1), QStringLiteral("SA0002"));
        QCOMPARE(byId.GetCellText(1, 1), QString());
        QCOMPARE(byId.FindExactRow(0, QStringLiteral("JM0003")), 2);
        QCOMPARE(byId.FindExactRow(0, QStringLiteral("jm0003")), -1);
        QCOMPARE(byId.FindRowIgnoringCase(0, QStringLiteral("jm0003")), 2);
        QCOMPARE(byName.combo->FindRow(1, QStringLiteral("sa0002")), 1);

        // A delete in one combo, an added row in another.
        byName.combo->DeleteRow(0);
        bySsn.AddRow(QStringList{"555-55-5555"}, 0);
        QCOMPARE(byName.combo->GetRowCount(), 2);
        QCOMPARE(byName.combo->GetCellText(0, 1), QStringLiteral("SA0002"));
        // The added row keeps the identifier of the row before it.
        QCOMPARE(bySsn.GetRowCount(), 4);
        QCOMPARE(bySsn.GetCellText(3, 0), QStringLiteral("555-55-5555"));
        QCOMPARE(bySsn.GetCellText(3, 1), QStringLiteral("JM0003"));
        QCOMPARE(bySsn.GetCount(), 4);
        QCOMPARE(byId.GetRowCount(), 3);
        QCOMPARE(shared->rowCount(), 3);
        QCOMPARE(shared->text(0, 0), QStringLiteral("Smith, John A"));
        // The list of the combo that deleted shows the old rows until filled again.
        QCOMPARE(byName.items(), QStringList({"Smith, John A", "Small, Anna", "Jones, Mary"}));
        byName.combo->FillList();
        QCOMPARE(byName.items(), QStringList({"Small, Anna", "Jones, Mary"}));
    }

    // Rows grow with what they hold, past blocks of some megabytes that grow
    // where they lie or move whole (three lists growing in turn stand in each
    // other's way), copies and removed rows included: every cell reads back
    // as it was given, over generated rows (fixed seeds). Under a limit of
    // the address space a row that finds no room is not added, the rows
    // before it stay whole, and the rows added once there is room again
    // follow them.
    void rowsGrowWithWhatTheyHold_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 7") << 7u;
    }
    void rowsGrowWithWhatTheyHold()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        constexpr int Lists = 3;
        CComboRows rows[Lists];
        QList<QList<QByteArrayList>> given(Lists);
        const auto check = [&](const CComboRows &r, const QList<QByteArrayList> &cells) {
            if (r.rowCount() != cells.size())
                return false;
            for (int i = 0; i < cells.size(); ++i)
                for (int c = 0; c < cells.at(i).size() + 1; ++c)
                    if (r.cell(i, c) != QByteArrayView(cells.at(i).value(c)))
                        return false;
            return true;
        };
        const auto row = [&] {
            QByteArrayList cells;
            const int n = int(random.bounded(1u, 6u));
            for (int c = 0; c < n; ++c)
                cells << QByteArray(int(random.bounded(0u, 2000u)), char('a' + random.bounded(26u)));
            // The empty cells at the end are not kept and read as empty.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            return cells;
        };
        // What the rows were handed in all (a removed row's text stays until
        // the rows are filled again): text, where each cell starts, rows.
        qint64 handed[Lists] = {};
        const auto append = [&handed](CComboRows &r, const QByteArrayList &cells, int l = -1) {
            QList<QByteArrayView> views(cells.cbegin(), cells.cend());
            r.appendRow(views.data(), int(views.size()));
            if (l >= 0)
                for (const QByteArray &cell : cells)
                    handed[l] += cell.size() + 4;
            if (l >= 0)
                handed[l] += 8;
        };
        // Some 5 MB each, past several large blocks.
        for (int step = 0; step < 3 * 3500; ++step) {
            const int l = step % Lists;
            given[l] << row();
            append(rows[l], given[l].last(), l);
            if (step % 1000 == 999) {
                QVERIFY(check(rows[l], given[l]));
                const CComboRows copy = rows[l];
                QVERIFY(check(copy, given[l]));
                const int removed = int(random.bounded(quint32(given[l].size())));
                rows[l].removeRow(removed);
                given[l].removeAt(removed);
            }
        }
        // Each holds what it was handed and half again at most (its blocks
        // grow by half), in whole large pages.
        for (int l = 0; l < Lists; ++l) {
            QVERIFY(check(rows[l], given[l]));
            QVERIFY2(qint64(rows[l].bytesHeld()) <= handed[l] * 3 / 2 + 3 * (2 << 20),
                     qPrintable(QStringLiteral("%1 bytes held for %2").arg(rows[l].bytesHeld()).arg(handed[l])));
        }

        if (!ztest::AddressSpaceLimit::isAvailable())
            QSKIP(qPrintable(ztest::AddressSpaceLimit::why()));
        CComboRows &full = rows[0];
        QList<QByteArrayList> &held = given[0];
        const QByteArrayList big{QByteArray(512 * 1024, 'x')};
        held.reserve(held.size() + 1000);
        bool refused = false;
        {
            const ztest::AddressSpaceLimit limit(8 << 20);
            try {
                for (int i = 0; i < 1000; ++i) {
                    append(full, big);
                    held << big;
                }
            } catch (const std::bad_alloc &) {
                refused = true;
            }
        }
        QVERIFY(refused);
        QVERIFY(check(full, held));
        // With room again the next rows follow the last, none written over
        // the first.
        for (int i = 0; i < 2; ++i) {
            append(full, big);
            held << big;
        }
        QVERIFY(check(full, held));
    }

    // A list with rows of its own before the patients and a list of the
    // patients alone share the patients' text (the photo program's search
    // list and its dialog's list); a row added to the shorter one is its own.
    void rowsFromARowOnShareTheirText()
    {
        auto rows = std::make_shared<CComboRows>();
        rows->appendRow({"", ""});
        rows->appendRow({"All Patients", "All Patients"});
        rows->appendRow({"Jones, Mary", "JM0003"});
        rows->appendRow({"Smith, John A", "SJ0001"});
        const std::shared_ptr<const CComboRows> all = rows;
        const std::shared_ptr<const CComboRows> patients = CComboRows::tail(all, 2);
        QCOMPARE(patients->rowCount(), 2);
        QCOMPARE(patients->text(1, 1), QStringLiteral("SJ0001"));
        QCOMPARE(CComboRows::tail(patients, 1)->text(0, 0), QStringLiteral("Smith, John A"));
        QCOMPARE(CComboRows::tail(all, 9)->rowCount(), 0);

        Host search;
        Host dialog;
        search.combo->SetRows(all);
        dialog.combo->SetRows(patients);
        QCOMPARE(dialog.items(), QStringList({"Jones, Mary", "Smith, John A"}));
        QCOMPARE(dialog.combo->FindRow(1, QStringLiteral("sj0001")), 1);
        dialog.combo->AddRow(QStringList{"Young, Amy", "YA0004"});
        dialog.combo->FillList();
        QCOMPARE(dialog.items(), QStringList({"Jones, Mary", "Smith, John A", "Young, Amy"}));
        QCOMPARE(search.combo->GetRowCount(), 4);
        QCOMPARE(search.combo->GetCellText(3, 0), QStringLiteral("Smith, John A"));
        QCOMPARE(patients->rowCount(), 2);
    }

    void lookUpsIgnoringCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("exact");
        QTest::addColumn<int>("ignoringCase");
        QTest::addColumn<int>("lowered");
        QTest::newRow("same text") << "Müller" << 1 << 1 << 1;
        QTest::newRow("capitals beyond ASCII") << "MÜLLER" << -1 << 1 << 1;
        QTest::newRow("ASCII capitals") << "ADAMS" << -1 << 0 << 0;
        QTest::newRow("a longer text") << "Müllers" << -1 << -1 << -1;
        QTest::newRow("a shorter text") << "Müll" << -1 << -1 << -1;
        QTest::newRow("Kelvin sign for K") << QString(QChar(0x212A)) + "ing" << -1 << 2 << 2;
        QTest::newRow("empty text") << "" << 3 << 3 << 3;
    }
    void lookUpsIgnoringCase()
    {
        QFETCH(QString, text);
        QFETCH(int, exact);
        QFETCH(int, ignoringCase);
        QFETCH(int, lowered);
        Host host;
        for (const char *name : {"adams", "Müller", "King"})
            host.combo->AddRow(QStringList{QString::fromUtf8(name), QStringLiteral("id")});
        host.combo->AddRow(QStringList{QString(), QStringLiteral("id")}, 0);
        QCOMPARE(host.combo->FindExactRow(0, text), exact);
        QCOMPARE(host.combo->FindRowIgnoringCase(0, text), ignoringCase);
        QCOMPARE(host.combo->FindRow(0, text), lowered);
    }

    // The rows given anew while the user types in the box (the patient
    // lists read again because another workstation saved), by SetRows or by
    // a fill of the program's own that also chooses the current row (made
    // inside a KeptTyping): the text, the caret and the selection stay, the
    // dropped list shows what the typing matches of the new rows, and the
    // next key goes on from there. A box only looked at shows what the
    // program chose, selected whole.
    void typingStaysOverRowsGivenAnew_data()
    {
        QTest::addColumn<QString>("keys"); // letters; '<' Backspace, 'v' Down, 'L' Left
        QTest::addColumn<bool>("fillOfItsOwn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("next"); // typed on, and the text it gives
        QTest::addColumn<QString>("textNext");
        const QStringList matches{"Small", "Smith", "Smyth"};
        for (bool own : {false, true}) {
            const char *how = own ? "a fill of its own" : "new rows";
            QTest::addRow("completed, %s", how) << "sm" << own << "Small"
                                                << "all" << 5 << matches << "y"
                                                << "Smyth";
            QTest::addRow("shortened, %s", how) << "smx<" << own << "Sm"
                                                << "" << 2 << matches << "i"
                                                << "Smith";
            QTest::addRow("moved in the list, %s", how) << "smv" << own << "Smith"
                                                        << "Smith" << 5 << matches << "x"
                                                        << "x";
            QTest::addRow("no row begins with it, %s", how) << "smq" << own << "Smq"
                                                            << "" << 3 << QStringList() << "<"
                                                            << "Sm";
            // The caret in the middle of the word: the next key lands there.
            QTest::addRow("typed, caret mid-word, %s", how) << "smqL" << own << "Smq"
                                                            << "" << 2 << QStringList() << "x"
                                                            << "Smxq";
            QTest::addRow("completed, caret mid-word, %s", how) << "smL" << own << "Small"
                                                                << "" << 4 << matches << "x"
                                                                << "Smalxl";
            QTest::addRow("only looked at, %s", how)
                << "" << own << "Jones"
                << "Jones" << 5 << QStringList{"Jones", "Small", "Smith", "Smyth"} << "b"
                << "b";
        }
    }
    void typingStaysOverRowsGivenAnew()
    {
        QFETCH(QString, keys);
        QFETCH(bool, fillOfItsOwn);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        QFETCH(QStringList, items);
        QFETCH(QString, next);
        QFETCH(QString, textNext);
        Host host;
        host.addNames({"Jones Mary", "Small Anna", "Smith John"});
        host.combo->ShowRow(2);
        QVERIFY(host.show());
        host.focusCombo();
        QVERIFY(host.combo->lineEdit()->hasFocus());
        press(host, keys);
        const bool dropped = host.combo->GetDroppedState();
        QCOMPARE(dropped, !keys.isEmpty());

        const QStringList newRows{"Jones Mary", "Small Anna", "Smith John", "Smyth Carl"};
        if (fillOfItsOwn) {
            // As the main view's refill: every row away, the new ones, the
            // current patient (Jones, the first) chosen, the caret put at
            // the start.
            const Combo::KeptTyping kept(host.combo.get());
            host.combo->RemoveAllRows();
            host.addNames(newRows);
            host.combo->FillList();
            host.combo->SetCurRow(0);
            host.combo->SetEditSel(0, 0);
        } else {
            auto rows = std::make_shared<CComboRows>();
            for (const QString &name : newRows) {
                const QStringList cells = name.split(QLatin1Char(' '));
                rows->appendRow({cells.at(0).toUtf8(), cells.at(1).toUtf8()});
            }
            // Jones chosen before the rows came: the rows given, then the
            // choice shown again, as the photo program does.
            const Combo::KeptTyping kept(host.combo.get());
            host.combo->SetRows(rows);
            host.combo->ShowRow(0);
        }

        QCOMPARE(host.combo->GetWindowText(), text);
        QCOMPARE(host.combo->lineEdit()->selectedText(), selected);
        QCOMPARE(host.combo->lineEdit()->cursorPosition(), cursor);
        QCOMPARE(host.combo->GetDroppedState(), dropped);
        if (dropped)
            QCOMPARE(host.items(), items);
        QVERIFY(host.combo->lineEdit()->hasFocus());
        press(host, next);
        QCOMPARE(host.combo->GetWindowText(), textNext);
    }

    // SetRows on its own, with no guard of the caller's around it, while
    // the user types in the box (rows of a surname, a first name and a key,
    // the key the combo's): what is typed stays as it was, the caret in the
    // middle of the word too. The row pointed at in the dropped list (the
    // first match filled in, or gone to with Down) stays pointed at by its
    // key: renamed, the box names it anew and Return chooses it; gone from
    // the list (deleted, renamed to what the typing no longer matches, or
    // another row of its old name in its place) nothing is pointed at, the
    // box keeps the letters typed and Return chooses nothing. Nothing
    // pointed at by the user's own keys (the letters shortened), Return
    // chooses the list's first row.
    void setRowsKeepsTheTypingItself_data()
    {
        QTest::addColumn<QString>("keys");     // letters; '<' Backspace, 'v' Down, 'L' Left, 'E' Escape, 'F' F4
        QTest::addColumn<QStringList>("rows"); // "Surname First key" each
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("chosen"); // the key Return chooses; empty for none

        const QStringList added{"Jones Mary J1", "Small Anna S1", "Smith John S2", "Smyth Carl S3"};
        const QStringList smithRenamed{"Jones Mary J1", "Small Anna S1", "Smithson John S2"};
        const QStringList smithGone{"Jones Mary J1", "Small Anna S1"};
        const QStringList anotherSmith{"Jones Mary J1", "Small Anna S1", "Smith John S9"};
        const QStringList smithRenamedAway{"Jones Mary J1", "Small Anna S1", "Wren John S2"};
        const QStringList smallRenamed{"Jones Mary J1", "Smalley Anna S1", "Smith John S2"};
        QTest::newRow("completed, a row added") << "sm" << added << "Small"
                                                << "all" << 5 << QStringList{"Small", "Smith", "Smyth"} << "S1";
        QTest::newRow("gone to, renamed") << "smv" << smithRenamed << "Smithson"
                                          << "Smithson" << 8 << QStringList{"Small", "Smithson"} << "S2";
        QTest::newRow("gone to, deleted") << "smv" << smithGone << "Sm"
                                          << "Sm" << 2 << QStringList{"Small"} << "";
        QTest::newRow("gone to, another of its name in its place") << "smv" << anotherSmith << "Sm"
                                                                   << "Sm" << 2 << QStringList{"Small", "Smith"} << "";
        QTest::newRow("gone to, renamed out of the typing") << "smv" << smithRenamedAway << "Sm"
                                                            << "Sm" << 2 << QStringList{"Small"} << "";
        QTest::newRow("completed, caret mid-word, renamed") << "smL" << smallRenamed << "Smalley"
                                                            << "" << 4 << QStringList{"Smalley", "Smith"} << "S1";
        QTest::newRow("typed, caret mid-word") << "smqL" << added << "Smq"
                                               << "" << 2 << QStringList() << "";
        // Nothing pointed at, by the user's own shortening: the list's first row.
        QTest::newRow("shortened") << "smx<" << smithRenamed << "Sm"
                                   << "" << 2 << QStringList{"Small", "Smithson"} << "S1";
        // Typed, the list closed, gone down to another row, the list dropped
        // again with every row: it keeps every row, not those of the old
        // letters.
        QTest::newRow("dropped again after typing, a row added")
            << "smEvF" << added << "Smith"
            << "Smith" << 5 << QStringList{"Jones", "Small", "Smith", "Smyth"} << "S2";
    }
    void setRowsKeepsTheTypingItself()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, rows);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        QFETCH(QStringList, items);
        QFETCH(QString, chosen);
        Host host;
        host.combo->SetKeyColumn(2);
        host.combo->SetRows(rowsOf({"Jones Mary J1", "Small Anna S1", "Smith John S2"}));
        QVERIFY(host.show());
        host.focusCombo();
        press(host, keys);
        QVERIFY(host.combo->GetDroppedState());

        host.combo->SetRows(rowsOf(rows));

        QCOMPARE(host.combo->GetWindowText(), text);
        QCOMPARE(host.combo->lineEdit()->selectedText(), selected);
        QCOMPARE(host.combo->lineEdit()->cursorPosition(), cursor);
        QVERIFY(host.combo->GetDroppedState());
        QCOMPARE(host.items(), items);
        // The item pointed at is the row Return chooses, and the box names it.
        const int pointed = host.combo->GetCurSel();
        if (pointed >= 0) {
            QCOMPARE(host.combo->GetCellText(host.combo->GetCurSelData(), 2), chosen);
            QCOMPARE(host.combo->GetLBText(pointed), text);
        }
        QCOMPARE(host.combo->IsPointedRowGone(), chosen.isEmpty() && !items.isEmpty());
        host.codes.clear();
        host.key(Qt::Key_Return);
        QVERIFY(!host.combo->GetDroppedState());
        if (chosen.isEmpty()) {
            // Nothing chosen, nor shown as if it were: the letters typed stay.
            QVERIFY(!host.codes.contains(Combo::CbnSelEndOk));
            QCOMPARE(host.combo->GetCurSel(), -1);
            QCOMPARE(host.combo->GetWindowText(), text);
        } else {
            QCOMPARE(host.codes.value(0), int(Combo::CbnSelEndOk));
            QCOMPARE(host.combo->GetCellText(host.combo->GetCurSelData(), 2), chosen);
            QCOMPARE(host.combo->GetWindowText(), host.combo->GetCellText(host.combo->GetCurSelData(), 0));
        }
    }

    // Return on a dropped list with no row pointed at (the letters typed
    // shortened, the box emptied, the list dropped on no row) chooses the
    // list's first row, in every program, and tells the form as a row picked
    // there; with no row in the list it chooses nothing and the box keeps
    // its text.
    void returnOnNoRowPointedAtChoosesTheFirst_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<QString>("keys"); // letters; '<' Backspace, 'F' F4
        QTest::addColumn<QString>("text"); // the box before Return
        QTest::addColumn<int>("chosen");   // the row Return chooses; -1 none
        QTest::addColumn<QString>("textAfter");
        for (const auto &[program, name] :
             {std::pair{SuiteProgram::Main, "main program"}, std::pair{SuiteProgram::Scheduler, "scheduler"},
              std::pair{SuiteProgram::Photo, "photo program"},
              std::pair{SuiteProgram::Marketing, "marketing program"}}) {
            QTest::addRow("%s, shortened", name) << program << "sm<"
                                                 << "Sm" << 0 << "Smith";
            QTest::addRow("%s, shortened to one match", name) << program << "jo<"
                                                              << "Jo" << 2 << "Jones";
            QTest::addRow("%s, emptied", name) << program << "s<<"
                                               << "" << 0 << "Smith";
            QTest::addRow("%s, dropped on no row", name) << program << "F"
                                                         << "" << 0 << "Smith";
            QTest::addRow("%s, no row begins so", name) << program << "smx"
                                                        << "Smx" << -1 << "Smx";
        }
    }
    void returnOnNoRowPointedAtChoosesTheFirst()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, chosen);
        QFETCH(QString, textAfter);
        Host host(program);
        host.addNames(Names);
        host.combo->ShowRow(-1);
        QVERIFY(host.show());
        host.focusCombo();
        press(host, keys);
        QVERIFY(host.combo->GetDroppedState());
        QCOMPARE(host.combo->GetWindowText(), text);
        QCOMPARE(host.combo->GetCurSel(), -1);
        int told = -2;
        QObject::connect(host.combo.get(), &Combo::command, host.combo.get(), [&](int code) {
            if (code == Combo::CbnSelEndOk)
                told = host.combo->GetCurSelData();
        });
        host.codes.clear();
        host.key(Qt::Key_Return);
        QVERIFY(!host.combo->GetDroppedState());
        QCOMPARE(host.codes.contains(Combo::CbnSelEndOk), chosen >= 0);
        if (chosen >= 0) {
            QCOMPARE(told, chosen);
            QCOMPARE(host.combo->GetCurSelData(), chosen);
        }
        // The scheduler's close-up chooses what the box shows, and nothing
        // where it keeps its text.
        if (program == SuiteProgram::Scheduler)
            QCOMPARE(host.codes.contains(Combo::CbnSelChange), chosen >= 0);
        QCOMPARE(host.combo->GetWindowText(), textAfter);
        QVERIFY(host.dialog->isVisible());
    }

    // A walk drawn from a seed (ZENTA_KEYWALK_SEED another one,
    // ZENTA_KEYWALK_SEQUENCES its number of steps) in each program's combo:
    // the user types letters, shortens, goes up and down, moves the caret,
    // drops the list and closes it with Return, Escape, Tab or a click
    // outside it; between any two keys the rows are given anew, as a
    // refresh gives them after another workstation saved: a row renamed
    // (also out of the typing, or to another row's name), deleted or added,
    // most often the row pointed at. After a reading the row pointed at is
    // the one the user pointed at while the list holds it, named as it now
    // is, and nothing otherwise. Each key that closes the list does what
    // ztest::ListClosingOracle says: Return chooses the row pointed at, the
    // list's first row with none, nobody where the row pointed at went
    // from the list; the other keys show that row, or keep the text.
    void closingKeysOverRowsGivenAnew_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<quint32>("seed");
        const quint32 first = ztest::keyWalkSeed(31);
        for (const auto &[program, name] :
             {std::pair{SuiteProgram::Main, "main program"}, std::pair{SuiteProgram::Scheduler, "scheduler"},
              std::pair{SuiteProgram::Photo, "photo program"},
              std::pair{SuiteProgram::Marketing, "marketing program"}}) {
            for (quint32 seed = first; seed < first + 3; ++seed)
                QTest::addRow("%s, seed %u", name, seed) << program << seed;
        }
    }
    void closingKeysOverRowsGivenAnew()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        Host host(program);
        Combo *combo = host.combo.get();
        combo->SetKeyColumn(2);
        struct Row
        {
            QString last, first, key;
        };
        const QStringList lasts{"Smith", "Small", "Smyth", "Sims", "Jones", "Moss"};
        const QStringList firsts{"Ann", "Bea", "Carl"};
        QList<Row> rows;
        int made = 0;
        const auto newRow = [&] {
            ++made;
            return Row{lasts.at(random.bounded(int(lasts.size()))), firsts.at(random.bounded(int(firsts.size()))),
                       QStringLiteral("K%1").arg(made)};
        };
        for (int i = 0; i < 6; ++i)
            rows << newRow();
        // As the programs read them: by name.
        const auto give = [&] {
            QList<Row> sorted = rows;
            std::stable_sort(sorted.begin(), sorted.end(), [](const Row &a, const Row &b) {
                return a.last.compare(b.last, Qt::CaseInsensitive) < 0;
            });
            QStringList texts;
            for (const Row &r : sorted)
                texts << r.last + QLatin1Char(' ') + r.first + QLatin1Char(' ') + r.key;
            combo->SetRows(rowsOf(texts));
        };
        give();
        QVERIFY(host.show());
        host.focusCombo();
        ztest::ListClosingOracle oracle(combo);
        // What the combo told of a choice, with the row it then held.
        struct Told
        {
            int code;
            QString key;
        };
        QList<Told> told;
        // The row the form took last.
        QString chosen;
        QObject::connect(combo, &Combo::command, combo, [&](int code) {
            told.append({code, combo->GetCellText(combo->GetCurSelData(), 2)});
            if (code == Combo::CbnSelEndOk || code == Combo::CbnSelChange)
                chosen = told.constLast().key;
        });
        QStringList steps;
        const auto fail = [&](const QString &what) {
            return QStringLiteral("seed %1: %2\nlast steps: %3")
                .arg(seed)
                .arg(what, steps.mid(std::max<qsizetype>(0, steps.size() - 30)).join(QLatin1String("; ")))
                .toLocal8Bit();
        };
        const auto chosenKeys = [&](int code) {
            QStringList keys;
            for (const Told &t : std::as_const(told))
                if (t.code == code)
                    keys << t.key;
            return keys;
        };
        int returns = 0;
        int firstRows = 0;
        int gone = 0;
        int closedGone = 0;
        const int count = ztest::keyWalkSequences(600);
        for (int step = 0; step < count; ++step) {
            const bool dropped = combo->GetDroppedState();
            const QString pointed = dropped ? oracle.pointedKey() : QString();
            // Most often while a row is pointed at, or the one pointed at
            // has gone.
            if (random.bounded(!pointed.isEmpty() || oracle.pointedGone() ? 2 : 4) == 0) {
                // Another workstation, then the reading: most often the row
                // pointed at.
                const int at = !pointed.isEmpty() && random.bounded(3) != 0
                                   ? int(std::find_if(rows.cbegin(), rows.cend(),
                                                      [&](const Row &r) { return r.key == pointed; })
                                         - rows.cbegin())
                                   : (rows.isEmpty() ? -1 : int(random.bounded(int(rows.size()))));
                const int kind = random.bounded(5);
                if (oracle.pointedGone())
                    gone += 1;
                if (at >= 0 && at < rows.size() && kind < 2) {
                    if (random.bounded(2))
                        rows[at].last = lasts.at(random.bounded(int(lasts.size())));
                    else
                        rows[at].first = firsts.at(random.bounded(int(firsts.size())));
                    steps << QStringLiteral("%1 renamed %2, %3").arg(rows[at].key, rows[at].last, rows[at].first);
                } else if (at >= 0 && at < rows.size() && kind < 4 && rows.size() > 2) {
                    steps << QStringLiteral("%1 deleted").arg(rows[at].key);
                    rows.removeAt(at);
                } else {
                    rows << newRow();
                    steps << QStringLiteral("%1 added as %2, %3")
                                 .arg(rows.last().key, rows.last().last, rows.last().first);
                }
                oracle.beforeReload();
                const QString text = combo->GetWindowText();
                give();
                oracle.afterReload();
                if (!dropped)
                    continue;
                // The row pointed at, while the list holds it, stays so,
                // and the box names it as the list does.
                bool listed = false;
                for (int k = 0; k < combo->GetCount() && !listed; ++k)
                    listed = combo->GetCellText(combo->GetItemRow(k), 2) == pointed;
                if (!pointed.isEmpty() && listed != (oracle.pointedKey() == pointed))
                    QFAIL(fail(QStringLiteral("%1 pointed at is %2, but %3 is pointed at")
                                   .arg(pointed, listed ? QStringLiteral("listed") : QStringLiteral("gone"),
                                        oracle.pointedKey()))
                              .constData());
                if (listed && combo->GetCurSel() >= 0 && combo->GetLBText(combo->GetCurSel()) != combo->GetWindowText())
                    QFAIL(fail(QStringLiteral("the box shows \"%1\" for %2").arg(combo->GetWindowText(), pointed))
                              .constData());
                if (pointed.isEmpty() && combo->GetWindowText() != text)
                    QFAIL(fail(QStringLiteral("the text \"%1\" became \"%2\"").arg(text, combo->GetWindowText()))
                              .constData());
                continue;
            }
            int what = random.bounded(100);
            // The row pointed at gone: often closed on at once.
            if (oracle.pointedGone() && random.bounded(2) == 0)
                what = 62 + int(random.bounded(38));
            told.clear();
            if (what < 30) {
                const QString letters = QStringLiteral("ssmmjio");
                const QChar c = letters.at(random.bounded(int(letters.size())));
                steps << QString(c);
                host.type(QString(c));
                oracle.keyPressed(true);
            } else if (what < 40) {
                // At the start of the box with nothing selected it deletes
                // nothing: no typing.
                const QLineEdit *edit = combo->lineEdit();
                const bool deletes = edit->hasSelectedText() || edit->cursorPosition() > 0;
                steps << QStringLiteral("Backspace");
                host.key(Qt::Key_Backspace);
                oracle.keyPressed(deletes);
            } else if (what < 52) {
                // In an empty list they move nowhere.
                const bool moves = combo->GetCount() > 0;
                const bool down = random.bounded(3) != 0;
                steps << (down ? QStringLiteral("Down") : QStringLiteral("Up"));
                host.key(down ? Qt::Key_Down : Qt::Key_Up);
                oracle.keyPressed(moves);
            } else if (what < 57) {
                steps << QStringLiteral("Left");
                host.key(Qt::Key_Left);
                oracle.keyPressed(false);
            } else if (what < 62 || !dropped) {
                steps << QStringLiteral("F4");
                host.key(Qt::Key_F4);
                oracle.keyPressed(true);
            } else if (what < 80) {
                // Return: the row pointed at, the first with none, or nobody.
                const QString expected = oracle.returnChooses();
                const QString before = combo->GetWindowText();
                const bool first = oracle.pointedKey().isEmpty() && !expected.isEmpty();
                closedGone += oracle.pointedGone() ? 1 : 0;
                steps << QStringLiteral("Return (%1)").arg(expected.isEmpty() ? QStringLiteral("nobody") : expected);
                host.key(Qt::Key_Return);
                oracle.keyPressed(true);
                ++returns;
                firstRows += first ? 1 : 0;
                const QStringList chose = chosenKeys(Combo::CbnSelEndOk);
                if (chose != (expected.isEmpty() ? QStringList() : QStringList{expected}))
                    QFAIL(fail(QStringLiteral("Return chose %1, not %2").arg(chose.join(QLatin1Char(',')), expected))
                              .constData());
                const QString shown = expected.isEmpty() ? before
                                                         : combo->GetCellText(combo->FindExactRow(2, expected), 0);
                if (combo->GetWindowText() != shown)
                    QFAIL(fail(QStringLiteral("after Return the box shows \"%1\", not \"%2\"")
                                   .arg(combo->GetWindowText(), shown))
                              .constData());
                if (program == SuiteProgram::Scheduler
                    && chosenKeys(Combo::CbnSelChange) != (expected.isEmpty() ? QStringList() : QStringList{expected}))
                    QFAIL(fail(QStringLiteral("the scheduler's close-up chose %1")
                                   .arg(chosenKeys(Combo::CbnSelChange).join(QLatin1Char(','))))
                              .constData());
            } else {
                // Escape, Tab or a click outside: the row the list stands
                // on, the first with none, or the text as it stands.
                QString row;
                const QString shown = oracle.closingShows(&row);
                closedGone += oracle.pointedGone() ? 1 : 0;
                const int how = random.bounded(3);
                steps << (how == 0   ? QStringLiteral("Escape")
                          : how == 1 ? QStringLiteral("Tab")
                                     : QStringLiteral("click outside"));
                if (how == 0) {
                    host.key(Qt::Key_Escape);
                } else if (how == 1) {
                    host.key(Qt::Key_Tab);
                } else {
                    QWidget *popup = QApplication::activePopupWidget();
                    QVERIFY(popup);
                    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() + 30, -30));
                }
                oracle.keyPressed(true);
                if (combo->GetDroppedState())
                    QFAIL(fail(QStringLiteral("the list stayed dropped")).constData());
                if (!chosenKeys(Combo::CbnSelEndOk).isEmpty())
                    QFAIL(fail(QStringLiteral("the list closing chose %1")
                                   .arg(chosenKeys(Combo::CbnSelEndOk).join(QLatin1Char(','))))
                              .constData());
                if (combo->GetWindowText() != shown)
                    QFAIL(fail(QStringLiteral("the list closed, the box shows \"%1\", not \"%2\"")
                                   .arg(combo->GetWindowText(), shown))
                              .constData());
                if (program == SuiteProgram::Scheduler
                    && chosenKeys(Combo::CbnSelChange) != (row.isEmpty() ? QStringList() : QStringList{row}))
                    QFAIL(fail(QStringLiteral("the scheduler's close-up chose %1, not %2")
                                   .arg(chosenKeys(Combo::CbnSelChange).join(QLatin1Char(',')), row))
                              .constData());
                if (how == 1) {
                    ZENTA_TRY_VERIFY(!combo->lineEdit()->hasFocus());
                    // Left, the box shows the row chosen last, as the forms
                    // settle a box left holding a text they did not take.
                    combo->ShowRow(combo->FindExactRow(2, chosen));
                    host.focusCombo();
                }
            }
        }
        // A walk that met nothing proves nothing.
        QVERIFY2(returns > 0 && firstRows > 0 && oracle.followed() > 0 && oracle.lost() > 0 && closedGone > 0,
                 fail(QStringLiteral("the walk met too little: %1 Returns, %2 on the first row, %3 rows followed, "
                                     "%4 gone, %5 closed after a row pointed at went, %6 read again then")
                          .arg(returns)
                          .arg(firstRows)
                          .arg(oracle.followed())
                          .arg(oracle.lost())
                          .arg(closedGone)
                          .arg(gone))
                     .constData());
    }

    void holdsMoreThan32767Rows()
    {
        Host host(SuiteProgram::Scheduler);
        for (int i = 0; i < 40000; ++i)
            host.combo->AddRow(QStringList{QStringLiteral("Patient %1").arg(i, 5, 10, QLatin1Char('0'))});
        QCOMPARE(host.combo->GetRowCount(), 40000);
        host.combo->SetCurRow(39999);
        QCOMPARE(host.combo->GetCurSelData(), 39999);
        QCOMPARE(host.combo->FindRow(0, QStringLiteral("patient 35000")), 35000);
        QVERIFY(host.show());
        host.focusCombo();
        host.type(QStringLiteral("patient 3999"));
        QCOMPARE(host.combo->GetCount(), 10);
        host.key(Qt::Key_Return);
        QCOMPARE(host.combo->GetCurSelData(), 39990);
    }
};

ZENTA_TEST_CLASS(tst_MultiColumnCombo)
#include "tst_multicolumncombo.moc"
