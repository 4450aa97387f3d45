#pragma once

#include <QtGlobal>

#include <memory>
#include <type_traits>
#include <utility>

namespace zos {

// Lets go of what a long run built (a report's rows, the texts of a print, a
// PDF document) on a worker thread of its own. Freeing millions of values
// takes the user's thread longer than a user waits for a stop to show, and
// nothing the user sees depends on it: handed over here, the run returns at
// once and the memory is given back meanwhile.
//
// Only plain values may go: texts, numbers, dates, byte arrays and
// containers of them, a PDF document. Never a widget, a picture, a font or
// any object that belongs to the thread that made it. The values handed
// over are let go one after the other in the order they came; a program
// that ends lets go of the ones still waiting before it is gone.
class BackgroundRelease
{
public:
    // The values handed over (releaseInBackground) that are not yet let go
    // (the one being let go included).
    static qsizetype pending();
    // Waits until every value handed over so far is let go.
    static void waitForAll();

    // A value as it waits for the worker.
    struct Value
    {
        virtual ~Value() = default;
    };
    template<typename T>
    struct Held : Value
    {
        explicit Held(T &&v)
            : value(std::move(v))
        {
        }
        T value;
    };
    static void enqueue(std::unique_ptr<Value> value);
};

// Takes value over; it is destroyed on the worker thread. A program out of
// memory, with no room for the worker or the queue, lets go of it on this
// thread instead (or leaves it with the caller, who then does): nothing is
// thrown.
template<typename T>
void releaseInBackground(T &&value) noexcept
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
    try {
        BackgroundRelease::enqueue(std::make_unique<BackgroundRelease::Held<std::decay_t<T>>>(std::forward<T>(value)));
    } catch (...) {
    }
}

} // namespace zos
