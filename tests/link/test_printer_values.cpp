// One check per printer value: each table holds good, boundary and hostile
// values; the paths that use the checks (profile save and apply, the
// windows) run the shared tables (PrinterValueCases.h) in
// tests/fiscal/test_value_paths.cpp.
#include <gtest/gtest.h>

#include "PrinterValueCases.h"
#include "PrinterValues.h"

namespace {

// One row of a verdict table: the value handed to a check, and a fragment its reason text must
// contain, or an empty string when the check must accept the value.
struct VerdictCase {
    const char* value;
    const char* problem;  // a part of the reason, "" when good
};

// Matches on a fragment rather than the whole reason, so a table pins the rule a value broke
// without pinning the full message. Each C string is converted to AnsiString at the call. The
// c_str() pointers of temporary strings in the callers' lists stay valid, because those
// temporaries live until the end of the full ExpectVerdicts call.
void ExpectVerdicts(std::string (*check)(const AnsiString&), const std::vector<VerdictCase>& cases)
{
    for (const VerdictCase& c : cases) {
        // The quotes make an empty value or one with spaces or control bytes visible in a failure
        // message.
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        const std::string problem = check(c.value);
        // An empty fragment means the value is good, so the reason must be empty too. A non-empty
        // reason here fails with the reason shown.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

}  // namespace

TEST(PrinterValues, ATaxRateIsANumberOfDigitsWithAtMostOnePoint)
{
    std::vector<VerdictCase> cases;
    // Rate rows in the shared table carry their own expected fragment, so they are copied over as
    // they are.
    for (const PrinterValueCases::Rate& r : PrinterValueCases::Rates())
        cases.push_back({r.value, r.problem});
    ExpectVerdicts(PrinterValue::TaxRateProblem, cases);
}

TEST(PrinterValues, ATaxMaskIsNineZerosOrOnes)
{
    std::vector<VerdictCase> cases;
    // Mask rows say only good or bad, so every bad mask must be refused with the same rule text.
    for (const PrinterValueCases::Mask& m : PrinterValueCases::Masks())
        cases.push_back({m.value, m.good ? "" : "devet znakova 0 ili 1"});
    ExpectVerdicts(PrinterValue::TaxMaskProblem, cases);
}

TEST(PrinterValues, ArticleNamesIbfmAndPib)
{
    // Boundaries: 32 bytes pass and 33 fail. 0xC8 is a letter in code page 1250 and must not count
    // as a control byte, while newline and 0x7F must.
    ExpectVerdicts(PrinterValue::ArticleNameProblem, {
                                                         {"Hleb", ""},
                                                         {"\xC8okolada", ""},  // Č in code page 1250
                                                         {std::string(32, 'x').c_str(), ""},
                                                         {std::string(33, 'x').c_str(), "duzi od 32"},
                                                         {"", "prazan"},
                                                         {"Hleb, beli", "zarez"},
                                                         {"Hleb\n", "kontrolni"},
                                                         {"Hleb\x7F", "kontrolni"},
                                                     });
    // Short, long, non-digit and empty values all fail with the same fragment, so the length and
    // the digits are one rule here.
    ExpectVerdicts(PrinterValue::IbfmDigitsProblem, {
                                                        {"123456", ""},
                                                        {"12345", "tacno 6 cifara"},
                                                        {"1234567", "tacno 6 cifara"},
                                                        {"12345A", "tacno 6 cifara"},
                                                        {"", "tacno 6 cifara"},
                                                    });
    // "12345678A" and "1234 6789" are nine bytes long, so they pass the length rule and are
    // refused by the digit rule instead. This shows which check comes first.
    ExpectVerdicts(PrinterValue::PibProblem, {
                                                 {"123456789", ""},
                                                 {"12345678", "duzine 9"},
                                                 {"1234567890", "duzine 9"},
                                                 {"12345678A", "samo cifre"},
                                                 {"1234 6789", "samo cifre"},
                                             });
}

TEST(PrinterValues, APluIsWithinTheModelsTable)
{
    // The valid range is 1..count inclusive. The last row puts 65024 just above a count of 65023,
    // and -1 checks that a negative PLU is refused rather than wrapped.
    const struct {
        long long plu;
        int count;
        bool good;
    } cases[] = {{1, 3000, true},     {3000, 3000, true}, {0, 3000, false},
                 {3001, 3000, false}, {-1, 3000, false},  {65024, 65023, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plu);
        const std::string problem = PrinterValue::PluProblem(c.plu, c.count);
        EXPECT_EQ(problem.empty(), c.good) << problem;
        if (!c.good) {
            // The reason must name the range built from the count it was given, e.g. "nije u
            // opsegu 1..3000".
            EXPECT_NE(problem.find("nije u opsegu 1.." + std::to_string(c.count)), std::string::npos) << problem;
        }
    }
}
