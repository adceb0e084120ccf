#include "PrivateFile.h"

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
