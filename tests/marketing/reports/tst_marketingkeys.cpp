// A clerk's random keys in the marketing program's dialog, as
// tests/support/GridWalk.h walks them: in the grids of the reports that show
// one to type in (their search options), and in the boxes of every report.
// Every word typed stands where it was typed or is answered with a word.
#include "marketing/reports/CZentaMarketingDlg.h"
#include "marketing/reports/ReportProgress.h"
#include "platform/settings/InstallSettings.h"
#include "tests/marketing/MarketingData.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QTest>

#include <memory>

using D = CZentaMarketingDlg;

class tst_MarketingKeys : public QObject
{
    Q_OBJECT

    // The reports, those that show a grid to type in (the search options
    // of the financial, scheduled, cash and tracking reports) or all.
    static void reports(bool grids)
    {
        QTest::addColumn<int>("report");
        for (const int id : {int(D::IDC_CITY), int(D::IDC_STATE), int(D::IDC_ZIPCODE), int(D::IDC_REFERRAL),
                             int(D::IDC_PROCEDURE), int(D::IDC_FINANCIAL), int(D::IDC_SCHEDULED), int(D::IDC_CASH),
                             int(D::IDC_INSURANCE), int(D::IDC_TRACKING)})
            if (!grids || id == D::IDC_FINANCIAL || id == D::IDC_SCHEDULED || id == D::IDC_CASH
                || id == D::IDC_TRACKING)
                QTest::addRow("report %d", id) << id;
    }

    struct Office
    {
        ztest::MarketingData data;
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opened;
        SilentProgress progress;
        std::unique_ptr<D> dialog;

        // The main dialog on an office of one patient and a doctor, the
        // report chosen.
        bool open(int report)
        {
            data.addPatient("SA000001", "Smith", "Anne", {{"HomeAddressCity", "Boston"}});
            data.add("Employees", {{"Title", "Doctor"}, {"Last Name", "Miller"}, {"First Name", "Ann"}});
            zset::InstallSettings(data.path()).setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), 1);
            QDir(data.path()).mkpath("PDFReport");
            dialog = std::make_unique<D>(data.path(), nullptr);
            dialog->setProgress(&progress);
            dialog->OnInitDialog();
            if (!ztest::waitForExposed(dialog.get()))
                return false;
            ztest::DialogDriver(dialog.get()).click(report);
            return true;
        }
    };

private slots:
    // The search options are the report's: no way out keeps them (each
    // report's panel is laid out anew, and nothing stores them).
    void randomKeysInEveryGrid_data() { reports(true); }
    void randomKeysInEveryGrid()
    {
        QFETCH(int, report);
        Office office;
        QVERIFY(office.open(report));
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(quint32(report));
        walk.sequences = ztest::keyWalkSequences(60);
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(office.dialog.get(), walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void randomKeysInEveryBox_data() { reports(false); }
    void randomKeysInEveryBox()
    {
        QFETCH(int, report);
        Office office;
        QVERIFY(office.open(report));
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(office.dialog.get(), ztest::keyWalkSeed(quint32(report) + 1),
                                                          &boxes);
        qInfo() << "boxes walked:" << boxes;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_MarketingKeys)

#include "tst_marketingkeys.moc"
