#pragma once

#include "platform/ui/MessageBox.h"

#include <QList>
#include <QStringList>

namespace ztest {

// Answers the program's message boxes in place of a person and records each
// one. Answers are given in order; a box with no answer left gets its
// default button. Restores the real boxes when destroyed.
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
    void clear() { m_records.clear(); m_answers.clear(); }

private:
    QList<zui::MessageRecord> m_records;
    QList<int> m_answers;
    zui::MessageResponder m_previous;
};

} // namespace ztest
