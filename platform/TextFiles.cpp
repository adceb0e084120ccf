#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "FilePlace.h"
#include "Settings.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString Failure(const char* verb, const QString& name, const QString& reason)
{
    return QStringLiteral("Fajl \"%1\" nije moguce %2:\n%3").arg(name, QString::fromLatin1(verb), reason);
}

// The reason in the tool's words, the system's own text in brackets. Qt's
// text alone can be "Unknown error" once the error has passed a buffer, so
// the errno of the failed call decides.
QString Reason(int error, const QString& system)
{
    QString own;
    switch (error) {
    case ENOSPC: own = QStringLiteral("nema mesta na disku"); break;
#ifdef EDQUOT
    case EDQUOT: own = QStringLiteral("prekoracena kvota diska"); break;
#endif
    case EACCES:
    case EPERM: own = QStringLiteral("nema dozvole za upis"); break;
    case EROFS: own = QStringLiteral("disk je samo za citanje"); break;
    case ENOENT: own = QStringLiteral("folder ne postoji"); break;
    case EIO: own = QStringLiteral("greska ulaza/izlaza na disku"); break;
    default: own = QStringLiteral("greska pri upisu"); break;
    }
    QString detail = system;
    if (detail.isEmpty() || detail == QLatin1String("Unknown error"))
        detail = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
    return detail.isEmpty() ? own : own + QStringLiteral(" (") + detail + QLatin1Char(')');
}

}  // namespace

std::filesystem::path NativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

AnsiString SafeFileName(const AnsiString& part)
{
    AnsiString out = part;
    for (char& c : out) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain)
            c = '_';
    }
    return out;
}

AnsiString FileLineValue(AnsiString value)
{
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return value;
}

QString DefaultFilesDir(const QString& workingDir, bool workingDirWritable, const QString& homeDir)
{
    const QString cleaned = QDir::cleanPath(workingDir);
    if (workingDirWritable && !cleaned.isEmpty() && !QDir(cleaned).isRoot())
        return cleaned;
    return QDir::cleanPath(homeDir + QStringLiteral("/Tivalo"));
}

namespace {
bool keepInWorkingDir = false;
}

void KeepFilesInWorkingDir(bool keep)
{
    keepInWorkingDir = keep;
}

QString FilesDir()
{
    const QString set = AppSettings().filesDir;
    if (!set.isEmpty())
        return QDir::cleanPath(QDir(set).absolutePath());
    const QString cwd = QDir::currentPath();
#ifdef Q_OS_WIN
    // One folder per user, where a Windows user looks for a program's files:
    // the Start menu starts us in the installation folder and a console
    // anywhere, and fpctl's record must find the windows' visit wherever.
    if (!keepInWorkingDir) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return DefaultFilesDir(QString(), false, documents.isEmpty() ? QDir::homePath() : documents);
    }
#endif
    return DefaultFilesDir(cwd, QFileInfo(cwd).isWritable(), QDir::homePath());
}

QString TextFilePath(const QString& name)
{
    if (QFileInfo(name).isAbsolute())
        return QDir::cleanPath(name);
    return QDir::cleanPath(FilesDir() + QLatin1Char('/') + name);
}

QString ShownPath(const QString& name)
{
    return QDir::toNativeSeparators(TextFilePath(name));
}

bool WriteTextLines(const QString& name, const std::vector<AnsiString>& lines, QString& reason)
{
    qsizetype size = 0;
    for (const AnsiString& line : lines)
        size += static_cast<qsizetype>(line.size()) + 2;
    QByteArray text;
    text.reserve(size);
    for (const AnsiString& line : lines) {
        text.append(line.data(), static_cast<qsizetype>(line.size()));
        text.append("\r\n", 2);
    }
    return WriteFileBytes(name, text, reason);
}

