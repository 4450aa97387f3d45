/*
 * Shows a report run's progress in a popup and polls for the click that cancels it. The popup
 * exists from open to close, and messages, drawing and clearing outside that span do nothing. The
 * time of the last look for a click is kept across calls.
 */
#include "marketing/reports/ReportProgress.h"

#include "shared/dialogs/CDlgProgress.h"
#include "shared/suite/IsLeftClickPending.h"

#include <QEventLoop>
#include <QTimer>

PopupProgress::PopupProgress() = default;

// Defined here, where CDlgProgress is a complete type, as the unique_ptr needs to delete it.
PopupProgress::~PopupProgress() = default;

void PopupProgress::open(const QString &message)
{
    m_popup = std::make_unique<CDlgProgress>();
    m_popup->Open(message);
}

void PopupProgress::setMessage(const QString &message)
{
    if (m_popup) {
        m_popup->SetMessage(message);
        m_popup->UpdateWindow();
    }
}

void PopupProgress::draw(int total, int done)
{
    if (m_popup)
        m_popup->DrawProgress(total < 1 ? 1 : total, done);
}

void PopupProgress::clear()
{
    if (m_popup)
        m_popup->ClearProgress();
}

bool PopupProgress::cancelRequested()
{
    // The report loops ask after every row; the first ask looks at once.
    if (m_lastLook.isValid() && m_lastLook.elapsed() < CancelLookMs)
        return false;
    const bool clicked = zshared::IsLeftClickPending();
    // Restarted after the look, so the time it took does not shorten the pause before the next.
    m_lastLook.start();
    return clicked;
}

void PopupProgress::linger(int milliseconds)
{
    // The popup stays painted; the user's clicks and keys wait meanwhile.
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void PopupProgress::close()
{
    m_popup.reset();
}
