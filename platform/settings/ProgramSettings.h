#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace zset {

// A program's own per-user settings (window and view choices), kept as the
// suite's programs always kept them: under a key, the program's name and a
// section, read with a default and written at once. On Linux they are the
// QSettings file "<key>/<program>.conf" of the user's configuration folder,
// its section a group of that file.
class ProgramSettings
{
public:
    ProgramSettings(const QString &key, const QString &program, const QString &section);
    ~ProgramSettings();
    ProgramSettings(ProgramSettings &&) noexcept;
    ProgramSettings &operator=(ProgramSettings &&) noexcept;

    QString key() const { return m_key; }
    QString program() const { return m_program; }
    QString section() const { return m_section; }
    // The file the settings are kept in.
    QString filePath() const;

    bool contains(const QString &name) const;
    // A whole number; fallback when the value is absent or no number, or
    // when the file is there and could not be read, which is told once a
    // run (the file and the cause) and never written over.
    int Int(const QString &name, int fallback = 0) const;
    QString Text(const QString &name, const QString &fallback = {}) const;
    // Stores a whole number at once (the file is written only when the
    // stored value differs). The file is written whole beside itself and
    // renamed into place (Qt's way), so a full disk, a limit or a kill
    // leaves it as it was, and one that cannot be read first is not
    // written at all; the first failure of a run for the file is told in a
    // box naming the file and the cause, and the value holds in this
    // program until it ends.
    void SetInt(const QString &name, int value);
    void SetText(const QString &name, const QString &value);
    void Remove(const QString &name);

private:
    // Writes the file; false when it could not be (told).
    bool store();
    // False, told once, when the file could not be read.
    bool readable() const;

    QString m_key;
    QString m_program;
    QString m_section;
    std::unique_ptr<QSettings> m_settings;
    // The error of the file's read; 0 when it was read or is missing.
    int m_readError = 0;
};

} // namespace zset
