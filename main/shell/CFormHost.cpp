#include "main/shell/CFormHost.h"

#include "platform/db/Database.h"
#include "shared/suite/ErasePassword.h"

#include <QPainter>
#include <QPainterPath>

CFormHost::~CFormHost() = default;

bool CFormHost::IsPatientSelected() const
{
    const QString id = CurrentPatientId();
    return !id.isEmpty() && id != QLatin1String(" ");
}

zdb::Database CFormHost::OpenDatabase(const QString &fileName) const
{
    return zdb::Database::open(DataFolder(),
                               fileName.isEmpty() ? QStringLiteral("ORVO_DataBase.mdb") : fileName);
}

bool CFormHost::ConfirmErase(QWidget *parent, const QString &warning) const
{
    return zshared::AskErasePassword(parent, warning, ErasePassword()) == zshared::EraseAnswer::Confirmed;
}

CHostedForm::CHostedForm(QWidget *parent)
    : QWidget(parent)
{
}

CHostedForm::~CHostedForm() = default;

void CHostedForm::Create(QWidget *view)
{
    hide();
    setParent(view);
    OnInitialUpdate();
}

void CHostedForm::OnInitialUpdate()
{
}

void CHostedForm::Initialize(CFormHost *host)
{
    m_pHost = host;
}

void CHostedForm::SetupID(const QString &)
{
}

void CHostedForm::AdjustLayout()
{
}

void CHostedForm::SaveChangesPrompt()
{
}

void CHostedForm::OnScreenCommand(ScreenCommand, int)
{
}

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
    m_patientName = Host() ? Host()->PatientName(patientId) : QString();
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
    const QRectF panel = QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5);
    QPainterPath path;
    path.addRoundedRect(panel, 8, 8);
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
        y += 26;
    }
    if (!m_note.isEmpty())
        p.drawText(QRectF(titleRect.left(), y, titleRect.width(), 22), Qt::AlignLeft | Qt::AlignVCenter, m_note);
}
