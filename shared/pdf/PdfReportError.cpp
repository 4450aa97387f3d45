/*
 * Builds the PDF writers' exception, whose message what() gives back as UTF-8.
 */
#include "shared/pdf/PdfReportError.h"

namespace zpdf {

PdfReportError::PdfReportError(Kind kind, const QString &what, unsigned errorNo, unsigned detailNo)
    : std::runtime_error(what.toStdString())
    , m_kind(kind)
    , m_errorNo(errorNo)
    , m_detailNo(detailNo)
{
}

PdfReportError PdfReportError::fileError(const QString &what, int systemError)
{
    PdfReportError error(File, what);
    // Set here because the constructor takes no system error number and leaves it 0.
    error.m_systemError = systemError;
    return error;
}

} // namespace zpdf
