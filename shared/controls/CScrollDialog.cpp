/*
 * Lets a dialog be made smaller than its design by moving its controls into one content widget
 * that slides behind a clipping viewport. OnInitDialog records the design size and builds this
 * once; later resizes go through OnSize, which returns to the origin and works out bars, ranges
 * and grip. A bar action becomes a request code, OnHScroll or OnVScroll turns it into a bounded
 * step, and scrollContent moves the content. Positions count scroll units, not pixels, and the
 * bars mirror them.
 */
#include "shared/controls/CScrollDialog.h"

#include "shared/controls/CSizeGripBar.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

int requestOf(int sliderAction)
{
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return CScrollDialog::SbLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return CScrollDialog::SbLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return CScrollDialog::SbPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return CScrollDialog::SbPageDown;
    case QAbstractSlider::SliderToMinimum:
        return CScrollDialog::SbTop;
    case QAbstractSlider::SliderToMaximum:
        return CScrollDialog::SbBottom;
    case QAbstractSlider::SliderMove:
        return CScrollDialog::SbThumbTrack;
    default:
        return CScrollDialog::SbEndScroll;
    }
}

// The step a scroll request asks for, in scroll units, kept so that the
// position stays within 0 and max.
int scrollStep(int request, int thumbPos, int pos, int max, int page)
{
    int step = 0;
    switch (request) {
    case CScrollDialog::SbLineUp:
        step = -1;
        break;
    case CScrollDialog::SbLineDown:
        step = 1;
        break;
    case CScrollDialog::SbPageUp:
        step = -page;
        break;
    case CScrollDialog::SbPageDown:
        step = page;
        break;
    case CScrollDialog::SbThumbTrack:
        step = thumbPos - pos;
        break;
    case CScrollDialog::SbTop:
        step = -pos;
        break;
    case CScrollDialog::SbBottom:
        step = max - pos;
        break;
    default:
        break;
    }
    // Clamping the target rather than the step cuts a jump short at the ends: from 3 with page 8
    // and max 10 the target 11 becomes 10, a step of 7. The inner std::max keeps the bounds in
    // order, as std::clamp requires.
    return std::clamp(pos + step, 0, std::max(max, 0)) - pos;
}

} // namespace

CScrollDialog::CScrollDialog(int templateId, QWidget *parent)
    : CDataExchangeDialog(parent)
    , m_nTemplateId(templateId)
{
}

CScrollDialog::~CScrollDialog() = default;

bool CScrollDialog::OnInitDialog()
{
    CDataExchangeDialog::OnInitDialog();
    m_nHorzPos = 0;
    m_nVertPos = 0;
    // The present size becomes the design only the first time; taken again after a user's resize,
    // it would change what counts as too small.
    if (!m_content) {
        m_rcDesign = QRect(QPoint(0, 0), size());
        makeScrollable();
    } else {
        // Opened again: at its designed size, scrolled to the origin.
        resize(m_rcDesign.size());
    }
    // Until this is set OnSize ignores resize events, because it needs the bars and the grip,
    // which makeScrollable creates after the content.
    m_bInitialised = true;
    // Called directly, since a dialog already at this size gets no resize event.
    OnSize();
    return true;
}

void CScrollDialog::makeScrollable()
{
    // Everything the dialog built moves into one content widget, which
    // scrolls inside the client area as a whole.
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("scrollViewport"));
    m_content = new QWidget(m_viewport);
    m_content->setObjectName(QStringLiteral("scrollContent"));
    m_content->setGeometry(m_rcDesign);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        // isHidden tells an explicit hide even while the dialog itself is not yet shown, when
        // isVisible would be false for all children. Reparenting hides a child and can move it, so
        // both are noted first and put back.
        const bool hidden = child->isHidden();
        const QRect geometry = child->geometry();
        child->setParent(m_content);
        child->setGeometry(geometry);
        if (!hidden)
            child->show();
    }
    m_viewport->setGeometry(m_rcDesign);
    m_viewport->show();
    m_content->show();

    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {m_hbar, m_vbar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->hide();
    }
    connect(m_hbar, &QScrollBar::actionTriggered, this, [this](int action) {
        OnHScroll(requestOf(action), m_hbar->sliderPosition());
        // The bar has already moved its slider when actionTriggered arrives and takes its value
        // from it afterwards, so writing the position back keeps the bar on m_nHorzPos even when
        // the request gave no step.
        m_hbar->setSliderPosition(m_nHorzPos);
    });
    connect(m_vbar, &QScrollBar::actionTriggered, this, [this](int action) {
        OnVScroll(requestOf(action), m_vbar->sliderPosition());
        m_vbar->setSliderPosition(m_nVertPos);
    });

    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_grip = new CSizeGripBar(this);
    m_grip->resize(extent, extent);
    m_grip->move(m_rcDesign.right() + 1 - extent, m_rcDesign.bottom() + 1 - extent);
    m_grip->show();
    m_grip->raise();

    // A resizable frame with minimise and maximise boxes in place of the
    // fixed dialog frame; still a dialog, which the desktop keeps above the
    // window it belongs to.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
}

