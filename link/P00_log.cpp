#include "P00_log.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "LocalTime.h"
#include "PrivateFile.h"

void Log::Write(const char* line)
{
    if (Path.empty() || Path <= " ")
        return;
    std::error_code ec;
    const std::filesystem::path path(Path);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    File = OpenPrivateFile(Path.c_str(), true);
    if (!File)
        return;
    const std::time_t now = std::time(nullptr);
    const std::tm tm = LocalTime(now);
    char stamp[24];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(File, "%s %s\r\n", stamp, line);
    std::fclose(File);
    File = nullptr;
}
