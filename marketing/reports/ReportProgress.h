#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <memory>

class CDlgProgress;

// What a long report run shows while it works and how the user stops it:
// the progress popup with its message and bar, and a left click that
// cancels the runs that say "(press mouse to cancel)". The programs use the
// popup; tests put in their own to stop a run at a chosen step.
class ReportProgress
{
public:
    virtual ~ReportProgress() = default;

    // Shows the popup with the message and paints it at once.
    virtual void open(const QString &message) = 0;
    virtual void setMessage(const QString &message) = 0;
    // total above 0.
    virtual void draw(int total, int done) = 0;
    virtual void clear() = 0;
    // Takes the user's pending click: true when the run should stop.
    virtual bool cancelRequested() = 0;
    // Leaves the popup's last message up for a while (a run's result).
    virtual void linger(int milliseconds) = 0;
    // Takes the popup away (also after a cancel or a failure).
    virtual void close() = 0;
    // The popup on show, for work that offers its Cancel button (a mail
    // send); nullptr when there is none.
    virtual CDlgProgress *popup() { return nullptr; }
};

// The popup of the program (its progress template) and the pending left
// click of IsLeftClickPending.
class PopupProgress : public ReportProgress
{
public:
    // How often the window system's queue is looked at for a click: a look
    // is a pass of the event loop, far dearer than a row of a report, and a
    // click waits in the queue until the next look, which comes sooner
    // than a user can tell.
    static constexpr int CancelLookMs = 40;

    PopupProgress();
    ~PopupProgress() override;

    void open(const QString &message) override;
    void setMessage(const QString &message) override;
    void draw(int total, int done) override;
    void clear() override;
    bool cancelRequested() override;
    void linger(int milliseconds) override;
    void close() override;
    CDlgProgress *popup() override { return m_popup.get(); }

private:
    std::unique_ptr<CDlgProgress> m_popup;
    QElapsedTimer m_lastLook; // since the last look for a click
};

// A run without a window: nothing shown, never cancelled unless told so.
// cancelAtCheck: the check (counted from 1) at which the run is cancelled;
// 0 never.
class SilentProgress : public ReportProgress
{
public:
    explicit SilentProgress(int cancelAtCheck = 0) : m_cancelAt(cancelAtCheck) {}

    void open(const QString &message) override { m_messages << message; m_open = true; }
    void setMessage(const QString &message) override { m_messages << message; }
    void draw(int total, int done) override { m_lastTotal = total; m_lastDone = done; ++m_draws; }
    void clear() override {}
    bool cancelRequested() override { return m_cancelAt > 0 && ++m_checks >= m_cancelAt; }
    void linger(int) override {}
    void close() override { m_open = false; }

    QStringList messages() const { return m_messages; }
    bool isOpen() const { return m_open; }
    int checks() const { return m_checks; }
    int draws() const { return m_draws; }
    int lastTotal() const { return m_lastTotal; }
    int lastDone() const { return m_lastDone; }

private:
    int m_cancelAt = 0;
    int m_checks = 0;
    int m_draws = 0;
    int m_lastTotal = 0;
    int m_lastDone = 0;
    bool m_open = false;
    QStringList m_messages;
};

// Closes the popup when a run leaves its scope in any way.
class ProgressScope
{
public:
    ProgressScope(ReportProgress &progress, const QString &message) : m_progress(progress)
    {
        m_progress.open(message);
    }
    ~ProgressScope() { m_progress.close(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    ReportProgress &m_progress;
};

// Thrown inside a run when the user cancelled it; the run catches it and
// ends quietly.
struct ReportCancelled
{
};

// One bar over the parts of a long run (the reads, the sort, the fill), so
// that it moves from the click on and a click stops the run in any part:
// each part has an equal share of the bar, and every step of a part takes
// the user's pending click first (ReportCancelled when there was one), then
// draws the bar at the share done. The popup paints only when the bar has
// grown by a pixel and looks for a click only every few milliseconds, so a
// step per row costs next to nothing.
class RunSteps
{
public:
    RunSteps(ReportProgress &progress, int parts)
        : m_progress(progress)
        , m_parts(parts < 1 ? 1 : parts)
    {
    }

    // Part `part` (from 0) begins, of about `steps` steps.
    void begin(int part, qint64 steps)
    {
        m_part = part;
        m_steps = steps < 1 ? 1 : steps;
        m_done = 0;
        draw();
    }
    // One step of the current part done.
    void step()
    {
        check();
        if (m_done < m_steps)
            ++m_done;
        draw();
    }
    // Takes a pending click without moving the bar (work whose steps are
    // not counted, such as the comparisons of a sort).
    void check()
    {
        if (m_progress.cancelRequested())
            throw ReportCancelled();
    }

    // The bar's scale: a part is this many units.
    static constexpr int PartUnits = 10000;

private:
    void draw() { m_progress.draw(m_parts * PartUnits, m_part * PartUnits + int(m_done * PartUnits / m_steps)); }

    ReportProgress &m_progress;
    int m_parts;
    int m_part = 0;
    qint64 m_steps = 1;
    qint64 m_done = 0;
};
