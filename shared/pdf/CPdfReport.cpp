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
#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"

#include <QDir>

#include <cstdio>
#include <memory>

const QString CPdfReport::ReopenMessage =
    QStringLiteral("This file may already be opened in PDF Reader.\nPlease close it and reprint.");
const QString CPdfReport::NothingToPrintMessage = QStringLiteral("There is nothing to print.");

namespace {

// A caller's row callback stopped a write: it leaves the writer without a
// file and without a message.
struct WriteStopped
{};

} // namespace

CPdfReport::CPdfReport(const QString &dataFolder)
    : m_dataFolder(dataFolder.isEmpty() ? QDir::currentPath() : dataFolder)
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
                       const std::function<void(zpdf::PdfDocument &)> &draw)
{
    try {
        std::unique_ptr<zpdf::PdfDocument> doc;
        try {
            doc = std::make_unique<zpdf::PdfDocument>(compress);
        } catch (const zpdf::PdfReportError &e) {
            if (e.kind() == zpdf::PdfReportError::NoDocument)
                zui::messageBox(QStringLiteral("cannot create Pdf Document object."), zui::MbOk | zui::MbIconExclamation);
            throw;
        }
        try {
            draw(*doc);
        } catch (const WriteStopped &) {
            // The user stopped it: the pages drawn so far (thousands in a
            // long report) are freed on the worker, and the stop shows at
            // once.
            zos::releaseInBackground(std::move(doc));
            throw;
        }
        // A document without a page is no PDF a reader opens: nothing is
        // written (an earlier file stays) and the caller opens nothing.
        if (doc->pageCount() == 0) {
            if (onFailure == OnFailure::ShowAndPassOn)
                zui::messageBox(NothingToPrintMessage, zui::MbOk | zui::MbIconInformation);
            throw zpdf::PdfReportError(zpdf::PdfReportError::NoPages, QStringLiteral("nothing to print"));
        }
        doc->saveTo(dataFolder, path);
    } catch (const WriteStopped &) {
        throw;
    } catch (const zpdf::PdfReportError &e) {
        if (e.kind() != zpdf::PdfReportError::NoPages && onFailure == OnFailure::ShowAndPassOn)
            zui::messageBox(ReopenMessage, zui::MbOk | zui::MbIconExclamation);
        throw;
    } catch (...) {
        if (onFailure == OnFailure::ShowAndPassOn)
            zui::messageBox(ReopenMessage, zui::MbOk | zui::MbIconExclamation);
        throw;
    }
}

void CPdfReport::WritePatientProfile(const QString &path, const QStringList &record, const QFont &editFont)
{
    const QString header = headerText();
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawPatientProfile(doc, record, editFont, header);
    });
}

void CPdfReport::WriteProgressNotes(const QString &path, const QStringList &visit, const QFont &editFont)
{
    const QString header = headerText();
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawProgressNotes(doc, visit, editFont, header);
    });
}

void CPdfReport::WriteFeeProposal(const QString &path, const QStringList &values, const QFont &editFont)
{
    const int type = officeType();
    const QString header = headerText();
    write(m_dataFolder, path, true, OnFailure::PassOn, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawFeeProposal(doc, values, editFont, type, header);
    });
}

void CPdfReport::WriteInvoice(const QString &path, const QStringList &values, const QFont &editFont)
{
    const int type = officeType();
    const QString header = headerText();
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawInvoice(doc, values, editFont, type, header);
    });
}

void CPdfReport::WriteInsuranceBill(const QString &path, const QStringList &values, const QFont &editFont)
{
    const QString header = headerText();
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawInsuranceBill(doc, values, editFont, header);
    });
}

bool CPdfReport::WriteHcfa1500(const QString &path, const QStringList &values, bool fullForm, double xMargin,
                               double yMargin)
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
            return false;
        }
        zpdf::drawHcfa1500(*doc, values, image, fullForm, xMargin, yMargin);
        doc->saveTo(m_dataFolder, path);
        return true;
    } catch (const zpdf::PdfReportError &) {
        // The claim form decides what the user hears of it.
        return false;
    } catch (...) {
        zui::messageBox(ReopenMessage, zui::MbOk | zui::MbIconExclamation);
        throw;
    }
}

void CPdfReport::WriteLetter(const QString &path, const QStringList &values, const QStringList &body)
{
    write(m_dataFolder, path, false, OnFailure::ShowAndPassOn,
          [&](zpdf::PdfDocument &doc) { zpdf::drawLetter(doc, values, body); });
}

void CPdfReport::WriteLetters(const QString &path, const QStringList &recipients, const QStringList &body)
{
    write(m_dataFolder, path, false, OnFailure::ShowAndPassOn,
          [&](zpdf::PdfDocument &doc) { zpdf::drawLetters(doc, recipients, body); });
}

void CPdfReport::WriteAppointmentCard(const QString &path, const QStringList &values)
{
    const QString header = headerText();
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawAppointmentCard(doc, values, header);
    });
}

void CPdfReport::WriteLabel(const QString &path, const QStringList &values)
{
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
        doc.addPages(1);
        zpdf::drawLabelSheet(doc, values);
    });
}

bool CPdfReport::WritePatientTracking(const QString &path, const QStringList &rows,
                                      const std::function<bool(int row, int count)> &beforeRow)
{
    const QString header = headerText();
    try {
        write(m_dataFolder, path, false, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
            zpdf::drawPatientTracking(doc, rows, header, [&](int row, int count) {
                if (beforeRow && !beforeRow(row, count))
                    throw WriteStopped();
            });
        });
    } catch (const WriteStopped &) {
        return false;
    }
    return true;
}

void CPdfReport::WriteInvoiceList(const QString &path, const QStringList &invoices, const QFont &editFont)
{
    const int type = officeType();
    const QString header = headerText();
    constexpr int Texts = 39;
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn, [&](zpdf::PdfDocument &doc) {
        for (qsizetype n = 0; n + Texts <= invoices.size(); n += Texts) {
            zpdf::addPageAtEnd(doc);
            zpdf::drawInvoice(doc, invoices.mid(n, Texts), editFont, type, header);
        }
    });
}

void CPdfReport::WriteAddressLabels(const QString &path, const QStringList &labels)
{
    write(m_dataFolder, path, true, OnFailure::ShowAndPassOn,
          [&](zpdf::PdfDocument &doc) { zpdf::drawAddressLabels(doc, labels); });
}
