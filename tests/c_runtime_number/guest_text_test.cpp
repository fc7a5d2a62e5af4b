// The shadow of a guest buffer that the %f conversion builds its text in.
#include <gtest/gtest.h>

#include "c_runtime/number_guest_text.h"
#include "number_tables.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using c_runtime::GuestText;
using test_support::GuestImage;

constexpr uint32_t kStart = 0x40000000;

TEST(GuestText, ReadsGuestMemoryOnceAndWritesOnlyOnCommit) {
    GuestImage image;
    image.WriteText(kStart, "abc");
    GuestText text(image.base(), kStart);
    EXPECT_EQ(text.Get(1), 'b');
    // This write goes to memory behind the shadow. Index 1 was only read, never set, so Commit
    // must leave the 'Z' there, which gives "xZc" below.
    image.Write<uint8_t>(kStart + 1, 'Z');
    EXPECT_EQ(text.Get(1), 'b') << "read from the shadow once known";
    text.Set(0, 'x');
    EXPECT_EQ(image.Read<uint8_t>(kStart), 'a');
    ASSERT_TRUE(text.Commit());
    EXPECT_EQ(number_test::ReadNarrow(image, kStart), "xZc") << "only dirty bytes are written";
}

struct MoveCase {
    const char* name;
    uint64_t destination, source, count;
    std::string expected;
};

class GuestTextMove : public testing::TestWithParam<MoveCase> {};

// The overlapping cases fail for a copy in the wrong direction. Moving four bytes from 0 to 2
// front to back would give "abababgh", and moving them from 2 to 0 back to front would give
// "efefefgh". The last case overwrites the terminator at index 8 and relies on zero memory after
// index 10 to end the text.
TEST_P(GuestTextMove, CopiesCorrectlyForOverlaps) {
    GuestImage image;
    image.WriteText(kStart, "abcdefgh");
    GuestText text(image.base(), kStart);
    text.Move(GetParam().destination, GetParam().source, GetParam().count);
    ASSERT_TRUE(text.Commit());
    EXPECT_EQ(number_test::ReadNarrow(image, kStart), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuestTextMove,
                         testing::Values(MoveCase{"RightOverlapping", 2, 0, 4, "ababcdgh"},
                                         MoveCase{"LeftOverlapping", 0, 2, 4, "cdefefgh"},
                                         MoveCase{"NothingForZero", 0, 4, 0, "abcdefgh"},
                                         MoveCase{"PastTheEndGrowsTheText", 8, 0, 3, "abcdefghabc"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuestText, LengthStopsAtTheFirstNul) {
    GuestImage image;
    image.WriteText(kStart, "hello");
    GuestText text(image.base(), kStart);
    EXPECT_EQ(text.Length(0), 5u);
    EXPECT_EQ(text.Length(3), 2u);
    // There is no Commit here, so the shorter length can only come from the shadow.
    text.Set(2, 0);
    EXPECT_EQ(text.Length(0), 2u);
}

TEST(GuestText, AnIndexPastTheLimitInvalidatesTheText) {
    GuestImage image;
    GuestText text(image.base(), kStart);
    text.Set(0, 'a');
    // One bad index spoils the whole text: the valid byte set at index 0 must not reach memory
    // either.
    text.Set(GuestText::kMaxIndex + 1, 'b');
    EXPECT_FALSE(text.valid());
    EXPECT_EQ(text.Length(0), 0u);
    EXPECT_FALSE(text.Commit());
    EXPECT_EQ(image.Read<uint8_t>(kStart), 0) << "nothing written";
}

TEST(GuestText, AnAddressPastTheAddressSpaceInvalidatesTheText) {
    GuestImage image;
    // Index 1 is 0xFFFFFFFF, the last 32-bit address; index 2 would wrap round to 0.
    GuestText text(image.base(), 0xFFFFFFFE);
    text.Set(1, 'a');
    EXPECT_TRUE(text.valid());
    text.Set(2, 'b');
    EXPECT_FALSE(text.valid());
}

struct CommitCase {
    const char* name;
    uint32_t start;
    uint64_t length;
    bool commits;
};

class GuestTextCommit : public testing::TestWithParam<CommitCase> {};

TEST_P(GuestTextCommit, StaysInOneViewBelowPhysicalMemory) {
    GuestImage image;
    GuestText text(image.base(), GetParam().start);
    // A length of zero sets nothing, and Commit is still expected to succeed.
    for (uint64_t i = 0; i < GetParam().length; ++i) text.Set(i, 'q');
    EXPECT_EQ(text.Commit(), GetParam().commits);
    // The first byte lies on the allowed side in every case, so finding it unwritten after a
    // refusal shows that Commit does not write part of the text.
    EXPECT_EQ(image.Read<uint8_t>(GetParam().start) == 'q', GetParam().commits && GetParam().length > 0);
}

// Sixteen bytes from 0x7EFFFFF0 end at 0x7EFFFFFF. Starting eight bytes later puts half of them at
// 0x7F000000 and above, which is refused. The same pair of starts is tried around 0xA0000000.
INSTANTIATE_TEST_SUITE_P(Cases, GuestTextCommit,
                         testing::Values(CommitCase{"Empty", 0x9FFFFFFF, 0, true},
                                         CommitCase{"InsideAView", 0x7EFFFFF0, 16, true},
                                         CommitCase{"AcrossAView", 0x7EFFFFF8, 16, false},
                                         CommitCase{"UpToPhysicalMemory", 0x9FFFFFF0, 16, true},
                                         CommitCase{"IntoPhysicalMemory", 0x9FFFFFF8, 16, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
