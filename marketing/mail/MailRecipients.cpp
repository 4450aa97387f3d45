#include "marketing/mail/MailRecipients.h"

#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/db/Database.h"
#include "marketing/reports/QueryRows.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <numeric>

namespace {

QVariant stored(const QueryRows &reader, int column)
{
    const QVariant v = reader.value(column);
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

int categoryField(int reportType)
{
    switch (reportType) {
    case ReportZipCode: return MailPatient::ZipCode;
    case ReportCity: return MailPatient::City;
    case ReportState: return MailPatient::State;
    default: return MailPatient::ReferralSource;
    }
}

const QString AllCategories = QStringLiteral("all categories");

void checkCancel(ReportProgress *progress)
{
    if (progress && progress->cancelRequested())
        throw ReportCancelled();
}

void step(ReportProgress *progress, int total, int done)
{
    if (progress)
        progress->draw(std::max(1, total), done);
}

} // namespace

const QStringList &MailPatient::columnNames()
{
    static const QStringList names = {
        QStringLiteral("ID"),       QStringLiteral("LastName"),        QStringLiteral("MI"),
        QStringLiteral("FirstName"), QStringLiteral("HomeAddress"),    QStringLiteral("HomeAddressCity"),
        QStringLiteral("HomeAddressState"), QStringLiteral("HomeAddressZipCode"),
        QStringLiteral("HomeAddressZipCodeExtension"), QStringLiteral("HomeAddressCountry"), QStringLiteral("Email"),
        QStringLiteral("DateofBirth"), QStringLiteral("Age"), QStringLiteral("Sex"), QStringLiteral("ReferralSource")};
    return names;
}

bool MailRecipients::isUsableAddress(const QString &address)
{
    return address.indexOf(QLatin1Char('@')) >= 1;
}

void MailRecipients::loadPatients(const QString &dataFolder)
{
    m_all.clear();
    m_byId.clear();
    zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
    QStringList columns;
    for (const QString &c : MailPatient::columnNames())
        columns << zdb::Database::quote(c);
    QueryRows reader(db, QStringLiteral("SELECT %1 FROM PatientInformation ORDER BY rowid").arg(columns.join(", ")));
    while (reader.next()) {
        MailPatient p;
        p.values.reserve(MailPatient::FieldCount);
        for (int f = 0; f < MailPatient::FieldCount; ++f)
            p.values << stored(reader, f);
        if (!p.isNull(MailPatient::Id) && !p.text(MailPatient::Id).isEmpty())
            m_byId[p.text(MailPatient::Id).toLower()].append(int(m_all.size()));
        m_all << p;
    }
}

QList<int> MailRecipients::rowsOf(const QString &id) const
{
    return id.isEmpty() ? QList<int>() : m_byId.value(id.toLower());
}

MailRecipients::Outcome MailRecipients::select(Purpose purpose, const Request &request)
{
    m_patients.clear();
    const int type = request.reportType;
    const bool byList = isCategoryReport(type) || type == ReportProcedures;
    if (byList && request.category.isEmpty()) {
        zui::messageBox(purpose == Purpose::Labels && type == ReportProcedures
                            ? QStringLiteral("Please select a Procedure Category first.")
                            : QStringLiteral("Please select a category first."));
        return Outcome::NoCategory;
    }
    try {
        loadPatients(request.dataFolder);
        if (isCategoryReport(type)) {
            // A category is the report's group: its value without letter case
            // and without blanks around it.
            byCategory(purpose, request, CategoryReport::groupKey(request.category));
        } else if (type == ReportProcedures) {
            QString chosen = request.category.toLower();
            if (purpose == Purpose::Letters || purpose == Purpose::NamesFile)
                chosen = chosen.trimmed();
            byProcedure(purpose, request, chosen);
        } else if (patientIdColumn(type) >= 0) {
            fromReport(purpose, request);
        }
    } catch (const ReportCancelled &) {
        m_patients.clear();
        return Outcome::Cancelled;
    }
    return Outcome::Selected;
}

void MailRecipients::byCategory(Purpose purpose, const Request &request, const QString &chosen)
{
    const int field = categoryField(request.reportType);
    const bool email = purpose == Purpose::Email;
    // The patients in the order of their category value (letter case
    // ignored, patients without one first), as the category report lists
    // them.
    QList<int> order(m_all.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool an = m_all.at(a).isNull(field), bn = m_all.at(b).isNull(field);
        if (an != bn)
            return an;
        return m_all.at(a).text(field).compare(m_all.at(b).text(field), Qt::CaseInsensitive) < 0;
    });
    const bool all = chosen == AllCategories;
    const bool cancellable = !email;
    int done = 0;
    for (int i : order) {
        const MailPatient &p = m_all.at(i);
        if (p.isNull(field))
            continue;
        const QString value = p.text(field);
        bool taken;
        if (all)
            taken = !email || !value.isEmpty();
        else
            // One category is every row of the report's group, wherever the
            // sort put its rows.
            taken = CategoryReport::groupKey(value) == chosen;
        if (!taken)
            continue;
        if (cancellable)
            checkCancel(request.progress);
        m_patients << p;
        if (cancellable)
            step(request.progress, int(m_all.size()), ++done);
    }
}

