#include "shared/dialogs/CDataExchangeDialog.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EarlyInputGuard.h"
#include "platform/ui/MessageBox.h"

#include <QPushButton>

#include <memory>

CDataExchangeDialog::CDataExchangeDialog(QWidget *parent)
    : QDialog(parent)
{
}

void CDataExchangeDialog::BuildResource(const zui::DialogResource &resource)
{
    zui::DialogBuilder::build(this, resource);
    setFixedSize(size());
    if (auto *ok = zui::control<QPushButton>(this, zui::IdOk))
        connect(ok, &QPushButton::clicked, this, &CDataExchangeDialog::accept);
    // Cancel asks what Escape and the close box ask of a dialog that holds
    // unsaved changes (zui::askBeforeDroppingChanges); No keeps it open.
    if (auto *cancel = zui::control<QPushButton>(this, zui::IdCancel))
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (zui::mayDropChanges(this))
                reject();
        });
}

int CDataExchangeDialog::DoModal()
{
    // Opened by a timer (a patient record dropped into the data folder),
    // the dialog takes no key typed before it could be read, as an unasked
    // message box; what the person does in it is their own.
    std::unique_ptr<zui::EarlyInputGuard> guard;
    if (zui::UnaskedBoxes::active())
        guard.reset(zui::guardAgainstEarlyInput(this));
    int result = 0;
    {
        const zui::UnaskedBoxes::Answering answering;
        result = exec();
    }
    // What follows comes of what the user did in it.
    if (guard)
        zui::UnaskedBoxes::answered();
    return result == QDialog::Accepted ? zui::IdOk : zui::IdCancel;
}

void CDataExchangeDialog::done(int result)
{
    const zui::EarlyInputGuard::ProgramCloses closing;
    QDialog::done(result);
}

bool CDataExchangeDialog::UpdateData(bool save)
{
    m_bExchangeFailed = false;
    DoDataExchange(save);
    return !m_bExchangeFailed;
}

bool CDataExchangeDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDataExchangeDialog::setVisible(bool visible)
{
    if (visible && !isVisible())
        OnInitDialog();
    QDialog::setVisible(visible);
}

void CDataExchangeDialog::accept()
{
    if (!UpdateData(true))
        return;
    if (store && !store())
        return;
    QDialog::accept();
}

void CDataExchangeDialog::DDX_Text(bool save, int id, QString &value)
{
    if (m_bExchangeFailed)
        return;
    QWidget *w = zui::control<QWidget>(this, id);
    if (!w)
        return;
    if (save)
        value = zui::controlText(w);
    else
        zui::setControlText(w, value);
}

void CDataExchangeDialog::DDV_MaxChars(bool save, const QString &value, int maxChars)
{
    if (!save || m_bExchangeFailed || value.size() <= maxChars)
        return;
    zui::messageBox(QStringLiteral("Please enter no more than %1 characters.").arg(maxChars),
                    zui::MbOk | zui::MbIconExclamation, QString(), this);
    m_bExchangeFailed = true;
}
