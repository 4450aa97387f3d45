#include "marketing/reports/VisitHistoryReport.h"

#include "marketing/reports/PatientVisits.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"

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
        std::vector<Patient> patients = readPatients(db);
        QStringList inRange;
        for (Patient &p : patients) {
            p.entryDate = zmarketing::storedDate(p.values.at(EntryDate));
            if (context.inRange(p.entryDate) && p.has(Id))
                inRange << p.text(Id);
        }
        const QHash<QString, QList<QVariantList>> visits =
            readVisits(db, QStringLiteral("VisitHistory"), visitColumns(), inRange);
        const int total = std::max(1, context.patientCount);
        int done = 0;
        for (const Patient &p : patients) {
            ++done;
            if (progress.cancelRequested())
                throw ReportCancelled();
            progress.draw(total, done);
            if (!context.inRange(p.entryDate) || !p.has(Id))
                continue;
            // A patient without a referral counts as the empty text.
            const bool referralOk = p.has(ReferralSource) ? passes(option[2], p.values.at(ReferralSource))
                                                          : option[2] == QLatin1String("all") || option[2].isEmpty();
            const QString address = addressText(p);
            for (const QVariantList &v : visits.value(p.text(Id).toLower())) {
                if (!passes(option[0], v.at(VOffice)) || !passes(option[1], v.at(VDoctor), true) || !referralOk
                    || !passes(option[3], v.at(VType)) || !passes(option[4], v.at(VReason)))
                    continue;
                QVariantList row(ColumnCount);
                row[Office] = v.at(VOffice);
                row[VisitHistoryReport::Doctor] = v.at(VDoctor);
                row[VisitDate] = v.at(VDate);
                row[Referral] = p.values.at(ReferralSource);
                row[VisitType] = v.at(VType);
                row[VisitReason] = v.at(VReason);
                row[Address] = address.isEmpty() ? QVariant() : QVariant(address);
                row[VisitHistoryReport::Email] = p.values.at(PatientVisits::Email);
                row[PatientId] = p.values.at(Id);
                table.addRow(row);
            }
        }
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        table.setRedraw(true);
    } catch (const zdb::DbError &e) {
        table.setRedraw(true);
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("Error in Getting charge history data Base Info. ***Reports*** "));
        throw;
    } catch (const std::exception &) {
        table.setRedraw(true);
        zui::messageBox(QStringLiteral("Unhandled Error in Getting charge history data Base Info. ***Reports*** "));
        throw;
    }
}
