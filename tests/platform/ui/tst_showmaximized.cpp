// A program's main window on an X display without a window manager (a
// kiosk, a remote session): shown maximized, it takes the display's area,
// never Qt's 200 x 100.

#include "platform/ui/ShowMaximized.h"

#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// An X server of the test's own, with no window manager on it.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

} // namespace

class tst_ShowMaximized : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowTakesTheDisplay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("frame window") << "frame";
        QTest::newRow("dialog window") << "dialog";
    }
    void mainWindowTakesTheDisplay()
    {
        QFETCH(QString, kind);
        std::unique_ptr<QWidget> window;
        if (kind == QLatin1String("frame"))
            window = std::make_unique<QMainWindow>();
        else
            window = std::make_unique<QDialog>();
        zui::showMaximized(window.get());
        QVERIFY(ztest::waitForExposed(window.get()));
        const QRect area = window->screen()->availableGeometry();
        ZENTA_TRY_VERIFY2(window->width() >= area.width() * 9 / 10 && window->height() >= area.height() * 9 / 10,
                          qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                                         .arg(window->width())
                                         .arg(window->height())
                                         .arg(area.width())
                                         .arg(area.height())));
    }
};

int main(int argc, char **argv)
{
    if (!g_display.isAvailable()) {
        std::fprintf(stderr, "No X server could be started (Xvfb).\n");
        return 1;
    }
    // The real X platform: the offscreen one maximizes by itself.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    tst_ShowMaximized test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_showmaximized.moc"
