#pragma once

// Counts a change the program makes to a form's controls for as long as the
// guard lives, so the form's change handlers can tell it from a user's edit.
class ProgramChangeGuard
{
public:
    explicit ProgramChangeGuard(int &counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~ProgramChangeGuard() { --m_counter; }
    ProgramChangeGuard(const ProgramChangeGuard &) = delete;
    ProgramChangeGuard &operator=(const ProgramChangeGuard &) = delete;

private:
    int &m_counter;
};
