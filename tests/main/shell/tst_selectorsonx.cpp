// The main window's patient selectors on a real X server (an Xvfb of the
// test's own), clicked and typed into through the server itself, the
// program's questions answered as an unattended run answers them: the main
// window keeps the keyboard meanwhile, as on a desktop that hands a question
// no keyboard of its own, and a screen that puts the cursor on the field that
// stopped its save takes it from the selector for good. The offscreen
// platform reproduces neither.

#include "tests/main/shell/HalvexViewFixture.h"

#include "tests/support/ComboMouse.h"
#include "tests/support/RealInput.h"
#include "tests/support/VirtualDisplay.h"


using namespace halvexview;

namespace {

// Made before the application object: the server must stand when Qt
// connects to it.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

// Longer than the 25 characters the company tables take.
const QString LongName = QStringLiteral("NorthernMutualInsuranceCompany");
const QString FinanceQuestion = QStringLiteral("Save changes to Finance information?");
const QString NameTooLong = QStringLiteral(
    "The company name cannot exceed 25 characters.\nCorrect the name and resave.");

} // namespace

class tst_SelectorsOnX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Finance holds a company name longer than the tables take, and another
    // patient is picked with the mouse from a selector's list. Yes to the
    // question: the save is refused with its own message, and that is all
    // that is told (the selector left while the view heard of the choice
    // holds no name typed); the patient, the selectors and the name stay,
    // and nothing is stored. No: the patient picked is the one shown.
    void anotherPatientPickedWithTheMouse_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("answer");
        const struct
        {
            const char *name;
            int id;
        } selectors[] = {
            {"by name", CHalvexView::IDC_BYNAME}, {"by ID", CHalvexView::IDC_BYID}, {"by SSN", CHalvexView::IDC_BYSSN}};
        for (const auto &s : selectors) {
            QTest::addRow("%s, clicked, Yes", s.name) << s.id << int(ztest::MousePick::Click) << int(zui::IdYes);
            QTest::addRow("%s, dragged to, Yes", s.name) << s.id << int(ztest::MousePick::Drag) << int(zui::IdYes);
            QTest::addRow("%s, double-clicked, Yes", s.name)
                << s.id << int(ztest::MousePick::DoubleClick) << int(zui::IdYes);
            QTest::addRow("%s, clicked, No", s.name) << s.id << int(ztest::MousePick::Click) << int(zui::IdNo);
        }
    }
    void anotherPatientPickedWithTheMouse()
    {
        QFETCH(int, selector);
        QFETCH(int, way);
        QFETCH(int, answer);
        Fixture f;
        addPatients(f.folder.path(), Office);
        ztest::ScriptedMessages messages;
        CHalvexView *view = f.showMainWindow();
        view->window()->activateWindow();
        QVERIFY(ztest::waitForActive(view->window()));
        ztest::RealInput input;

        // Anna Smith chosen by name, her insurance screen with a company
        // name typed in, told too long as its cell is left.
        CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
        input.click(names->lineEdit()->mapToGlobal(names->lineEdit()->rect().center()));
        QVERIFY(input.settle(view->window()));
        ZENTA_TRY_VERIFY(names->lineEdit()->hasFocus());
        input.type(QStringLiteral("Smith"));
        input.key(QStringLiteral("Return"));
        QVERIFY(input.settle(view->window()));
        ZENTA_TRY_COMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        ztest::DialogDriver(view).click(CHalvexView::ID_BILLING);
        ztest::DialogDriver(view).click(CHalvexView::ID_SUB1);
        auto *finance = qobject_cast<CFormFinance *>(shownScreen(view));
        QVERIFY(finance);
        auto *grid = ztest::DialogDriver(finance).as<zui::DataTable>(CFormFinance::IDC_GRID);
        grid->setCurrentCell(CFormFinance::RowCompanyName, 0);
        grid->setFocus(Qt::TabFocusReason);
        QVERIFY(input.settle(view->window()));
        input.type(LongName);
        input.key(QStringLiteral("Return"));
        QVERIFY(input.settle(view->window()));
        ZENTA_TRY_COMPARE(messages.texts(), QStringList{NameTooLong});
        QCOMPARE(grid->value(CFormFinance::RowCompanyName, 0).toString(), LongName);

        // Carl Baker, the first entry of each selector's list.
        messages.clear();
        messages.answer({answer, zui::IdOk});
        CMultiColumnCombo *combo = view->selector(selector);
        QVERIFY(ztest::pickWithMouse(input, combo, 0, ztest::MousePick(way)));
        QVERIFY(input.settle(view->window()));
        ZENTA_TRY_VERIFY(!combo->GetDroppedState());
        const QStringList told = answer == zui::IdYes ? QStringList{FinanceQuestion, NameTooLong}
                                                      : QStringList{FinanceQuestion};
        const auto toldText = [&messages] { return messages.texts().join(QStringLiteral(" | ")); };
        ZENTA_TRY_VERIFY2(messages.texts() == told, qPrintable(toldText()));
        // Nothing more comes once everything sent and set off has been
        // handled (the selectors shown again once the list has closed up).
        QVERIFY(input.settle(view->window()));
        QCoreApplication::processEvents();
        QVERIFY2(messages.texts() == told, qPrintable(toldText()));

        const bool kept = answer == zui::IdYes;
        QCOMPARE(view->currentPatientId, kept ? QStringLiteral("SA000042") : QStringLiteral("BC000007"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME),
                 kept ? QStringLiteral("Smith, Anna J") : QStringLiteral("Baker, Carl"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID),
                 kept ? QStringLiteral("SA000042") : QStringLiteral("BC000007"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN),
                 kept ? QStringLiteral("111-22-3333") : QStringLiteral("222-33-4444"));
        QCOMPARE(shownScreen(view), finance);
        QCOMPARE(grid->value(CFormFinance::RowCompanyName, 0).toString(), kept ? LongName : QString());
        QCOMPARE(
            ztest::sqlite(f.folder.filePath(MainDatabase), QStringLiteral("SELECT count(*) FROM FinancialCompanies")),
            QStringLiteral("0"));
        ztest::saveWholeScreen(QStringLiteral("selectors_x_") + ztest::dataTagName());
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_SelectorsOnX, g_display)

#include "tst_selectorsonx.moc"
