#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>

namespace zshared {

// The flat push button of the suite's main views and dialogs: no border of
// its own until the mouse is over it (raised 3-D border) or presses it
// (sunken border, caption moved by one pixel); optionally lets its parent's
// background show through (for buttons laid over a picture); hand cursor,
// tooltip, and a check mode in which it stays pressed. Its caption is drawn
// centred with a font of its own whose size, weight and slant the owner
// sets.
class CImageButton : public QPushButton
{
    Q_OBJECT

public:
    // Button styles as the owners give them when they make a button.
    enum ButtonStyle : unsigned {
        BsPushButton = 0,
        BsDefPushButton = 1,
        BsCheckBox = 2,     // the check-box bit, also part of the auto check box
        BsAutoCheckBox = 3,
    };

    explicit CImageButton(QWidget *parent = nullptr);
    ~CImageButton() override;

    // Takes the place of the push button (or check box) of that id that the
    // dialog builder made in parent: same id, place, caption, visibility and
    // tab position; a default button stays the default one, a check box
    // makes this a check button. The control it replaces is deleted.
    bool SubclassDlgItem(int id, QWidget *parent);
    // Makes the button as a child of parent.
    bool Create(const QString &caption, unsigned style, const QRect &rect, QWidget *parent, int id);

    // The cursor shown over the button, by the programs' cursor resource id
    // (130 and 163 are the pointing hand); 0 for none. False for an unknown id.
    bool SetHoverCursor(int cursorId);
    // Sets the tooltip's text and switches it on or off; nothing for a null text.
    void SetTipText(const QString &text, bool activate = true);
    // Lets the parent's background show through instead of the button face.
    void SetTransparent(bool repaint);
    // In check mode, the pressed (1) or released (0) state; nothing otherwise.
    bool SetCheck(int checked, bool repaint);
    int GetCheck() const { return m_nChecked; }
    bool IsDefaultButton() const { return m_bDefault; }
    bool IsCheckMode() const { return m_bCheckMode; }
    void UseSystemColors(bool repaint);
    void SetBold(bool bold);
    // Caption height in pixels.
    void SetFontSize(int size);
    void SetItalic(bool italic);
    // Caption colour in the normal state (neither hovered nor pressed).
    void SetTextColor(const QColor &color);
    // A thin sunken edge around the button, drawn whatever the mouse does:
    // how a report button stays marked as the one pressed last. Set twice,
    // it is still one edge.
    void SetStaticEdge(bool on);
    bool HasStaticEdge() const { return m_bStaticEdge; }

protected:
    // Background of the button when the parent does not show through.
    virtual void PaintFace(QPainter *painter, const QRect &rect);
    // The 3-D border while hovered (raised) or pressed (sunken).
    virtual void PaintFrame(QPainter *painter, const QRect &rect);

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

    bool m_bSeeThrough = false;
    bool m_bHot = false;
    bool m_bPressed = false;
    bool m_bFocused = false;
    bool m_bDisabled = false;
    QColor m_clrHotFace;
    QColor m_clrHotText;
    QColor m_clrFace;
    QFont m_logFont;
    QFont m_font;
    QColor m_clrText = QColor(0, 0, 0);
    bool m_bHotFrame = true;
    bool m_bFlat = true;
    int m_hHoverCursor = 0;
    QString m_tipText;
    bool m_tipActive = false;
    bool m_bDefault = false;
    bool m_bCheckMode = false;
    int m_nChecked = 0;
    bool m_bStaticEdge = false;

private:
    void applyStyle(unsigned style);
    void setHot(bool hot);
    void remakeFont();
    void redrawNow();
    static void draw3dRect(QPainter *painter, const QRect &rect, const QColor &topLeft,
                           const QColor &bottomRight);
};

} // namespace zshared
