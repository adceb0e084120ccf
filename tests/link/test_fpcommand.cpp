// The command object: status codes, fields, error texts, the log rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "Exception.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "ScriptedPort.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ScriptedPort plays back the queued reply frames, and the sequence starts at 0x1F so that the
// first request carries 0x20.
class Command : public ::testing::Test {
protected:
    ScriptedPort port;
    LinkContext link;
    FPCommand00 c{link};
    void SetUp() override
    {
        link.Attach(&port);
        link.seq = 0x1F;
    }
    // Builds the reply the next request expects: the sequence is one past link.seq, wrapping above
    // 0x7F to 0x20 (0x1F gives 0x20). The default status bytes are all 0x80, with no flags.
    void Answer(const std::string& data, Bytes status = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, int cmd = -1)
    {
        const int seq = link.seq + 1 > 0x7F ? 0x20 : link.seq + 1;
        port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(seq, cmd < 0 ? next : cmd, data, status)));
    }
    int next = 62;
};

// Only the first Execute opens the port; the second finds it open.
TEST_F(Command, OpensTheClosedPortOnce)
{
    Answer("");
    c.Execute(62, "");
    Answer("");
    c.Execute(62, "");
    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(c.GetError(), 0);
}

// From the cases: byte 2 with 0x01 gives 99, with 0x04 as well gives 98, and 0x04 alone gives
// nothing; byte 0 with 0x20 gives 100, and with 0x08 as well gives 97. The paper codes take
// priority over the byte 0 codes.
TEST_F(Command, StatusFlagsBecomeCodes)
{
    struct Case { Bytes status; int error; } cases[] = {
        {{0x80, 0x80, 0x85, 0x80, 0x80, 0x80}, 98},   // no paper, no journal
        {{0x80, 0x80, 0x81, 0x80, 0x80, 0x80}, 99},   // no paper
        {{0xA8, 0x80, 0x80, 0x80, 0x80, 0x80}, 97},   // general error, display not connected
        {{0xA0, 0x80, 0x80, 0x80, 0x80, 0x80}, 100},  // general error
        {{0xA8, 0x80, 0x81, 0x80, 0x80, 0x80}, 99},   // paper wins over the general error
        {{0xA0, 0x80, 0x85, 0x80, 0x80, 0x80}, 98},
        {{0x88, 0x80, 0x84, 0x80, 0x80, 0x80}, 0},    // flags without a role
    };
    for (auto& k : cases) {
        Answer("r", k.status);
        c.Execute(62, "");
        EXPECT_EQ(c.GetError(), k.error);
        // The reply text is kept whatever code the status gives.
        EXPECT_STREQ(c.GetReply(), "r") << "reply stays available with code " << k.error;
    }
}

// Up to 20 comma-separated fields; the twentieth keeps the rest of the reply, commas included, and
// an empty reply has no fields.
TEST_F(Command, FieldSplitting)
{
    struct Case { const char* reply; std::vector<std::string> fields; } cases[] = {
        {"a,b,,c", {"a", "b", "", "c"}},
        {"", {}},
        {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
          "19,20,21,22,23,24,25"}},
        {",", {"", ""}},
    };
    for (auto& k : cases) {
        Answer(k.reply);
        c.Execute(62, "");
        ASSERT_EQ(c.GetError(), 0);
        // Asking from the last field down shows that a field does not depend on earlier fields
        // being asked first.
        for (int i = 19; i >= 0; --i)  // any order
            EXPECT_STREQ(c.GetField(i), i < (int)k.fields.size() ? k.fields[i].c_str() : "") << k.reply << " #" << i;
        EXPECT_STREQ(c.GetField(20), "");
        EXPECT_STREQ(c.GetField(-1), "");
        EXPECT_STREQ(c.GetReply(), k.reply) << "splitting leaves the reply alone";
    }
}

// The sequence has 96 values, 0x20 to 0x7F: after 0x20, 95 silent exchanges reach 0x7F and the
// next wraps to 0x20 again, so the fields must follow the exchange and not the sequence.
TEST_F(Command, FieldsFollowEveryNewExchangeEvenWithARepeatedSequence)
{
    Answer("old,1");
    c.Execute(62, "");
    EXPECT_STREQ(c.GetField(0), "old");
    for (int i = 0; i < 95; ++i)
        c.Execute(62, "");  // silent: the sequence goes round once
    Answer("new,2");
    c.Execute(62, "");
    ASSERT_EQ(c.GetSeq(), 0x20);
    EXPECT_STREQ(c.GetField(0), "new");
    // No reply is queued, so the exchange fails and every field reads empty.
    c.Execute(62, "");  // failed: every field empty
    EXPECT_STREQ(c.GetField(0), "");
}

