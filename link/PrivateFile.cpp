/*
 * Opens a writable stream that only its owner may read. On Windows the place is checked with
 * FilePlace and the file is opened with fopen. Elsewhere OpenFileToWrite creates it 0600, any
 * wider existing mode is narrowed, and the descriptor is wrapped in a FILE*.
 */
#include "PrivateFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "FilePlace.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

std::FILE* OpenPrivateFile(const char* path, bool append, std::string& reason)
{
#ifdef _WIN32
    const FilePlace place = FilePlaceOf(path);
    if (!MayWriteAt(place)) {
        reason = FilePlaceRefusal(place);
        // Set so that a caller of the overload without a reason can still tell why it failed.
        errno = EPERM;
        return nullptr;
    }
    std::FILE* file = std::fopen(path, append ? "ab" : "wb");
    if (!file)
        reason = std::strerror(errno);
    return file;
#else
    bool created = false;
    const int fd = OpenFileToWrite(path, append, false, 0600, created, reason);
    if (fd < 0) {
        if (reason.empty())
            reason = std::strerror(errno);
        return nullptr;
    }
    // A file of ours that was there already (made by hand, or before traces
    // were private) is narrowed too.
    struct stat st {};
    // Any group or other permission bit triggers this; a failed fchmod does not stop the open.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
        (void)::fchmod(fd, 0600);
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (!file) {
        // errno is saved because close may overwrite it, and restored for the caller.
        const int error = errno;
        reason = std::strerror(error);
        ::close(fd);
        errno = error;
    }
    return file;
#endif
}

std::FILE* OpenPrivateFile(const char* path, bool append)
{
    std::string reason;
    return OpenPrivateFile(path, append, reason);
}
