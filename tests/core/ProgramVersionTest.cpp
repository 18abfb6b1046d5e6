/*
 * Checks how version texts are taken apart, how two of them compare, and that the program's own
 * version text can be read. The comparison tables rest on the reading: the digits after the dot
 * are split into a minor version and a revision first, so the order is not that of decimal
 * fractions.
 */
#include "core/ProgramVersion.h"

#include <gtest/gtest.h>

namespace {

// The last of two or more digits after the dot is the revision and those before it the minor
// version: "0.100" is 0, 10, 0 and "0.09" is 0, 0, 9. A refused text must give no value at all,
// not zeros.
TEST(ProgramVersion, ReadsMajorMinorAndTheLastDigitAsRevision)
{
    using P = ProgramVersion::Parts;
    const struct {
        const char* text;
        std::optional<P> parts;
    } cases[] = {
        {"1.24", P{1, 2, 4}},
        {"0.100", P{0, 10, 0}},
        {"0.90", P{0, 9, 0}},
        {"1.3", P{1, 3, 0}},  // one digit: the minor version, as "1.30"
        {"0.09", P{0, 0, 9}},
        {"2", P{2, 0, 0}},
        {" 1.24\r\n", P{1, 2, 4}},
        {"", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,24", std::nullopt},
        {"-1.24", std::nullopt},
        {"1.2x", std::nullopt},
        {"1e3", std::nullopt},
        {"１.２４", std::nullopt},           // full-width digits
        {"99999999999.10", std::nullopt},  // more digits than any version has
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramVersion::Read(QString::fromUtf8(c.text)), c.parts) << c.text;
}

// "0.99" is 0, 9, 9 and so older than "0.100", which is 0, 10, 0; "1.3" is 1, 3, 0 and newer than
// "1.24", which is 1, 2, 4. The two functions differ only where a text is no version.
TEST(ProgramVersion, ComparesAsNumbersPartByPart)
{
    const struct {
        const char* a;
        const char* b;
        bool newer;      // IsNewer(a, b)
        bool needsLater;  // NeedsLater(a, b)
    } cases[] = {
        {"0.100", "0.90", true, true},
        {"0.90", "0.100", false, false},
        {"0.99", "0.100", false, false},
        {"0.101", "0.100", true, true},
        {"1.3", "1.24", true, true},
        {"1.30", "1.3", false, false},
        {"1.3", "1.30", false, false},
        {"2.00", "1.999", true, true},
        {"0.1", "0.09", true, true},
        // Texts that are no version: never newer; a module's needed version then compares as
        // plain text, as module files were written.
        {"new", "1.24", false, true},
        {"1.24", "", false, true},
        {"", "1.24", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramVersion::IsNewer(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.newer) << c.a << " " << c.b;
        EXPECT_EQ(ProgramVersion::NeedsLater(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.needsLater)
            << c.a << " " << c.b;
    }
}

TEST(ProgramVersion, TheProgramsOwnTextReadsBack)
{
    // No fixed text is expected, so the test need not change with the program's version.
    EXPECT_TRUE(ProgramVersion::Read(ProgramVersion::Text()).has_value()) << ProgramVersion::Text().toStdString();
}

}  // namespace
