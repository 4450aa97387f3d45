#include "shared/pdf/PdfReportError.h"

namespace zpdf {

PdfReportError::PdfReportError(Kind kind, const QString &what, unsigned errorNo, unsigned detailNo)
    : std::runtime_error(what.toStdString())
    , m_kind(kind)
    , m_errorNo(errorNo)
    , m_detailNo(detailNo)
{
}

} // namespace zpdf
