// Type-ahead in the multi-column combo with a patient list of 200,000 rows
// (ZENTA_BENCH_ROWS for another number): the time from one key press to the
// narrowed list painted, and the memory the rows take. Each figure is the
// median of ZENTA_BENCH_ROUNDS rounds (30 unless set) with the lowest and
// highest round, beside the load average.
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTiming.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/controls/CComboRows.h"
#include "shared/controls/CMultiColumnCombo.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <memory>

using namespace zui;

static const DialogResource Host{
    340, QStringLiteral("Patients"), 200, 40,
    {
        {1001, ControlKind::ComboBox, QString(), 7, 7, 150, 100},
    }};

static int rows()
{
    const int given = qEnvironmentVariableIntValue("ZENTA_BENCH_ROWS");
    return given > 0 ? given : 200000;
}

class bench_MultiColumnCombo : public QObject
{
    Q_OBJECT

    std::unique_ptr<QDialog> m_dialog;
    std::unique_ptr<CMultiColumnCombo> m_combo;
    std::shared_ptr<const CComboRows> m_ordered;

    static QWidget *keyTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        return QApplication::focusWidget();
    }
    static void press(int key, QChar text = {})
    {
        if (text.isNull())
            QTest::keyClick(keyTarget(), Qt::Key(key));
        else
            QTest::keyClick(keyTarget(), text.toLatin1());
        QCoreApplication::processEvents();
    }
    // Where the pictures go: ZENTA_SCREENSHOT_DIR, as the tests', or the
    // screenshots folder of the build the benchmark is in; never the
    // folder it is run from (a checkout).
    static QString pictureFolder()
    {
        QString folder = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        QDir().mkpath(folder);
        return QDir(folder).canonicalPath();
    }
    void startTyping()
    {
        m_combo->lineEdit()->setFocus();
        m_combo->FillList();
        m_combo->lineEdit()->selectAll();
        QCoreApplication::processEvents();
    }

