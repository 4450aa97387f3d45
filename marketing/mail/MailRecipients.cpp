#include "marketing/mail/MailRecipients.h"

#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/db/Database.h"
#include "platform/db/RowReader.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/CComboRows.h"
#include "shared/patients/PatientRecords.h"

#include <QSet>

#include <algorithm>
#include <numeric>

// The patients a selection keeps: each one's fields (UTF-8, one after the
// other) and which of them are NULL.
struct MailPatientRows
{
    CComboRows fields;
    std::vector<quint16> nulls;
};
static_assert(MailPatient::FieldCount <= 16, "a patient's NULL fields are told in 16 bits");

struct MailSelection::Data
{
    MailPatientRows rows;
    std::vector<int> order; // the kept patient of each place of the selection
};

namespace {

// Two texts in QString::compare's order without letter case: straight from
// their UTF-8 where both are plain ASCII (the rule then folds A to Z alone,
// as the type-ahead's compare does); beyond it, the order of UTF-16 code
// units, which that of the folded letters is not.
int compareIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    const auto ascii = [](QByteArrayView t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return uchar(c) < 0x80; });
    };
    if (!ascii(a) || !ascii(b))
        return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive);
    return zcombo::compareFolded(a, b);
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

bool MailPatient::isNull(int field) const
{
    return field < 0 || field >= FieldCount || (m_rows->nulls[size_t(m_row)] >> field & 1) != 0;
}

QString MailPatient::text(int field) const
{
    return m_rows->fields.text(m_row, field);
}

MailSelection::MailSelection()
    : m_data(std::make_shared<Data>())
{
}

int MailSelection::size() const
{
    return int(m_data->order.size());
}

MailPatient MailSelection::at(int i) const
{
    return MailPatient(&m_data->rows, m_data->order[size_t(i)]);
}

bool MailRecipients::isUsableAddress(const QString &address)
{
    return address.indexOf(QLatin1Char('@')) >= 1;
}

int MailRecipients::readPatients(const QString &dataFolder, const std::function<bool(const zdb::RowReader &)> &keep,
                                 ReportProgress *clicks)
{
    MailPatientRows &kept = m_patients.m_data->rows;
    zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
    // Nothing is set aside for the office's patients: the patients kept
    // grow as they are taken (without copies of themselves, CComboRows), so
    // a selection of one city of a large office holds that city alone.
    QStringList columns;
    for (const QString &c : MailPatient::columnNames())
        columns << zdb::Database::quote(c);
    zdb::RowReader reader(db,
                          QStringLiteral("SELECT %1 FROM PatientInformation ORDER BY rowid").arg(columns.join(", ")));
    QByteArrayView cells[MailPatient::FieldCount];
    int read = 0;
    while (reader.next()) {
        ++read;
        // The read is the run's longest part: a click while it goes is
        // taken as soon as it is seen (the popup looks every few
        // milliseconds), not after the read.
        if (clicks)
            checkCancel(clicks);
        if (!keep(reader))
            continue;
        quint16 nulls = 0;
        for (int f = 0; f < MailPatient::FieldCount; ++f) {
            if (reader.isNull(f))
                nulls |= quint16(1u << f);
            cells[f] = reader.utf8(f);
        }
        kept.fields.appendRow(cells, MailPatient::FieldCount);
        kept.nulls.push_back(nulls);
    }
    return read;
}

QHash<QString, QList<int>> MailRecipients::readPatientsOf(const QString &dataFolder, const QStringList &ids,
                                                          ReportProgress *clicks)
{
    QSet<QString> wanted;
    for (const QString &id : ids)
        if (!id.isEmpty())
            wanted.insert(id.toLower());
    QHash<QString, QList<int>> places;
    if (wanted.isEmpty())
        return places;
    int next = 0;
    const auto keep = [&](const zdb::RowReader &reader) {
        if (reader.isNull(MailPatient::Id))
            return false;
        const QString id = reader.text(MailPatient::Id).toLower();
        if (id.isEmpty() || !wanted.contains(id))
            return false;
        places[id].append(next++);
        return true;
    };
    readPatients(dataFolder, keep, clicks);
    return places;
}

MailRecipients::Outcome MailRecipients::select(Purpose purpose, const Request &request)
{
    m_patients = MailSelection();
    const int type = request.reportType;
    const bool byList = isCategoryReport(type) || type == ReportProcedures;
    if (byList && request.category.isEmpty()) {
        zui::messageBox(purpose == Purpose::Labels && type == ReportProcedures
                            ? QStringLiteral("Please select a Procedure Category first.")
                            : QStringLiteral("Please select a category first."));
        return Outcome::NoCategory;
    }
    try {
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
        m_patients = MailSelection();
        return Outcome::Cancelled;
    }
    return Outcome::Selected;
}