namespace {

// Makes a tool file's place ready: the files directory made when first
// needed (no other folder: a path the user typed names a folder that must
// be there), and the place one the tool may write (FilePlace): a device or
// a FIFO would be replaced by a plain file, a link would lead elsewhere,
// and another user's file is not ours to replace.
bool PrepareFilePlace(const QString& path, QString& reason)
{
    const FilePlace place = FilePlaceOf(NativePath(path));
    if (!MayWriteAt(place)) {
        reason = QString::fromLatin1(FilePlaceRefusal(place));
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (folder == FilesDir() && !QDir(folder).exists() && !QDir().mkpath(folder)) {
        reason = Reason(errno, QString());
        return false;
    }
    return true;
}

// Writes every byte, checking each write: on an unbuffered file a full disk
// fails the write itself, with the system's reason.
bool WriteAll(QFileDevice& out, const QByteArray& text, QString& reason)
{
    for (qsizetype done = 0; done < text.size();) {
        errno = 0;
        const qint64 n = out.write(text.constData() + done, text.size() - done);
        if (n <= 0) {
            const int error = errno ? errno : (out.error() == QFileDevice::ResourceError ? ENOSPC : 0);
            reason = Reason(error, out.errorString());
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

bool WriteFileBytes(const QString& name, const QByteArray& text, QString& reason)
{
    const QString path = TextFilePath(name);
    if (!PrepareFilePlace(path, reason))
        return false;
    QSaveFile out(path);
    errno = 0;
    // Unbuffered, so a full disk fails the write itself rather than a flush
    // inside commit whose error Qt reports as "Unknown error".
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = Reason(errno, out.errorString());
        return false;
    }
    if (!WriteAll(out, text, reason)) {
        out.cancelWriting();
        return false;
    }
    errno = 0;
    if (!out.flush()) {
        reason = Reason(errno, out.errorString());
        out.cancelWriting();
        return false;
    }
    errno = 0;
    if (!out.commit()) {
        reason = Reason(errno, out.errorString());
        return false;
    }
    return true;
}

bool AppendTextLine(const QString& name, const AnsiString& line, QString& reason)
{
    const QString path = TextFilePath(name);
    if (!PrepareFilePlace(path, reason))
        return false;
    // The tab stays: it separates the fields of a line.
    QByteArray text = QByteArray::fromStdString(line);
    for (char& c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            c = ' ';
#ifdef Q_OS_WIN
    const QByteArray end("\r\n");
#else
    const QByteArray end("\n");
#endif
    text.append(end);
    QFile out(path);
    bool created = false;
    // Unbuffered: the whole line is handed to the system in one write.
    const QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered;
#ifdef Q_OS_UNIX
    // Opened without following a link and checked again on the open file,
    // in case the place changed after it was looked at.
    std::string refusal;
    const int fd = OpenFileToWrite(QFile::encodeName(path).constData(), true, true, 0666, created, refusal);
    if (fd < 0) {
        reason = refusal.empty() ? Reason(errno, QString()) : QString::fromLatin1(refusal);
        return false;
    }
    if (!out.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        reason = Reason(EIO, out.errorString());
        return false;
    }
#else
    created = !QFileInfo::exists(path);
    errno = 0;
    if (!out.open(mode)) {
        reason = Reason(errno, out.errorString());
        return false;
    }
#endif
    // A line cut by a crash is ended first, so the new line stays whole and
    // is read back; only the cut one is dropped.
    if (out.size() > 0 && out.seek(out.size() - 1) && out.peek(1) != "\n")
        text.prepend(end);
    out.seek(out.size());
    if (WriteAll(out, text, reason))
        return true;
    // A file this call started and could not fill (a full disk) is not left
    // behind empty; an older file keeps what it had.
    out.close();
    if (created)
        QFile::remove(path);
    return false;
}

bool ReadCompleteLines(const QString& name, std::vector<AnsiString>& lines, QString& reason)
{
    if (!ReadTextLines(name, lines, reason))
        return false;
    QFile file(TextFilePath(name));
    // The last byte tells whether the last line was finished.
    if (!lines.empty() && file.open(QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1)) {
        char last = 0;
        if (file.getChar(&last) && last != '\n' && last != '\r')
            lines.pop_back();
    }
    return true;
}

bool ReadTextLines(const QString& name, std::vector<AnsiString>& lines, QString& reason)
{
    lines.clear();
    QByteArray content;
    if (!ReadFileBytes(name, content, reason))
        return false;
    lines = SplitTextLines(content);
    return true;
}

bool ReadFileBytes(const QString& name, QByteArray& content, QString& reason)
{
    content.clear();
    const QString path = TextFilePath(name);
    // A file that is read is a regular one (through a link too): a FIFO
    // would block the read, a device would never end.
    const FilePlace place = FilePlaceOf(NativePath(path), true);
    if (place != FilePlace::Missing && !IsRegularFile(place)) {
        reason = QString::fromLatin1(FilePlaceRefusal(place));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        content.clear();
        return false;
    }
    return true;
}

QString WriteTextFile(const QString& name, const std::vector<AnsiString>& lines)
{
    QString reason;
    return WriteTextLines(name, lines, reason) ? QString() : Failure("upisati", ShownPath(name), reason);
}

QString ReadTextFile(const QString& name, std::vector<AnsiString>& lines)
{
    QString reason;
    return ReadTextLines(name, lines, reason) ? QString() : Failure("procitati", ShownPath(name), reason);
}

std::vector<AnsiString> SplitTextLines(const QByteArray& text)
{
    std::vector<AnsiString> lines;
    AnsiString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}
