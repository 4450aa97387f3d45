#include "marketing/reports/PatientTrackingReport.h"

#include "marketing/reports/PatientVisits.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <exception>

using namespace PatientVisits;

namespace {

// The visit columns read, by position.
enum VisitColumn { VOffice, VDoctor, VConsultant, VReason, VInitial, VBooked, VPerformed, VNote1, VNote2, VNote3,
                   VStatus };

const QStringList &visitColumns()
{
    static const QStringList columns = {
        QStringLiteral("Office"), QStringLiteral("Doctor"), QStringLiteral("Consultant"),
        QStringLiteral("Reason For Consultation"), QStringLiteral("Date of Initial Consultation"),
        QStringLiteral("Date of Procedure Booked"), QStringLiteral("Date of Procedure Services Performed"),
        QStringLiteral("First  Follow up Note"), QStringLiteral("Second Follow up Note"),
        QStringLiteral("Third  Follow up Note"), QStringLiteral("Status")};
    return columns;
}

void setUpTable(zui::DataTable &t)
{
    using C = PatientTrackingReport;
    t.setRedraw(false);
    t.reset();
    const QStringList titles = {QStringLiteral("Status"),
                                QStringLiteral("Patient Name"),
                                QStringLiteral("Reason for\nConsultation"),
                                QStringLiteral("Doctor"),
                                QStringLiteral("Consultant"),
                                QStringLiteral("Initial\nConsultation\nDate"),
                                QStringLiteral("Procedure\nBooking\nDate"),
                                QStringLiteral("Procedure\nDate"),
                                QStringLiteral("Days\nElapsed"),
                                QStringLiteral("Referral"),
                                QStringLiteral("Office"),
                                QStringLiteral("1st Follow up"),
                                QStringLiteral("2nd Follow up"),
                                QStringLiteral("3rd Follow up"),
                                QStringLiteral("address"),
                                QStringLiteral("email"),
                                QStringLiteral("ID")};
    const int widths[] = {80, 120, 120, 120, 120, 80, 80, 80, 60, 100, 80, 500, 500, 500, -1, -1, -1};
    for (int c = 0; c < C::ColumnCount; ++c)
        t.addColumn(titles.at(c), widths[c]);
    for (int c : {C::InitialDate, C::BookingDate, C::ProcedureDate})
        t.setColumnFormat(c, zmarketing::DateFormat);
    t.setColumnAlignment(C::Doctor, zui::DataTable::AlignLeft);
    t.setColumnAlignment(C::Consultant, zui::DataTable::AlignLeft);
    t.setColumnAlignment(C::DaysElapsed, zui::DataTable::AlignRight);
    for (int c = C::FirstFollowUp; c < C::ColumnCount; ++c)
        t.setColumnHidden(c, true);
    // Three lines of a title ("Initial Consultation Date") are seen whole.
    t.setHeadingHeight(45);
}

// An option against a field: "all" lets everything through; otherwise the
// field, lower-cased without trailing blanks, must be the option, and an
// empty field never is.
bool passes(const QString &option, const QVariant &field, bool ignoreBlanks = false)
{
    if (option == QLatin1String("all"))
        return true;
    if (!field.isValid())
        return false;
    if (ignoreBlanks)
        return zmarketing::withoutBlanks(option) == zmarketing::withoutBlanks(zmarketing::compareKey(field.toString()));
    return option == zmarketing::compareKey(field.toString());
}

} // namespace