void MailRecipients::byCategory(Purpose purpose, const Request &request, const QString &chosen)
{
    const int field = categoryField(request.reportType);
    const bool email = purpose == Purpose::Email;
    const bool all = chosen == AllCategories;
    // One category is every row of the report's group, wherever the sort
    // puts its rows.
    const auto keep = [&](const zdb::RowReader &reader) {
        if (reader.isNull(field))
            return false;
        if (all)
            return !email || !reader.utf8(field).isEmpty();
        return CategoryReport::groupKey(reader.text(field)) == chosen;
    };
    const int total = readPatients(request.dataFolder, keep, email ? nullptr : request.progress);
    // The patients in the order of their category value (letter case
    // ignored), as the category report lists them: those taken keep the
    // order the whole table's stable sort gives them.
    const MailPatientRows &kept = m_patients.m_data->rows;
    std::vector<int> &order = m_patients.m_data->order;
    order.resize(size_t(kept.fields.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareIgnoringCase(kept.fields.cell(a, field), kept.fields.cell(b, field)) < 0;
    });
    if (email)
        return;
    int done = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        checkCancel(request.progress);
        step(request.progress, total, ++done);
    }
}

void MailRecipients::byProcedure(Purpose purpose, const Request &request, const QString &chosen)
{
    const bool all = chosen == AllCategories;
    // The invoices taken, by the identifier each names; then the patients
    // they name, the first of each identifier.
    QStringList taken;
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
            taken << id.toString();
        }
    } else {
        zdb::Database db = zdb::Database::open(request.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        // The bar's total is the patients', as the run has always drawn it.
        const int patients = zshared::PatientRecords::Count(db);
        zdb::RowReader reader(db, QStringLiteral("SELECT ID, \"Service1 Procedure\", CAST(\"Service1 Date\" AS TEXT) "
                                                 "FROM ChargesHistory ORDER BY rowid"));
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
            bool take = !procedureNull && !(email && procedure.isEmpty()) && !idMissing;
            if (take && !all) {
                QString value = procedure.toLower();
                if (purpose == Purpose::Letters)
                    value = value.trimmed();
                take = value == chosen;
            }
            if (take && purpose == Purpose::NamesFile)
                take = zmarketing::dateInRange(zmarketing::storedDate(reader.value(2)), request.startDate,
                                               request.endDate);
            if (take)
                taken << reader.text(0);
            if (cancellable || email)
                step(request.progress, patients, done);
        }
    }
    const QHash<QString, QList<int>> places = readPatientsOf(
        request.dataFolder, taken, purpose == Purpose::NamesFile && all ? request.progress : nullptr);
    std::vector<int> &order = m_patients.m_data->order;
    for (const QString &id : std::as_const(taken)) {
        const auto it = places.constFind(id.toLower());
        if (it != places.cend())
            order.push_back(it->first());
    }
}

void MailRecipients::fromReport(Purpose purpose, const Request &request)
{
    const zui::DataTable *report = request.report;
    if (!report)
        return;
    const int column = patientIdColumn(request.reportType);
    const int count = report->rowCount();
    // The patients the report names, read before the report's rows are
    // gone through. The total row stands for no patient, wherever it is.
    QStringList ids;
    for (int r = 0; r < count; ++r)
        if (!zmarketing::isTotalRow(*report, r))
            ids << report->text(r, column);
    const bool everyMatch = purpose == Purpose::Letters || purpose == Purpose::Labels;
    const bool cancellable = purpose == Purpose::Letters;
    const QHash<QString, QList<int>> places = readPatientsOf(request.dataFolder, ids,
                                                             cancellable ? request.progress : nullptr);
    std::vector<int> &order = m_patients.m_data->order;
    for (int r = 0; r < count; ++r) {
        if (cancellable)
            checkCancel(request.progress);
        if (!zmarketing::isTotalRow(*report, r)) {
            const QString id = report->text(r, column);
            const QList<int> rows = id.isEmpty() ? QList<int>() : places.value(id.toLower());
            for (int i = 0; i < rows.size() && (everyMatch || i == 0); ++i)
                order.push_back(rows.at(i));
        }
        step(request.progress, count, r + (purpose == Purpose::Email ? 0 : 1));
    }
}
