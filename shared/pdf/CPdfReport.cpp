#include "shared/pdf/CPdfReport.h"

#include "shared/pdf/AppointmentCardPdf.h"
#include "shared/pdf/BillingPdf.h"
#include "shared/pdf/HcfaClaimPdf.h"
#include "shared/pdf/LabelPdf.h"
#include "shared/pdf/LettersPdf.h"
#include "shared/pdf/MarketingPdf.h"
#include "shared/pdf/PatientProfilePdf.h"
#include "shared/pdf/PdfDocument.h"
#include "shared/pdf/ProgressNotesPdf.h"
#include "shared/pdf/ReportPage.h"

#include "platform/os/BackgroundRelease.h"
#include "platform/os/FileWriteCause.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <new>
#include <memory>

const QString CPdfReport::ReopenMessage =
    QStringLiteral("This file may already be opened in PDF Reader.\nPlease close it and reprint.");
const QString CPdfReport::NothingToPrintMessage = QStringLiteral("There is nothing to print.");
const QString CPdfReport::MakeRoomMessage = QStringLiteral("Please make room on the disk and reprint.");
const QString CPdfReport::NoMemoryMessage = QStringLiteral(
    "There is not enough memory to make this file.\nPlease close other programs and reprint.");

namespace {

// A caller's row callback stopped a write: it leaves the writer without a
// file and without a message.
struct WriteStopped
{};

} // namespace

QString CPdfReport::FailureMessage(const std::exception &error)
{
    // Memory run out anywhere in the run (the patients' rows, the
    // database's own work, the writer) is told in the same words.
    if (zshared::IsOutOfMemory(error))
        return NoMemoryMessage;
    const auto *pdf = dynamic_cast<const zpdf::PdfReportError *>(&error);
    if (!pdf)
        return QStringLiteral("This file could not be made: %1.").arg(zshared::FailureReason(error));
    switch (pdf->kind()) {
    case zpdf::PdfReportError::NoPages:
        return NothingToPrintMessage;
    case zpdf::PdfReportError::NoDocument:
        return QStringLiteral("cannot create Pdf Document object.");
    case zpdf::PdfReportError::Library:
        if (pdf->errorNo() == HPDF_FAILD_TO_ALLOC_MEM)
            return NoMemoryMessage;
        // No number of the library's: a file the document is made from (the
        // claim form's picture) could not be read, and the failure says which.
        if (pdf->errorNo() == 0)
            return QStringLiteral("This file could not be made: %1.\nNothing was written.")
                .arg(QString::fromUtf8(pdf->what()));
        return QStringLiteral("The PDF library could not make this file (error 0x%1, detail %2).\nNothing was written.")
            .arg(QStringLiteral("%1").arg(pdf->errorNo(), 4, 16, QLatin1Char('0')).toUpper())
            .arg(pdf->detailNo());
    case zpdf::PdfReportError::File:
        break;
    }
    // The file's place could not be written: what stood in the way (the
    // folder this account may not write, a folder in the file's place, a
    // disk that can only be read, a full disk and what to do about it, the
    // account's limits). The line the office knows from a reader that holds
    // the old file comes first only where a file held by another program is
    // the cause: closing the reader mends nothing else.
    const QString cause = QString::fromUtf8(pdf->what());
    switch (pdf->systemError()) {
    case ENOSPC:
    case EDQUOT:
        return zshared::WithCause(QString(), cause.isEmpty() ? QStringLiteral("there is not enough room on the "
                                                                              "disk for this file")
                                                             : cause)
               + QLatin1Char('\n') + MakeRoomMessage;
    case ENOMEM:
        return NoMemoryMessage;
    default:
        if (zos::heldElsewhere(pdf->systemError()))
            return zshared::WithCause(ReopenMessage, cause);
        return cause.isEmpty() ? QStringLiteral("This file could not be written.")
                               : zshared::WithCause(QString(), cause);
    }
}

void CPdfReport::TellFailure(const std::exception &error, const QString &line, QWidget *parent)
{
    // A database error is the data layer's text alone, whatever the run;
    // a database without memory is told as any lack of memory is.
    if (zshared::IsDatabaseError(error) && !zshared::IsOutOfMemory(error)) {
        zshared::ReportFailure(error, QString(), QString(), 1000, parent);
        return;
    }
    const auto *pdf = dynamic_cast<const zpdf::PdfReportError *>(&error);
    // Nothing to print is no failure of the run's: its words alone.
    const bool nothing = pdf && pdf->kind() == zpdf::PdfReportError::NoPages;
    const QString words = FailureMessage(error);
    zui::messageBox(line.isEmpty() || nothing ? words : line + QStringLiteral("\n\n") + words,
                    zui::MbOk | (nothing ? zui::MbIconInformation : zui::MbIconExclamation), QString(), parent);
}

