#include "shared/dialogs/CDlgProgress.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintNow.h"
#include "platform/ui/WindowOwner.h"
#include "shared/SuiteProgram.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <qdrawutil.h>

using namespace zui;

// Template 162: the main program and the marketing program.
static const DialogResource Progress162{
    162, QString(), 172, 71,
    {
        {1281, ControlKind::Static, QString(), 7, 7, 158, 44},
    }};

// Template 157 of the scheduler.
static const DialogResource Progress157Scheduler{
    157, QString(), 172, 73,
    {
        {1281, ControlKind::Static, QString(), 7, 7, 158, 44},
    }};

// Template 157 of the photo program.
static const DialogResource Progress157Photo{
    157, QString(), 159, 62,
    {
        {1281, ControlKind::Static, QString(), 7, 7, 145, 34},
    }};

static const DialogResource &programTemplate()
{
    switch (zshared::suiteProgram()) {
    case zshared::SuiteProgram::Scheduler:
        return Progress157Scheduler;
    case zshared::SuiteProgram::Photo:
        return Progress157Photo;
    default:
        return Progress162;
    }
}

CDlgProgress::CDlgProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setModal(false);
    // Most are made without a parent, by work that knows no window: each
    // stays above the window that was in use when it came.
    if (!parent)
        zui::keepAboveOwner(this);
}

CDlgProgress::~CDlgProgress() = default;

int CDlgProgress::TemplateId()
{
    return programTemplate().id;
}

bool CDlgProgress::Create()
{
    if (m_bCreated)
        return true;
    DialogBuilder::build(this, programTemplate());
    m_label.Attach(MessageId, this);
    m_label.setFocusPolicy(Qt::NoFocus);
    m_baseSize = size();
    m_baseLabel = m_label.geometry();
    setFixedSize(m_baseSize);
    m_bCreated = true;
    return true;
}

namespace {
int g_unseen = 0;
}

CDlgProgress::Unseen::Unseen()
{
    ++g_unseen;
}

CDlgProgress::Unseen::~Unseen()
{
    --g_unseen;
}

void CDlgProgress::Open(const QString &message, Showing showing)
{
    if (g_unseen > 0)
        return;
    m_strPending = message;
    m_bPending = true;
    m_opened.start();
    if (showing == Showing::AtOnce)
        ShowPending();
}

void CDlgProgress::ShowPending()
{
    m_bPending = false;
    // Work the user did not ask for (the refresh after another
    // workstation's change, zui::UnaskedBoxes) goes on without the popup: a
    // window that comes and goes in the middle of typing may take the
    // keyboard on its way (and with it the caret of the box typed in), and
    // a list the user has dropped (a patient being chosen, a name half
    // typed) closes as soon as another window shows.
    if (zui::UnaskedBoxes::active() || QApplication::activePopupWidget())
        return;
    Create();
    SetMessage(m_strPending);
    show();
    UpdateWindow();
}

void CDlgProgress::SetMessage(const QString &text)
{
    m_label.SetText(text);
    m_label.SetFontSize(14);
    m_label.SetBold(true);
    m_label.SetTextColor(QColor(255, 0, 0));
    FitToMessage();
}

void CDlgProgress::FitToMessage()
{
    if (!m_bCreated)
        return;
    // A message longer than the template's box (the mail services notice)
    // makes the popup taller rather than cut it off.
    const int needed = m_label.heightForWidth(m_baseLabel.width());
    const int labelHeight = std::max(m_baseLabel.height(), needed);
    m_label.setGeometry(m_baseLabel.x(), m_baseLabel.y(), m_baseLabel.width(), labelHeight);
    const int below = m_baseSize.height() - (m_baseLabel.bottom() + 1);
    int height = m_label.geometry().bottom() + 1 + below;
    if (m_bCancelOffered && m_pCancel) {
        // The button's row goes between the message and the bar's strip.
        const int top = m_label.geometry().bottom() + 1 + 4;
        m_pCancel->move((m_baseSize.width() - m_pCancel->width()) / 2, top);
        height = top + m_pCancel->height() + below;
    }
    if (height != this->height() || m_baseSize.width() != width()) {
        setFixedSize(m_baseSize.width(), height);
        if (isVisible())
            UpdateWindow();
    }
}

