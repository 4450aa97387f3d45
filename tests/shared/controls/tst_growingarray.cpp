// The blocks behind the combo's rows and the lists that grow without holding
// two copies of themselves: a growth that finds no room leaves the list as
// it was, and the values added after it go after the last one it holds.

#include "shared/controls/GrowingArray.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TestRunner.h"

#include <QTest>

#include <cstring>
#include <new>
#include <vector>

class tst_GrowingArray : public QObject
{
    Q_OBJECT

private slots:
    // A list grown until a limit of the address space refuses it, in the C
    // library's blocks (below some megabytes) and in whole large pages:
    // what it held stays, its size among it, and once room is back the
    // next values follow the last, every one read back as it was written.
    void aRefusedGrowthKeepsTheList_data()
    {
        QTest::addColumn<int>("heldBefore"); // values held before the limit
        QTest::addColumn<int>("room");       // bytes of address space left
        QTest::addColumn<int>("step");       // values added at once
        QTest::newRow("small blocks") << 1000 << (1 << 20) << 1;
        QTest::newRow("small blocks, several values at once") << 1000 << (1 << 20) << 700;
        QTest::newRow("large blocks") << (3 << 20) << (2 << 20) << 1;
        QTest::newRow("large blocks, several values at once") << (3 << 20) << (2 << 20) << (256 << 10);
    }
    void aRefusedGrowthKeepsTheList()
    {
        QFETCH(int, heldBefore);
        QFETCH(int, room);
        QFETCH(int, step);
        if (!ztest::AddressSpaceLimit::isAvailable())
            QSKIP(qPrintable(ztest::AddressSpaceLimit::why()));
        // Each value its own position, so that one written over another shows.
        const auto valueAt = [](size_t i) { return quint32(i * 2654435761u); };
        zcombo::GrowingArray<quint32> list;
        for (int i = 0; i < heldBefore; ++i)
            list.push_back(valueAt(size_t(i)));
        std::vector<quint32> values(static_cast<size_t>(step));
        const auto addStep = [&] {
            for (int k = 0; k < step; ++k)
                values[size_t(k)] = valueAt(list.size() + size_t(k));
            if (step == 1)
                list.push_back(values.front());
            else
                list.append(values.data(), values.size());
        };
        const auto whole = [&] {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] != valueAt(i))
                    return false;
            return true;
        };
        size_t held = 0;
        bool refused = false;
        {
            const ztest::AddressSpaceLimit limit(room);
            try {
                for (int i = 0; i < 100000000 / step; ++i) {
                    held = list.size();
                    addStep();
                }
            } catch (const std::bad_alloc &) {
                refused = true;
            }
        }
        QVERIFY(refused);
        QCOMPARE(list.size(), held);
        QVERIFY(whole());
        // Room back: the next values follow the last, none over the first.
        for (int i = 0; i < 3; ++i)
            addStep();
        QCOMPARE(list.size(), held + 3 * size_t(step));
        QVERIFY(whole());
    }
};

ZENTA_TEST_CLASS(tst_GrowingArray)
#include "tst_growingarray.moc"
