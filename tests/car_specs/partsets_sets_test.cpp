// The default part sets' accessors (each returns its global's address) and
// the two fills, which clear a set of garbage and set every used bit while
// the words around it stay.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "partsets_tables.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace car_specs_partsets_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

struct Accessor {
    // Ends up as the suffix of the generated test name, so it has to be unique in the list and
    // hold only letters, digits and underscores.
    std::string name;
    PPCFunc* function;
    uint32_t address;
};

void PrintTo(const Accessor& accessor, std::ostream* os) { *os << accessor.name; }

class PartSetAccessor : public ::testing::TestWithParam<Accessor> {};

TEST_P(PartSetAccessor, ReturnsItsGlobal) {
    const Accessor& accessor = GetParam();
    GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    // A value that is none of the expected addresses, with the upper half filled too: an accessor
    // that left r3 alone would fail.
    ctx.r3 = 0x1234567812345678ull;
    accessor.function(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), accessor.address);
}

INSTANTIATE_TEST_SUITE_P(
    Accessors, PartSetAccessor,
    ::testing::Values(Accessor{"DefaultPartsIs826C50A8", &sub_820CCCC0, kDefaultParts},
                      Accessor{"RecordIsTheFirstGroupSet", &sub_820CCCD0, kGroupSets},
                      Accessor{"ExtraIs826C3E34", &sub_820CCCE0, kExtra},
                      Accessor{"DefaultSlotIdsIs826C3C24", &sub_820CCCF0, kDefaultSlotIds},
                      Accessor{"AllSlotIdsIs826C50E4", &sub_820CCD00, kAllSlotIds}),
    [](const auto& info) { return info.param.name; });

struct Fill {
    std::string name;
    PPCFunc* function;
    uint32_t words;
    // A view, not a copy: the list it names must outlive the test, as the string literals below
    // do.
    std::string_view bits;
};

void PrintTo(const Fill& fill, std::ostream* os) { *os << fill.name; }

class SetFill : public ::testing::TestWithParam<Fill> {};

constexpr uint32_t kSet = test_support::kScratch + 0x100u;
constexpr uint32_t kGuardWords = 4;

TEST_P(SetFill, OverGarbageSetsExactlyTheUsedBits) {
    const Fill& fill = GetParam();
    GuestImage image;
    // The checked span is the set with four guard words on each side. For the 7-word set it runs
    // from kSet - 16 to kSet + 44, fifteen words in all.
    const uint32_t from = kSet - 4 * kGuardWords, to = kSet + 4 * (fill.words + kGuardWords);
    for (uint32_t at = from; at < to; at += 4) image.Write<uint32_t>(at, 0x5AA5C33Cu ^ at);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kSet;
    fill.function(ctx, image.base());

    // The last word is only partly used: bits 192 to 198 make word 6 of the slot ids 0x7F, and
    // bits 448 to 453 make word 14 of the parts 0x3F. The bits above those must come out clear.
    const std::vector<uint32_t> expected = WordsOf(fill.bits, fill.words);
    for (uint32_t at = from; at < to; at += 4) {
        const bool inside = at >= kSet && at < kSet + 4 * fill.words;
        // The xor binds tighter than the conditional, so a guard word is compared with the whole
        // garbage value written above.
        EXPECT_EQ(image.Read<uint32_t>(at), inside ? expected[(at - kSet) / 4] : 0x5AA5C33Cu ^ at)
            << fmt::format("{:#x}", at);
    }
    // The fill hands back the address it was given.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kSet);
}

INSTANTIATE_TEST_SUITE_P(Fills, SetFill,
                         ::testing::Values(Fill{"SlotIdsZeroTo198", &sub_820CCD10, kSlotIdSetWords, "0-198"},
                                           Fill{"PartsZeroTo453", &sub_820CCD68, kPartSetWords, "0-453"}),
                         [](const auto& info) { return info.param.name; });

// A set at the top of guest memory continues at guest 0, as the title's
// 32-bit addresses do.
TEST(SetFillAtTheTop, WrapsToGuestZero) {
    GuestImage image;
    constexpr uint32_t kTop = 0xFFFFFFF8u;  // two words below the top, thirteen from guest 0
    // The unsigned sum wraps: words 0 and 1 lie at 0xFFFFFFF8 and 0xFFFFFFFC, word 2 at guest 0,
    // and the sixteenth, a guard, at 0x34.
    for (uint32_t k = 0; k < kPartSetWords + 1; ++k) image.Write<uint32_t>(kTop + 4 * k, 0x0F0F0F0Fu);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kTop;
    sub_820CCD68(ctx, image.base());
    const std::vector<uint32_t> expected = WordsOf("0-453", kPartSetWords);
    for (uint32_t k = 0; k < kPartSetWords; ++k) EXPECT_EQ(image.Read<uint32_t>(kTop + 4 * k), expected[k]) << k;
    EXPECT_EQ(image.Read<uint32_t>(kTop + 4 * kPartSetWords), 0x0F0F0F0Fu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_partsets_test
