/*
 * Paints a rounded panel from stored text: a title, a patient line if the screen is patient-bound,
 * and a note. SetupID and SetNote store their values and ask for a repaint; paintEvent reads them
 * and changes nothing.
 */
#include "main/shell/CPlaceholderForm.h"

#include "main/shell/CHalvexView.h"

#include <QPainter>
#include <QPainterPath>

CPlaceholderForm::CPlaceholderForm(const QString &title, bool patientBound, QWidget *parent)
    : CHostedForm(parent)
    , m_title(title)
    , m_bPatientBound(patientBound)
{
    setObjectName(title);
}

CPlaceholderForm::~CPlaceholderForm() = default;

void CPlaceholderForm::SetupID(const QString &patientId)
{
    m_patientId = patientId;
    CHalvexView *view = GetMainView();
    // Looked up here and not at each paint, so a changed name shows after the next SetupID;
    // without a view it stays empty.
    m_patientName = view ? view->GetPatientName(patientId) : QString();
    update();
}

void CPlaceholderForm::SetNote(const QString &note)
{
    m_note = note;
    update();
}

void CPlaceholderForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the 1-pixel outline on whole pixels: a 200-wide screen gives a panel
    // from 6.5 to 193.5.
    const QRectF panel = QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5);
    QPainterPath path;
    path.addRoundedRect(panel, 8, 8);
    // Drawn first and 2 pixels lower, so the shadow shows mainly below the panel.
    p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 28));
    p.fillPath(path, QColor(255, 255, 255, 225));
    p.setPen(QPen(QColor(22, 122, 136, 120), 1));
    p.drawPath(path);

    QFont titleFont(QStringLiteral("Liberation Sans"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(QColor(12, 66, 86));
    const QRectF titleRect(panel.left() + 20, panel.top() + 14, panel.width() - 40, 30);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setPen(QPen(QColor(22, 122, 136), 2));
    p.drawLine(QPointF(titleRect.left(), titleRect.bottom() + 6), QPointF(titleRect.right(), titleRect.bottom() + 6));

    QFont text = titleFont;
    text.setPixelSize(14);
    text.setBold(false);
    p.setFont(text);
    p.setPen(QColor(40, 48, 56));
    qreal y = titleRect.bottom() + 18;
    if (m_bPatientBound) {
        const QString line = m_patientId.trimmed().isEmpty()
                                 ? QStringLiteral("No patient selected")
                                 : QStringLiteral("Patient: %1   (%2)").arg(m_patientName, m_patientId);
        p.drawText(QRectF(titleRect.left(), y, titleRect.width(), 22), Qt::AlignLeft | Qt::AlignVCenter, line);
        // With a patient line the note moves from y 68.5 to 94.5; otherwise it takes that line's
        // place.
        y += 26;
    }
    if (!m_note.isEmpty())
        p.drawText(QRectF(titleRect.left(), y, titleRect.width(), 22), Qt::AlignLeft | Qt::AlignVCenter, m_note);
}
