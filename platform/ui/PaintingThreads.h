#pragma once

namespace zui {

// Makes, once, the threads on which Qt's painter and image scaling share out
// large fills and scalings, and keeps them for the program's whole life.
// Qt 6.4 hands that work to the global thread pool and waits for it; where
// the pool needs a new thread and none can be made (a program near the limit
// of its address space has no room for a thread's stack), the work is never
// done and the painting waits for ever, with a progress window up. Made while
// the program starts, the threads are there whenever painting needs them.
// The program's threads then share its one heap (see the .cpp).
// Call once, right after the application object is made. False when the
// threads could not be made for want of room (a thread's stack): the program
// would wait for ever at its first large painting, and says instead that
// memory is short (zshared::tellShortMemoryAtStart) and ends.
bool keepPaintingThreads();

// The name each of those threads carries (what ps -L, top -H and a debugger
// show beside it), so that a look at a running program tells whether it
// made them.
constexpr char PaintingThreadName[] = "Zenta painting";

} // namespace zui