QRect CScrollDialog::clientRect() const
{
    return m_viewport ? m_viewport->geometry() : rect();
}

QPoint CScrollDialog::contentOffset() const
{
    return m_content ? m_content->pos() : QPoint();
}

void CScrollDialog::placeBars(bool horizontal, bool vertical)
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int clientWidth = std::max(0, width() - (vertical ? extent : 0));
    const int clientHeight = std::max(0, height() - (horizontal ? extent : 0));
    m_viewport->setGeometry(0, 0, clientWidth, clientHeight);
    m_hbar->setGeometry(0, clientHeight, clientWidth, extent);
    m_vbar->setGeometry(clientWidth, 0, extent, clientHeight);
    m_hbar->setVisible(horizontal);
    m_vbar->setVisible(vertical);
}

void CScrollDialog::resizeEvent(QResizeEvent *event)
{
    CDataExchangeDialog::resizeEvent(event);
    OnSize();
}

void CScrollDialog::OnSize()
{
    if (!m_bInitialised || !m_content)
        return;
    // Back to the origin first, so that the content never drifts.
    m_nHorzPos = 0;
    m_nVertPos = 0;
    scrollContent();

    // A bar that appears takes room from the client area, which may call
    // for the other bar: settle on the bars the excess asks for.
    bool horizontal = false;
    bool vertical = false;
    for (int pass = 0; pass < 3; ++pass) {
        placeBars(horizontal, vertical);
        const QSize client = m_viewport->size();
        // Whole units only: 7 pixels too few give 0 and no bar. With 16-pixel bars, a design of
        // 800 by 600 in a dialog of 800 by 500 lacks 25 vertical units; the vertical bar then
        // leaves 784 pixels, 2 horizontal units short, and with both bars the vertical excess is
        // 29.
        m_nHorzExcess = (m_rcDesign.width() - client.width()) / HorzUnit;
        m_nVertExcess = (m_rcDesign.height() - client.height()) / VertUnit;
        const bool wantH = m_nHorzExcess > 0;
        const bool wantV = m_nVertExcess > 0;
        if (wantH == horizontal && wantV == vertical)
            break;
        // Bars are added but not taken back within the loop, so it cannot flip between two
        // layouts: at most two passes add one, and the third measures the final client area.
        horizontal = horizontal || wantH;
        vertical = vertical || wantV;
    }

    const bool maximised = isMaximized();
    m_grip->setVisible(!(m_nHorzExcess > 0 || m_nVertExcess > 0 || maximised));

    m_nHorzMax = std::max(m_nHorzExcess, 0);
    m_hbar->setRange(0, m_nHorzMax);
    m_hbar->setPageStep(8);
    m_hbar->setValue(m_nHorzPos);
    m_nVertMax = std::max(m_nVertExcess, 0);
    m_vbar->setRange(0, m_nVertMax);
    // One vertical page is the whole excess, so a page step goes straight to an end, whereas a
    // horizontal page is 8 units or 64 pixels. OnVScroll and OnHScroll use the same figures.
    m_vbar->setPageStep(std::max(m_nVertExcess, 1));
    m_vbar->setValue(m_nVertPos);

    if (!maximised) {
        const QRect client = m_viewport->geometry();
        m_grip->move(client.right() + 1 - m_grip->width(), client.bottom() + 1 - m_grip->height());
    }
    m_grip->raise();
}

void CScrollDialog::OnVScroll(int request, int thumbPos)
{
    const int step = scrollStep(request, thumbPos, m_nVertPos, m_nVertMax, std::max(m_nVertExcess, 1));
    if (step == 0)
        return;
    m_nVertPos += step;
    scrollContent();
}

void CScrollDialog::OnHScroll(int request, int thumbPos)
{
    const int step = scrollStep(request, thumbPos, m_nHorzPos, m_nHorzMax, 8);
    if (step == 0)
        return;
    m_nHorzPos += step;
    scrollContent();
}

void CScrollDialog::scrollContent()
{
    if (!m_content)
        return;
    // Moving the content left or up shows what lies right or below: horizontal position 2 puts it
    // at x = -16.
    m_content->move(-m_nHorzPos * HorzUnit, -m_nVertPos * VertUnit);
    const QSignalBlocker hBlock(m_hbar);
    const QSignalBlocker vBlock(m_vbar);
    m_hbar->setValue(m_nHorzPos);
    m_vbar->setValue(m_nVertPos);
}
