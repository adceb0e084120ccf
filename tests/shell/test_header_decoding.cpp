// Header lines read from the printer show alike in the header window, the
// shop profile, the visit journal and the service record: one decoder (the
// printer's Latin letters and the line's code page) for all of them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "HeaderText.h"
#include "MainTivalo.h"
#include "ServiceRecord.h"
#include "ShellFixture.h"
#include "TextFiles.h"
#include "VisitJournal.h"

namespace {

const struct {
    const char* printer;  // the bytes the printer holds
    const char* shown;    // UTF-8
} lines[] = {
    {"RADNJA \xDD"
     "A\xDD"
     "AK",
     "RADNJA ČAČAK"},                                              // Č as the printer keeps it in Latin mode
    {"\xDA\xDB\xDC\xDD\xDE \xFA\xFB\xFC\xFD\xFE", "ĐŽĆČŠ đžćčš"},  // the whole letter table
    {"\xD5\xC2\xC0\xCB\xC0 \xCD\xC0 \xCF\xCE\xD1\xC5\xD2\xC8", "ХВАЛА НА ПОСЕТИ"},  // code page 1251
    {"Kraj", "Kraj"},
};

class HeaderDecoding : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main = std::make_unique<TFormMainTivalo>();
        FormMainTivalo = main.get();
        UsePort(port);  // the main window claims the line for its own port
        for (int i = 0; i < static_cast<int>(std::size(lines)); ++i)
            Printer().SetHeaderLine(i, lines[i].printer);
    }
    void TearDown() override
    {
        FormMainTivalo = nullptr;
        main.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<TFormMainTivalo> main;
};

TEST_F(HeaderDecoding, TheDecoderReadsEachLineInItsCodePage)
{
    for (const auto& l : lines) {
        SCOPED_TRACE(l.shown);
        EXPECT_EQ(HeaderText::Read(l.printer).text, QString::fromUtf8(l.shown));
        // And back to the same bytes in the code page it guessed.
        const HeaderText::Line read = HeaderText::Read(l.printer);
        EXPECT_EQ(HeaderText::Encode(read.text, read.codePage), l.printer);
    }
}

TEST_F(HeaderDecoding, TheJournalAndTheRecordShowTheLinesAsTheProfileDoes)
{
    PrinterFacts facts;
    ASSERT_TRUE(ReadPrinterFacts(*layer, 0, facts));
    ASSERT_GE(facts.headerLines.size(), static_cast<qsizetype>(std::size(lines)));
    for (std::size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(facts.headerLines[static_cast<qsizetype>(i)], QString::fromUtf8(lines[i].shown));

    // The journal keeps them as read, and a record made from it shows them.
    AppJournal().RecordFacts(facts);
    VisitLog log;
    QString error;
    ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, error)) << error.toStdString();
    ASSERT_TRUE(log.facts.has_value());
    EXPECT_EQ(log.facts->headerLines.mid(0, std::size(lines)), facts.headerLines.mid(0, std::size(lines)));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    const ServiceRecordData d =
        GatherServiceRecord(layer.get(), 0, QStringLiteral("Serviser"), QString(), QStringLiteral("Radnja"));
    const QString path = TextFilePath(ServiceRecordFileName(0, d));
    ASSERT_EQ(WriteServiceRecord(path, d), QString());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const auto& l : lines)
        EXPECT_TRUE(text.contains(QString::fromUtf8(l.shown))) << l.shown << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8("Ý"))) << text.toStdString();
}

}  // namespace
