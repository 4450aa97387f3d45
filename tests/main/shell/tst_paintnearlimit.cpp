// Painting in a program that has no room left for another thread: the main
// view's background (alone, and around a screen on it), a picture stretched
// or fitted to its control and a button's picture, each under a report's
// progress window. Qt shares out the stretching of a picture and the filling
// of a region of several rectangles among threads of its own and waits for
// them; where none can start, a painting that needs one never ends. Each case
// runs in a child process (this program started again for that case alone)
// that starts as the programs do and then leaves no room in its address space
// for a thread's stack: the child must finish its painting, and must then
// find that it could not have made a thread.

#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "platform/ui/PaintNow.h"
#include "platform/ui/PaintingThreads.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvPicture.h"
#include "platform/ui/ScaledPicture.h"
#include "setup/InstallationFiles.h"
#include "shared/dialogs/CDlgProgress.h"
#include "tests/support/AddressSpaceRoom.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <unistd.h>

namespace {

const char ChildVariable[] = "ZENTA_PAINT_NEAR_LIMIT";

// What the child may still take once its limit is set: enough for every
// window's pixels at both sizes it is painted at, far less than one
// thread's stack.
constexpr quint64 Room = 48ull << 20;
constexpr size_t ThreadStack = 256ull << 20;

// A picture of the given size: large, Qt scales it down on threads of its
// own; small, a painter stretches it up on them.
QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, image.width(), image.height());
    g.setColorAt(0, QColor(30, 90, 160));
    g.setColorAt(1, QColor(240, 200, 80));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 9));
    p.drawEllipse(
        image.rect().adjusted(size.width() / 15, size.height() / 12, -size.width() / 15, -size.height() / 12));
    return image;
}

// Every thread made from now on asks for a stack the limit leaves no room
// for. Those running already keep theirs.
bool leaveNoRoomForAThread()
{
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) != 0)
        return false;
    const bool set = pthread_attr_setstacksize(&attr, ThreadStack) == 0 && pthread_setattr_default_np(&attr) == 0;
    pthread_attr_destroy(&attr);
    return set && ztest::limitAddressSpace(::getpid(), Room);
}

// Whether a thread can start now (one that waits until it is let go).
bool threadStarts()
{
    QSemaphore letGo;
    std::unique_ptr<QThread> thread(QThread::create([&letGo] { letGo.acquire(); }));
    thread->start();
    const bool running = thread->isRunning();
    letGo.release();
    thread->wait();
    return running;
}

// The child's case: the window made, not yet shown (a painting before the
// limit would leave Qt's threads standing for the painting under it); then
// the limit; then shown and painted with a progress window over it, at two
// sizes. 0 when all was painted and no thread could have started.
int paintUnderLimit(const QString &what)
{
    // As every program does when it starts; without them the painting
    // below would wait for ever.
    zui::keepPaintingThreads();
    if (ztest::paintingThreads(::getpid()) == 0)
        return 5;
    ztest::TestDataFolder folder;
    zsetup::installMainViewHeader(folder.path());
    CHalvexApp app;
    app.SetDataFolder(folder.path());
    CHalvexDoc doc;
    std::unique_ptr<QWidget> window;
    if (what.startsWith(QLatin1String("main view"))) {
        window = std::make_unique<CHalvexView>(&doc);
        if (static_cast<CHalvexView *>(window.get())->HeaderHeight() == 0)
            return 4; // a view without its header paints nothing
        if (what == QLatin1String("main view under a screen")) {
            // A screen on the view leaves it a region of several rectangles
            // to paint, which Qt fills in spans shared out among its threads.
            auto *screen = new QFrame(window.get());
            screen->setAutoFillBackground(true);
            screen->setGeometry(120, 140, 300, 200);
            new QLabel(QStringLiteral("Patient Information"), screen);
        }
    } else if (what == QLatin1String("picture button")) {
        auto button = std::make_unique<zui::PictureButton>();
        button->setPicture(QPixmap::fromImage(picture(QSize(900, 700))));
        window = std::move(button);
    } else {
        const bool stretched = what == QLatin1String("stretched picture");
        auto control = std::make_unique<zui::PvPicture>();
        control->setPicture(QPixmap::fromImage(picture(stretched ? QSize(200, 150) : QSize(900, 700))));
        control->setStretch(stretched);
        window = std::move(control);
    }
    window->resize(640, 480);
    if (!leaveNoRoomForAThread())
        return 100;

    window->show();
    CDlgProgress progress(window.get());
    progress.Open(QStringLiteral("Reading Patient database"));
    zui::paintNow(window.get());
    progress.DrawProgress(10, 3);
    window->resize(700, 530);
    zui::paintNow(window.get());
    progress.UpdateWindow();
    progress.DrawProgress(10, 7);
    if (threadStarts())
        return 3; // the limit left room for a thread: nothing was shown
    std::printf("painted\n");
    return 0;
}

} // namespace

