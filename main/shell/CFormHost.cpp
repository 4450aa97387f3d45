/*
 * Supplies the shared behaviour behind a hosted screen and its host: opening databases, asking
 * before a screen is left, reporting whether a command worked, and moving the focus. Leaving and
 * commands work alike: a flag is cleared, a virtual method runs in the derived screen, and the
 * flag that it may have raised becomes the return value. The placeholder screen at the end keeps
 * its title, patient and note as plain strings and writes them to its labels whenever one changes,
 * once the labels exist.
 */
#include "main/shell/CFormHost.h"

#include "platform/db/Database.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ErasePassword.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

CFormHost::~CFormHost() = default;

bool CFormHost::IsPatientSelected() const
{
    // Only the empty string and exactly one blank mean no patient; an identifier of two blanks
    // would count as selected.
    const QString id = CurrentPatientId();
    return !id.isEmpty() && id != QLatin1String(" ");
}

zdb::Database CFormHost::OpenDatabase(const QString &fileName) const
{
    const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
    const QString name = fileName.isEmpty() ? MainDatabase : fileName;
    // If this throws, the handle kept from an earlier call stays as it was.
    zdb::Database db = zdb::Database::open(DataFolder(), name);
    // A second handle on the same connection; it follows the data folder
    // and a file put in the old one's place, as the open above does.
    if (name.compare(MainDatabase, Qt::CaseInsensitive) == 0)
        m_mainDatabase = std::make_unique<zdb::Database>(zdb::Database::open(DataFolder(), name));
    return db;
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

bool CHostedForm::focusNextPrevChild(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return QWidget::focusNextPrevChild(next);
    QWidget *w = focus;
    for (;;) {
        // The focus chain is a ring through the whole window, so it also passes the view's own
        // widgets, which the test below skips. Coming back to the starting widget ends the walk.
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == focus)
            break;
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
            && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void CHostedForm::Create(QWidget *view)
{
    hide();
    setParent(view);
    // Virtual, so it runs here and not in the constructor, where the derived screen's override
    // could not be reached yet.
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

void CHostedForm::DropPatient()
{
    SetupID(QString());
}

bool CHostedForm::PromptToLeave()
{
    // Cleared first, so that a KeepScreen call from outside this prompt cannot block the way out.
    m_bKeepScreen = false;
    SaveChangesPrompt();
    const bool leave = !m_bKeepScreen;
    m_bKeepScreen = false;
    return leave;
}

bool CHostedForm::PromptToLeave(WayOut way)
{
    if (KeepsChangesOver(way))
        return true;
    // Put back afterwards rather than reset to OwnCommand, so a nested prompt leaves the outer
    // one's way out intact.
    const WayOut before = m_leaving;
    m_leaving = way;
    const bool leave = PromptToLeave();
    m_leaving = before;
    return leave;
}

bool CHostedForm::AskToSaveChanges(const QString &question, const std::function<bool()> &save)
{
    if (!HasUnsavedChanges())
        return true;
    // Any answer but Yes counts as No. The typed text stays on the screen, but becomes the new
    // unchanged state.
    if (zui::messageBox(question, zui::MbYesNo | zui::MbIconQuestion) != zui::IdYes) {
        m_shown.markUnchanged();
        return true;
    }
    // A false result does not hold the screen by itself: the caller must still call KeepScreen.
    return save();
}

bool CHostedForm::KeepsChangesOver(WayOut) const
{
    return false;
}

bool CHostedForm::HasUnsavedChanges() const
{
    return m_shown.isChanged();
}

void CHostedForm::OnScreenCommand(ScreenCommand, int)
{
}

bool CHostedForm::RunScreenCommand(ScreenCommand command, int argument)
{
    m_bCommandFailed = false;
    OnScreenCommand(command, argument);
    const bool done = !m_bCommandFailed;
    m_bCommandFailed = false;
    return done;
}

// The placeholder's face: the title over a rule, the patient's line, the
// screen's own line.
static const zui::DialogResource Placeholder{
    0, QString(), 420, 300,
    {
        {CPlaceholderForm::IDC_TITLE, zui::ControlKind::Static, QString(), 14, 10, 390, 18},
        {CPlaceholderForm::IDC_PATIENT, zui::ControlKind::Static, QString(), 14, 34, 390, 12},
        {CPlaceholderForm::IDC_NOTE, zui::ControlKind::Static, QString(), 14, 50, 390, 12},
    }};

CPlaceholderForm::CPlaceholderForm(const QString &title, bool patientBound, QWidget *parent)
    : CHostedForm(parent)
    , m_title(title)
    , m_bPatientBound(patientBound)
{
    setObjectName(title);
}

CPlaceholderForm::~CPlaceholderForm() = default;

void CPlaceholderForm::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Placeholder);
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::bindControl(this, IDC_PATIENT, m_pPatient);
    zui::bindControl(this, IDC_NOTE, m_pNote);
    QFont title = m_pTitle->font();
    title.setPixelSize(22);
    title.setBold(true);
    m_pTitle->setFont(title);
    QPalette blue = m_pTitle->palette();
    blue.setColor(QPalette::WindowText, QColor(12, 66, 86));
    m_pTitle->setPalette(blue);
    for (QWidget *line : {m_pPatient, m_pNote}) {
        QFont text = line->font();
        text.setPixelSize(14);
        line->setFont(text);
    }
    // Shows what SetupID or SetNote stored before the labels were bound.
    ShowTexts();
}

void CPlaceholderForm::SetupID(const QString &patientId)
{
    m_patientId = patientId;
    ShowTexts();
}

void CPlaceholderForm::SetNote(const QString &note)
{
    m_note = note;
    ShowTexts();
}

void CPlaceholderForm::ShowTexts()
{
    // Before OnInitialUpdate there are no labels; the strings are kept until then.
    if (!m_pTitle)
        return;
    zui::setControlText(m_pTitle, m_title);
    QString patient;
    if (m_bPatientBound) {
        const QString name = Host() ? Host()->PatientName(m_patientId) : QString();
        // Name "Doe, Ann" and identifier "12" give "Patient: Doe, Ann   (12)". Passing both to one
        // arg call keeps a "%2" inside a name from being replaced.
        patient = m_patientId.trimmed().isEmpty() ? QStringLiteral("No patient selected")
                                                  : QStringLiteral("Patient: %1   (%2)").arg(name, m_patientId);
    }
    zui::setControlText(m_pPatient, patient);
    zui::setControlText(m_pNote, m_note);
}

void CPlaceholderForm::paintEvent(QPaintEvent *)
{
    // A quiet panel the texts stand on, with a rule under the title.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel centres the one-pixel outline on whole pixels. A 420 by 300 widget gets a 407
    // by 287 panel.
    const QRectF panel = QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5);
    QPainterPath path;
    path.addRoundedRect(panel, 8, 8);
    // The shadow goes first, two pixels lower, so that the panel covers all but its lower edge.
    p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 28));
    p.fillPath(path, QColor(255, 255, 255, 225));
    p.setPen(QPen(QColor(22, 122, 136, 120), 1));
    p.drawPath(path);
    if (m_pTitle) {
        // A title at y 10 with height 18 has its bottom at 27, so the rule runs at 31. Its right
        // margin mirrors the title's left one.
        const int y = m_pTitle->geometry().bottom() + 4;
        p.setPen(QPen(QColor(22, 122, 136), 2));
        p.drawLine(QPointF(m_pTitle->x(), y), QPointF(width() - m_pTitle->x(), y));
    }
}
