/*
 * Sorts a path by the kind of file that stands there, and opens a file for writing only when it is
 * a regular file owned by the effective user. FilePlaceOf looks at the path, either following a
 * link or not. FilePlaceRefusal turns any kind other than Missing or Regular into a message.
 * OpenFileToWrite checks the place, opens with flags that refuse links and do not block on a FIFO,
 * then checks the opened descriptor again before it truncates.
 */
#include "FilePlace.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
// The tests run from link to socket, and only a regular file reaches the owner check, so a
// directory owned by another user is still Directory.
FilePlace PlaceOf(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return FilePlace::SymLink;
    if (S_ISDIR(st.st_mode))
        return FilePlace::Directory;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return FilePlace::Device;
    if (S_ISFIFO(st.st_mode))
        return FilePlace::Fifo;
    if (S_ISSOCK(st.st_mode))
        return FilePlace::Socket;
    if (!S_ISREG(st.st_mode))
        return FilePlace::Other;
    // Appending to another user's file, or narrowing its mode, would change
    // a file that is not ours to change (root's run above all).
    return st.st_uid == ::geteuid() ? FilePlace::Regular : FilePlace::OtherOwner;
}
#endif

}  // namespace

FilePlace FilePlaceOf(const std::filesystem::path& path, bool followLink)
{
#ifndef _WIN32
    struct stat st {};
    // lstat describes a link itself, so with followLink false a link gives SymLink; any failure,
    // not only a missing path, gives Missing.
    const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return rc == 0 ? PlaceOf(st) : FilePlace::Missing;
#else
    // Errors go into ec instead of throwing; a status of not_found or none falls to the default
    // and reads as Missing.
    std::error_code ec;
    const std::filesystem::file_status st =
        followLink ? std::filesystem::status(path, ec) : std::filesystem::symlink_status(path, ec);
    switch (st.type()) {
    case std::filesystem::file_type::regular: return FilePlace::Regular;
    case std::filesystem::file_type::directory: return FilePlace::Directory;
    case std::filesystem::file_type::symlink: return FilePlace::SymLink;
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character: return FilePlace::Device;
    case std::filesystem::file_type::fifo: return FilePlace::Fifo;
    case std::filesystem::file_type::socket: return FilePlace::Socket;
    case std::filesystem::file_type::unknown: return FilePlace::Other;
    default: return FilePlace::Missing;
    }
#endif
}

const char* FilePlaceRefusal(FilePlace place)
{
    switch (place) {
    case FilePlace::Missing:
    // An empty text means the place may be written: a missing file is created and a regular one is
    // reused.
    case FilePlace::Regular: return "";
    case FilePlace::OtherOwner: return "fajl pripada drugom korisniku";
    case FilePlace::Directory: return "to je direktorijum, a ne fajl";
    case FilePlace::Device: return "to je uredjaj, a ne fajl";
    case FilePlace::Fifo: return "to je imenovana cev (FIFO), a ne fajl";
    case FilePlace::Socket: return "to je soket, a ne fajl";
    case FilePlace::SymLink: return "to je simbolicki link, a link se ne prati";
    case FilePlace::Other: return "to nije obican fajl";
    }
    return "to nije obican fajl";
}

#ifndef _WIN32
int OpenFileToWrite(const char* path, bool append, bool alsoRead, unsigned mode, bool& created, std::string& reason)
{
    created = false;
    const FilePlace place = FilePlaceOf(path);
    if (!MayWriteAt(place)) {
        reason = FilePlaceRefusal(place);
        errno = EPERM;
        return -1;
    }
    // No O_TRUNC yet: the file is cut only once it is known to be ours.
    // O_NOFOLLOW and O_NONBLOCK hold if the place changed since it was looked at.
    const int flags = (alsoRead ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (append ? O_APPEND : 0);
    // O_EXCL tells a new file from an existing one, so created is set only for a file this call
    // made; an existing file is then opened again without O_CREAT.
    int fd = ::open(path, flags | O_CREAT | O_EXCL, static_cast<mode_t>(mode));
    if (fd >= 0)
        created = true;
    else if (errno == EEXIST)
        fd = ::open(path, flags);
    if (fd < 0) {
        const int error = errno;
        // ELOOP comes from O_NOFOLLOW meeting a link, and ENXIO from a write-only nonblocking open
        // of a FIFO with no reader; any other error leaves reason as it was.
        if (error == ELOOP)
            reason = FilePlaceRefusal(FilePlace::SymLink);
        else if (error == ENXIO)
            reason = FilePlaceRefusal(FilePlace::Fifo);
        errno = error;
        return -1;
    }
    struct stat st {};
    // The descriptor is checked, not the path, so a file swapped in after the first look is closed
    // unwritten; a failed fstat counts as Other.
    const FilePlace opened = ::fstat(fd, &st) == 0 ? PlaceOf(st) : FilePlace::Other;
    if (opened != FilePlace::Regular) {
        reason = FilePlaceRefusal(opened);
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // An existing file is cut only after every check, so a refused file keeps its contents; append
    // mode and a new file skip the cut.
    if (!append && !created && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
#endif
