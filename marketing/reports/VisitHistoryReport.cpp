#include "marketing/reports/VisitHistoryReport.h"

#include "marketing/reports/PatientVisits.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <exception>

namespace {

enum VisitColumn { VDate, VDoctor, VType, VReason, VOffice };

const QStringList &visitColumns()
{
    static const QStringList columns = {QStringLiteral("Visit Date"), QStringLiteral("Doctor Name"),
                                        QStringLiteral("Visit Type"), QStringLiteral("Visit Reason"),
                                        QStringLiteral("Office")};
    return columns;
}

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
    setUpTable(table);
    context.remark = QStringLiteral("Report is generated using: \n <Date of Patient entry into main database>\n"
                                    " as date selector\n Click on each header to sort");
    ProgressScope popup(progress, QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
    try {
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        QStringList option;
        for (int c = 0; c < 5; ++c)
            option << context.option(c);
        int all = 0;
        // One bar over the parts of the run: the identifiers with visits,
        // those patients read (and sorted), their visits read, the rows
        // written. A click stops it in any.
        RunSteps steps(progress, 4);
        // Only patients with visits can give a row: the others are passed
        // over unread, so the report does not grow with them.
        steps.begin(0, tableRows(db, QStringLiteral("VisitHistory")));
        const QSet<QString> withVisits = identifiersWithRows(db, QStringLiteral("VisitHistory"), [&] { steps.step(); });
        steps.begin(1, withVisits.size());
        const std::vector<Patient> patients = readPatients(
            db, context.startDate, context.endDate, &all, &withVisits, [&] { steps.step(); }, [&] { steps.check(); });
        QStringList inRange;
        for (const Patient &p : patients)
            inRange << p.text(Id);
        steps.begin(2, tableRows(db, QStringLiteral("VisitHistory")));
        const QHash<QString, QList<QVariantList>> visits = readVisits(db, QStringLiteral("VisitHistory"),
                                                                      visitColumns(), inRange, [&] { steps.step(); });
        steps.begin(3, qint64(patients.size()));
        for (const Patient &p : patients) {
            steps.step();
            // A patient without a referral counts as the empty text.
            const bool referralOk = p.has(ReferralSource) ? passes(option[2], p.values.at(ReferralSource))
                                                          : option[2] == QLatin1String("all") || option[2].isEmpty();
            const QString address = addressText(p);
            for (const QVariantList &v : visits.value(zdb::foldCase(p.text(Id)))) {
                if (!passes(option[0], v.at(VOffice)) || !passes(option[1], v.at(VDoctor), true) || !referralOk
                    || !passes(option[3], v.at(VType)) || !passes(option[4], v.at(VReason)))
                    continue;
                zmarketing::appendRow(table, {{Office, v.at(VOffice)},
                                              {VisitHistoryReport::Doctor, v.at(VDoctor)},
                                              {VisitDate, v.at(VDate)},
                                              {Referral, p.values.at(ReferralSource)},
                                              {VisitType, v.at(VType)},
                                              {VisitReason, v.at(VReason)},
                                              {Address, address.isEmpty() ? QVariant() : QVariant(address)},
                                              {VisitHistoryReport::Email, p.values.at(PatientVisits::Email)},
                                              {PatientId, p.values.at(Id)}});
            }
        }
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        // A stopped run shows no part of a report: the rows written so far
        // go.
        table.removeAllRows();
        table.setRedraw(true);
    } catch (const std::exception &e) {
        table.setRedraw(true);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting charge history data Base Info. ***Reports*** "),
                               QStringLiteral("Unhandled Error in Getting charge history data Base Info. ***Reports*** "));
        throw;
    }
}
