// The title's memcpy and memset at every length the short host copies and
// fills handle in their own way, and a few past them: exactly the bytes asked
// for, none before or after, through each entry the loader may bind the
// symbols to (with the processor's 32-byte moves and without).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "c_runtime/mem_wide_bytes.h"
#include "memory_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::kA;
using memory_tests::kB;
using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;

constexpr uint32_t kMemcpy = 0x825A7410;
constexpr uint32_t kMemset = 0x825A71D0;
constexpr uint8_t kUntouched = 0xEE;

enum class Entry { kWideMoves, kShortMoves };

// Where the ranges lie: at odd addresses, so that no length lines up with a
// 16-byte boundary, or both on 32-byte boundaries (the wide fill takes its
// longest ranges inline only there).
enum class Placement { kOdd, kAligned };

class ShortRanges : public MemoryTest,
                    public testing::WithParamInterface<std::tuple<Entry, Placement, uint32_t>> {
protected:
    SwitchSetting memcpy_{FLAGS_native_memcpy_storage_(), true};
    SwitchSetting runtime_{FLAGS_native_c_runtime_storage_(), true};
    const uint32_t destination_ = std::get<1>(GetParam()) == Placement::kOdd ? kA + 3 : kA + 32;
    const uint32_t source_ = std::get<1>(GetParam()) == Placement::kOdd ? kB + 5 : kB + 32;

    ShortRanges() {
        fakes_.BindBody(kMemcpy);
        fakes_.BindBody(kMemset);
        for (uint32_t i = 0; i < Count() + 2; ++i) image_.Write<uint8_t>(destination_ - 1 + i, kUntouched);
    }
    void SetUp() override {
        if (Wide() && !c_runtime::HostHasWideMoves()) {
            GTEST_SKIP() << "this processor has no 32-byte moves";
        }
    }
    static uint32_t Count() { return std::get<2>(GetParam()); }
    static bool Wide() { return std::get<0>(GetParam()) == Entry::kWideMoves; }
    void ExpectOnlyTheRange(uint32_t count, uint8_t (*expected)(uint32_t)) const {
        EXPECT_EQ(image_.Read<uint8_t>(destination_ - 1), kUntouched) << "the byte before";
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(image_.Read<uint8_t>(destination_ + i), expected(i)) << i;
        EXPECT_EQ(image_.Read<uint8_t>(destination_ + count), kUntouched) << "the byte after";
        EXPECT_TRUE(fakes_.Calls().empty()) << "copied natively";
    }
};

uint8_t PatternByte(uint32_t i) { return static_cast<uint8_t>(0x11 + 7 * i); }
uint8_t FillByte(uint32_t) { return 0x6B; }

TEST_P(ShortRanges, MemcpyCopiesExactlyTheCount) {
    const uint32_t count = Count();
    for (uint32_t i = 0; i < count; ++i) image_.Write<uint8_t>(source_ + i, PatternByte(i));
    Call(c_runtime::MemcpyEntry(Wide()), {destination_, source_, count});
    ExpectOnlyTheRange(count, &PatternByte);
    EXPECT_EQ(ctx_.r3, destination_);
}

TEST_P(ShortRanges, MemsetFillsExactlyTheCount) {
    const uint32_t count = Count();
    Call(c_runtime::MemsetEntry(Wide()), {destination_, 0x1006B, count});
    ExpectOnlyTheRange(count, &FillByte);
    EXPECT_EQ(ctx_.r3, destination_);
}

// Each way of copying a short range meets the next at these lengths.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortRanges,
    testing::Combine(testing::Values(Entry::kWideMoves, Entry::kShortMoves),
                     testing::Values(Placement::kOdd, Placement::kAligned),
                     testing::Values(1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 63u, 64u, 65u,
                                     100u, 128u, 129u, 200u, 256u, 257u)),
    [](const testing::TestParamInfo<std::tuple<Entry, Placement, uint32_t>>& info) {
        return std::string(std::get<0>(info.param) == Entry::kWideMoves ? "WideMoves" : "ShortMoves") +
               (std::get<1>(info.param) == Placement::kOdd ? "AtOddAddresses" : "OnBoundaries") + "Of" +
               std::to_string(std::get<2>(info.param)) + "Bytes";
    });

