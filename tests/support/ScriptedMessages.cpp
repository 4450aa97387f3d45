#include "tests/support/ScriptedMessages.h"

namespace ztest {

ScriptedMessages::ScriptedMessages()
{
    m_previous = zui::setMessageResponder([this](const zui::MessageRecord &record) {
        m_records.append(record);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return zui::defaultAnswer(record.type);
    });
}

ScriptedMessages::~ScriptedMessages()
{
    zui::setMessageResponder(std::move(m_previous));
}

ScriptedMessages &ScriptedMessages::answer(int id)
{
    m_answers.append(id);
    return *this;
}

ScriptedMessages &ScriptedMessages::answer(std::initializer_list<int> ids)
{
    for (int id : ids)
        m_answers.append(id);
    return *this;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const zui::MessageRecord &r : m_records)
        out << r.text;
    return out;
}

} // namespace ztest