class TestPaintNearLimit : public QObject
{
    Q_OBJECT

private slots:
    // A picture scaled ahead shows as the painter showed it stretched: each
    // pixel's colour within a few steps of the painter's.
    void scalesAsThePainterDid_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("the main view's background") << QSize(196, 163) << QSize(1000, 740);
        QTest::newRow("up") << QSize(200, 150) << QSize(640, 480);
        QTest::newRow("down") << QSize(900, 700) << QSize(640, 480);
        QTest::newRow("wider, lower") << QSize(200, 150) << QSize(700, 90);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(30, 20);
        QTest::newRow("to one pixel") << QSize(50, 40) << QSize(1, 1);
    }
    void scalesAsThePainterDid()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const QImage source = picture(from);
        QImage painted(to, QImage::Format_RGB32);
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(painted.rect(), source);
        }
        const QImage scaled = zui::smoothlyScaled(source, to);
        QCOMPARE(scaled.size(), to);
        QCOMPARE(scaled.format(), QImage::Format_RGB32);
        int worst = 0;
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x) {
                const QRgb a = painted.pixel(x, y);
                const QRgb b = scaled.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 3, qPrintable(QStringLiteral("a pixel differs by %1").arg(worst)));
    }
    void paintsWithoutAThread_data()
    {
        QTest::addColumn<int>("unused");
        QTest::newRow("main view") << 0;
        QTest::newRow("main view under a screen") << 0;
        QTest::newRow("stretched picture") << 0;
        QTest::newRow("fitted picture") << 0;
        QTest::newRow("picture button") << 0;
    }
    void paintsWithoutAThread()
    {
        const QString what = QString::fromLatin1(QTest::currentDataTag());
        if (qEnvironmentVariableIsSet(ChildVariable)) {
            const int code = paintUnderLimit(what);
            std::fflush(nullptr);
            ::_exit(code);
        }
        if (!ztest::addressSpaceLimitsWork())
            QSKIP("the address sanitizer's memory has no limit of the address space");

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("paintsWithoutAThread:") + what});
        QVERIFY(child.waitForStarted(ztest::Patience));
        (void)QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, ztest::Patience);
        const bool ended = child.state() == QProcess::NotRunning;
        if (!ended) {
            child.kill();
            child.waitForFinished(ztest::Patience);
        }
        const QByteArray said = child.readAllStandardOutput() + child.readAllStandardError();
        QVERIFY2(ended, qPrintable(QStringLiteral("the painting never ended: ") + QString::fromLocal8Bit(said)));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() != 3, "the limit left room for a thread; the case shows nothing");
        QVERIFY2(child.exitCode() != 5, "no painting thread was made at the start");
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(said.contains("painted"));
    }
};

ZENTA_TEST_MAIN(TestPaintNearLimit)
#include "tst_paintnearlimit.moc"