// The same storage and exchange count must not let the new object reuse the old object's split
// fields.
TEST_F(Command, ANewObjectWhereAnOldOneLivedSplitsItsOwnReply)
{
    // The same address and the same number of exchanges as the old object.
    alignas(FPCommand00) unsigned char storage[sizeof(FPCommand00)];
    auto* old = new (storage) FPCommand00(link);
    Answer("old,1");
    old->Execute(62, "");
    EXPECT_STREQ(old->GetField(0), "old");
    old->~FPCommand00();
    auto* fresh = new (storage) FPCommand00(link);
    Answer("new,2");
    fresh->Execute(62, "");
    EXPECT_STREQ(fresh->GetField(0), "new");
    fresh->~FPCommand00();
}

// Each text ends with the six status bytes in hex; code 1 names the command, code 6 gives the
// length in decimal (0x1F is 31), and unknown codes give their number.
TEST_F(Command, ErrorTexts)
{
    EXPECT_STREQ(c.GetErrorText(), "");
    struct Case { int error; int len; const char* text; } cases[] = {
        {1, 0, "Zadata komanda (62) je van opsega!"},
        {3, 0, "Stampac se ne javlja - proverite stampac i kabl!"},
        {4, 0, "Stampac javlja greske u komunikaciji - proverite kabl!"},
        {5, 0, "Stampac je prestao da se javlja - proverite stampac i kabl!"},
        {6, 0x1F, "Stampac je vratio duzinu 31 - van opsega!"},
        {7, 0, "Stampac je prestao da se javlja - proverite stampac i kabl!"},
        {8, 0, "Stampac vraca nekonzistentne podatke!"},
        {9, 0, "Prekinuto na zahtev - stampac mozda ipak izvrsi poslednju komandu!"},
        {10, 0, "Nepoznata greska (10)!"},
        {97, 0, "Povezite Display za kupca sa Stampacem!"},
        {98, 0, "Nema JOURNAL papira!"},
        {99, 0, "Nema BON papira!"},
        {100, 0, "Greska 100!"},
    };
    c.Cmd = 62;
    c.Status[0] = 0x21;
    c.Status[5] = 0x3F;
    for (auto& k : cases) {
        c.Error = k.error;
        c.Len = static_cast<std::uint8_t>(k.len);
        EXPECT_EQ(std::string(c.GetErrorText()), std::string(k.text) + "\n\nStatus: 21000000003F");
    }
}

// An 0x01 followed by length 0x1F ends the exchange with error 6 after a single write, with no
// retry.
TEST_F(Command, LengthByte1FEndsAfterOneAttemptWithItsText)
{
    port.replies.push_back(ScriptedPort::Bytes({0x01, 0x1F}));
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), 6);
    EXPECT_EQ(port.written.size(), 1u);
    EXPECT_STREQ(c.GetErrorText(), "Stampac je vratio duzinu 31 - van opsega!\n\nStatus: 000000000000");
}

// A bad or empty number throws EConvertError before anything is sent, so only the first call
// wrote.
TEST_F(Command, ExecuteStrConvertsTheNumber)
{
    Answer("ok");
    c.ExecuteStr("62", "");
    EXPECT_EQ(c.GetError(), 0);
    EXPECT_THROW(c.ExecuteStr("6x", ""), EConvertError);
    EXPECT_THROW(c.ExecuteStr("", ""), EConvertError);
    EXPECT_EQ(port.written.size(), 1u) << "a bad number sends nothing";
}

// An exception from the port's Open passes through Execute to the caller.
TEST_F(Command, PortFailurePassesThrough)
{
    struct Refusing : ScriptedPort {
        void Open() override { throw EPortError("Permission denied"); }
    } refusing;
    link.Attach(&refusing);
    EXPECT_THROW(c.Execute(62, ""), EPortError);
}

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The log line is built for every command, but only failed commands other than 39 are appended to
// the file, whose missing folders are created.
TEST_F(Command, LogsFailedCommandsExcept39)
{
    const auto dir = std::filesystem::temp_directory_path() / ("fplog_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto path = dir / "sub" / "comm.log";

    // With no answer queued the command fails with 3; with no path nothing is written to disk.
    c.Execute(62, "");  // no path: nothing written, no failure
    EXPECT_EQ(std::string(c.LogLine), "; 000000000000 ; S=62 \"\"; R=62 \"\"; e=3; s=32; l=36");

    c.CommLog.Path = path.string();
    c.Execute(39, "");
    EXPECT_FALSE(std::filesystem::exists(path)) << "command 39 is never logged";
    Answer("fine", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 45);
    c.Execute(45, "");
    EXPECT_FALSE(std::filesystem::exists(path)) << "good commands are not logged";
    // Fails with no answer, so this is the only line logged; the checks skip its time stamp.
    c.Execute(47, "Dobar dan");

    const std::string log = ReadAll(path);
    EXPECT_EQ(log.substr(4, 1), "-");
    EXPECT_EQ(log.substr(19), " ; 000000000000 ; S=47 \"Dobar dan\"; R=47 \"\"; e=3; s=35; l=45\r\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
