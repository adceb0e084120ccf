#include "P00_log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "LocalTime.h"
#include "FilePlace.h"
#include "PrivateFile.h"

void Log::Write(const char* line)
{
    if (Path.empty() || Path <= " ")
        return;
    std::error_code ec;
    const std::filesystem::path path(Path);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::string reason;
    File = OpenPrivateFile(Path.c_str(), true, reason);
    if (!File) {
        // Said once per path, so a refused log does not pass for a kept one
        // and a long job does not repeat it for every failed command.
        static std::string refused;
        if (refused != Path) {
            refused = Path;
            std::fprintf(stderr, "komunikacioni log \"%s\" se ne upisuje: %s\n", Path.c_str(), reason.c_str());
        }
        return;
    }
    const std::time_t now = std::time(nullptr);
    const std::tm tm = LocalTime(now);
    char stamp[24];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(File, "%s %s\r\n", stamp, line);
    std::fclose(File);
    File = nullptr;
}
