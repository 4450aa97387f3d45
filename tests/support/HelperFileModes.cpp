// Linked into every helper program the tests start in the place of another
// program or workstation (zenta_test_helper): before its main() runs, it
// takes the file modes every program of the suite takes at its start (and
// its answer to a file-size limit, zos::startSuiteProgram), so
// that what it makes in the data folder (the folder of work under way, a
// note, a photo) stays the office group's when it runs as another account
// of the office under a session's usual mask (022).

#include "platform/os/GroupFileModes.h"
#include "platform/os/ProgramStart.h"

namespace {

const bool groupFileModes = [] {
    zos::startSuiteProgram();
    zos::useGroupFileModes();
    return true;
}();

} // namespace
