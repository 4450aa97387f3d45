#include "main/billing/CFormQuotes.h"

CFormQuotes::CFormQuotes()
    : CPlaceholderForm(QStringLiteral("Price Quotes"), true)
{
}

CFormQuotes::~CFormQuotes() = default;
