// The platform library's string comparison, translated, against the C
// library's rule (characters as 0 to 255, the sign of the first
// difference, 0 only for equal strings), over strings laid out here; and
// strings that run to the top of the guest window without their zero,
// which end there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "qel_pch.h"
#include "support/caller_context.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

int Sign(int64_t v) { return (v > 0) - (v < 0); }

size_t Occurrences(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

class StringCompare : public testing::Test {
protected:
    // r3 of the comparison of the strings at a and b, checked to be a
    // sign-extended word.
    int64_t Compare(uint32_t a, uint32_t b) {
        PPCContext ctx = test_support::CallerContext(a);
        ctx.r4 = test_support::kHighWordGarbage | b;
        sub_82296130(ctx, image_.base());
        const auto r3 = static_cast<int64_t>(ctx.r3);
        EXPECT_EQ(r3, static_cast<int32_t>(static_cast<uint32_t>(ctx.r3))) << "r3 is the sign-extended answer";
        return r3;
    }
    void Put(uint32_t at, const std::string& bytes) const {
        image_.WriteBytes(at, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    test_support::GuestImage image_;
};

TEST_F(StringCompare, TheAnswerHasTheSignOfTheFirstDifferenceAndIsZeroOnlyForEqualStrings) {
    struct Case {
        const char* a;
        const char* b;
    };
    // The sound bank names the race looks up, and the edges of the rule.
    const Case kCases[] = {
        {"", ""},           {"race", "race"},       {"race", "rac"},     {"rac", "race"},      {"", "a"},
        {"a", ""},          {"Race", "race"},       {"raceA", "raceB"},  {"music_01", "music_10"},
        {"\xE9t\xE9", "et"}, {"et", "\xE9t\xE9"},   {"\x7F", "\x80"},    {"\xFF", "\x01"},     {"ab\xFF", "ab\x7F"},
    };
    constexpr uint32_t kA = test_support::kScratch, kB = test_support::kScratch + 0x1000;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" against \"" << c.b << '"');
        image_.WriteText(kA, c.a);
        image_.WriteText(kB, c.b);
        const int expected = Sign(std::strcmp(c.a, c.b));  // unsigned characters, as the C library compares
        EXPECT_EQ(Sign(Compare(kA, kB)), expected);
        EXPECT_EQ(Sign(Compare(kB, kA)), -expected);
        EXPECT_EQ(Compare(kA, kA), 0) << "a string against itself";
    }
}

// A string whose last bytes are the window's last, with no zero: it ends
// there, one error line, and no read wraps to guest page 0 (which holds a
// string that would otherwise continue it).
TEST_F(StringCompare, AStringRunningToTheTopOfTheWindowEndsThere) {
    constexpr uint32_t kTop = 0xFFFFFFFDu, kOther = test_support::kScratch;
    Put(kTop, "abc");
    Put(0, std::string("d\0", 2));
    struct Case {
        const char* other;
        int sign;
    };
    const Case kCases[] = {{"abc", 0}, {"abcd", -1}, {"ab", 1}, {"abd", -1}, {"abb", 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.other);
        image_.WriteText(kOther, c.other);
        test_support::LogFileCapture log;
        EXPECT_EQ(Sign(Compare(kTop, kOther)), c.sign);
        EXPECT_EQ(Sign(Compare(kOther, kTop)), -c.sign);
        const bool reached_the_end = std::string(c.other).size() >= 3 && std::strncmp(c.other, "abc", 3) == 0;
        EXPECT_EQ(Occurrences(log.Text(), "runs to the end of guest memory"), reached_the_end ? 2u : 0u);
    }
    // Both running to the end from the same place, and from two places.
    EXPECT_EQ(Compare(kTop, kTop), 0);
    Put(0xFFFFFFFEu, "bc");
    EXPECT_EQ(Sign(Compare(kTop, 0xFFFFFFFEu)), -1);  // "abc" against "bc"
}

}  // namespace QEL_TEST_UNIT
}  // namespace
