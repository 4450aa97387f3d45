#pragma once

// The program's real main window on a test office, one screen shown, and the
// ways out of that screen a clerk takes with typing still on it: another
// screen and back, another patient and back, the screen's own Close, the
// program's close and a new start. The key walks of the main program's
// screens end their sequences with them (tests/support/GridWalk.h).

#include "tests/main/shell/HalvexViewFixture.h"
#include "tests/main/shell/ShowScreen.h"
#include "tests/support/WindowWaits.h"

namespace halvexview {

class MainWindowUnderKeys
{
public:
    // The office's patients, Smith (the one typed into) and Baker, and the
    // screen to walk.
    MainWindowUnderKeys(Fixture &fixture, CHalvexView::Screen screen)
        : m_fixture(fixture)
        , m_screen(screen)
    {
    }

    // The main window shown, Smith chosen by name and the screen shown by
    // the view's own command; null when it did not come.
    CHostedForm *start()
    {
        m_view = m_fixture.showMainWindow();
        if (!ztest::waitForActive(m_fixture.frame.get()))
            return nullptr;
        choose(QStringLiteral("Smith"));
        if (m_view->currentPatientId.isEmpty())
            return nullptr;
        show(m_screen);
        return screen();
    }

    CHalvexView *view() const { return m_view; }
    // The screen walked, when the view shows it.
    CHostedForm *screen() const
    {
        CHostedForm *shown = shownScreen(m_view);
        return shown == m_view->form(m_screen) ? shown : nullptr;
    }

    // A screen shown as its button does.
    void show(CHalvexView::Screen screen)
    {
        ztest::showScreen(m_view, screen);
        QCoreApplication::processEvents();
    }

    // The ways out of the screen. Whatever a question or a save opens on
    // the way (a print's dialog) is cancelled, as a clerk who only meant to
    // leave would.
    QList<ztest::WayOut> waysOut()
    {
        QList<ztest::WayOut> ways;
        ways << ztest::WayOut{QStringLiteral("another screen"), [this](QWidget *) {
                                  return leaving([this] {
                                      show(m_screen == CHalvexView::PatientInformation
                                               ? CHalvexView::VisitInfo
                                               : CHalvexView::PatientInformation);
                                  });
                              }};
        if (const int close = closeButton(); close > 0)
            ways << ztest::WayOut{QStringLiteral("its Close"), [this, close](QWidget *) {
                                      return leaving([this, close] {
                                          if (QWidget *shown = screen())
                                              ztest::DialogDriver(shown).click(close);
                                      });
                                  }};
        if (patientScreen())
            ways << ztest::WayOut{QStringLiteral("another patient"), [this](QWidget *) {
                                      return leaving([this] {
                                          choose(QStringLiteral("Baker"));
                                          choose(QStringLiteral("Smith"));
                                      });
                                  }};
        ways << ztest::WayOut{QStringLiteral("the program's close"), [this](QWidget *) -> QWidget * {
                                  return leaving([this] {
                                      if (!m_fixture.frame->close())
                                          return;
                                      // A new start of the program on the same office
                                      // (as a new process would, the view starts afresh).
                                      m_fixture.frame.reset();
                                      m_view = nullptr;
                                      m_fixture.app.m_bViewStarted = false;
                                      start();
                                  });
                              }};
        return ways;
    }

private:
    // A patient chosen by name as a clerk does: typed into the selector,
    // the list dropped with the first match, Return.
    void choose(const QString &typed)
    {
        CMultiColumnCombo *names = m_view->selector(CHalvexView::IDC_BYNAME);
        m_fixture.frame->activateWindow();
        names->lineEdit()->setFocus(Qt::MouseFocusReason);
        names->lineEdit()->selectAll();
        QTest::keyClicks(names->lineEdit(), typed);
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : names->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Takes a way out, then the screen again as its button shows it (when
    // the program let it go); the screen as it then stands, or null.
    QWidget *leaving(const std::function<void()> &way)
    {
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        cancel.start(20);
        way();
        QCoreApplication::processEvents();
        if (!m_view)
            return nullptr;
        if (!screen())
            show(m_screen);
        return screen();
    }

    bool patientScreen() const
    {
        switch (m_screen) {
        case CHalvexView::General:
        case CHalvexView::Personal:
        case CHalvexView::Contacts:
        case CHalvexView::MailAll:
            return false;
        default:
            return true;
        }
    }

    // The screen's own Close (or Cancel) button; 0 when it has none.
    int closeButton() const
    {
        switch (m_screen) {
        case CHalvexView::PatientInformation:
        case CHalvexView::VisitInfo:
            return 1053;
        case CHalvexView::HCFA:
        case CHalvexView::Profile:
            return 0;
        default:
            return 1034;
        }
    }

    Fixture &m_fixture;
    CHalvexView::Screen m_screen;
    CHalvexView *m_view = nullptr;
};

} // namespace halvexview
