#pragma once

#include <QString>
#include <QVariant>

namespace zui {

// One named user value of a schedule item.
class ScheduleField
{
public:
    ScheduleField() = default;
    ScheduleField(const QString &name, const QVariant &value) : m_name(name), m_value(value) {}

    QString Name() const { return m_name; }
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant &value) { m_value = value; }

private:
    QString m_name;
    QVariant m_value;
};

} // namespace zui
