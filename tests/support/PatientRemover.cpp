#include "tests/support/PatientRemover.h"

#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>

namespace ztest {

bool removePatientElsewhere(const QString &folder, const QString &station, const QString &patientId)
{
    QProcess remover;
    remover.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-patient-remover")),
                  {folder, station, patientId});
    if (!remover.waitForFinished(Patience) || remover.exitCode() != 0) {
        qWarning("remover: %s", remover.readAllStandardError().constData());
        return false;
    }
    return remover.readAllStandardOutput().trimmed() == "deleted";
}

bool changePatientElsewhere(const QString &folder, const QString &station, const QString &patientId,
                            const QList<QPair<QString, QString>> &changes)
{
    QStringList arguments{folder, station, patientId};
    for (const auto &[column, value] : changes)
        arguments << column << value;
    QProcess changer;
    changer.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-patient-changer")),
                  arguments);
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
    if (!remover.waitForFinished(Patience) || remover.exitStatus() != QProcess::CrashExit) {
        qWarning("remover: %s", remover.readAllStandardError().constData());
        return false;
    }
    return remover.readAllStandardOutput().trimmed() == "at " + QByteArray::number(moment);
}

QStringList filesNaming(const QString &folder, const QString &text)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().contains(text))
            found << QDir(folder).relativeFilePath(path);
    }
    return found;
}

} // namespace ztest
