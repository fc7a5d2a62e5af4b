// CountBodyKits in both forms: entries 0 and 1 of table 82 count when their
// first float is not K34 (a NaN counts, -0 equals +0, a denormal differs
// from zero even when the call comes in flush mode); entries from 2 on hold
// values that would count and are never looked at; every edge float as
// either entry's first word gives the same count in both forms on both
// constant sets.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "aero_image.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "support/scoped_switch.h"

namespace aero_test {
namespace {
namespace QEL_TEST_UNIT {

// A first word: K34's own bits, or these.
struct FirstWord {
    std::optional<uint32_t> bits;  // empty: K34 of the set
};
constexpr FirstWord kK34Itself{};
constexpr FirstWord Bits(uint32_t bits) { return FirstWord{bits}; }

struct CountCase {
    std::string name;
    FirstWord first0, first1;
    ConstantSet set;
    std::optional<uint32_t> count;  // empty: only the forms' agreement is checked
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// 1.5 and 2.5: values K34 is in neither set.
constexpr uint32_t kOneAndAHalf = 0x3FC00000u, kTwoAndAHalf = 0x40200000u;

std::vector<CountCase> Cases() {
    const ConstantSet plausible = ConstantSet::kPlausible, scrambled = ConstantSet::kScrambled;
    std::vector<CountCase> cases = {
        {"BothFirstFloatsDifferFromK34", Bits(kOneAndAHalf), Bits(kTwoAndAHalf), scrambled, 2},
        {"OnlyTheFirstEntryDiffers", Bits(kOneAndAHalf), kK34Itself, scrambled, 1},
        {"OnlyTheSecondEntryDiffers", kK34Itself, Bits(kTwoAndAHalf), scrambled, 1},
        {"NeitherEntryDiffers", kK34Itself, kK34Itself, scrambled, 0},
        {"ANaNCounts", Bits(0x7FC12345u), kK34Itself, plausible, 1},
        {"TwoNaNsCount", Bits(0xFFC00001u), Bits(0x7F800001u), plausible, 2},
        {"MinusZeroEqualsAZeroK34", Bits(0x80000000u), kK34Itself, plausible, 0},
        {"ADenormalDiffersFromAZeroK34", Bits(0x00000001u), Bits(0x807FFFFFu), plausible, 2},
    };
    for (const ConstantSet set : {plausible, scrambled}) {
        const char* set_name = set == plausible ? "Plausible" : "Scrambled";
        for (const auto& edge : test_support::kEdgeFloats) {
            cases.push_back({fmt::format("{}FirstOn{}Constants", edge.name, set_name), Bits(edge.bits), kK34Itself,
                             set, std::nullopt});
            cases.push_back({fmt::format("{}SecondOn{}Constants", edge.name, set_name), Bits(kOneAndAHalf),
                             Bits(edge.bits), set, std::nullopt});
        }
    }
    return cases;
}

// Table 82's first words little-endian, as stored; entries 2 to 5 start
// with 1.5 (they would count), the rest of every entry pattern.
GuestImage CountImage(const CountCase& c) {
    GuestImage image = PartsImage(c.set);
    const uint32_t table = TableAddress(8);
    const uint32_t k34 = image.Read<uint32_t>(test_support::physics::kZeroWord);
    auto store = [&](uint32_t entry, uint32_t bits) { image.Write<uint32_t>(table + 36 * entry, guest::byteswap(bits)); };
    store(0, c.first0.bits.value_or(k34));
    store(1, c.first1.bits.value_or(k34));
    for (uint32_t entry = 2; entry < 6; ++entry) store(entry, kOneAndAHalf);
    return image;
}

test_support::ScratchMask CountMask(uint32_t entry_r1) {
    test_support::ScratchMask mask = CountFrames(entry_r1);
    AddCountCopy(mask, entry_r1);
    return mask;
}

class BodyKitCount : public testing::TestWithParam<CountCase> {
protected:
    ~BodyKitCount() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

// Called in flush mode: a form that compared before leaving it would take a
// denormal for zero.
TEST_P(BodyKitCount, GivesTheSameCountInBothForms) {
    const CountCase& c = GetParam();
    const GuestImage image = CountImage(c);
    PPCContext ctx = CountContext();
    SetFlushBits(ctx);
    const auto outcome =
        test_support::RunBothForms(image, ctx, &sub_820CBD20, Switch(), CountMask(static_cast<uint32_t>(ctx.r1)));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    if (c.count) {
        EXPECT_EQ(outcome.translated.r3, *c.count);
        EXPECT_EQ(outcome.native.r3, *c.count);
    }
}

INSTANTIATE_TEST_SUITE_P(FirstFloats, BodyKitCount, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The translated count writes the stack only in its frame's links and saves,
// Swap36's under it, and its copy of an entry (the native reads the stored
// words in place and writes nothing at all); the copy holds entry 1 swapped
// when it returns.
TEST(BodyKitCountFrame, WritesOnlyItsFramesAndTheCopyOfAnEntry) {
    const CountCase c{"", Bits(kOneAndAHalf), Bits(kTwoAndAHalf), ConstantSet::kScrambled, 2};
    const GuestImage image = CountImage(c);
    const GuestImage run = image.Clone();
    PPCContext ctx = CountContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    __imp__sub_820CBD20(ctx, run.base());
    const test_support::ScratchMask mask = CountMask(r1);
    EXPECT_TRUE(test_support::ChangedAddresses(image, run, 4, [&](uint32_t a) { return !mask.Covers(a); }).empty());
    EXPECT_EQ(run.Read<uint32_t>(r1 - 144), r1);
    EXPECT_EQ(run.Read<uint32_t>(r1 - 144 + 80), kTwoAndAHalf);
    EXPECT_EQ(ctx.r1, r1);
    const GuestImage native = image.Clone();
    test_support::ScopedSwitch on{Switch(), true};
    PPCContext native_ctx = CountContext();
    sub_820CBD20(native_ctx, native.base());
    EXPECT_EQ(native_ctx.r3, 2u);
    EXPECT_TRUE(test_support::ChangedAddresses(image, native, 4).empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace aero_test
