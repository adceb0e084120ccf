#include "PrivateFile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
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
    // A file that was there already (made by hand, or before traces were
    // private) is narrowed too; a device (/dev/null, a terminal) keeps its mode.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        (void)::fchmod(fd, 0600);
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (!file)
        ::close(fd);
    return file;
#endif
}
