/*
 * Ties a screen to its parent window in Create and to the document in Initialize, through which it
 * later finds the main view.
 */
#include "main/shell/CHostedForm.h"

#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"

CHostedForm::CHostedForm(QWidget *parent)
    : QWidget(parent)
{
}

CHostedForm::~CHostedForm() = default;

void CHostedForm::Create(QWidget *view)
{
    hide();
    setParent(view);
    // Virtual: a subclass builds its controls here, before Initialize, so GetMainView still gives
    // null.
    OnInitialUpdate();
}

void CHostedForm::OnInitialUpdate()
{
}

void CHostedForm::Initialize(CHalvexDoc *document)
{
    m_pDocument = document;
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

CHalvexView *CHostedForm::GetMainView() const
{
    return m_pDocument ? m_pDocument->GetFirstView() : nullptr;
}

CHalvexApp *CHostedForm::GetApp()
{
    return CHalvexApp::instance();
}
