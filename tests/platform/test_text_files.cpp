// The tool's text files: exact bytes, names from printer data kept inside the
// working directory, and an old file left whole when a write fails.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "FilePlace.h"
#include "Settings.h"
#include "TextFiles.h"

namespace {

TEST(TextFiles, SafeNameKeepsPlainNamesAndReplacesEverythingThatCouldMoveThePath)
{
    const std::pair<AnsiString, AnsiString> cases[] = {
        {"AG123456_123456789", "AG123456_123456789"},
        {"SG-12ab", "SG-12ab"},
        {"../x", "___x"},
        {"a/b\\c", "a_b_c"},
        {"AG12 34:5", "AG12_34_5"},
        {"\xC0\xC3" "1\n", "__1_"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SafeFileName(in), out) << in;
}

TEST(TextFiles, LinesAreWrittenSingleByteWithCrLfAndReadBack)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("AG_PLU.txt"));
    ASSERT_TRUE(WriteTextFile(name, {"prvi, \x8A" "ifra", "", "treci"}).isEmpty());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("prvi, \x8A" "ifra\r\n\r\ntreci\r\n"));
    std::vector<AnsiString> lines;
    ASSERT_TRUE(ReadTextFile(name, lines).isEmpty());
    EXPECT_EQ(lines, (std::vector<AnsiString>{"prvi, \x8A" "ifra", "", "treci"}));
}

TEST(TextFiles, AFailedWriteOrReadNamesTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("nema/AG_FMDump.txt"));  // no such directory
    const QString error = WriteTextFile(name, {"x"});
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(name))) << error.toStdString();

    const QString dirAsFile = dir.path();
    std::vector<AnsiString> lines{"stari"};
    EXPECT_FALSE(ReadTextFile(dirAsFile, lines).isEmpty());
    EXPECT_TRUE(lines.empty());
}

}  // namespace

// ---- full disk, links and the files directory ----

namespace {

// A 64 KiB tmpfs that the test fills up; skipped where mounting is not allowed.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mount = dir.path().toStdString();
        const std::string cmd = "mount -t tmpfs -o size=64k tmpfs " + mount + " 2>/dev/null";
#ifdef Q_OS_UNIX
        const bool root = geteuid() == 0;
#else
        const bool root = false;  // no tmpfs to mount
#endif
        if (!root || std::system(cmd.c_str()) != 0)
            GTEST_SKIP() << "a small tmpfs cannot be mounted here";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted) {
            // Nothing to do about an unmount that fails: the test is over.
            [[maybe_unused]] const int status = std::system(("umount " + mount).c_str());
        }
    }
    QTemporaryDir dir;
    std::string mount;
    bool mounted = false;
};

TEST_F(FullDisk, EveryToolFileKeepsItsOldBytesAndTheMessageSaysWhy)
{
    const QString name = dir.filePath(QStringLiteral("AG123456_FMDump.txt"));
    const std::vector<AnsiString> old{"stari red 1", "stari red 2"};
    ASSERT_TRUE(WriteTextFile(name, old).isEmpty());
    const QByteArray oldBytes = [&] {
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Fill the rest of the disk.
    {
        QFile filler(dir.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    // Small lines (the diagnostic log's size) and a dump-sized file alike.
    for (const std::size_t lines : {std::size_t(3), std::size_t(2048)}) {
        SCOPED_TRACE(lines);
        const std::vector<AnsiString> fresh(lines, AnsiString(80, 'A'));
        const QString error = WriteTextFile(name, fresh);
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(name))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("nema mesta na disku"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("Unknown error"))) << error.toStdString();
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), oldBytes);
    }
    // No temporary file is left behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The visit journal's first line on a full disk: no empty journal is left
// behind (it would pass for a visit with nothing done).
TEST_F(FullDisk, AJournalWhoseFirstLineCannotBeWrittenIsNotLeftEmpty)
{
    {
        QFile filler(dir.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    const QString journal = dir.filePath(QStringLiteral("Poseta_20150305_140709.txt"));
    QString reason;
    EXPECT_FALSE(AppendTextLine(journal, AnsiString(200, 'A'), reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("nema mesta na disku"))) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(journal));
}

// Every writer of the tool against every kind of thing that can lie in a
// file's place: a regular file of ours or nothing is written; anything else
// is refused with its reason and left exactly as it was, and so is what a
// link leads to.
class FileTargets : public ::testing::Test {
protected:
    enum class Kind { Missing, Regular, Device, Fifo, LinkToFile, LinkToDevice, DanglingLink, Directory, OtherOwner };
    struct Target {
        const char* what;
        Kind kind;
        const char* reason;  // empty: written
    };
    struct Writer {
        const char* what;
        std::function<bool(const QString&, QString&)> write;
        QByteArray written;  // what a fresh file holds afterwards
        bool appends;        // an old file keeps its lines
    };

    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QString target;  // a link's target

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nije procitan>");
    }
    static void Put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
#ifdef Q_OS_UNIX
    static struct stat Stat(const QString& path)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st;
    }
