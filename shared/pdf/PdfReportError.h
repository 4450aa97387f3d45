#pragma once

#include <QString>

#include <stdexcept>

namespace zpdf {

// The one exception the PDF writers raise: the library could not make or
// build the document, the finished file could not be put in its place, or
// there was nothing to print.
class PdfReportError : public std::runtime_error
{
public:
    enum Kind {
        NoDocument,   // the library gave no document object
        Library,      // a library operation failed (error and detail numbers)
        File,         // the finished document could not be written to its path
        NoPages,      // the document has no page: there was nothing to print
    };

    PdfReportError(Kind kind, const QString &what, unsigned errorNo = 0, unsigned detailNo = 0);

    Kind kind() const { return m_kind; }
    unsigned errorNo() const { return m_errorNo; }
    unsigned detailNo() const { return m_detailNo; }

private:
    Kind m_kind;
    unsigned m_errorNo;
    unsigned m_detailNo;
};

} // namespace zpdf
