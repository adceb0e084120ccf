// The tool's text files: exact bytes, names from printer data kept inside the
// working directory, and an old file left whole when a write fails.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    EXPECT_TRUE(error.contains(name)) << error.toStdString();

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
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("nema mesta na disku"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("Unknown error"))) << error.toStdString();
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), oldBytes);
    }
    // No temporary file is left behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(TextFiles, ALinkInAFilesPlaceIsReplacedAndItsTargetLeftAlone)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("tudji.txt"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("tudji fajl\n");
    }
    const char* names[] = {"AG123456_FMDump.txt", "AG123456_PLU.txt", "AG123456_123456789.txt", "FPDiag_log.txt"};
    for (const char* n : names) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(n) + (dangling ? " dangling" : " to a file"));
            const QString name = dir.filePath(QString::fromLatin1(n));
            QFile::remove(name);
            const QString to = dangling ? elsewhere.filePath(QStringLiteral("nema.txt")) : target;
            ASSERT_TRUE(QFile::link(to, name));
            ASSERT_TRUE(WriteTextFile(name, {"novo"}).isEmpty());
            const QFileInfo info(name);
            EXPECT_FALSE(info.isSymLink());
            EXPECT_TRUE(info.isFile());
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("novo\r\n"));
            QFile t(target);
            ASSERT_TRUE(t.open(QIODevice::ReadOnly));
            EXPECT_EQ(t.readAll(), QByteArray("tudji fajl\n"));
            EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("nema.txt"))));
        }
    }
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
    EXPECT_TRUE(error.contains(dir.filePath(QStringLiteral("fajlovi/FPDiag_log.txt")))) << error.toStdString();
    SetAppSettings(saved);
}

TEST(TextFiles, ControlBytesOfAValueNeverStartALine)
{
    EXPECT_EQ(FileLineValue("Prodavnica\r\nPIB\t999999999\x7F"), "Prodavnica  PIB 999999999 ");
    EXPECT_EQ(FileLineValue("\x8A" "ifra"), "\x8A" "ifra");
}

}  // namespace