private slots:
    // Each function from the list closed, whatever the one before left:
    // the last key of a typing round may leave the list dropped, and F4
    // would then close it where a function means to open it.
    void init()
    {
        while (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            QCoreApplication::processEvents();
        }
    }

    void initTestCase()
    {
        // The patients, last names spread over the alphabet the way an
        // office's list is: many start with S, M, B, few with Q or X.
        static const char *const stems[] = {"Smith", "Small", "Smart", "Sanchez", "Miller", "Martin", "Moore",
                                            "Brown", "Baker", "Jones", "Johnson", "Garcia", "Davis", "Wilson",
                                            "Taylor", "Anderson", "Thomas", "Clark", "Lewis", "Walker", "Young",
                                            "Hall", "Allen", "King", "Wright", "Scott", "Green", "Adams",
                                            "Nelson", "Carter", "Roberts", "Quinn", "Xu"};
        QRandomGenerator random(4711);
        m_dialog = std::make_unique<QDialog>();
        DialogBuilder::build(m_dialog.get(), Host);
        m_combo = std::make_unique<CMultiColumnCombo>();
        m_combo->m_nColumns = 3;
        m_combo->m_colWidths[0] = 200;
        m_combo->m_colWidths[1] = 110;
        m_combo->m_colWidths[2] = 90;
        m_combo->Init(1001, m_dialog.get(), true);
        QList<QStringList> made;
        made.reserve(rows());
        for (int i = 0; i < rows(); ++i) {
            const QString stem = QString::fromLatin1(stems[random.bounded(int(std::size(stems)))]);
            made << QStringList{
                QStringLiteral("%1%2, Patient %3").arg(stem).arg(random.bounded(1000)).arg(i),
                QStringLiteral("(555) %1-%2").arg(random.bounded(100, 999)).arg(random.bounded(1000, 9999)),
                QStringLiteral("PP%1").arg(i, 6, 10, QLatin1Char('0'))};
        }
        const qint64 before = zbench::residentKiB();
        for (const QStringList &row : std::as_const(made))
            m_combo->AddRow(row);
        qInfo("%d rows take %.1f MiB", rows(), (zbench::residentKiB() - before) / 1024.0);
        // The same rows in the order of their first cells, as the main
        // view reads its patients by name.
        std::vector<QByteArray> first;
        first.reserve(size_t(rows()));
        for (const QStringList &row : std::as_const(made))
            first.push_back(row.at(0).toUtf8());
        std::vector<int> order(static_cast<size_t>(rows()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return zcombo::compareFolded(first[size_t(a)], first[size_t(b)]) < 0;
        });
        auto ordered = std::make_shared<CComboRows>();
        for (int i : order) {
            const QStringList &row = made.at(i);
            const QByteArray b = row.at(1).toUtf8();
            const QByteArray c = row.at(2).toUtf8();
            ordered->appendRow({first[size_t(i)], b, c});
        }
        m_ordered = std::move(ordered);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        QCOMPARE(m_combo->GetRowCount(), rows());
    }

    // One typing cycle: "s" from the full list, "m" narrowing, then
    // Backspace three times (the highlighted rest, "m", "s"), each a
    // rebuild from every row; the figure is for the five keys.
    void typeAheadCycleOfFiveKeys()
    {
        startTyping();
        const zbench::Interleaved r = zbench::interleave(zbench::rounds(30), {[this] {
            return zbench::timeMs([this] {
                press(Qt::Key_S, QLatin1Char('s'));
                press(Qt::Key_M, QLatin1Char('m'));
                press(Qt::Key_Backspace);
                press(Qt::Key_Backspace);
                press(Qt::Key_Backspace);
            });
        }});
        qInfo("five keys, %d rows: %s; %s", rows(), qPrintable(r[0].text(QStringLiteral("ms"), 2)),
              qPrintable(zbench::loadText(r.load)));
        QCOMPARE(m_combo->GetCount(), rows());
    }

    // The slowest single key over many rounds, each key timed on its own:
    // first with the rows in no order (searched row by row), then with the
    // same rows in the order of their first cells (searched by halving).
    void slowestKey_data()
    {
        QTest::addColumn<bool>("ordered");
        QTest::newRow("rows in no order") << false;
        QTest::newRow("rows in name order") << true;
    }
    void slowestKey()
    {
        QFETCH(bool, ordered);
        if (ordered)
            m_combo->SetRows(m_ordered, {0, 1, 2});
        struct Step
        {
            const char *name;
            int key;
            QChar text;
            zbench::Sample ms;
        };
        Step steps[] = {{"s (from all rows)", Qt::Key_S, QLatin1Char('s'), {}},
                        {"m (narrowing)", Qt::Key_M, QLatin1Char('m'), {}},
                        {"Backspace (rest, sm)", Qt::Key_Backspace, QChar(), {}},
                        {"Backspace (s)", Qt::Key_Backspace, QChar(), {}},
                        {"Backspace (all rows)", Qt::Key_Backspace, QChar(), {}}};
        const int rounds = zbench::rounds(30);
        startTyping();
        zbench::Sample load;
        for (int r = 0; r < rounds; ++r) {
            load.add(zbench::loadAverage());
            for (Step &step : steps)
                step.ms.add(zbench::timeMs([&] { press(step.key, step.text); }));
        }
        // The median with the fastest and slowest key of the rounds: the
        // slowest is what a typist meets.
        for (const Step &step : steps)
            qInfo("%-22s %s, slowest %.2f ms (%s); %s", step.name, qPrintable(step.ms.text(QStringLiteral("ms"), 2)),
                  step.ms.high(), ordered ? "rows in name order" : "rows in no order",
                  qPrintable(zbench::loadText(load)));
    }

    // The list dropped with every row, "sm" typed, and scrolled to the
    // end: pictures to look at (multicolumncombo-*.png, see pictureFolder).
    void droppedListPictures()
    {
        startTyping();
        const QString folder = pictureFolder();
        const auto picture = [this, &folder](const char *name) {
            QCoreApplication::processEvents();
            QWidget *popup = m_combo->listView()->window();
            QVERIFY(popup->isVisible());
            const QString file = QDir(folder).filePath(
                QStringLiteral("multicolumncombo-%1.png").arg(QLatin1String(name)));
            QVERIFY(popup->grab().save(file));
            qInfo("%s: %d items, scroll bar %s", qPrintable(file), m_combo->GetCount(),
                  m_combo->listView()->verticalScrollBar()->isVisible() ? "shown" : "hidden");
        };
        press(Qt::Key_F4);
        picture("all");
        press(Qt::Key_End);
        press(Qt::Key_PageDown);
        m_combo->listView()->scrollToBottom();
        picture("end");
        press(Qt::Key_Escape);
        startTyping();
        press(Qt::Key_S, QLatin1Char('s'));
        press(Qt::Key_M, QLatin1Char('m'));
        picture("sm");
        press(Qt::Key_Escape);
    }
};

QTEST_MAIN(bench_MultiColumnCombo)
#include "bench_multicolumncombo.moc"
