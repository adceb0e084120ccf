// The protocol's names keep the system's numbers: the texts, the
// communication log and fpctl show the codes as numbers.
#include <gtest/gtest.h>

#include <string>

#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "Protocol.h"
#include "StatusFlags.h"

// These codes are checked at compile time, so renumbering a name breaks the build instead of
// changing the numbers the texts, the log and fpctl show.
static_assert(LinkError::TooMuchData == 2 && LinkError::NoAnswer == 3 && LinkError::Refused == 4 &&
              LinkError::NoLength == 5 && LinkError::BadLength == 6 && LinkError::CutOff == 7 &&
              LinkError::Inconsistent == 8 && LinkError::Stopped == 9);
// Status-derived errors sit at 97..100, above the link errors 2..9.
static_assert(StatusError::DisplayNotConnected == 97 && StatusError::NoJournalPaper == 98 &&
              StatusError::NoReceiptPaper == 99 && StatusError::General == 100);
static_assert(ReceiptState::Unread == 0 && ReceiptState::Clear == 1 && ReceiptState::NotClear == 2 &&
              ReceiptState::FiscalOpen == 3 && ReceiptState::FiscalOpenOther == 4);

TEST(Protocol, TitleOfACommandIsKomandaAndItsNumber)
{
    EXPECT_STREQ(CommandTitle(Cmd::ReadDateTime), "Komanda 62");
    EXPECT_STREQ(CommandTitle(Cmd::InspectionDate), "Komanda 34");
    EXPECT_STREQ(CommandTitle(Cmd::ModemConfig), "Komanda 126");
    // A number with no named command still gets its number in the title.
    EXPECT_STREQ(CommandTitle(255), "Komanda 255");
    // A negative command gives the bare word with no number.
    EXPECT_STREQ(CommandTitle(-1), "Komanda");
}

// Each named flag is the one whose caption says what its name says.
TEST(Protocol, NamedFlagsAreTheFlagsOfTheirCaptions)
{
    struct Case {
        StatusFlag flag;
        const char* caption;
    } cases[] = {{Flag::DisplayNotConnected, "Display Not Conn"},
                 {Flag::GeneralError, "GeneralError#"},
                 {Flag::NoPaper, "#NoPaper"},
                 {Flag::NoJournalPaper, "NoPaperJrnl"},
                 {Flag::FiscalReceiptOpen, "FiscReceiptOpen"},
                 {Flag::Fiscalized, "IsFiscalized"}};
    for (const Case& k : cases) {
        // The caption is looked up by the flag's byte and bit. A flag pointing at the wrong cell
        // shows up as a caption mismatch.
        EXPECT_STREQ(StatusFlagCaption(k.flag.byte, k.flag.bit), k.caption);
        // A fresh link and command for each case, so no bit set by an earlier case is still on.
        LinkContext link;
        FPCommand00 c{link};
        EXPECT_FALSE(c.Has(k.flag));
        // Setting exactly the flag's StatusBit cell must make Has report it, so Has reads that
        // same byte and bit.
        c.StatusBit[k.flag.byte][k.flag.bit] = 1;
        EXPECT_TRUE(c.Has(k.flag)) << k.caption;
    }
}