// The same lengths where the range tests of the entries decide: ranges that
// end on the last guest byte or run on past it, and ranges across the start of
// the last view (0xE0000000), where fills are split in two and copies stay
// translated. Each entry must leave what the translated form leaves, with the
// switch off and on.
struct EdgePlacement {
    const char* name;
    // Where a range of `count` bytes starts.
    uint32_t (*destination)(uint32_t count);
    uint32_t (*source)(uint32_t count);
};

uint32_t EndingAtTheTop(uint32_t count) { return 0u - count; }
uint32_t RunningPastTheTop(uint32_t count) { return 0u - count / 2; }
uint32_t AcrossTheLastView(uint32_t count) { return 0xE0000000u - count / 2; }
uint32_t Plain(uint32_t) { return kA + 3; }
uint32_t PlainSource(uint32_t) { return kB + 5; }

const EdgePlacement kEdgePlacements[] = {
    {"Apart", &Plain, &PlainSource},
    {"DestinationEndingAtTheTop", &EndingAtTheTop, &PlainSource},
    {"SourceEndingAtTheTop", &Plain, &EndingAtTheTop},
    {"DestinationRunningPastTheTop", &RunningPastTheTop, &PlainSource},
    {"DestinationAcrossTheLastView", &AcrossTheLastView, &PlainSource},
    {"SourceAcrossTheLastView", &Plain, &AcrossTheLastView},
};

class EdgeRanges : public MemoryTest,
                   public testing::WithParamInterface<std::tuple<Entry, EdgePlacement, uint32_t>> {
protected:
    void SetUp() override {
        if (Wide() && !c_runtime::HostHasWideMoves()) GTEST_SKIP() << "this processor has no 32-byte moves";
        // Distinct bytes around both ranges, so that a byte copied from or
        // filled in the wrong place shows.
        for (uint32_t i = 0; i < Count() + 64; ++i) {
            image_.Write<uint8_t>(Source() - 32 + i, static_cast<uint8_t>(0x11 + 7 * i));
            image_.Write<uint8_t>(Destination() - 32 + i, static_cast<uint8_t>(0xC3 ^ i));
        }
        ctx_.r3 = Destination();
        ctx_.r5 = Count();
    }
    static bool Wide() { return std::get<0>(GetParam()) == Entry::kWideMoves; }
    static uint32_t Count() { return std::get<2>(GetParam()); }
    static uint32_t Destination() { return std::get<1>(GetParam()).destination(Count()); }
    static uint32_t Source() { return std::get<1>(GetParam()).source(Count()); }
};

TEST_P(EdgeRanges, MemcpyLeavesWhatTheTranslatedFormLeaves) {
    ctx_.r4 = Source();
    EXPECT_SAME_FORMS(image_, ctx_, c_runtime::MemcpyEntry(Wide()), FLAGS_native_memcpy_storage_());
}

// memset's translated form as the title's loop leaves memory: each byte in
// turn, its address wrapping at 2^32.
void TranslatedFill(PPCContext& ctx, uint8_t* base) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i) {
        base[static_cast<uint32_t>(ctx.r3 + i)] = static_cast<uint8_t>(ctx.r4);
    }
}

TEST_P(EdgeRanges, MemsetLeavesWhatTheTranslatedFormLeaves) {
    fakes_.BindBody(kMemset, &TranslatedFill);
    ctx_.r4 = 0x1A5;  // filled with its low byte
    EXPECT_SAME_FORMS(image_, ctx_, c_runtime::MemsetEntry(Wide()), FLAGS_native_c_runtime_storage_());
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, EdgeRanges,
    testing::Combine(testing::Values(Entry::kWideMoves, Entry::kShortMoves), testing::ValuesIn(kEdgePlacements),
                     testing::Values(0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 128u, 255u, 256u, 257u)),
    [](const testing::TestParamInfo<std::tuple<Entry, EdgePlacement, uint32_t>>& info) {
        return std::string(std::get<0>(info.param) == Entry::kWideMoves ? "WideMoves" : "ShortMoves") +
               std::get<1>(info.param).name + "Of" + std::to_string(std::get<2>(info.param)) + "Bytes";
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
