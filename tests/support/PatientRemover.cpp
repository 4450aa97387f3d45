/*
 * Plays another workstation by running helper programs that delete or change records in a data
 * folder, and gathers what a test compares afterwards. The remove and change calls wait for their
 * helper and trust its exit together with the word it prints, logging its error output when the
 * exit is not the expected one. changePatientElsewhere() is changeRowElsewhere() without a table,
 * and both take their command line from patientChangerArguments(). officeState(), filesNaming()
 * and notesAside() only read the folder, while writePrintedProfile() puts files in place.
 */
#include "tests/support/PatientRemover.h"

#include "shared/profile/ProfileFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

namespace ztest {

bool removePatientElsewhere(const QString &folder, const QString &station, const QString &patientId)
{
    QProcess remover;
    remover.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-patient-remover")),
                  {folder, station, patientId});
    // The exit code counts only once the helper has ended, so the wait is tested first; a helper
    // still running past Patience is a failure too.
    if (!remover.waitForFinished(Patience) || remover.exitCode() != 0) {
        qWarning("remover: %s", remover.readAllStandardError().constData());
        return false;
    }
    return remover.readAllStandardOutput().trimmed() == "deleted";
}

QString patientChangerPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-patient-changer"));
}

QStringList patientChangerArguments(const QString &folder, const QString &station, const QString &patientId,
                                    const QString &table, const QString &keyColumn, const QString &key,
                                    const QList<QPair<QString, QString>> &changes)
{
    // A change of Note to x gives folder, station, patient, "Note", "x"; with a table, "--row",
    // the table, its key column and the key come before the pairs.
    QStringList arguments{folder, station, patientId};
    if (!table.isEmpty())
        arguments << QStringLiteral("--row") << table << keyColumn << key;
    for (const auto &[column, value] : changes)
        arguments << column << value;
    return arguments;
}

bool changePatientElsewhere(const QString &folder, const QString &station, const QString &patientId,
                            const QList<QPair<QString, QString>> &changes)
{
    return changeRowElsewhere(folder, station, patientId, QString(), QString(), QString(), changes);
}

bool changeRowElsewhere(const QString &folder, const QString &station, const QString &patientId, const QString &table,
                        const QString &keyColumn, const QString &key, const QList<QPair<QString, QString>> &changes)
{
    QProcess changer;
    changer.start(patientChangerPath(),
                  patientChangerArguments(folder, station, patientId, table, keyColumn, key, changes));
    if (!changer.waitForFinished(Patience) || changer.exitCode() != 0) {
        qWarning("changer: %s", changer.readAllStandardError().constData());
        return false;
    }
    return changer.readAllStandardOutput().trimmed() == "changed";
}

bool changeTableElsewhere(const QString &folder, const QString &station, const QString &database, const QString &table,
                          const QString &keyColumn, const QString &key, const QList<QPair<QString, QString>> &changes)
{
    // The "-" fills the place of the patient ID, since the row belongs to no patient and the
    // arguments go by position.
    QStringList arguments{folder, station, QStringLiteral("-"), QStringLiteral("--database"), database};
    if (keyColumn.isEmpty())
        arguments << QStringLiteral("--add") << table;
    else
        arguments << QStringLiteral("--row") << table << keyColumn << key;
    for (const auto &[column, value] : changes)
        arguments << column << value;
    QProcess changer;
    changer.start(patientChangerPath(), arguments);
    if (!changer.waitForFinished(Patience) || changer.exitCode() != 0) {
        qWarning("changer: %s", changer.readAllStandardError().constData());
        return false;
    }
    return changer.readAllStandardOutput().trimmed() == "changed";
}

bool removePatientCutElsewhere(const QString &folder, const QString &station, const QString &patientId, int moment)
{
    QProcess remover;
    remover.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-patient-remover")),
                  {folder, station, patientId, QString::number(moment)});
    // Here a crash is the wanted end: a helper that exits normally was not killed at the moment
    // asked for, so even exit code 0 gives false.
    if (!remover.waitForFinished(Patience) || remover.exitStatus() != QProcess::CrashExit) {
        qWarning("remover: %s", remover.readAllStandardError().constData());
        return false;
    }
    // For moment 2 the output has to be "at 2", which tells the intended kill from a crash
    // elsewhere.
    return remover.readAllStandardOutput().trimmed() == "at " + QByteArray::number(moment);
}

QStringList filesNaming(const QString &folder, const QString &text)
{
    QStringList found;
    // Folders are listed as well as files, and hidden and system entries are included, so
    // leftovers under a dot name are found too.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only the entry's own name is compared, with case; a file whose parent folder alone holds
        // the text is not listed.
        if (it.fileName().contains(text))
            found << QDir(folder).relativeFilePath(path);
    }
    return found;
}

QString officeState(const QString &folder)
{
    const QDir data(folder);
    const QString main = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
    const QString photos = data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
    // The inner SELECT puts the IDs in order before they are joined, so that the same rows give
    // the same text whatever order they are stored in.
    QStringList state{
        sqlite(main, QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM PatientInformation ORDER BY ID)")),
        sqlite(main, QStringLiteral("SELECT count(*) FROM ChargesHistory")),
        sqlite(photos, QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Photos ORDER BY ID)"))};
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The second test leaves out what SQLite keeps beside a database, such as "x.mdb-journal"
        // or "x.mdb-wal", which can come and go without a change to the patients.
        if (!path.endsWith(QLatin1String(".mdb")) && !path.contains(QLatin1String(".mdb-")))
            files << data.relativeFilePath(path) + QLatin1Char(' ') + QString::number(QFileInfo(path).size());
    }
    // QDirIterator promises no order, so without the sort two looks at the same folder could
    // differ.
    files.sort();
    return (state + files).join(QLatin1Char('\n'));
}

QStringList writePrintedProfile(const QString &folder, const QString &patientId, const QString &lastName,
                                const QString &firstName)
{
    zshared::ProfileFile record;
    record.setTypeText(zshared::ProfileFile::typeTextFull());
    record.setSlot(zshared::ProfileFile::IdSlot, patientId);
    record.setSlot(zshared::ProfileFile::LastNameSlot, lastName);
    record.setSlot(zshared::ProfileFile::FirstNameSlot, firstName);
    const QStringList files = zshared::ProfileFile::reportFiles(folder, lastName, firstName);
    // The first path is the record and the second the PDF; the folder is made from the first, and
    // a record that fails leaves no PDF behind it.
    if (!QDir().mkpath(QFileInfo(files.at(0)).path()) || !record.write(files.at(0)))
        return {};
    writeFile(files.at(1));
    return files;
}

QStringList notesAside(const QString &folder)
{
    // A folder that does not exist gives an empty list, the same as one with nothing in it;
    // subfolders are not counted.
    return QDir(QDir(folder).filePath(QStringLiteral("Images/.saving"))).entryList(QDir::Files | QDir::Hidden);
}

} // namespace ztest
