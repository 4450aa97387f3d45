/*
 * Fills the report table with one row per visit that passes the five search options, for patients
 * entered in the date range. It works in three steps that share one progress bar: find the
 * identifiers that have visits, read those patients, then read their visits and write the rows
 * through a callback. Patient fields such as the referral and the address are repeated on each of
 * the patient's rows. Redrawing is off from the table's set-up until the run ends, is cancelled or
 * fails, and a failure is thrown on after its message.
 */
#include "marketing/reports/VisitHistoryReport.h"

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

namespace {

// The values are positions in the list of visitColumns below and are used to read the visit rows,
// so the two must keep the same order: VOffice is 4, and "Office" is the fifth name.
enum VisitColumn { VDate, VDoctor, VType, VReason, VOffice };

const QStringList &visitColumns()
{
    static const QStringList columns = {QStringLiteral("Visit Date"), QStringLiteral("Doctor Name"),
                                        QStringLiteral("Visit Type"), QStringLiteral("Visit Reason"),
                                        QStringLiteral("Office")};
    return columns;
}

// Leaves redrawing switched off; the builder switches it on again at each of its ends.
void setUpTable(zui::DataTable &t)
{
    using C = VisitHistoryReport;
    t.setRedraw(false);
    t.reset();
    for (int c = 0; c < C::ColumnCount; ++c)
        t.addColumn();
    t.setColumnAlignment(C::VisitDate, zui::DataTable::AlignCenter);
    const QStringList titles = {QStringLiteral("Office"),     QStringLiteral("Doctor"),
                                QStringLiteral("Visit Date"), QStringLiteral("Referral"),
                                QStringLiteral("Visit Type"), QStringLiteral("Visit Reason")};
    for (int c = 0; c < titles.size(); ++c)
        t.setColumnHeading(c, titles.at(c));
    // The six titles cover columns 0 to 5. Columns 6 to 16 have no title and are hidden; 14 to 16
    // of them carry the address, e-mail and patient identifier along with the row.
    for (int c = 6; c < C::ColumnCount; ++c)
        t.setColumnHidden(c, true);
    t.setHeadingHeight(30);
}

// "all" lets every visit through; a visit without the field no other option.
bool passes(const QString &option, const QVariant &field, bool ignoreBlanks = false)
{
    if (option == QLatin1String("all"))
        return true;
    if (!field.isValid())
        return false;
    // Only the field is turned into its compare key; the option is expected to come in that form.
    // With ignoreBlanks both sides also go through withoutBlanks, so that spacing alone does not
    // separate two names.
    const QString key = zmarketing::compareKey(field.toString());
    if (ignoreBlanks)
        return zmarketing::withoutBlanks(option) == zmarketing::withoutBlanks(key);
    return option == key;
}

} // namespace

void VisitHistoryReport::BuildVisitReport(ReportContext &context)
{
    using namespace PatientVisits;
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    // The popup comes first: the report on show is cleared under it.
    ProgressScope popup(progress, QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
    setUpTable(table);
    context.remark = QStringLiteral("Report is generated using: \n <Date of Patient entry into main database>\n"
                                    " as date selector\n Click on each header to sort");
    try {
        zos::MemoryReserve room;
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        QStringList option;
        // The positions are fixed: 0 office, 1 doctor, 2 referral, 3 visit type, 4 visit reason.
        for (int c = 0; c < 5; ++c)
            option << context.option(c);
        int all = 0;
        // One bar over the parts of the run: the identifiers with visits;
        // those patients read (and sorted); their visits read and the rows
        // written, a group of patients at a time. A click stops it in any.
        RunSteps steps(progress, 3);
        // Only patients with visits can give a row: the others are passed
        // over unread, so the report does not grow with them.
        steps.begin(0, tableRows(db, QStringLiteral("VisitHistory")));
        const QSet<QString> withVisits = identifiersWithRows(db, QStringLiteral("VisitHistory"), [&] { steps.step(); });
        steps.begin(1, withVisits.size());
        // The set from the first step limits what is read here, so the two steps cannot change
        // places.
        std::vector<Patient> patients = readPatients(
            db, context.startDate, context.endDate, &all, &withVisits, [&] { steps.step(); }, [&] { steps.check(); });
        // The size must be taken before the list is moved into readVisitsOfPatients below.
        steps.begin(2, qint64(patients.size()));
        const auto writePatient = [&](const Patient &p, const VisitRows &visits) {
            // Counts patients, not visits, to match the total given to this part; a patient whose
            // visits all fail the options still moves the bar.
            steps.step();
            // A patient without a referral counts as the empty text.
            const bool referralOk = p.referral.isValid() ? passes(option[2], p.referral)
                                                         : option[2] == QLatin1String("all") || option[2].isEmpty();
            const QVariant address = p.address.isEmpty() ? QVariant() : QVariant(p.address);
            for (int r = 0; r < visits.count(); ++r) {
                const auto v = [&](int column) -> const QVariant & { return visits.value(r, column); };
                // The referral was judged once for the patient, so a mismatch drops all of that
                // patient's visits. Only the doctor is compared without regard to blanks.
                if (!passes(option[0], v(VOffice)) || !passes(option[1], v(VDoctor), true) || !referralOk
                    || !passes(option[3], v(VType)) || !passes(option[4], v(VReason)))
                    continue;
                zmarketing::appendRow(table, {{Office, v(VOffice)},
                                              {VisitHistoryReport::Doctor, v(VDoctor)},
                                              {VisitDate, v(VDate)},
                                              {Referral, p.referral},
                                              {VisitType, v(VType)},
                                              {VisitReason, v(VReason)},
                                              {Address, address},
                                              {VisitHistoryReport::Email, p.email},
                                              {PatientId, p.id}});
            }
        };
        // The check callback lets a click stop the run during the reading, while the bar itself
        // moves only in writePatient.
        readVisitsOfPatients(
            db, QStringLiteral("VisitHistory"), visitColumns(), std::move(patients), [&] { steps.check(); },
            writePatient);
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        // The rows written so far stay, without a message.
        table.setRedraw(true);
        context.stopped = zshared::StoppedByUser();
    } catch (const std::exception &e) {
        table.setRedraw(true);
        // The cause is recorded before the message is shown and the exception thrown on, so the
        // context already tells how the run ended.
        context.stopped = zshared::StopCause(e);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting charge history data Base Info. ***Reports*** "),
                               QStringLiteral("Unhandled Error in Getting charge history data Base Info. ***Reports*** "));
        throw;
    }
}
