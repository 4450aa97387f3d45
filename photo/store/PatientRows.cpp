/*
 * Builds the rows of a patient list from the PatientInformation table, for one doctor or for
 * everyone. The caller's leading rows go in first, then the table is walked by last name, and each
 * record that matches and has an ID and both names becomes a row. Leading and patient rows pass
 * through the same append step, which shortens them alike. A failure is reported here and then
 * thrown on, so no partial list reaches the caller.
 */
#include "photo/store/PatientRows.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "shared/controls/CComboRows.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ReportFailure.h"

#include <algorithm>
#include <string>

namespace PatientRows {

namespace {

QString trimmedRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace

QString displayName(const QString &lastName, const QString &firstName, const QString &mi)
{
    QString name = lastName + QStringLiteral(", ") + firstName;
    if (!mi.isEmpty())
        name += QLatin1Char(' ') + mi;
    // With an empty first name the blank after the comma is cut too: "Smith" alone gives "Smith,".
    return trimmedRight(name);
}

std::shared_ptr<CComboRows> Load(const QString &dataFolder, const QString &doctor, const QString &dbMessage,
                                 const QString &otherMessage, const std::function<void(int, int)> &progress,
                                 const QList<QStringList> &leading)
{
    auto rows = std::make_shared<CComboRows>();
    // Empty cells at the end are dropped, while those in between stay because a cell's position
    // tells what it is. A patient with an SSN but no doctor gives 8 cells, as Spare is not filled.
    const auto append = [&rows](const QByteArrayView *cells) {
        int used = CellCount;
        while (used > 0 && cells[used - 1].isEmpty())
            --used;
        rows->appendRow(cells, used);
    };
    for (const QStringList &row : leading) {
        // The views in cells point into utf8, which must therefore outlive the append call.
        QByteArray utf8[CellCount];
        QByteArrayView cells[CellCount];
        for (int c = 0; c < CellCount; ++c) {
            utf8[c] = row.value(c).toUtf8();
            cells[c] = utf8[c];
        }
        append(cells);
    }
    try {
        // Letter case ignored by the data layer's one rule, as every look-up.
        const QString wanted = trimmedRight(doctor);
        const bool everyDoctor = zdb::equalIgnoringCase(wanted, u"All Doctors");
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        const int total = zshared::PatientRecords::Count(db);
        rows->reserve(total + int(leading.size()), qsizetype(total) * CellCount, qsizetype(total) * 96);
        enum { ColId, ColLast, ColMi, ColFirst, ColBirth, ColSex, ColSsn, ColDoctor };
        // The column order here must match the Col enum above, and _rowid_ keeps patients with the
        // same last name in a fixed order.
        zdb::RowReader rs(db, QStringLiteral("SELECT ID, LastName, MI, FirstName, DateofBirth, Sex, "
                                             "SocialSecurityNumber, Doctor FROM PatientInformation "
                                             "ORDER BY LastName ASC, _rowid_"));
        std::string name;
        int handled = 0;
        int added = 0;
        while (rs.next()) {
            ++handled;
            const bool taken = everyDoctor || zdb::equalIgnoringCase(trimmedRight(rs.text(ColDoctor)), wanted);
            if (taken && !rs.isNull(ColId) && !rs.isNull(ColLast) && !rs.isNull(ColFirst)) {
                const QByteArrayView last = rs.utf8(ColLast);
                const QByteArrayView first = rs.utf8(ColFirst);
                const QByteArrayView mi = rs.utf8(ColMi);
                QByteArrayView cells[CellCount];
                cells[DisplayName] = CComboRows::patientName(name, last, first, mi);
                cells[Id] = rs.utf8(ColId);
                cells[LastName] = last;
                cells[MI] = mi;
                cells[FirstName] = first;
                cells[DateOfBirth] = rs.utf8(ColBirth);
                cells[Sex] = rs.utf8(ColSex);
                cells[SSN] = rs.utf8(ColSsn);
                cells[Doctor] = rs.utf8(ColDoctor);
                append(cells);
                ++added;
            }
            // The bar grows a pixel at a time: a look every few hundred rows
            // is enough.
            if (progress && (handled & 255) == 0)
                progress(everyDoctor ? added : handled, total);
        }
        // Tables under 256 rows get their only report here. The count was taken before the query,
        // so the larger of the two numbers keeps the total from falling below the rows read.
        if (progress)
            progress(everyDoctor ? added : handled, std::max(total, handled));
        return rows;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, dbMessage, otherMessage);
        throw;
    }
}

} // namespace PatientRows
