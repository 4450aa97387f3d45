// The test driver's choice from a list (platform/ui/RemoteDriver.h): a
// "set <id> currentIndex|currentText ..." is a user's choice, so a form that
// follows only what the user chooses follows it. For every kind of list the
// programs use (a drop-down list, an editable combo box, the outside
// library's combo in both forms, the suite's multi-column combo, a list
// box), what the control tells its form when the driver chooses is what it
// tells when a person chooses the same entry with the keyboard.

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/RemoteDriver.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using zui::ControlKind;

namespace {

const QStringList Styles{QStringLiteral("Daily Planner"), QStringLiteral("One Day"), QStringLiteral("Five Day"),
                         QStringLiteral("Seven Day"), QStringLiteral("Monthly")};

enum Id { DropList = 1001, Editable = 1002, PvList = 1003, PvEditable = 1004, MultiColumn = 1005, ListBox = 1006 };

const zui::DialogResource Lists{100,
                                QStringLiteral("Lists"),
                                200,
                                140,
                                {
                                    {DropList, ControlKind::DropList, QString(), 5, 5, 90, 100},
                                    {Editable, ControlKind::ComboBox, QString(), 100, 5, 90, 100},
                                    {PvList, ControlKind::PvComboBox, QString(), 5, 25, 90, 12, zui::ReadOnly},
                                    {PvEditable, ControlKind::PvComboBox, QString(), 100, 25, 90, 12},
                                    {MultiColumn, ControlKind::ComboBox, QString(), 5, 45, 90, 100},
                                    {ListBox, ControlKind::ListBox, QString(), 100, 45, 90, 60},
                                }};

// The dialog with each list holding the day styles, and what each list
// tells its form, in order.
struct Form
{
    Form()
    {
        zui::DialogBuilder::build(&dialog, Lists);
        for (const int id : {DropList, Editable}) {
            auto *combo = zui::control<QComboBox>(&dialog, id);
            combo->addItems(Styles);
            QObject::connect(combo, &QComboBox::activated,
                             [this](int i) { told << QStringLiteral("activated %1").arg(i); });
            QObject::connect(combo, &QComboBox::textActivated,
                             [this](const QString &t) { told << QStringLiteral("textActivated ") + t; });
            QObject::connect(combo, &QComboBox::currentIndexChanged,
                             [this](int i) { told << QStringLiteral("currentIndexChanged %1").arg(i); });
        }
        for (const int id : {PvList, PvEditable}) {
            auto *combo = zui::control<zui::PvComboBox>(&dialog, id);
            for (const QString &style : Styles)
                combo->addItem(style);
            QObject::connect(combo, &zui::PvComboBox::selectionChanged, [this, combo] {
                told << QStringLiteral("selectionChanged %1").arg(combo->currentIndex());
            });
            QObject::connect(combo, &zui::PvComboBox::closeUp, [this] { told << QStringLiteral("closeUp"); });
        }
        multi = std::make_unique<CMultiColumnCombo>();
        multi->m_nColumns = 1;
        multi->m_colWidths[0] = 120;
        multi->Init(MultiColumn, &dialog, false);
        for (const QString &style : Styles)
            multi->AddRow(QStringList{style});
        QObject::connect(multi.get(), &CMultiColumnCombo::command, [this](int code) {
            // The focus notices come with the keyboard's moves, not the choice.
            if (code != CMultiColumnCombo::CbnSetFocus && code != CMultiColumnCombo::CbnKillFocus)
                told << QStringLiteral("command %1 %2").arg(code).arg(multi->GetWindowText());
        });
        auto *list = zui::control<QListWidget>(&dialog, ListBox);
        list->addItems(Styles);
        QObject::connect(list, &QListWidget::currentRowChanged,
                         [this](int row) { told << QStringLiteral("currentRowChanged %1").arg(row); });
        QObject::connect(list, &QListWidget::itemSelectionChanged, [this] { told << QStringLiteral("selection"); });
        dialog.show();
        dialog.activateWindow();
    }
    ~Form() { multi.reset(); }

    // The entry the list shows as chosen.
    QString shown(int id) const
    {
        if (id == MultiColumn)
            return multi->GetWindowText();
        if (id == ListBox)
            return zui::control<QListWidget>(&dialog, id)->currentItem()
                       ? zui::control<QListWidget>(&dialog, id)->currentItem()->text()
                       : QString();
        if (auto *pv = zui::control<zui::PvComboBox>(&dialog, id))
            return pv->text();
        return zui::control<QComboBox>(&dialog, id)->currentText();
    }

    QWidget *control(int id) const
    {
        return id == MultiColumn ? multi.get() : dialog.findChild<QWidget *>(QString::number(id));
    }

