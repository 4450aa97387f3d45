#include "main/office/CFormPersonal.h"

CFormPersonal::CFormPersonal()
    : CPlaceholderForm(QStringLiteral("Employee Information"), false)
{
}

CFormPersonal::~CFormPersonal() = default;
