#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <optional>

class QTimer;

// The static text of the dialogs and forms that shows coloured, bold, large,
// blinking or clickable captions: headings, status lines, the progress
// popup's message, the web link of the About boxes. It takes the place of a
// static control of a dialog (Attach) and changes only how that text looks
// and reacts to the mouse. Every setter returns the label, so calls chain.
class CColorLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CColorLabel(QWidget *parent = nullptr);
    ~CColorLabel() override;

    // Takes the place of the static control of that id in the dialog,
    // keeping its text, alignment and wrapping.
    bool Attach(int controlId, QWidget *parentWindow);

    CColorLabel &SetText(const QString &text);
    CColorLabel &SetTextColor(const QColor &color);
    CColorLabel &SetBold(bool bold);
    CColorLabel &SetUnderline(bool underline);
    CColorLabel &SetFontItalic(bool italic);
    // Character height in pixels.
    CColorLabel &SetFontSize(int size);
    CColorLabel &SetSunkenEdge(bool sunken);
    CColorLabel &SetBackColor(const QColor &color);
    // TRUE: the caption disappears and comes back every 750 ms.
    CColorLabel &Blink(bool blink);
    // TRUE: a click opens the caption (a web address, a file) with the desktop.
    CColorLabel &SetHyperlink(bool link);
    CColorLabel &SetHyperlinkCursor(const QCursor &cursor);

    // The names the forms of the other programs call the same setters by.
    CColorLabel &SetBkColor(const QColor &color) { return SetBackColor(color); }
    CColorLabel &SetFontBold(bool bold) { return SetBold(bold); }
    CColorLabel &SetFontUnderline(bool underline) { return SetUnderline(underline); }
    CColorLabel &SetSunken(bool sunken) { return SetSunkenEdge(sunken); }
    CColorLabel &SetLink(bool link) { return SetHyperlink(link); }
    CColorLabel &SetLinkCursor(const QCursor &cursor) { return SetHyperlinkCursor(cursor); }

    QColor textColor() const { return m_clrText; }
    QColor backColor() const { return m_clrBack; }
    bool isBlinking() const { return m_bBlinking; }
    bool isHyperlink() const { return m_bHyperlink; }
    // Whether a click reaches the label (only after SetHyperlink(TRUE)).
    bool isClickable() const { return m_bNotify; }

    static constexpr int BlinkInterval = 750;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void OnTimer();
    void applyFont();
    void applyColors();
    void redrawNow();

    QColor m_clrText;
    QColor m_clrBack;
    QFont m_logFont;
    QString m_strSaved;
    bool m_bBlinkOff = false;
    bool m_bBlinking = false;
    bool m_bHyperlink = true;
    bool m_bNotify = false;
    std::optional<QCursor> m_hHyperlinkCursor;
    QTimer *m_blinkTimer;
};

// The About boxes' web address: a blue, underlined link of 24 points over
// the given static control, shown smaller (down to 12 points) rather than cut
// when it is too long for its place.
void ShowWebSiteLink(CColorLabel &link, int controlId, QWidget *dialog, const QString &address);
