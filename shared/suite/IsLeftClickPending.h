#pragma once

namespace zshared {

// For a long loop on the user-interface thread that the user may stop with
// a click ("press mouse to cancel"): takes the first mouse event that waits
// for this thread (moves, presses, releases, double clicks) out of the way
// and returns true when it is a left-button press. Without a waiting mouse
// event it returns false. Each call takes at most one event; the ones the
// loop did not look at are handed on when the program is idle again.
bool IsLeftClickPending();

} // namespace zshared