CPdfReport::CPdfReport(const QString &dataFolder, OnFailure onFailure)
    : m_dataFolder(dataFolder.isEmpty() ? QDir::currentPath() : dataFolder)
    , m_onFailure(onFailure)
{
}

CPdfReport::~CPdfReport() = default;

QString CPdfReport::headerText() const
{
    return zset::InstallSettings(m_dataFolder).reportHeaderText();
}

int CPdfReport::officeType() const
{
    // A stored type other than 1 or 2 counts as the surgical office, as on
    // the billing screens, so the documents are always written.
    return zset::InstallSettings(m_dataFolder).officeType();
}

void CPdfReport::write(const QString &dataFolder, const QString &path, bool compress, OnFailure onFailure,
                       const std::function<void(zpdf::PdfDocument &)> &draw, zpdf::PageOutput output)
{
    // A document without a page is no PDF a reader opens: nothing is
    // written (an earlier file stays) and the caller opens nothing.
    const auto drawWhole = [&draw](zpdf::PdfDocument &doc) {
        draw(doc);
        if (doc.pageCount() == 0)
            throw zpdf::PdfReportError(zpdf::PdfReportError::NoPages, QStringLiteral("nothing to print"));
    };
    try {
        if (output == zpdf::PageOutput::Streamed) {
            // A stop, as any failure, leaves no file: the pages written so
            // far go with the new file.
            zpdf::writeStreamed(dataFolder, path, compress, drawWhole);
            return;
        }
        std::unique_ptr<zpdf::PdfDocument> doc = std::make_unique<zpdf::PdfDocument>(compress);
        try {
            drawWhole(*doc);
        } catch (const WriteStopped &) {
            // The user stopped it: the pages drawn so far are freed on the
            // worker, and the stop shows at once.
            zos::releaseInBackground(std::move(doc));
            throw;
        }
        doc->saveTo(dataFolder, path);
    } catch (const WriteStopped &) {
        throw;
    } catch (const std::exception &e) {
        if (onFailure == OnFailure::ShowAndPassOn)
            TellFailure(e);
        throw;
    }
}

void CPdfReport::WritePatientProfile(const QString &path, const QStringList &record, const QFont &editFont)
{
    write(m_dataFolder, path, true, m_onFailure, [&](zpdf::PdfDocument &doc) {
        const QString header = headerText();
        doc.addPages(1);
        zpdf::drawPatientProfile(doc, record, editFont, header);
    });
}

void CPdfReport::WriteProgressNotes(const QString &path, const QStringList &visit, const QFont &editFont)
{
    write(m_dataFolder, path, true, m_onFailure, [&](zpdf::PdfDocument &doc) {
        const QString header = headerText();
        doc.addPages(1);
        zpdf::drawProgressNotes(doc, visit, editFont, header);
    });
}

void CPdfReport::WriteFeeProposal(const QString &path, const QStringList &values, const QFont &editFont)
{
    write(m_dataFolder, path, true, OnFailure::PassOn, [&](zpdf::PdfDocument &doc) {
        const int type = officeType();
        const QString header = headerText();
        doc.addPages(1);
        zpdf::drawFeeProposal(doc, values, editFont, type, header);
    });
}

void CPdfReport::WriteInvoice(const QString &path, const QStringList &values, const QFont &editFont)
{
    write(m_dataFolder, path, true, m_onFailure, [&](zpdf::PdfDocument &doc) {
        const int type = officeType();
        const QString header = headerText();
        doc.addPages(1);
        zpdf::drawInvoice(doc, values, editFont, type, header);
    });
}

void CPdfReport::WriteInsuranceBill(const QString &path, const QStringList &values, const QFont &editFont)
{
    write(m_dataFolder, path, true, m_onFailure, [&](zpdf::PdfDocument &doc) {
        const QString header = headerText();
        doc.addPages(1);
        zpdf::drawInsuranceBill(doc, values, editFont, header);
    });
}

