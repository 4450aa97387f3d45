#pragma once

#include <QString>

namespace zos {

// The folder of this desktop user's session where the programs keep what
// lives only while they run: the shared block and the single-instance
// sockets. It is $XDG_RUNTIME_DIR/zenta when the session has a runtime
// folder, otherwise a private folder of the user under the temporary folder.
// Another XDG_RUNTIME_DIR (as a test gives each run) means another set of
// blocks and instances. Made with owner-only rights when missing; empty when
// it cannot be made or is not this user's alone, or when the folder holding
// it is not (the session's runtime folder must be this user's, closed to
// everyone else; the temporary folder must keep each name its owner's, as
// the sticky bit of /tmp does), and then problem (when given) says so in
// plain words: which folder, and why.
QString runtimeFolder(QString *problem = nullptr);

// A folder of that name in the runtime folder that only this user may
// enter or write (made when missing); empty when it cannot be made or
// someone else could change it.
QString privateRuntimeFolder(const QString &name);

} // namespace zos
