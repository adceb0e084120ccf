// Read-only checks of a printer on a serial line: the reply formats the tool
// relies on. They run against a real printer when FP_REAL_PORT names its port
// (FP_REAL_BAUD its speed, 19200 by default), so a technician can try a new
// model or firmware, and always against fpsim, which keeps the checks honest.
// Nothing here writes to the printer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "FpsimProcess.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_sim";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroying it after Qt's own globals
    // are gone crashes.
    if (!QCoreApplication::instance())
        static_cast<void>(new QCoreApplication(argc, argv));
}

bool IsNumber(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

void CheckReadOnly(SerialPort& port)
{
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};

    ASSERT_EQ(c.Execute(62, "").GetError(), 0) << c.GetErrorText();
    int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    EXPECT_EQ(std::sscanf(c.GetReply(), "%d-%d-%d %d:%d:%d", &d, &mo, &y, &h, &mi, &s), 6) << c.GetReply();
    EXPECT_TRUE(d >= 1 && d <= 31 && mo >= 1 && mo <= 12 && h < 24 && mi < 60 && s < 60) << c.GetReply();

    ASSERT_EQ(c.Execute(90, "1").GetError(), 0) << c.GetErrorText();
    EXPECT_NE(std::string(c.GetField(0)), "");
    const std::string sum = c.GetField(1);
    EXPECT_EQ(sum.size(), 4u) << sum;
    for (char ch : sum)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch))) << sum;
    EXPECT_EQ(std::string(c.GetField(4)).size(), 8u) << "IBFM: two letters and six characters";

    ASSERT_EQ(c.Execute(99, "").GetError(), 0) << c.GetErrorText();
    EXPECT_GE(std::string(c.GetField(0)).size(), 9u);
    EXPECT_TRUE(IsNumber(std::string(c.GetField(0)).substr(0, 9))) << c.GetField(0);

    ASSERT_EQ(c.Execute(83, "").GetError(), 0) << c.GetErrorText();
    const std::string mask = c.GetField(1);
    EXPECT_EQ(mask.size(), 9u);
    EXPECT_EQ(mask.find_first_not_of("01"), std::string::npos) << mask;

    ASSERT_EQ(c.Execute(97, "").GetError(), 0) << c.GetErrorText();
    EXPECT_NE(std::string(c.GetField(8)), "") << "nine rates";

    ASSERT_EQ(c.Execute(68, "").GetError(), 0) << c.GetErrorText();
    EXPECT_TRUE(IsNumber(c.GetField(0))) << c.GetField(0);

    ASSERT_EQ(c.Execute(107, "I").GetError(), 0) << c.GetErrorText();
    EXPECT_TRUE(IsNumber(c.GetField(2))) << c.GetField(2);

    ASSERT_EQ(c.Execute(76, "T").GetError(), 0) << c.GetErrorText();
    EXPECT_TRUE(IsNumber(c.GetField(0)) && IsNumber(c.GetField(1))) << c.GetReply();

    ASSERT_EQ(c.Execute(116, "00000,64").GetError(), 0) << c.GetErrorText();
    EXPECT_EQ(std::string(c.GetReply()).size(), 128u);
}

}  // namespace

TEST(ReadOnlyChecks, Fpsim)
{
    const std::string fpsimPath = fpsim::FindFpsim();
    if (access(fpsimPath.c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpsim not built";
    EnsureApplication();
    fpsim::FpsimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start(fpsimPath, {"--model", "FP-550+ (SJ)"}, error)) << error;
    QtSerialPort port(sim.Device(), 19200);
    port.Open();
    CheckReadOnly(port);
}

TEST(ReadOnlyChecks, RealPrinter)
{
    const char* name = std::getenv("FP_REAL_PORT");
    if (!name || !*name)
        GTEST_SKIP() << "set FP_REAL_PORT to the printer's port to run these checks on it";
    EnsureApplication();
    const char* baud = std::getenv("FP_REAL_BAUD");
    QtSerialPort port(name, baud ? std::atoi(baud) : 19200);
    port.Open();
    CheckReadOnly(port);
}