bool CPdfReport::WriteHcfa1500(const QString &path, const QStringList &values, bool fullForm, double xMargin,
                               double yMargin, QString *failure)
{
    const QString image = QDir(m_dataFolder).filePath(QStringLiteral("HCFA1500.jpg"));
    try {
        std::unique_ptr<zpdf::PdfDocument> doc;
        try {
            doc = std::make_unique<zpdf::PdfDocument>(true);
        } catch (const zpdf::PdfReportError &e) {
            if (e.kind() == zpdf::PdfReportError::NoDocument) {
                std::printf("error: cannot create PdfDoc object\n");
                std::fflush(stdout);
            }
            if (failure)
                *failure = FailureMessage(e);
            return false;
        }
        zpdf::drawHcfa1500(*doc, values, image, fullForm, xMargin, yMargin);
        doc->saveTo(m_dataFolder, path);
        return true;
    } catch (const zpdf::PdfReportError &e) {
        // The claim form decides what the user hears of it.
        if (failure)
            *failure = FailureMessage(e);
        return false;
    } catch (const std::exception &e) {
        if (m_onFailure == OnFailure::ShowAndPassOn)
            TellFailure(e);
        throw;
    }
}

void CPdfReport::WriteLetter(const QString &path, const QStringList &values, const QStringList &body)
{
    write(m_dataFolder, path, false, m_onFailure, [&](zpdf::PdfDocument &doc) { zpdf::drawLetter(doc, values, body); });
}

void CPdfReport::WriteLetters(const QString &path, const QStringList &recipients, const QStringList &body)
{
    WriteLetters(path, zpdf::PdfRecords::fromList(recipients, zpdf::LetterRecipientFields), body);
}

void CPdfReport::WriteLetters(const QString &path, const zpdf::PdfRecords &recipients, const QStringList &body)
{
    write(
        m_dataFolder, path, false, m_onFailure,
        [&](zpdf::PdfDocument &doc) { zpdf::drawLetters(doc, recipients, body); }, zpdf::PageOutput::Streamed);
}

void CPdfReport::WriteAppointmentCard(const QString &path, const QStringList &values)
{
    write(m_dataFolder, path, true, m_onFailure, [&](zpdf::PdfDocument &doc) {
        const QString header = headerText();
        doc.addPages(1);
        zpdf::drawAppointmentCard(doc, values, header);
    });
}

void CPdfReport::WriteLabel(const QString &path, const QStringList &values)
{
    write(m_dataFolder, path, true, m_onFailure, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawLabelSheet(doc, values);
    });
}

bool CPdfReport::WritePatientTracking(const QString &path, const QStringList &rows,
                                      const std::function<bool(int row, int count)> &beforeRow)
{
    return WritePatientTracking(path, zpdf::PdfRecords::fromList(rows, zpdf::TrackingTextCount), beforeRow);
}

bool CPdfReport::WritePatientTracking(const QString &path, const zpdf::PdfRecords &rows,
                                      const std::function<bool(int row, int count)> &beforeRow, const QString &mark)
{
    try {
        write(
            m_dataFolder, path, false, m_onFailure,
            [&](zpdf::PdfDocument &doc) {
                const QString header = headerText();
                zpdf::drawPatientTracking(
                    doc, rows, header,
                    [&](int row, int count) {
                        if (beforeRow && !beforeRow(row, count))
                            throw WriteStopped();
                    },
                    mark);
            },
            zpdf::PageOutput::Streamed);
    } catch (const WriteStopped &) {
        return false;
    }
    return true;
}

void CPdfReport::WriteInvoiceList(const QString &path, const QStringList &invoices, const QFont &editFont)
{
    WriteInvoiceList(path, zpdf::PdfRecords::fromList(invoices, 39), editFont);
}

void CPdfReport::WriteInvoiceList(const QString &path, const zpdf::PdfRecords &invoices, const QFont &editFont)
{
    write(
        m_dataFolder, path, true, m_onFailure,
        [&](zpdf::PdfDocument &doc) {
            const int type = officeType();
            const QString header = headerText();
            for (int n = 0; n < invoices.count(); ++n) {
                zpdf::addPageAtEnd(doc);
                zpdf::drawInvoice(doc, invoices.at(n), editFont, type, header);
            }
        },
        zpdf::PageOutput::Streamed);
}

void CPdfReport::WriteAddressLabels(const QString &path, const QStringList &labels)
{
    WriteAddressLabels(path, zpdf::PdfRecords::fromList(labels, zpdf::LabelTextCount));
}

void CPdfReport::WriteAddressLabels(const QString &path, const zpdf::PdfRecords &labels)
{
    write(
        m_dataFolder, path, true, m_onFailure, [&](zpdf::PdfDocument &doc) { zpdf::drawAddressLabels(doc, labels); },
        zpdf::PageOutput::Streamed);
}
