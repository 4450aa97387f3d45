// Linked into every test program (zenta_test): the set-up run by root
// installs the desktop's files for profile files in the system's data
// folder that every account's desktop reads (the first of XDG_DATA_DIRS,
// /usr/local/share where that names it or is not set). A test program's
// runs of it write a folder of this process instead, never the computer's
// own: XDG_DATA_DIRS names a folder of this process's and then /usr/share,
// whose types and programs the desktop's readers the tests run still
// need. It goes when the program ends. A test that wants a folder of its
// own names it in the environment of what it starts.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

struct SystemDataFolder
{
    std::string folder;
    pid_t owner = 0;

    SystemDataFolder()
    {
        // Made by the set-up, if ever a test runs it as root: a name
        // nobody could put anything at beforehand (a random word), and a
        // program that never runs the set-up leaves nothing behind.
        unsigned char word[8] = {};
        std::FILE *random = std::fopen("/dev/urandom", "rb");
        const bool drawn = random && std::fread(word, 1, sizeof word, random) == sizeof word;
        if (random)
            std::fclose(random);
        if (!drawn) {
            // Nowhere safe to name: a folder that cannot be made, never the system's.
            ::setenv("XDG_DATA_DIRS", "/proc/zenta-test-share:/usr/share", 1);
            return;
        }
        const char *temporary = std::getenv("TMPDIR");
        folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/zenta-test-share-";
        for (const unsigned char c : word) {
            folder += "0123456789abcdef"[c >> 4];
            folder += "0123456789abcdef"[c & 15];
        }
        owner = ::getpid();
        ::setenv("XDG_DATA_DIRS", (folder + ":/usr/share").c_str(), 1);
    }

    ~SystemDataFolder()
    {
        // Only by the program that named it, not by a child of its that ends.
        if (folder.empty() || ::getpid() != owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const SystemDataFolder named;

} // namespace