void PatientTrackingReport::BuildPatientTrackingReport(ReportContext &context)
{
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    const QDate today = context.now().date();
    // The popup comes first: the report on show (hundreds of thousands of
    // rows in a large office) is cleared under it, not before it.
    ProgressScope popup(progress, QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
    // The figures are those of the rows this run lists, however it ends:
    // a run stopped before its end (a click, a failure) counts what it
    // shows, never what a run before it showed.
    TrackingSummary summary;
    context.summary = summary;
    setUpTable(table);
    QStringList option;
    for (int c = 0; c < 6; ++c)
        option << context.option(c);
    context.remark = QStringLiteral("Report is generated using: \n <Date of Patient entry into main database>\n"
                                    " as date selector\n Click on each header to sort");
    // One bar over the two parts of the run: the patients read (and
    // sorted); their visits read and the rows written, a group of patients
    // at a time. A click stops it in either.
    RunSteps steps(progress, 2);
    try {
        zos::MemoryReserve room;
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        int all = 0;
        steps.begin(0, context.patientCount > 0 ? context.patientCount
                                                : tableRows(db, QStringLiteral("PatientInformation")));
        std::vector<Patient> patients = readPatients(
            db, context.startDate, context.endDate, &all, nullptr, [&] { steps.step(); }, [&] { steps.check(); });
        steps.begin(1, qint64(patients.size()));
        const auto writePatient = [&](const Patient &p, const VisitRows &visits) {
            steps.step();
            const QVariant address = p.address.isEmpty() ? QVariant() : QVariant(p.address);
            if (visits.count() == 0) {
                // Without visits only the options a patient has can apply.
                const bool statusOk = option[0] == QLatin1String("all") || option[0].isEmpty();
                if (!statusOk || !passes(option[2], p.doctor, true) || !passes(option[4], p.referral))
                    return;
                zmarketing::appendRow(table, {{PatientName, p.name},
                                              {PatientTrackingReport::Doctor, p.doctor},
                                              {DaysElapsed, zmarketing::approxDays(p.entryDate, today)},
                                              {Referral, p.referral},
                                              {Address, address},
                                              {PatientTrackingReport::Email, p.email},
                                              {PatientId, p.id}});
                ++summary.listed;
                return;
            }
            for (int r = 0; r < visits.count(); ++r) {
                const auto v = [&](int column) -> const QVariant & { return visits.value(r, column); };
                if (!passes(option[0], v(VStatus)) || !passes(option[1], v(VReason))
                    || !passes(option[2], v(VDoctor), true) || !passes(option[3], v(VConsultant))
                    || !passes(option[4], p.referral) || !passes(option[5], v(VOffice)))
                    continue;
                const QDate initial = zmarketing::storedDate(v(VInitial));
                const QDate booked = zmarketing::storedDate(v(VBooked));
                int days;
                if (!initial.isValid())
                    days = zmarketing::approxDays(p.entryDate, today);
                else if (!booked.isValid())
                    days = zmarketing::approxDays(initial, today);
                else
                    days = zmarketing::approxDays(initial, booked);
                // The dates come as dates where they read as one (the
                // read keeps them so), else as the text stored.
                zmarketing::appendRow(table, {{Status, v(VStatus)},
                                              {PatientName, p.name},
                                              {Reason, v(VReason)},
                                              {PatientTrackingReport::Doctor, v(VDoctor)},
                                              {Consultant, v(VConsultant)},
                                              {InitialDate, v(VInitial)},
                                              {BookingDate, v(VBooked)},
                                              {ProcedureDate, v(VPerformed)},
                                              {DaysElapsed, days},
                                              {Referral, p.referral},
                                              {Office, v(VOffice)},
                                              {FirstFollowUp, v(VNote1)},
                                              {SecondFollowUp, v(VNote2)},
                                              {ThirdFollowUp, v(VNote3)},
                                              {Address, address},
                                              {PatientTrackingReport::Email, p.email},
                                              {PatientId, p.id}});
                ++summary.listed;
                if (v(VBooked).isValid())
                    ++summary.booked;
            }
        };
        readVisitsOfPatients(db, QStringLiteral("VisitInformation"), visitColumns(), std::move(patients),
                             [&] { steps.check(); }, writePatient, {VInitial, VBooked, VPerformed});
        table.setRedraw(true);
        context.summary = summary;
    } catch (const ReportCancelled &) {
        // The rows written so far stay, without a message, and the
        // figures count them.
        table.setRedraw(true);
        context.summary = summary;
        context.stopped = zshared::StoppedByUser();
    } catch (const std::exception &e) {
        table.setRedraw(true);
        context.summary = summary;
        context.stopped = zshared::StopCause(e);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting charge history data Base Info. ***Reports*** "),
                               QStringLiteral("Unhandled Error in Getting charge history data Base Info. ***Reports*** "));
        throw;
    }
}
