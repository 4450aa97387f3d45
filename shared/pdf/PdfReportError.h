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
    // File: what says why in the office's words (zos::fileWriteCause);
    // systemError is the system's error number of the step that failed (0
    // when the file's folder could not be reached at all).
    static PdfReportError fileError(const QString &what, int systemError);

    Kind kind() const { return m_kind; }
    // Library: the library's error and detail numbers.
    unsigned errorNo() const { return m_errorNo; }
    unsigned detailNo() const { return m_detailNo; }
    int systemError() const { return m_systemError; }

private:
    Kind m_kind;
    unsigned m_errorNo;
    unsigned m_detailNo;
    int m_systemError = 0;
};

} // namespace zpdf
