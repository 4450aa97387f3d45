/*
 * Shows a name and password prompt and carries its three texts between members and controls
 * through the base class's exchange. Each showing refills the controls first; with ZENTA_LOGIN
 * set, a queued step then types one line of it and clicks the default button, so scripted input
 * takes the same accept path as typed input.
 */
#include "shared/dialogs/CDlgLogIn.h"

#include "platform/ui/DialogBuilder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace zui;

static const DialogResource LogIn173{
    173, QStringLiteral("Log In"), 241, 105,
    {
        {1319, ControlKind::Static,
         QStringLiteral("Please enter your user name and password.\nThe entires are CASE SENSETIVE."),
         7, 7, 227, 36},
        {-1, ControlKind::Static, QStringLiteral("User Name:"), 7, 52, 55, 8},
        {1078, ControlKind::Edit, QString(), 67, 49, 167, 13},
        {-1, ControlKind::Static, QStringLiteral("Enter password "), 7, 69, 58, 8},
        {1079, ControlKind::Edit, QString(), 67, 68, 167, 13, Password},
        {1, ControlKind::DefPushButton, QStringLiteral("Log In"), 184, 84, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 84, 50, 14},
    }};

namespace {

// The lines of ZENTA_LOGIN already used by this process.
int g_unattendedLinesUsed = 0;

} // namespace

CDlgLogIn::CDlgLogIn(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    BuildResource(LogIn173);
}

void CDlgLogIn::DoDataExchange(bool save)
{
    DDX_Text(save, PasswordId, m_strPassword);
    DDX_Text(save, UserNameId, m_strUserName);
    DDX_Text(save, MessageId, m_strMessage);
}

bool CDlgLogIn::OnInitDialog()
{
    CDataExchangeDialog::OnInitDialog();
    control<QLineEdit>(this, UserNameId)->setFocus();
    // The base class calls this before the window is shown, so a direct call would stop at the
    // isVisible test; the zero timer runs it from the event loop instead.
    if (qEnvironmentVariableIsSet("ZENTA_LOGIN"))
        QTimer::singleShot(0, this, &CDlgLogIn::logInUnattended);
    return true;
}

void CDlgLogIn::logInUnattended()
{
    if (!isVisible())
        return;
    QStringList lines = qEnvironmentVariable("ZENTA_LOGIN").split(QLatin1Char('\n'));
    // A closing newline leaves an empty last piece: two lines that each end in a newline split
    // into three, and two remain.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (g_unattendedLinesUsed >= lines.size()) {
        reject();
        return;
    }
    // Counted for the whole process, so a retry after a refused login moves on to the next line.
    QString line = lines.at(g_unattendedLinesUsed++);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // "ann:x:y" gives user ann and password x:y; without a colon the whole line is the user and
    // the password is empty.
    const int colon = line.indexOf(QLatin1Char(':'));
    const QString user = colon >= 0 ? line.left(colon) : line;
    const QString password = colon >= 0 ? line.mid(colon + 1) : QString();
    // Typed over whatever the edits held, then the default button pressed,
    // so the caller sees exactly what a person would have entered.
    for (const auto &[id, text] : {std::pair{int(UserNameId), user}, std::pair{int(PasswordId), password}}) {
        QLineEdit *edit = control<QLineEdit>(this, id);
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }
    control<QPushButton>(this, 1)->click();
}
