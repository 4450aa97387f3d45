/*
 * Installs a responder that records each message box and answers it from the front of the queue,
 * and puts the former responder back at the end; the lambda holds this object's address, so the
 * object must outlive its use.
 */
#include "tests/support/ScriptedMessages.h"

#include <QTest>

namespace ztest {

ScriptedMessages::ScriptedMessages()
{
    m_previous = zui::setMessageResponder([this](const zui::MessageRecord &record) {
        // Inside a handler of the exception the last box was shown for: the
        // same failure told a second time.
        const std::exception_ptr handled = std::current_exception();
        // qFail() marks the test as failed but does not leave the lambda, so the box is still
        // recorded and answered. With no exception being handled the pointer is null and nothing
        // counts as a repeat.
        if (handled && handled == m_handled && !m_records.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("One failure told in two boxes in a row: \"%1\", then \"%2\"")
                                        .arg(m_records.last().text, record.text)),
                         __FILE__, __LINE__);
        m_handled = handled;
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
