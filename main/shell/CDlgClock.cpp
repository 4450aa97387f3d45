#include "main/shell/CDlgClock.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/WindowDrag.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QScreen>

using zui::ControlKind;

// Template 180: a pop-up without caption or border.
static const zui::DialogResource Clock180{
    180, QString(), 150, 30,
    {
        {1319, ControlKind::Static, QString(), 8, 0, 133, 10},
        {1320, ControlKind::Static, QString(), 8, 14, 86, 16},
    }};

CDlgClock::CDlgClock(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setModal(false);
    setWindowTitle(QStringLiteral("Zenta"));
    // It ends with the program: closing the main window ends the program
    // even though the clock is still shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Pressing anywhere drags the window, as its caption would.
    new zui::WindowDrag(this);
}

CDlgClock::~CDlgClock() = default;

QString CDlgClock::DateText(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::LongFormat);
}

QString CDlgClock::TimeText(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm:ss AP"));
}

bool CDlgClock::Create()
{
    if (m_bCreated)
        return true;
    zui::DialogBuilder::build(this, Clock180);
    m_bCreated = true;
    return OnInitDialog();
}

bool CDlgClock::OnInitDialog()
{
    m_date.Attach(DateId, this);
    m_time.Attach(TimeId, this);
    // The day stays the start day for the whole run; only the time goes on.
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = DateText(now.date());
    m_date.SetText(date).SetSunkenEdge(false).SetFontSize(14).SetBold(true).SetTextColor(QColor(0, 0, 0));
    m_time.SetText(TimeText(now.time())).SetSunkenEdge(false).SetFontSize(18).SetBold(true)
        .SetTextColor(QColor(255, 0, 0));

    // At the top right corner of the desktop, as wide as the date needs.
    const int n = int(date.size());
    const int bottom = m_time.geometry().y() + m_time.height();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int right = screen ? screen->geometry().x() + screen->geometry().width() : 0;
    setFixedSize(8 * n + 10, bottom);
    move(right - 8 * n - 30, 0);
    update();

    startTimer(1000);
    return true;
}

void CDlgClock::timerEvent(QTimerEvent *)
{
    m_time.SetText(TimeText(QTime::currentTime()));
}

void CDlgClock::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // A hairline edge keeps the borderless window apart from what lies behind it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

