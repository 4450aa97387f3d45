#include "console/CIniReader.h"

#include "platform/os/FolderFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

void CIniReader::SetFilePath(const QString &path)
{
    m_strPath = path;
}

bool CIniReader::Load()
{
    // Only a file of the data folder is read, where the download lies (a
    // FIFO in its place would hold the check for good, a link would take an
    // outside file for the description).
    QFile file(m_strPath);
    if (!zos::openFolderFile(file, QString())) {
        if (errno == ENOENT)
            return false;
        m_strError = QStringLiteral("Unable to open ini file.");
        return false;
    }
    m_sections.clear();
    m_names.clear();
    m_values.clear();

    // Values before the first section line belong to the section with the
    // empty name. A line longer than the usual 2047 characters is read whole.
    QString section;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray bytes : lines) {
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        const QString line = QString::fromLocal8Bit(bytes);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            qsizetype from = 0;
            qsizetype to = line.size();
            while (from < to && line.at(from) == QLatin1Char('['))
                ++from;
            while (to > from && line.at(to - 1) == QLatin1Char(']'))
                --to;
            section = line.mid(from, to - from);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            SetValue(section, QString(), line.mid(1), true);
        else
            SetValue(section, line.left(eq), line.mid(eq + 1), true);
    }
    return true;
}

QString CIniReader::GetValue(const QString &section, const QString &name)
{
    const qsizetype s = m_sections.indexOf(section);
    if (s < 0) {
        m_strError = QStringLiteral("Unable to locate specified key.");
        return {};
    }
    const qsizetype n = m_names.at(s).indexOf(name);
    if (n < 0) {
        m_strError = QStringLiteral("Unable to locate specified value.");
        return {};
    }
    return m_values.at(s).at(n);
}

bool CIniReader::SetValue(const QString &section, const QString &name, const QString &value, bool create)
{
    qsizetype s = m_sections.indexOf(section);
    if (s < 0) {
        if (!create)
            return false;
        m_sections.append(section);
        m_names.append(QStringList());
        m_values.append(QStringList());
        s = m_sections.size() - 1;
    }
    const qsizetype n = m_names.at(s).indexOf(name);
    if (n >= 0) {
        m_values[s][n] = value;
        return true;
    }
    if (!create)
        return false;
    m_names[s].append(name);
    m_values[s].append(value);
    return true;
}
