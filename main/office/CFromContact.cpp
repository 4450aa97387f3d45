#include "main/office/CFromContact.h"

CFromContact::CFromContact()
    : CPlaceholderForm(QStringLiteral("Contact Information"), false)
{
}

CFromContact::~CFromContact() = default;