    // First: the lists still tell while the dialog goes.
    QStringList told;
    QDialog dialog;
    std::unique_ptr<CMultiColumnCombo> multi;
};

// Keys as the window system delivers them: to the dropped list, else to
// the widget with the focus.
void key(int k)
{
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *target = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(k));
}

// Into the list with the keyboard, then F4 drops it.
void dropAsAPerson(Form &form, int id)
{
    QWidget *field = form.control(id);
    field->setFocus(Qt::TabFocusReason);
    ZENTA_TRY_VERIFY(QApplication::focusWidget()
                     && (QApplication::focusWidget() == field || field->isAncestorOf(QApplication::focusWidget())));
    form.told.clear();
    key(Qt::Key_F4);
    ZENTA_TRY_VERIFY(QApplication::activePopupWidget());
}

// A person's choice of the entry at row: a dropped list with the keyboard
// (up to the first entry, down to the row, Return); a list box, whose
// entries stand in view, with a click on the entry.
void chooseAsAPerson(Form &form, int id, int row)
{
    if (id == ListBox) {
        auto *list = zui::control<QListWidget>(&form.dialog, ListBox);
        form.told.clear();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        return;
    }
    dropAsAPerson(form, id);
    for (int i = 0; i < Styles.size(); ++i)
        key(Qt::Key_Up);
    for (int i = 0; i < row; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
}

} // namespace

