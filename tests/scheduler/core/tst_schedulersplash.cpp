// The start-up picture gives way to any window that comes up while it
// stands, so a question at start-up is never hidden under it.

#include "scheduler/core/CDlgSchedulerSplash.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QDialog>
#include <QTest>

class tst_SchedulerSplash : public QObject
{
    Q_OBJECT

private slots:
    void anotherWindowHidesThePicture()
    {
        CDlgSchedulerSplash splash;
        splash.ShowNow();
        const CSplashGuard guard(&splash);
        QVERIFY(splash.isVisible());
        // Shown again, the picture is no other window.
        splash.hide();
        splash.show();
        QVERIFY(splash.isVisible());
        QDialog question;
        question.show();
        ZENTA_TRY_VERIFY(!splash.isVisible());
    }

    void pictureGoneFirstIsNoFault()
    {
        auto splash = std::make_unique<CDlgSchedulerSplash>();
        splash->ShowNow();
        const CSplashGuard guard(splash.get());
        splash.reset();
        QDialog question;
        question.show();
        QVERIFY(question.isVisible());
    }
};

ZENTA_TEST_CLASS(tst_SchedulerSplash)
#include "tst_schedulersplash.moc"
