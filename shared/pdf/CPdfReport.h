#pragma once

#include "shared/pdf/BillingValues.h"
#include "shared/pdf/EditControlWrap.h"
#include "shared/pdf/HcfaFieldArray.h"
#include "shared/pdf/PageOutput.h"
#include "shared/pdf/PdfRecords.h"
#include "shared/pdf/PdfReportError.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QWidget;

namespace zpdf {
class PdfDocument;
}

// The suite's PDF reports, one writer per kind of document. A caller builds
// one on its stack for one call. Each writer writes its document to path,
// replacing an earlier file only once the new one is complete; the caller
// then opens the file. A document of a few pages is built in memory and
// written at the end; those that grow with the office's data (the mass
// letters, the address labels, the tracking report, the invoice list) are
// written page by page as they are drawn (zpdf::PageOutput::Streamed), in
// the same memory at any length, and take their records one at a time from
// the caller (zpdf::PdfRecords), who then holds what it keeps of them in
// its own compact form rather than a list of every text.
//
// Values are the caller's texts, already formatted, read by index as listed
// at each writer; an index past the end of a list reads as empty, an empty
// value prints nothing and moves nothing. Writers with free texts wrap them
// as the form's hidden word-wrapping edit control would, in editFont (the
// forms' dialog font unless the form says otherwise).
//
// Failures: a writer tells what failed (FailureMessage) and passes the
// exception on (zpdf::PdfReportError for its own; each writer says where it
// differs); a document the library cannot make shows "cannot create Pdf
// Document object." alone. A document left without a page (a list with no
// entries) is not written: NothingToPrintMessage is shown and
// PdfReportError(NoPages) passed on, so the caller opens nothing. A caller
// that tells a failure of its own builds the writer with OnFailure::PassOn:
// the writer then shows nothing, and the caller's one box (ReportFailure)
// gives its own line and the writer's words after it. Writers run on the
// user-interface thread.
class CPdfReport
{
public:
    // Whether a writer tells its failure itself before it passes it on.
    enum class OnFailure { ShowAndPassOn, PassOn };

    // The installation settings ("Zenta.ini": ReportHeaderText, OfficeType)
    // and the claim form image are read from dataFolder; empty means the
    // current folder, which the programs keep at the data folder.
    explicit CPdfReport(const QString &dataFolder = QString(), OnFailure onFailure = OnFailure::ShowAndPassOn);
    virtual ~CPdfReport();

    // The file's place is held by another program or workstation (a reader
    // that locks the old file, a share's lock): closing it and printing
    // again mends it.
    static const QString ReopenMessage;
    static const QString NothingToPrintMessage;
    // What a full disk (or the account's share of it used up) asks of the
    // user, after the disk that has no room.
    static const QString MakeRoomMessage;
    static const QString NoMemoryMessage;

    // What the user is told of a writer's failure: where the file's place
    // could not be written, why (the folder this account may not write, a
    // folder in the file's place, the disk that is full and MakeRoomMessage,
    // the account's limits), after ReopenMessage only where another program
    // holds the file; a lack of memory or a library error (named by its
    // numbers) each in its own words.
    static QString FailureMessage(const std::exception &error);
    // A run that makes a document tells its failure in one box, wherever in
    // the run it came: a database error as the data layer's text alone
    // (zshared::ReportFailure; a patient deleted elsewhere as that), any
    // other in the writer's words (FailureMessage: a lack of memory as such,
    // whether the rows or the pages took the last of it), after the run's
    // own line when it has one. The writers tell their own failures so.
    static void TellFailure(const std::exception &error, const QString &line = QString(), QWidget *parent = nullptr);