class tst_RemoteDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen(m_folder.filePath(QStringLiteral("driver"))));
        qputenv("ZENTA_UI_DRIVER", QFile::encodeName(m_server.fullServerName()));
        zui::installDriverFromEnvironment();
        ZENTA_TRY_VERIFY(m_server.hasPendingConnections());
        m_peer = m_server.nextPendingConnection();
        ZENTA_TRY_VERIFY(m_peer->canReadLine());
        QVERIFY(m_peer->readLine().startsWith("hello "));
    }

    void aChoiceThroughTheDriverIsAPersonsChoice_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("row");
        const struct
        {
            const char *name;
            int id;
        } lists[] = {
            {"drop-down list", DropList},        {"editable combo box", Editable},
            {"outside library's list", PvList},  {"outside library's combo", PvEditable},
            {"multi-column combo", MultiColumn},
        };
        for (const auto &list : lists) {
            QTest::addRow("%s, by place", list.name) << list.id << "currentIndex" << 3;
            QTest::addRow("%s, by text", list.name) << list.id << "currentText" << 2;
        }
        QTest::newRow("list box, its row") << int(ListBox) << "currentRow" << 3;
    }
    void aChoiceThroughTheDriverIsAPersonsChoice()
    {
        QFETCH(int, id);
        QFETCH(QString, property);
        QFETCH(int, row);
        QStringList byAPerson;
        {
            Form form;
            QVERIFY(ztest::waitForActive(&form.dialog));
            chooseAsAPerson(form, id, row);
            ZENTA_TRY_VERIFY(!QApplication::activePopupWidget());
            QCOMPARE(form.shown(id), Styles.at(row));
            byAPerson = form.told;
        }
        // What a person's choice tells: the test's oracle, never empty.
        QVERIFY(!byAPerson.isEmpty());

        Form form;
        QVERIFY(ztest::waitForActive(&form.dialog));
        form.told.clear();
        const QString value = property == QLatin1String("currentText") ? Styles.at(row) : QString::number(row);
        QCOMPARE(command(QStringLiteral("set %1 %2 %3").arg(id).arg(property, value)), QStringLiteral("ok"));
        ZENTA_TRY_COMPARE(form.shown(id), Styles.at(row));
        ZENTA_TRY_VERIFY(!QApplication::activePopupWidget());
        // Told all of it: the same, in the same order.
        QTest::qWait(50);
        QVERIFY2(form.told == byAPerson,
                 qPrintable(QStringLiteral("driver: %1\nperson: %2")
                                .arg(form.told.join(QStringLiteral(", ")), byAPerson.join(QStringLiteral(", ")))));
    }

    // An entry the list does not have: told, and the list is as after a
    // person dropped it and closed it again (Escape), nothing chosen.
    void anEntryTheListLacksIsRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("choice");
        QTest::newRow("drop-down list, place") << int(DropList) << "currentIndex 9";
        QTest::newRow("drop-down list, text") << int(DropList) << "currentText Fortnight";
        QTest::newRow("outside library's combo") << int(PvEditable) << "currentIndex -1";
        QTest::newRow("multi-column combo") << int(MultiColumn) << "currentText Fortnight";
    }
    void anEntryTheListLacksIsRefused()
    {
        QFETCH(int, id);
        QFETCH(QString, choice);
        QString closedByAPerson;
        QStringList toldByAPerson;
        {
            Form form;
            QVERIFY(ztest::waitForActive(&form.dialog));
            dropAsAPerson(form, id);
            key(Qt::Key_Escape);
            ZENTA_TRY_VERIFY(!QApplication::activePopupWidget());
            closedByAPerson = form.shown(id);
            toldByAPerson = form.told;
        }
        Form form;
        QVERIFY(ztest::waitForActive(&form.dialog));
        form.told.clear();
        QVERIFY(command(QStringLiteral("set %1 %2").arg(id).arg(choice)).startsWith(QStringLiteral("error no entry")));
        ZENTA_TRY_VERIFY(!QApplication::activePopupWidget());
        QTest::qWait(50);
        QCOMPARE(form.shown(id), closedByAPerson);
        QCOMPARE(form.told, toldByAPerson);
        QCOMPARE(form.told.filter(QStringLiteral("activated")), QStringList());
        QCOMPARE(form.told.filter(QStringLiteral("command 9")), QStringList());
    }

    // A list that takes no input takes no choice either.
    void aDisabledListIsRefused()
    {
        Form form;
        QVERIFY(ztest::waitForActive(&form.dialog));
        form.control(DropList)->setEnabled(false);
        form.told.clear();
        QVERIFY(command(QStringLiteral("set %1 currentIndex 2").arg(DropList)).startsWith(QStringLiteral("error")));
        QTest::qWait(50);
        QCOMPARE(form.told, QStringList());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // "close <title>" closes the window of that title behind a modeless
    // dialog, as its close box does; a modal dialog shuts it, as it shuts
    // the close box.
    void aWindowIsClosedByItsTitleUnlessAModalDialogShutsIt()
    {
        QWidget main;
        main.setWindowTitle(QStringLiteral("Main window - office"));
        main.show();
        QDialog dialog(&main);
        dialog.setWindowTitle(QStringLiteral("Booking"));
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        QCOMPARE(command(QStringLiteral("close Nothing of that name")), QStringLiteral("none"));

        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.hide();
        dialog.show();
        ZENTA_TRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        QCOMPARE(command(QStringLiteral("close Main window")), QStringLiteral("blocked"));
        QVERIFY(main.isVisible());

        dialog.hide();
        dialog.setWindowModality(Qt::NonModal);
        dialog.show();
        QCOMPARE(command(QStringLiteral("close Main window")), QStringLiteral("ok"));
        ZENTA_TRY_VERIFY(!main.isVisible());
        QVERIFY(dialog.isVisible());
    }

    // What a click at a place of the screen would reach, and the menu open:
    // a walk knows the way out of a program before it takes it.
    void aPlaceAndTheMenuOpenAreNamed()
    {
        QWidget main;
        main.setWindowTitle(QStringLiteral("Main window - office"));
        main.resize(300, 200);
        QMenuBar bar(&main);
        QMenu *file = bar.addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("&New"));
        QAction *exit = file->addAction(QStringLiteral("E&xit"));
        QPushButton close(QStringLiteral("Close"), &main);
        close.setObjectName(QStringLiteral("12813"));
        close.setGeometry(100, 100, 80, 30);
        main.show();
        QVERIFY(ztest::waitForExposed(&main));
        const auto at = [&](QWidget *w, const QPoint &local) {
            const QPoint global = w->mapToGlobal(local);
            return command(QStringLiteral("at %1 %2").arg(global.x()).arg(global.y()));
        };
        QCOMPARE(at(&close, close.rect().center()), QStringLiteral("QPushButton\t12813\tClose\tQWidget"));
        QCOMPARE(at(&bar, bar.actionGeometry(file->menuAction()).center()),
                 QStringLiteral("QMenuBar\t\t&File\tQWidget"));
        QCOMPARE(command(QStringLiteral("popup")), QStringLiteral("none"));

        file->popup(main.mapToGlobal(QPoint(10, 10)));
        ZENTA_TRY_VERIFY(QApplication::activePopupWidget() == file);
        file->setActiveAction(exit);
        QCOMPARE(command(QStringLiteral("popup")), QStringLiteral("E&xit\t&New\tE&xit"));
        QCOMPARE(at(file, file->actionGeometry(exit).center()), QStringLiteral("QMenu\t\tE&xit\tQMenu"));
        file->close();
        QCOMPARE(at(&main, QPoint(5, 190)).section(QLatin1Char('\t'), 0, 0), QStringLiteral("QWidget"));
    }

private:
    // Sends one command and returns the driver's answer.
    QString command(const QString &line)
    {
        m_peer->write((line + QLatin1Char('\n')).toUtf8());
        m_peer->flush();
        if (!QTest::qWaitFor([this] { return m_peer->canReadLine(); }, ztest::Patience))
            return QString();
        return QString::fromUtf8(m_peer->readLine()).trimmed();
    }

    QTemporaryDir m_folder;
    QLocalServer m_server;
    QLocalSocket *m_peer = nullptr;
};

ZENTA_TEST_MAIN(tst_RemoteDriver)
#include "tst_remotedriver.moc"
