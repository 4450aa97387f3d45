// A clerk's random keys in every grid and box of the marketing program's
// dialog, for every report that shows a grid to type in (the provider and
// search filters), as tests/support/GridWalk.h walks them: every word typed
// stands where it was typed or is answered with a word.
#include "marketing/reports/CZentaMarketingDlg.h"
#include "marketing/reports/ReportProgress.h"
#include "platform/settings/InstallSettings.h"
#include "tests/marketing/MarketingData.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"

#include <QDir>
#include <QTest>

using D = CZentaMarketingDlg;

class tst_MarketingKeys : public QObject
{
    Q_OBJECT

private slots:
    void randomKeysInEveryGridAndBox_data()
    {
        QTest::addColumn<int>("report");
        for (const int id : {int(D::IDC_CITY), int(D::IDC_STATE), int(D::IDC_ZIPCODE), int(D::IDC_REFERRAL),
                             int(D::IDC_PROCEDURE), int(D::IDC_FINANCIAL), int(D::IDC_SCHEDULED), int(D::IDC_CASH),
                             int(D::IDC_INSURANCE), int(D::IDC_TRACKING)})
            QTest::addRow("report %d", id) << id;
    }
    void randomKeysInEveryGridAndBox()
    {
        QFETCH(int, report);
        ztest::MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne", {{"HomeAddressCity", "Boston"}});
        data.add("Employees", {{"Title", "Doctor"}, {"Last Name", "Miller"}, {"First Name", "Ann"}});
        zset::InstallSettings(data.path()).setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), 1);
        QDir(data.path()).mkpath("PDFReport");
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opened;
        SilentProgress progress;
        D dialog(data.path(), nullptr);
        dialog.setProgress(&progress);
        dialog.OnInitDialog();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ztest::DialogDriver(&dialog).click(report);
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(quint32(report));
        walk.sequences = ztest::keyWalkSequences(60);
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(&dialog, walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QStringList boxes;
        const QStringList boxFaults = ztest::walkBoxesByKeys(&dialog, ztest::keyWalkSeed(quint32(report) + 1), &boxes);
        qInfo() << "boxes walked:" << boxes;
        QVERIFY2(boxFaults.isEmpty(), qPrintable(boxFaults.join(QLatin1Char('\n'))));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_MarketingKeys)

#include "tst_marketingkeys.moc"
