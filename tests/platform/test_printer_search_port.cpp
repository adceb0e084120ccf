// The printer search through a port the test command serves: on Windows a
// COM port, which is no file (tools/windows/com-port.sh serves the virtual
// printer on COM5 under Wine and names it in FP_SEARCH_PORT; on Linux it
// names the pseudo-terminal). Without FP_SEARCH_PORT there is nothing to
// search and the test is skipped.
#include <gtest/gtest.h>

#include "PrinterSearch.h"

TEST(PrinterSearchOnAPort, FindsThePrinterOnTheNamedPortAndNothingOnAPortNobodyHas)
{
    const QString port = qEnvironmentVariable("FP_SEARCH_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "FP_SEARCH_PORT names no port with a virtual printer";
    const std::vector<PortProbe> probes = SearchPrinters({port, QStringLiteral("COM77")}, nullptr);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0].outcome, PortProbe::Outcome::Found) << DescribeProbe(probes[0]).toStdString();
    EXPECT_EQ(probes[0].baud, 19200);
    EXPECT_FALSE(probes[0].model.isEmpty()) << probes[0].ibfm.toStdString();
    EXPECT_EQ(probes[1].outcome, PortProbe::Outcome::Missing) << DescribeProbe(probes[1]).toStdString();
}
