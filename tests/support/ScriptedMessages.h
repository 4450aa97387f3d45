#pragma once

#include "platform/ui/MessageBox.h"

#include <QList>
#include <QStringList>

#include <exception>

namespace ztest {

// Answers the program's message boxes in place of a person and records each
// one. Answers are given in order; a box with no answer left gets its
// default button. Restores the real boxes when destroyed.
//
// A failure is told in one box: a box shown while the program handles the
// very exception the box before it was shown for (a routine that told it
// and passed it on, then a caller that told it again) fails the test that
// runs.
class ScriptedMessages
{
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    // Queues the answers to the next boxes (zui::IdYes, zui::IdNo, ...).
    ScriptedMessages &answer(int id);
    ScriptedMessages &answer(std::initializer_list<int> ids);

    const QList<zui::MessageRecord> &records() const { return m_records; }
    QStringList texts() const;
    QString lastText() const { return m_records.isEmpty() ? QString() : m_records.last().text; }
    int count() const { return int(m_records.size()); }
    bool contains(const QString &text) const { return texts().contains(text); }
    void clear()
    {
        m_records.clear();
        m_answers.clear();
        m_handled = nullptr;
    }

private:
    QList<zui::MessageRecord> m_records;
    QList<int> m_answers;
    zui::MessageResponder m_previous;
    // The exception the program handled when it showed the last box.
    std::exception_ptr m_handled;
};

} // namespace ztest
