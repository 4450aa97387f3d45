#include "platform/settings/ProgramSettings.h"

#include <QSettings>

namespace zset {

ProgramSettings::ProgramSettings(const QString &key, const QString &program, const QString &section)
    : m_key(key)
    , m_program(program)
    , m_section(section)
    , m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, key, program))
{
    if (!m_section.isEmpty())
        m_settings->beginGroup(m_section);
}

ProgramSettings::~ProgramSettings() = default;
ProgramSettings::ProgramSettings(ProgramSettings &&) noexcept = default;
ProgramSettings &ProgramSettings::operator=(ProgramSettings &&) noexcept = default;

QString ProgramSettings::filePath() const
{
    return m_settings->fileName();
}

bool ProgramSettings::contains(const QString &name) const
{
    return m_settings->contains(name);
}

int ProgramSettings::Int(const QString &name, int fallback) const
{
    bool ok = false;
    const int value = m_settings->value(name).toInt(&ok);
    return ok ? value : fallback;
}

QString ProgramSettings::Text(const QString &name, const QString &fallback) const
{
    const QVariant value = m_settings->value(name);
    return value.isValid() ? value.toString() : fallback;
}

void ProgramSettings::SetInt(const QString &name, int value)
{
    // A value that is stored already is not written again: each write
    // replaces the file and waits for the disk, and the programs store
    // their choices at every change of view.
    bool ok = false;
    if (m_settings->contains(name) && m_settings->value(name).toInt(&ok) == value && ok)
        return;
    m_settings->setValue(name, value);
    m_settings->sync();
}

void ProgramSettings::SetText(const QString &name, const QString &value)
{
    m_settings->setValue(name, value);
    m_settings->sync();
}

void ProgramSettings::Remove(const QString &name)
{
    m_settings->remove(name);
    m_settings->sync();
}

} // namespace zset
