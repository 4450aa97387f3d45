#include "platform/db/DbError.h"

#include <QStringList>

namespace zdb {

DbError::DbError(unsigned long code, const QString &description, const QString &source)
    : std::runtime_error(description.toStdString())
    , m_code(code)
    , m_source(source)
    , m_description(description)
{
}

DbError DbError::withoutErrorInfo(unsigned long code)
{
    DbError e(code, QString(), QString());
    e.m_hasInfo = false;
    return e;
}

DbError DbError::locked(const QString &description, const QString &fileName, int seconds)
{
    DbError e(Busy, description);
    e.m_lockedFile = fileName;
    e.m_lockedSeconds = seconds;
    return e;
}

DbError DbError::notWritable(const QString &reason)
{
    DbError e(Unspecified, QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('.'));
    e.m_notWritableReason = reason;
    return e;
}

DbError DbError::refusedFile(const QString &reason)
{
    DbError e(Unspecified, reason + QLatin1Char('.'));
    e.m_refusedFileReason = reason;
    return e;
}

DbError DbError::outOfMemory(const QString &description)
{
    DbError e(Unspecified, description);
    e.m_outOfMemory = true;
    return e;
}

DbError DbError::fileFailure(const QString &cause, int sqliteCode, int systemError)
{
    QString description = cause;
    if (!description.isEmpty())
        description[0] = description.at(0).toUpper();
    description += QLatin1Char('.');
    // The numbers for the office's support, after the words.
    QStringList numbers;
    if (sqliteCode != 0)
        numbers << QStringLiteral("SQLite's code %1").arg(sqliteCode);
    if (systemError != 0)
        numbers << QStringLiteral("the system's error %1").arg(systemError);
    if (!numbers.isEmpty())
        description += QStringLiteral(" (%1)").arg(numbers.join(QStringLiteral(", ")));
    DbError e(Unspecified, description);
    e.m_fileFailureReason = cause;
    e.m_sqliteCode = sqliteCode;
    e.m_systemError = systemError;
    return e;
}

QString DbError::message() const
{
    // The texts the system gives for the codes this layer raises.
    // The one code of this layer that the system has a text for.
    if (m_code == 0x80004005UL)
        return QStringLiteral("Unspecified error");
    const unsigned long facility = (m_code >> 16) & 0x1fff;
    const unsigned long part = m_code & 0xffff;
    if ((m_code & 0x80000000UL) && facility == 4 && part > 0x200)
        return QStringLiteral("IDispatch error #%1").arg(part - 0x200);
    return QStringLiteral("Unknown error 0x%1").arg(QString::number(m_code, 16).toUpper());
}

static QString fitLine(const QString &line, int area)
{
    // Each line is formatted into its own buffer, keeping the line feed that
    // ends it. What does not fit is taken out of the middle, never the end:
    // a description names the file first and the cause last ("... could
    // not be opened: too many open files"), and the cause is what the user
    // needs.
    const int usable = area - 1;
    if (line.size() <= usable)
        return line;
    const QString gap = QStringLiteral("...");
    const qsizetype room = usable - 1 - gap.size();
    if (room <= 0)
        return line.left(usable - 1) + QLatin1Char('\n');
    const qsizetype head = room / 3;
    // The end without its line feed, which closes the cut line.
    const QString body = line.left(line.size() - 1);
    return body.left(head) + gap + body.right(room - head) + QLatin1Char('\n');
}

QString ComErrorText(const DbError &error, int area)
{
    const QString absent = QStringLiteral("(null)");
    QString code = QStringLiteral("Code = %1\n").arg(error.code(), 8, 16, QLatin1Char('0'));
    QString message = QStringLiteral("Message = %1\n").arg(error.message());
    QString source = QStringLiteral("Source = %1\n").arg(error.hasErrorInfo() ? error.source() : absent);
    QString description = QStringLiteral("Description = %1\n")
                              .arg(error.hasErrorInfo() ? error.description() : absent);
    return fitLine(code, area) + fitLine(message, area) + fitLine(source, area)
           + fitLine(description, area);
}

} // namespace zdb