    // "Patient Profile" sheet. record: 0-29 the PatientInformation columns in
    // table order (0 ID, 1 LastName, 2 MI, 3 FirstName, 4 HomeAddress,
    // 5 HomeAddressCity, 6 HomeAddressState, 7 HomeAddressZipCode,
    // 10 HomePhoneNumber, 11 DateofBirth, 12 SocialSecurityNumber,
    // 13 DriverLicense, 15 Sex, 16 MaritalStatus, 17 Age, 18 Occupation,
    // 21 WorkPhoneNumber, 25 Doctor, 27 CellPhone); 30-59 the first 30
    // FinancialCompanies columns of the "Primary Insurance" row (32 Company
    // Name, 33 Company Address (lines joined by CR LF), 40 Insured Name,
    // 45 Insured Phone, 47 Insured SSN, 50 Relationship to Patient,
    // 52 Insured Group#, 57-59 Insured Employer, its Address and Phone);
    // 60-89 the same of the "Secondary Insurance" row (62, 63, 77, 82);
    // 90 the date; 91 the proposed procedure; 92 comments (not drawn);
    // 93, when the list has it, the office's free text (wrapped 620 px).
    // One page; a free text longer than the sheet holds continues on
    // further pages.
    void WritePatientProfile(const QString &path, const QStringList &record,
                             const QFont &editFont = zpdf::editControlFont());

    // "Progress Notes " of one visit. visit: 0 ID, 1 Visit Number (neither
    // drawn), 2 Visit Date, 3 Doctor Name, 4 Visit Type, 5 Visit Reason,
    // 6 Doctor Note (wrapped 440 px), 7 LastName, 8 MI, 9 FirstName. A note
    // longer than the page continues on further pages.
    void WriteProgressNotes(const QString &path, const QStringList &visit,
                            const QFont &editFont = zpdf::editControlFont());

    // "Professional Fee Proposal" and the cash "Invoice". values: the texts
    // named by zpdf::FeeProposalValues and zpdf::CashInvoiceValues
    // (BillingValues.h); the service amounts, and the proposal's payment and
    // due rows, are not drawn. Notes wrap at 440 px, the invoice's bill-to
    // and bill-from at 150 px. The fee captions follow OfficeType (2:
    // "Fee #1".."Fee #5"; otherwise the surgical office's). Notes longer
    // than the page continue on further pages. WriteFeeProposal passes its
    // failures on without a message of its own.
    void WriteFeeProposal(const QString &path, const QStringList &values,
                          const QFont &editFont = zpdf::editControlFont());
    void WriteInvoice(const QString &path, const QStringList &values,
                      const QFont &editFont = zpdf::editControlFont());

    // "Insurance Billing Statement". values: the texts named by
    // zpdf::InsuranceBillValues (BillingValues.h); the patient's share's
    // date and the middle initial are not drawn; notes wrap at 490 px.
    void WriteInsuranceBill(const QString &path, const QStringList &values,
                            const QFont &editFont = zpdf::editControlFont());

    // HCFA 1500 claim over the form image "HCFA1500.jpg" of the data folder.
    // values: the texts of the claim named by zpdf::HcfaFieldArray
    // (HcfaFieldArray.h; "x" for a check mark). fullForm draws the image
    // under the values (margins not used); otherwise only the values, moved
    // by the margins in pixels of the form image (scaled as the page is
    // scaled from the image). A library failure (no image, unwritable
    // file) writes nothing and shows nothing: the result says whether the
    // file was written, and failure, when given, receives the failure in
    // the writer's words (FailureMessage) for the claim form to tell.
    bool WriteHcfa1500(const QString &path, const QStringList &values, bool fullForm, double xMargin, double yMargin,
                       QString *failure = nullptr);

    // A letter to one patient. values: 1 name, 2 date, 3 address (lines
    // joined by CR LF); others not drawn. body: the printed lines, 36 on
    // the first page and 60 on each further page.
    void WriteLetter(const QString &path, const QStringList &values, const QStringList &body);

