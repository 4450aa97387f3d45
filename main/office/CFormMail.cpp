#include "main/office/CFormMail.h"

CFormMail::CFormMail()
    : CPlaceholderForm(QStringLiteral("Send Mail"), true)
{
}

CFormMail::~CFormMail() = default;
