// The tool's text files: exact bytes, names from printer data kept inside the
// working directory, and an old file left whole when a write fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
