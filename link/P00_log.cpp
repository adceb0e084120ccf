#include "P00_log.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "LocalTime.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

std::FILE* OpenPrivateFile(const char* path, bool append)
{
#ifdef _WIN32
    return std::fopen(path, append ? "ab" : "wb");
#else
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (!file)
        ::close(fd);
    return file;
#endif
}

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
