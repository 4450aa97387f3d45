#include "photo/store/PatientRows.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"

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
    return trimmedRight(name);
}

QList<QStringList> Load(const QString &dataFolder, const QString &doctor, const QString &dbMessage,
                        const QString &otherMessage, const std::function<void(int, int)> &progress)
{
    try {
        const QString wanted = trimmedRight(doctor).toLower();
        const bool everyDoctor = wanted == QLatin1String("all doctors");
        QList<QStringList> rows;
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset rs = db.openTable(QStringLiteral("PatientInformation"), QStringLiteral("LastName"));
        const int total = rs.count();
        int handled = 0;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            ++handled;
            const bool taken = everyDoctor || trimmedRight(rs.text(QStringLiteral("Doctor"))).toLower() == wanted;
            if (taken && !rs.isNull(QStringLiteral("ID")) && !rs.isNull(QStringLiteral("LastName"))
                && !rs.isNull(QStringLiteral("FirstName"))) {
                QStringList row(CellCount);
                row[Id] = rs.text(QStringLiteral("ID"));
                row[LastName] = rs.text(QStringLiteral("LastName"));
                row[MI] = rs.text(QStringLiteral("MI"));
                row[FirstName] = rs.text(QStringLiteral("FirstName"));
                row[DateOfBirth] = rs.text(QStringLiteral("DateofBirth"));
                row[Sex] = rs.text(QStringLiteral("Sex"));
                row[SSN] = rs.text(QStringLiteral("SocialSecurityNumber"));
                row[Doctor] = rs.text(QStringLiteral("Doctor"));
                row[DisplayName] = displayName(row[LastName], row[FirstName], row[MI]);
                rows << row;
            }
            if (progress)
                progress(everyDoctor ? int(rows.size()) : handled, total);
        }
        return rows;
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(dbMessage);
        throw;
    } catch (const std::exception &) {
        zui::messageBox(otherMessage);
        throw;
    }
}

} // namespace PatientRows
