#pragma once
// Where the tool may write a file. Every file the tool writes (data files,
// PDF, profile, visit journal, trace, communication log) is written only
// where nothing is or where a regular file of the process's own user is; a
// device, a FIFO, a directory, a symbolic link or another user's file in its
// place is refused with its reason. One of the places in the core (with
// LocalTime and PrivateFile) that names calls of one platform.
#include <cstdio>
#include <filesystem>
#include <string>

// What lies in the place of a file, looked at without following a link.
enum class FilePlace {
    Missing,     // nothing there (or the place cannot be looked at: opening tells why)
    Regular,     // a regular file of the process's user
    OtherOwner,  // a regular file of another user (POSIX)
    Directory,
    Device,  // a character or block device
    Fifo,
    Socket,
    SymLink,
    Other,
};

// followLink looks at what a link leads to: for a file the tool only reads.
FilePlace FilePlaceOf(const std::filesystem::path& path, bool followLink = false);
inline bool MayWriteAt(FilePlace place)
{
    return place == FilePlace::Missing || place == FilePlace::Regular;
}
// A file the tool reads is a regular file, whoever owns it: a FIFO would
// block the read, a device would never end.
inline bool IsRegularFile(FilePlace place)
{
    return place == FilePlace::Regular || place == FilePlace::OtherOwner;
}
// Why nothing is written (or read) in such a place; empty for a place that
// may be written.
const char* FilePlaceRefusal(FilePlace place);

#ifndef _WIN32
// Opens path for writing (appending or from the start, readable too when
// asked) where MayWriteAt allows it: a link is never followed, a FIFO never
// waited on, and the place is checked again on the opened file. mode is for
// a new file; created says whether this call made it. -1 when it cannot be
// opened (errno set, reason empty) or its place is refused (reason set).
int OpenFileToWrite(const char* path, bool append, bool alsoRead, unsigned mode, bool& created, std::string& reason);
#endif

// OpenPrivateFile (PrivateFile.h) with the reason when the file cannot be
// opened or its place is refused; a file of ours that was there is
// narrowed to its owner, another user's file is never opened.
std::FILE* OpenPrivateFile(const char* path, bool append, std::string& reason);