    // One letter per recipient in one document, with the outline "letters"
    // listing "LastName,FirstName" of each. recipients: 11 texts per
    // recipient (0 date, 1 LastName, 2 MI, 3 FirstName, 4 HomeAddress,
    // 5 City, 6 State, 7 ZipCode, 8 ZipCode extension, 9 Country, 10 notes;
    // 2, 8, 9, 10 not drawn); an incomplete last record is ignored. A
    // caller with many recipients hands them over one at a time
    // (zpdf::PdfRecords, the same 11 texts each).
    void WriteLetters(const QString &path, const QStringList &recipients, const QStringList &body);
    void WriteLetters(const QString &path, const zpdf::PdfRecords &recipients, const QStringList &body);

    // The marketing program's "Patient Tracking Report" on landscape pages
    // of 792 x 612, grouped under a band per status and per doctor. rows:
    // 12 texts per row (see zpdf::TrackingText), already sorted by status,
    // doctor and initial consultation date; an incomplete last row is
    // ignored. No rows: the title page alone. 22 rows on the first page,
    // 25 on each further one, fewer where bands stand.
    // beforeRow, when given, runs before each row is drawn (row from 0,
    // count); returning false stops the write: nothing is written, nothing
    // shown, and the result is false. Rows may be handed over one at a time
    // (zpdf::PdfRecords, the same 12 texts each), read in order once each.
    // mark, when given, stands in red at the top of every page (a report
    // that stopped before its end: zshared::StoppedReportMark).
    bool WritePatientTracking(const QString &path, const QStringList &rows,
                              const std::function<bool(int row, int count)> &beforeRow = {});
    bool WritePatientTracking(const QString &path, const zpdf::PdfRecords &rows,
                              const std::function<bool(int row, int count)> &beforeRow = {},
                              const QString &mark = QString());

    // The listed cash invoices, each on its own page (or more, for notes
    // longer than a page) laid out as WriteInvoice: 39 texts per invoice in
    // WriteInvoice's order; an incomplete last invoice is ignored, or one
    // invoice's 39 texts at a time (zpdf::PdfRecords).
    void WriteInvoiceList(const QString &path, const QStringList &invoices,
                          const QFont &editFont = zpdf::editControlFont());
    void WriteInvoiceList(const QString &path, const zpdf::PdfRecords &invoices,
                          const QFont &editFont = zpdf::editControlFont());

    // Address labels for 30-label sheets (three across, ten down; Avery
    // 5160). labels: 10 texts per label (see zpdf::LabelText): line 1
    // "Last,First" and ", MI" when there is one; line 2 the street; line 3
    // "City, State, Zip". Sheet after sheet, each written out once it is
    // full; an incomplete last label is ignored. Labels may be handed over
    // one at a time (zpdf::PdfRecords, the same 10 texts each).
    void WriteAddressLabels(const QString &path, const QStringList &labels);
    void WriteAddressLabels(const QString &path, const zpdf::PdfRecords &labels);

    // A sheet of 30 equal labels (three columns of ten). values: 0 PatientId,
    // 1 last name, 2 middle initial, 3 first name, 4 sex, 5 age, 6 doctor,
    // 7 (not drawn), 8 date of surgery, 9 date of birth.
    void WriteLabel(const QString &path, const QStringList &values);

    // "Your Appointment " card of one visit. values: 0 the doctor, 1 the
    // visit date, 2 the visit time, 4 the visit type, 5 the reason (in a
    // box 500 by 360 points, cut at its bottom), 6 the patient's name;
    // 3 and 7 on are not drawn.
    void WriteAppointmentCard(const QString &path, const QStringList &values);

    // Makes a document, lets draw fill it and puts it in path's place (a
    // file of a folder of dataFolder, reached without following a link:
    // PdfDocument::saveTo), telling a failure as above (ShowAndPassOn) or
    // only passing it on: the one way every report writer of the suite
    // writes its file. output: whether the pages are kept until the end or
    // written as they are finished (draw then draws them in order).
    static void write(const QString &dataFolder, const QString &path, bool compress, OnFailure onFailure,
                      const std::function<void(zpdf::PdfDocument &)> &draw,
                      zpdf::PageOutput output = zpdf::PageOutput::Kept);

private:
    QString headerText() const;
    int officeType() const;

    QString m_dataFolder;
    OnFailure m_onFailure;
};
