#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

#include <QRect>

class CSizeGripBar;
class QScrollBar;

// The base of dialogs whose design is larger than the room a user may give
// them: once initialised the dialog is a resizable window with minimise and
// maximise boxes and a size grip, and its whole content scrolls while the
// window is smaller than the designed client area. A derived dialog builds
// its controls on itself in its constructor and, when it has its own
// OnInitDialog, calls this one first.
class CScrollDialog : public CDataExchangeDialog
{
    Q_OBJECT

public:
    // The scroll requests, with the numbers of the scroll-bar codes.
    enum ScrollRequest {
        SbLineUp = 0,   // also line left
        SbLineDown = 1, // also line right
        SbPageUp = 2,
        SbPageDown = 3,
        SbThumbPosition = 4,
        SbThumbTrack = 5,
        SbTop = 6,
        SbBottom = 7,
        SbEndScroll = 8,
    };
    static constexpr int HorzUnit = 8;  // pixels per horizontal scroll unit
    static constexpr int VertUnit = 4;  // pixels per vertical scroll unit

    CScrollDialog(int templateId, QWidget *parent = nullptr);
    ~CScrollDialog() override;

    bool OnInitDialog() override;
    void OnSize();
    void OnHScroll(int request, int thumbPos = 0);
    void OnVScroll(int request, int thumbPos = 0);

    int templateId() const { return m_nTemplateId; }
    int horzExcess() const { return m_nHorzExcess; }
    int vertExcess() const { return m_nVertExcess; }
    int horzMax() const { return m_nHorzMax; }
    int vertMax() const { return m_nVertMax; }
    int horzPos() const { return m_nHorzPos; }
    int vertPos() const { return m_nVertPos; }
    QRect designRect() const { return m_rcDesign; }
    bool isInitialised() const { return m_bInitialised; }
    CSizeGripBar *grip() const { return m_grip; }
    QScrollBar *horizontalBar() const { return m_hbar; }
    QScrollBar *verticalBar() const { return m_vbar; }
    // The client area: the dialog less its visible scroll bars.
    QRect clientRect() const;
    // Where the content's origin stands in the client area.
    QPoint contentOffset() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeScrollable();
    void placeBars(bool horizontal, bool vertical);
    void scrollContent();

    int m_nTemplateId;
    int m_nHorzExcess = 0;
    int m_nVertExcess = 0;
    int m_nVertMax = 0;
    int m_nHorzMax = 0;
    int m_nVertPos = 0;
    int m_nHorzPos = 0;
    QRect m_rcDesign;
    bool m_bInitialised = false;
    CSizeGripBar *m_grip = nullptr;

    QWidget *m_viewport = nullptr;   // the client area, clipping the content
    QWidget *m_content = nullptr;    // the designed dialog, moved to scroll
    QScrollBar *m_hbar = nullptr;
    QScrollBar *m_vbar = nullptr;
};