void MailRecipients::byProcedure(Purpose purpose, const Request &request, const QString &chosen)
{
    const bool all = chosen == AllCategories;
    if (purpose == Purpose::NamesFile && !all) {
        // The invoices the procedure report counted, as it left them.
        const zui::DataTable *list = request.procedureList;
        if (!list)
            return;
        for (int r = 0; r < list->rowCount(); ++r) {
            const QVariant procedure = list->value(r, 4);
            const QVariant id = list->value(r, 0);
            if (zmarketing::isBlank(id) || !procedure.isValid() || procedure.isNull()
                || procedure.toString().trimmed().toLower() != chosen)
                continue;
            const QList<int> rows = rowsOf(id.toString());
            if (!rows.isEmpty())
                m_patients << m_all.at(rows.first());
        }
        return;
    }
    zdb::Database db = zdb::Database::open(request.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
    QueryRows reader(db, QStringLiteral("SELECT ID, \"Service1 Procedure\", CAST(\"Service1 Date\" AS TEXT) FROM ChargesHistory "
                                             "ORDER BY rowid"));
    const bool email = purpose == Purpose::Email;
    const bool cancellable = purpose == Purpose::NamesFile;
    int done = 0;
    while (reader.next()) {
        ++done;
        if (cancellable)
            checkCancel(request.progress);
        const bool procedureNull = reader.isNull(1);
        const QString procedure = reader.text(1);
        const bool idMissing = reader.isNull(0) || (email && reader.text(0).isEmpty());
        bool taken = !procedureNull && !(email && procedure.isEmpty()) && !idMissing;
        if (taken && !all) {
            QString value = procedure.toLower();
            if (purpose == Purpose::Letters)
                value = value.trimmed();
            taken = value == chosen;
        }
        if (taken && purpose == Purpose::NamesFile)
            taken = zmarketing::dateInRange(zmarketing::storedDate(reader.value(2)), request.startDate, request.endDate);
        if (taken) {
            const QList<int> rows = rowsOf(reader.text(0));
            if (!rows.isEmpty())
                m_patients << m_all.at(rows.first());
        }
        if (cancellable || email)
            step(request.progress, int(m_all.size()), done);
    }
}

void MailRecipients::fromReport(Purpose purpose, const Request &request)
{
    const zui::DataTable *report = request.report;
    if (!report)
        return;
    const int column = patientIdColumn(request.reportType);
    const bool everyMatch = purpose == Purpose::Letters || purpose == Purpose::Labels;
    const bool cancellable = purpose == Purpose::Letters;
    const int count = report->rowCount();
    for (int r = 0; r < count; ++r) {
        if (cancellable)
            checkCancel(request.progress);
        // The total row stands for no patient, wherever it is.
        if (!zmarketing::isTotalRow(*report, r)) {
            const QList<int> rows = rowsOf(report->text(r, column));
            for (int i = 0; i < rows.size() && (everyMatch || i == 0); ++i)
                m_patients << m_all.at(rows.at(i));
        }
        step(request.progress, count, r + (purpose == Purpose::Email ? 0 : 1));
    }
}
