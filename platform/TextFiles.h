#pragma once
// The tool's text files (fiscal data, fiscal memory dump, article table, the
// diagnostic log): single-byte lines, CR LF after every line, no byte-order
// mark, in the files directory. Every file the tool writes goes through here.
#include <QString>
#include <filesystem>
#include <vector>

#include "AnsiString.h"

// A file name part built from what the printer reports stays a plain name in
// the files directory: every character but an ASCII letter, a digit, '-'
// and '_' becomes '_'.
AnsiString SafeFileName(const AnsiString& part);

// Replaces CR, LF and every other control byte of a printer's value by a
// blank, so a value can never start a line of its own in a file.
AnsiString FileLineValue(AnsiString value);

// Where the tool writes its files: [files] dir when set; otherwise on
// Windows Documents\Tivalo of the user, whatever the working folder, and
// elsewhere the default below for the working directory and home folder.
QString FilesDir();
// Tests: the working directory decides on Windows too, as it does on Linux,
// so each test keeps its files in its own temporary folder.
void KeepFilesInWorkingDir(bool keep);
// The working directory when it is writable and not the root directory,
// otherwise "Tivalo" in the home folder (a desktop menu starts us in "/").
QString DefaultFilesDir(const QString& workingDir, bool workingDirWritable, const QString& homeDir);
// The full path of a tool file: a relative name lies in FilesDir(), an
// absolute one (a path the user typed) stays as it is.
QString TextFilePath(const QString& name);
// The same as a person reads it in a message, the journal or the record:
// with the system's separators (C:\Users\...\Tivalo on Windows).
QString ShownPath(const QString& name);

// A path as the system's calls take it (FilePlaceOf, OpenFileToWrite).
std::filesystem::path NativePath(const QString& path);

// Writes the lines aside and renames the result over the old file, so a
// crash or a full disk never leaves half a file. A relative name lies in the
// files directory (created when missing). The file is written only where
// nothing is or where a regular file of the user is (FilePlace): a device,
// a FIFO, a directory, a symbolic link or another user's file in its place
// is refused with its reason and left as it was. Returns an empty text when the file
// was written, otherwise a message naming the full path and the reason (the
// old file, if any, is then left byte for byte as it was).
QString WriteTextFile(const QString& name, const std::vector<AnsiString>& lines);

// The same for bytes that are not text lines (the service record's PDF).
bool WriteFileBytes(const QString& name, const QByteArray& bytes, QString& reason);

// Reads a file as lines (CR LF, LF or CR). Returns an empty text on success,
// otherwise a message naming the file and the reason.
QString ReadTextFile(const QString& name, std::vector<AnsiString>& lines);

// The same two, giving only the reason on failure, for a caller that words
// its own message (the diagnostic log).
bool WriteTextLines(const QString& name, const std::vector<AnsiString>& lines, QString& reason);
bool ReadTextLines(const QString& name, std::vector<AnsiString>& lines, QString& reason);
// The same as bytes, for a reader that splits and decodes them itself (the
// visit journal's), refusing the same places.
bool ReadFileBytes(const QString& name, QByteArray& content, QString& reason);

// Appends one line of bytes as they are (the caller's encoding) and the
// system's line end (LF; CR LF on Windows) to a file (a relative name lies
// in the files directory, created when missing), for a record of the
// tool's own that grows while the tool runs. Each line goes to the system at once, so a crash loses at most
// the line being written. Its place is refused as WriteTextLines refuses it
// (a link is never followed, a FIFO never waited on), and a file this call
// started is removed again when its line could not be written (a full
// disk). The line's control bytes but the tab become blanks. Returns false
// with the reason when it failed.
bool AppendTextLine(const QString& name, const AnsiString& line, QString& reason);

// Reads a file that AppendTextLine grows: as ReadTextLines, but a last line
// without its end (cut by a crash while it was written) is dropped.
bool ReadCompleteLines(const QString& name, std::vector<AnsiString>& lines, QString& reason);

// Splits single-byte text into lines; a last line without an end counts.
std::vector<AnsiString> SplitTextLines(const QByteArray& text);