#endif

    // Makes the target; false (with a reason to skip) when it cannot be made here.
    bool Make(Kind kind, const QString& path, std::string& skip)
    {
        target = elsewhere.filePath(QStringLiteral("tudji.txt"));
        Put(target, "tudji fajl\n");
        QFile::remove(path);
        switch (kind) {
        case Kind::Missing: return true;
        case Kind::Regular: Put(path, "stari\n"); return true;
        case Kind::Directory: return QDir().mkdir(path);
#ifdef Q_OS_UNIX
        case Kind::Device:
            if (::geteuid() != 0) {
                skip = "a device node can be made only as root";
                return false;
            }
            // The same device as /dev/null, made in the temporary folder.
            return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Kind::Fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        case Kind::LinkToFile: return QFile::link(target, path);
        case Kind::LinkToDevice: return QFile::link(QStringLiteral("/dev/null"), path);
        case Kind::DanglingLink: return QFile::link(elsewhere.filePath(QStringLiteral("nema.txt")), path);
        case Kind::OtherOwner:
            if (::geteuid() != 0) {
                skip = "a file can be given to another user only as root";
                return false;
            }
            Put(path, "stari\n");
            ::chmod(QFile::encodeName(path).constData(), 0644);
            return ::chown(QFile::encodeName(path).constData(), 54321, 54321) == 0;
#endif
        default: skip = "POSIX only: devices, FIFOs, links and owners as POSIX has them"; return false;
        }
    }
};

TEST_F(FileTargets, OnlyNothingOrOurOwnRegularFileIsWrittenEverythingElseIsLeftAsItWas)
{
    const Target targets[] = {
        {"missing", Kind::Missing, ""},
        {"regular file", Kind::Regular, ""},
        {"device", Kind::Device, "uredjaj"},
        {"FIFO", Kind::Fifo, "FIFO"},
        {"link to a file", Kind::LinkToFile, "simbolicki link"},
        {"link to a device", Kind::LinkToDevice, "simbolicki link"},
        {"dangling link", Kind::DanglingLink, "simbolicki link"},
        {"directory", Kind::Directory, "direktorijum"},
        {"another user's file", Kind::OtherOwner, "drugom korisniku"},
    };
    const Writer writers[] = {
        {"WriteFileBytes", [](const QString& p, QString& r) { return WriteFileBytes(p, "novo", r); }, "novo", false},
        {"WriteTextLines", [](const QString& p, QString& r) { return WriteTextLines(p, {"novo"}, r); }, "novo\r\n",
         false},
        {"AppendTextLine", [](const QString& p, QString& r) { return AppendTextLine(p, "novo", r); },
#ifdef Q_OS_WIN
         "novo\r\n",
#else
         "novo\n",
#endif
         true},
        {"OpenPrivateFile (trace, log)",
         [](const QString& p, QString& r) {
             std::string reason;
             std::FILE* f = OpenPrivateFile(NativePath(p).string().c_str(), true, reason);
             r = QString::fromStdString(reason);
             if (!f)
                 return false;
             const bool ok = std::fputs("novo\n", f) >= 0;
             return std::fclose(f) == 0 && ok;
         },
         "novo\n", true},
    };
    for (const Writer& w : writers) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(w.what) + " onto " + t.what);
            const QString path = dir.filePath(QStringLiteral("AG123456_FMDump.txt"));
            std::string skip;
            if (!Make(t.kind, path, skip)) {
                ASSERT_FALSE(skip.empty()) << "the target could not be made";
                std::cout << "[  SKIPPED ] " << w.what << " onto " << t.what << ": " << skip << "\n";
                continue;
            }
#ifdef Q_OS_UNIX
            struct stat before {};
            if (t.kind != Kind::Missing)
                before = Stat(path);
#endif
            QString reason;
            const bool written = w.write(path, reason);
            const QFileInfo info(path);
            if (*t.reason == 0) {
                EXPECT_TRUE(written) << reason.toStdString();
                EXPECT_TRUE(info.isFile() && !info.isSymLink());
                EXPECT_EQ(Read(path), t.kind == Kind::Regular && w.appends ? "stari\n" + w.written : w.written);
            } else {
                EXPECT_FALSE(written);
                EXPECT_TRUE(reason.contains(QString::fromLatin1(t.reason))) << reason.toStdString();
#ifdef Q_OS_UNIX
                // The same thing in the place: kind, device, owner, mode, size and time.
                const struct stat after = Stat(path);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_mode, before.st_mode);
                EXPECT_EQ(after.st_uid, before.st_uid);
                EXPECT_EQ(after.st_rdev, before.st_rdev);
                EXPECT_EQ(after.st_size, before.st_size);
                EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
                EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
#endif
                if (t.kind == Kind::OtherOwner) {
                    EXPECT_EQ(Read(path), "stari\n");
                }
            }
            // What a link leads to is never written, made or removed.
            EXPECT_EQ(Read(target), "tudji fajl\n");
            EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("nema.txt"))));
            // Nothing is left beside the target (no half-written temporary file).
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("AG123456_FMDump.txt")});
            QDir(path).removeRecursively();
            QFile::remove(path);
        }
    }
}

