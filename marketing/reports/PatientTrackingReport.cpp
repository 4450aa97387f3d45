#include "marketing/reports/PatientTrackingReport.h"

#include "marketing/reports/PatientVisits.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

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

// A stored date column as the cell holds it: the date when it reads as
// one, else the text as stored.
QVariant dateCell(const QVariant &stored)
{
    const QDate d = zmarketing::storedDate(stored);
    return d.isValid() ? QVariant(d) : stored;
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
    setUpTable(table);
    ProgressScope popup(progress, QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
    QStringList option;
    for (int c = 0; c < 6; ++c)
        option << context.option(c);
    context.remark = QStringLiteral("Report is generated using: \n <Date of Patient entry into main database>\n"
                                    " as date selector\n Click on each header to sort");
    // One bar over the three parts of the run: the patients read (and
    // sorted), their visits read, the rows written. A click stops it in any.
    RunSteps steps(progress, 3);
    try {
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        int all = 0;
        steps.begin(0, context.patientCount > 0 ? context.patientCount
                                                : tableRows(db, QStringLiteral("PatientInformation")));
        const std::vector<Patient> patients = readPatients(
            db, context.startDate, context.endDate, &all, nullptr, [&] { steps.step(); }, [&] { steps.check(); });
        QStringList inRange;
        for (const Patient &p : patients)
            inRange << p.text(Id);
        steps.begin(1, tableRows(db, QStringLiteral("VisitInformation")));
        const QHash<QString, QList<QVariantList>> visits = readVisits(db, QStringLiteral("VisitInformation"),
                                                                      visitColumns(), inRange, [&] { steps.step(); });
        steps.begin(2, qint64(patients.size()));
        TrackingSummary summary;
        for (const Patient &p : patients) {
            steps.step();
            const QString &name = p.name;
            const QString address = addressText(p);
            const auto it = visits.constFind(zdb::foldCase(p.text(Id)));
            if (it == visits.constEnd() || it->isEmpty()) {
                // Without visits only the options a patient has can apply.
                const bool statusOk = option[0] == QLatin1String("all") || option[0].isEmpty();
                if (!statusOk || !passes(option[2], p.values.at(Doctor), true)
                    || !passes(option[4], p.values.at(ReferralSource)))
                    continue;
                zmarketing::appendRow(table, {{PatientName, name},
                                              {PatientTrackingReport::Doctor, p.values.at(Doctor)},
                                              {DaysElapsed, zmarketing::approxDays(p.entryDate, today)},
                                              {Referral, p.values.at(ReferralSource)},
                                              {Address, address.isEmpty() ? QVariant() : QVariant(address)},
                                              {PatientTrackingReport::Email, p.values.at(PatientVisits::Email)},
                                              {PatientId, p.values.at(Id)}});
                ++summary.listed;
                continue;
            }
            for (const QVariantList &v : *it) {
                if (!passes(option[0], v.at(VStatus)) || !passes(option[1], v.at(VReason))
                    || !passes(option[2], v.at(VDoctor), true) || !passes(option[3], v.at(VConsultant))
                    || !passes(option[4], p.values.at(ReferralSource)) || !passes(option[5], v.at(VOffice)))
                    continue;
                const QDate initial = zmarketing::storedDate(v.at(VInitial));
                const QDate booked = zmarketing::storedDate(v.at(VBooked));
                int days;
                if (!initial.isValid())
                    days = zmarketing::approxDays(p.entryDate, today);
                else if (!booked.isValid())
                    days = zmarketing::approxDays(initial, today);
                else
                    days = zmarketing::approxDays(initial, booked);
                zmarketing::appendRow(table, {{Status, v.at(VStatus)},
                                              {PatientName, name},
                                              {Reason, v.at(VReason)},
                                              {PatientTrackingReport::Doctor, v.at(VDoctor)},
                                              {Consultant, v.at(VConsultant)},
                                              {InitialDate, dateCell(v.at(VInitial))},
                                              {BookingDate, dateCell(v.at(VBooked))},
                                              {ProcedureDate, dateCell(v.at(VPerformed))},
                                              {DaysElapsed, days},
                                              {Referral, p.values.at(ReferralSource)},
                                              {Office, v.at(VOffice)},
                                              {FirstFollowUp, v.at(VNote1)},
                                              {SecondFollowUp, v.at(VNote2)},
                                              {ThirdFollowUp, v.at(VNote3)},
                                              {Address, address.isEmpty() ? QVariant() : QVariant(address)},
                                              {PatientTrackingReport::Email, p.values.at(PatientVisits::Email)},
                                              {PatientId, p.values.at(Id)}});
                ++summary.listed;
                if (v.at(VBooked).isValid())
                    ++summary.booked;
            }
        }
        table.setRedraw(true);
        context.summary = summary;
    } catch (const ReportCancelled &) {
        // A stopped run shows no part of a report: the rows written so far
        // go, the summary keeps what it said.
        table.removeAllRows();
        table.setRedraw(true);
    } catch (const std::exception &e) {
        table.setRedraw(true);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting charge history data Base Info. ***Reports*** "),
                               QStringLiteral("Unhandled Error in Getting charge history data Base Info. ***Reports*** "));
        throw;
    }
}
