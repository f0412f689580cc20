#include "programfolder.h"

#include <filesystem>
#include <system_error>

std::string enterProgramFolder(const char *argv0)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // /proc/self/exe names the program itself even when it was started
    // through a link or by a bare name from the PATH.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error && argv0)
        program = fs::absolute(argv0, error);
    if (error)
        return error.message();
    fs::current_path(program.parent_path(), error);
    return error ? error.message() : std::string();
}