TEST_F(FileTargets, AFileThatIsReadIsARegularFileAndAFifoNeverBlocks)
{
    std::vector<AnsiString> lines;
    QString reason;
    const QString path = dir.filePath(QStringLiteral("ulaz.txt"));
    std::string skip;
    if (!Make(Kind::Fifo, path, skip))
        GTEST_SKIP() << skip;
    EXPECT_FALSE(ReadTextLines(path, lines, reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("FIFO"))) << reason.toStdString();
    // The settings file ($FP_SETTINGS) as a FIFO: the defaults, said on
    // stderr, and the technician's name is not written into it either.
    const AppSettingsData saved = AppSettings();
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadAppSettings(path).defaultPort, AppSettingsData().defaultPort);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("FIFO"), std::string::npos) << said;
    EXPECT_TRUE(SaveServicePeople(QStringLiteral("T"), QStringLiteral("F")).contains(QStringLiteral("FIFO")));
    LoadAppSettings(QString());
    SetAppSettings(saved);
    // A link to a regular file is read: only writes refuse links.
    QFile::remove(path);
    ASSERT_TRUE(Make(Kind::LinkToFile, path, skip));
    EXPECT_TRUE(ReadTextLines(path, lines, reason)) << reason.toStdString();
    EXPECT_EQ(lines, std::vector<AnsiString>{"tudji fajl"});
}

TEST(TextFiles, FilesDirectoryRule)
{
    const QString home = QStringLiteral("/home/tehnicar");
    struct Case {
        const char* what;
        QString cwd;
        bool writable;
        QString dir;
    } cases[] = {
        {"writable working directory", QStringLiteral("/home/tehnicar/servis"), true,
         QStringLiteral("/home/tehnicar/servis")},
        {"started from the desktop menu", QStringLiteral("/"), true, QStringLiteral("/home/tehnicar/Tivalo")},
        {"unwritable working directory", QStringLiteral("/usr/share"), false,
         QStringLiteral("/home/tehnicar/Tivalo")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultFilesDir(c.cwd, c.writable, home), c.dir) << c.what;
}

// A Windows user has one files folder, Documents\Tivalo, whichever folder a
// console or the Start menu started the program in; [files] dir still wins.
TEST(TextFiles, OnWindowsTheFilesFolderIsDocumentsWhateverTheWorkingFolder)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "the working folder decides on Linux (FilesDirectoryRule)";
#else
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    const QString expected = QDir::cleanPath(documents + QStringLiteral("/Tivalo"));
    const AppSettingsData saved = AppSettings();
    AppSettingsData s = saved;
    s.filesDir.clear();
    SetAppSettings(s);
    const QString savedDir = QDir::currentPath();
    QTemporaryDir elsewhere;
    KeepFilesInWorkingDir(false);
    for (const QString& cwd : {elsewhere.path(), QCoreApplication::applicationDirPath(), QDir::rootPath()}) {
        ASSERT_TRUE(QDir::setCurrent(cwd));
        EXPECT_EQ(FilesDir(), expected) << cwd.toStdString();
        EXPECT_EQ(TextFilePath(QStringLiteral("AG123456_PLU.txt")), expected + QStringLiteral("/AG123456_PLU.txt"));
    }
    s.filesDir = elsewhere.path();
    SetAppSettings(s);
    EXPECT_EQ(FilesDir(), QDir::cleanPath(elsewhere.path()));
    KeepFilesInWorkingDir(true);
    QDir::setCurrent(savedDir);
    SetAppSettings(saved);
#endif
}

TEST(TextFiles, TheSettingsDirectoryIsCreatedAndTheMessagesShowTheFullPath)
{
    QTemporaryDir dir;
    const AppSettingsData saved = AppSettings();
    AppSettingsData s = saved;
    s.filesDir = dir.filePath(QStringLiteral("fajlovi"));
    SetAppSettings(s);
    const QString full = dir.filePath(QStringLiteral("fajlovi/AG123456_PLU.txt"));
    EXPECT_EQ(TextFilePath(QStringLiteral("AG123456_PLU.txt")), full);
    EXPECT_TRUE(WriteTextFile(QStringLiteral("AG123456_PLU.txt"), {"1,x"}).isEmpty());
    EXPECT_TRUE(QFileInfo(full).isFile());
    // A directory in the file's place: the message names the full path.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("fajlovi/FPDiag_log.txt"))));
    const QString error = WriteTextFile(QStringLiteral("FPDiag_log.txt"), {"x"});
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("fajlovi/FPDiag_log.txt")))))
        << error.toStdString();
    SetAppSettings(saved);
}

TEST(TextFiles, ControlBytesOfAValueNeverStartALine)
{
    EXPECT_EQ(FileLineValue("Prodavnica\r\nPIB\t999999999\x7F"), "Prodavnica  PIB 999999999 ");
    EXPECT_EQ(FileLineValue("\x8A" "ifra"), "\x8A" "ifra");
}

}  // namespace
