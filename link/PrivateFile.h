#pragma once
// A file only its owner may read: POSIX creates it 0600; Windows keeps a
// new file to its user's profile rights. One of the two places in the core
// (with LocalTime) that names calls of one platform.
#include <cstdio>

// Opens path for writing, appending or from the start; the file is
// readable and writable by its owner only (0600, also when it existed with
// a wider mode), as it holds the printer's traffic. Only where the tool may
// write (FilePlace.h): a link is not followed, a FIFO not waited on, another
// user's file neither opened nor re-moded. Null with errno set when it
// cannot be opened or is refused.
std::FILE* OpenPrivateFile(const char* path, bool append);