QRect CDlgProgress::stripRect() const
{
    const QRect client = rect();
    return QRect(QPoint(client.left(), client.bottom() + 1 - 25), QPoint(client.right(), client.bottom() - 10));
}

QRect CDlgProgress::barRect(int width) const
{
    const QRect client = rect();
    return QRect(client.left() + 10, client.bottom() + 1 - 25, width, 15);
}

void CDlgProgress::DrawProgress(int total, int done)
{
    if (total <= 0)
        return;
    if (m_bPending && m_opened.elapsed() >= ShowAfterMs)
        ShowPending();
    const QRect client = rect();
    const int full = (client.right() + 1 - 10) - (client.left() + 10);
    const int width = int(double(full) * double(done) / double(total));
    const bool changed = width != m_nBarWidth || m_bCleared;
    m_nBarWidth = width;
    m_bCleared = false;
    // A long loop calls this once per row: the window is painted only
    // when the bar has grown by a pixel.
    if (changed && isVisible())
        repaint(stripRect());
}

void CDlgProgress::ClearProgress()
{
    m_nBarWidth = 0;
    m_bCleared = true;
    if (isVisible())
        repaint(stripRect());
}

void CDlgProgress::UpdateWindow()
{
    zui::paintNow(this);
}

void CDlgProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The raised frame of a dialog without caption.
    qDrawWinPanel(&painter, rect(), palette(), false);
    if (m_bCleared)
        painter.fillRect(stripRect(), QColor(200, 200, 200));
    else if (m_nBarWidth > 0)
        painter.fillRect(barRect(m_nBarWidth), QColor(255, 0, 0));
}

void CDlgProgress::OfferCancel(bool offer)
{
    Create();
    if (offer == m_bCancelOffered)
        return;
    m_bCancelOffered = offer;
    m_bCancelled = false;
    if (!m_pCancel) {
        m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_pCancel->setObjectName(QString::number(CancelId));
        m_pCancel->setFont(DialogBuilder::dialogFont());
        m_pCancel->resize(DialogBuilder::toPixels(50, 14));
        m_pCancel->setAutoDefault(false);
        connect(m_pCancel, &QPushButton::clicked, this, &CDlgProgress::reject);
    }
    m_pCancel->setEnabled(offer);
    m_pCancel->setVisible(offer);
    FitToMessage();
    // A button the user cannot see offers nothing: offering it shows the
    // popup (a pending one with its message).
    if (offer && m_bPending) {
        m_bPending = false;
        SetMessage(m_strPending);
    }
    // The popup takes the user's input only while it offers the button.
    // Flags and modality take effect when the window is shown again.
    const bool wasVisible = isVisible() || offer;
    hide();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !offer);
    setAttribute(Qt::WA_ShowWithoutActivating, !offer);
    setWindowModality(offer ? Qt::ApplicationModal : Qt::NonModal);
    if (wasVisible) {
        show();
        UpdateWindow();
    }
    if (offer && isVisible()) {
        activateWindow();
        m_pCancel->setFocus();
    }
}

void CDlgProgress::reject()
{
    // Escape does not close the popup: only its owner does. Where Cancel is
    // offered, Escape and the button ask the owner to stop the work; the
    // popup stays until the owner takes it away.
    if (!m_bCancelOffered || m_bCancelled)
        return;
    m_bCancelled = true;
    m_pCancel->setEnabled(false);
    emit cancelRequested();
}

void CDlgProgress::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void CDlgProgress::keyPressEvent(QKeyEvent *event)
{
    if (m_bCancelOffered)
        QDialog::keyPressEvent(event);
    else
        event->ignore();
}
