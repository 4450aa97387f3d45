#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads a small INI file ("update.ini" of the upgrade check) into sections
// of name/value pairs, keeping the order in which they first appear. Lines
// are taken as they stand: blanks around "=" belong to the name and the
// value, and names are compared exactly.
class CIniReader
{
public:
    void SetFilePath(const QString &path);
    QString FilePath() const { return m_strPath; }

    // False when the file does not exist (no error text), or with
    // "Unable to open ini file." when it cannot be opened.
    bool Load();
    // The value, or empty text with the reason in m_strError.
    QString GetValue(const QString &section, const QString &name);
    // Replaces an existing value; a missing section or name is added only
    // with create set.
    bool SetValue(const QString &section, const QString &name, const QString &value, bool create);

    QStringList Sections() const { return m_sections; }

    // The last failure: "Unable to open ini file.", "Unable to locate
    // specified key." or "Unable to locate specified value.".
    QString m_strError;

private:
    QString m_strPath;
    QStringList m_sections;
    QList<QStringList> m_names;    // per section, parallel to m_values
    QList<QStringList> m_values;
};
