#include "shared/suite/ShortOfMemory.h"

#include "platform/os/MemoryReserve.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

#include <unistd.h>

namespace zshared {

namespace {

bool g_started = false;

[[noreturn]] void tell(const QString &program, bool started)
{
    const QString cause = FailureReason(std::bad_alloc());
    QString text;
    if (started) {
        text = QStringLiteral("%1 has to end: %2.").arg(program, cause);
    } else {
        QString told = cause;
        told[0] = told.at(0).toUpper();
        text = QStringLiteral("%1 could not start.\n%2.").arg(program, told);
    }
    try {
        zui::messageBox(text, zui::MbOk | zui::MbIconStop);
    } catch (const std::exception &) {
        // Not even the box found room: the words where a terminal shows them.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    // Ended at once, told: what the libraries let go of as the application
    // object goes needs memory of its own, and the font library, finding
    // none, crashes there (it reads the settings it could not read before).
    // Nothing of the program's own is left unwritten at a start that failed.
    std::fflush(nullptr);
    ::_exit(1);
}

} // namespace

bool IsShortOfMemory(const std::exception &error)
{
    if (IsOutOfMemory(error))
        return true;
    // A thread's stack is address space: where there is none left, the
    // thread library answers that the resource is taken for now (EAGAIN).
    if (const auto *system = dynamic_cast<const std::system_error *>(&error))
        return system->code() == std::errc::resource_unavailable_try_again
               || system->code() == std::errc::not_enough_memory;
    return false;
}

int runTellingShortMemory(const QString &program, std::size_t startRoom, const std::function<int()> &start)
{
    try {
        {
            const zos::MemoryReserve room(startRoom);
        }
        return start();
    } catch (const std::exception &error) {
        if (!IsShortOfMemory(error))
            throw;
    }
    // Out of the handler: what the start held is let go by now.
    tell(program, g_started);
}

void startDone()
{
    g_started = true;
}

void tellShortMemoryAtStart(const QString &program)
{
    tell(program, false);
}

} // namespace zshared
