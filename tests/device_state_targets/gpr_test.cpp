// Device::SetShaderGprAllocation in both forms: the allocation word, and the
// flush that hands each dirty block to the title's register writers (faked
// here, appending to the fake ring) and then marks the registers a new split
// needs. Both forms must make the same writer calls with the same masks.
#include <vector>

#include <gtest/gtest.h>

#include "device_state_targets/target_fixture.h"
#include "graphics/device_state/gpr.h"
#include "graphics/device_state/register_shadow.h"
#include "support/device_forms.h"
#include "support/fake_callees.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

// Drives the shader GPR split in both forms and watches three results: the allocation word, the
// ordered calls to the register writers, and the dirty words left behind. The fake writers append
// an entry to a ring in guest memory for each call, so each form's image carries its own call
// list. The translated form runs first and the native second, while the call records in
// FakeCallees span both runs. Registers, dirty words and fakes must be in place before
// RunDeviceForms is called.
constexpr uint32_t kSetShaderGprAllocation = 0x822A8A60u;
constexpr uint32_t kWriteBlock = 0x822ADE30u;
constexpr uint32_t kWrite2203 = 0x822ADC08u;
constexpr uint32_t kSetScreenScissor = 0x822A0F80u;
constexpr uint32_t k2203Value = 0x0BADF00Du;

// The fakes the flush reaches: both writers on the ring, the screen scissor
// recorded only.
struct FlushFakes {
    // result_2203 is what the fake writer of register 0x2203 returns. The flush merges that value
    // into the first register dirty word, so a case can make further blocks dirty in the middle of
    // a flush.
    explicit FlushFakes(const GuestImage& image, uint64_t result_2203 = 0) : fakes(image), ring(fakes) {
        ring.BindWriterBody(kWriteBlock);
        ring.BindWriterBody(kWrite2203, result_2203);
        fakes.BindBody(kSetScreenScissor);
    }
    // Must stay declared before ring, which is constructed from it; members are initialised in
    // declaration order.
    FakeCallees fakes;
    FakeRing ring;
};

// The ring entry expected from one block write: the device, a mask whose top bit stands for
// register first, and the guest address of that register's stored value. Register first + k sits
// at mask bit 63 - k, so 0x8000000000000000 >> 3 with first 0x2200 means register 0x2203.
RingEntry Block(uint64_t mask, uint32_t first, uint32_t offset) {
    return {kWriteBlock, kDevice, mask, first, kDevice + offset};
}

// In before and after, elements 2, 3 and 4 are the register dirty words that the case names call
// zero, one and two. The writes are listed in call order, and that order is part of the check.
struct FlushCase {
    const char* name;
    DirtyWords before;
    uint64_t result_2203;
    std::vector<RingEntry> writes;
    DirtyWords after;
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

// A block's dirty bits are shifted up until its first register reaches bit 63. In word one, bits
// 22 and 2 move up by 41 to give 0x8000080000000000 for 0x2100, bits 38 and 23 by 25 for 0x2000,
// and bits 59 and 39 by 4 for 0x2280. Flushed bits are cleared, bits outside the blocks stay, and
// the kGprFlushSets masks are added afterwards. In the 0x2203 case the returned bits 44 and 0 are
// flushed in the same pass, while bit 50 belongs to no block and survives.
const FlushCase kFlushCases[] = {
    {"NothingDirtyWritesNothingAndMarksTheFixedRegisters", {{0, 0, 0, 0, 0}}, 0, {},
     {{0, 0, ds::kGprFlushSets0, ds::kGprFlushSets1, ds::kGprFlushSets2}}},
    {"Register2203FirstItsResultJoiningWordZero", {{0, 0, 1ull << 8, 0, 0}}, (1ull << 44) | (1ull << 0) | (1ull << 50),
     {{kWrite2203, kDevice, 1ull << 8, k2203Value, 0},
      Block(0x8000000000000000ull >> 11 | 0x8000000000000000ull >> 3, 0x2200, 0x28B4),
      Block(0x8000000000000000ull >> 4, 0x2180, 0x28A0)},
     {{0, 0, (1ull << 50) | ds::kGprFlushSets0, ds::kGprFlushSets1, ds::kGprFlushSets2}}},
    {"Block2180AloneKeepsTheOtherFlags", {{0x11, 0x22, (0x1Full << 44) | (1ull << 50), 0, 0}}, 0,
     {Block(0xF800000000000000ull, 0x2180, 0x28A0)},
     {{0x11, 0x22, (1ull << 50) | ds::kGprFlushSets0, ds::kGprFlushSets1, ds::kGprFlushSets2}}},
    {"WordOneFlushes2100Then2000Then2280",
     {{0, 0, 0, (1ull << 63) | (1ull << 59) | (1ull << 39) | (1ull << 38) | (1ull << 23) | (1ull << 22) | (1ull << 2) | 2, 0}},
     0,
     {Block(0x8000080000000000ull, 0x2100, 0x284C), Block(0x8001000000000000ull, 0x2000, 0x2800),
      Block(0x8000080000000000ull, 0x2280, 0x28E4)},
     {{0, 0, ds::kGprFlushSets0, (1ull << 63) | 2 | ds::kGprFlushSets1, ds::kGprFlushSets2}}},
    {"WordTwoFlushes2300AndKeeps2380", {{0, 0, 0, 0, (1ull << 60) | (0xFull << 42) | (1ull << 37) | 1}}, 0,
     {Block(0x8000000004000000ull, 0x2300, 0x2938)},
     {{0, 0, ds::kGprFlushSets0, ds::kGprFlushSets1, (1ull << 60) | (0xFull << 42) | ds::kGprFlushSets2}}},
    {"FetchConstantBitsAreNeverFlushed", {{0, 0, 0xFFFFFFFFull << 12, 0, 0}}, 0, {},
     {{0, 0, (0xFFFFFFFFull << 12) | ds::kGprFlushSets0, ds::kGprFlushSets1, ds::kGprFlushSets2}}},
};

class GprFlushTest : public testing::TestWithParam<FlushCase> {};

TEST_P(GprFlushTest, BothFormsMakeTheSameWriterCallsAndLeaveTheSameBits) {
    const FlushCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 44);
    // Gives the 0x2203 writer a recognisable value to receive. The dirty words are written after
    // this store, so the run starts from exactly the bits of the case.
    ds::StoreRegister(image.base(), kDevice, 0x2203, k2203Value);
    WriteDirtyWords(image, c.before);
    FlushFakes fakes(image, c.result_2203);
    PPCContext ctx = DeviceContext();
    // Any split will do here, because the flush is what these cases compare.
    ctx.r5 = 3;
    ctx.r6 = 5;
    const auto outcome = RunDeviceForms(image, ctx, kSetShaderGprAllocation);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // Checking each image against the list, and not just one against the other, also catches a
    // call that both forms leave out.
    EXPECT_EQ(FakeRing::Entries(outcome.native_image), c.writes);
    EXPECT_EQ(FakeRing::Entries(outcome.translated_image), c.writes);
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), c.after);
}

INSTANTIATE_TEST_SUITE_P(Blocks, GprFlushTest, testing::ValuesIn(kFlushCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    uint32_t vertex, pixel;
    uint32_t word;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class GprSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(GprSplitTest, BothFormsStoreTheAllocationWord) {
    const SplitCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 45);
    FlushFakes fakes(image);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 0xFFFFFFFFu;  // the flags argument, not read
    ctx.r5 = c.vertex;
    ctx.r6 = c.pixel;
    const auto outcome = RunDeviceForms(image, ctx, kSetShaderGprAllocation);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + ds::kShaderGprAllocation), c.word);
}

// The word is the low seven bits of the vertex count shifted up by 12, joined with those of the
// pixel count shifted up by 4. For 200 and 1 that is 72 << 12 | 1 << 4 = 0x00048010. Two zeros
// give 64 and 64, but a zero beside a non-zero count stays zero, as 0x7F and 0 show.
INSTANTIATE_TEST_SUITE_P(Splits, GprSplitTest,
                         testing::Values(SplitCase{"NoneGivesTheDefault", 0, 0, 0x00040400u},
                                         SplitCase{"SixtyFourEachIsTheDefaultToo", 64, 64, 0x00040400u},
                                         SplitCase{"CountsKeepTheirLowSevenBits", 200, 1, 0x00048010u},
                                         SplitCase{"AllVertex", 0x7F, 0, 0x0007F000u},
                                         SplitCase{"UpperBitsOfTheRegistersAreDropped", 0xFFFFFF81u, 0xFFFFFF02u,
                                                   0x00001020u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetShaderGprAllocation, TheNativesWritersRunInTheFrameTheTranslatedBodyWouldOpen) {
    GuestImage image;
    PrepareDevice(image, 46);
    // One dirty bit reaches both writers: bit 8 sends register 0x2203 to its own writer and, still
    // set afterwards, goes out again with the 0x2200 block.
    WriteDirtyWords(image, {{0, 0, 1ull << 8, 0, 0}});
    FlushFakes fakes(image);
    PPCContext ctx = DeviceContext();
    const uint32_t entry_sp = static_cast<uint32_t>(ctx.r1);
    const auto outcome = RunDeviceForms(image, ctx, kSetShaderGprAllocation);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const auto blocks = fakes.fakes.CallsTo(kWriteBlock);
    const auto writes_2203 = fakes.fakes.CallsTo(kWrite2203);
    ASSERT_FALSE(blocks.empty());
    ASSERT_FALSE(writes_2203.empty());
    // The native's calls come after the translated run's.
    EXPECT_EQ(static_cast<uint32_t>(blocks.back().at_entry.r1), entry_sp - 0x70);
    // The link register at entry must hold the return address belonging to each call site, so a
    // native that calls the writers has to set it before each call.
    EXPECT_EQ(static_cast<uint32_t>(blocks.back().at_entry.lr), 0x8229F6E8u);
    EXPECT_EQ(static_cast<uint32_t>(writes_2203.back().at_entry.lr), 0x8229F6B8u);
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(entry_sp - 0x70), entry_sp) << "the back chain";
    // The frame of 0x70 bytes must be closed again, leaving the caller's stack pointer as it was.
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r1), entry_sp);
}

TEST(SetShaderGprAllocation, OnlyTheTranslatedFlushSetsTheScreenScissor) {
    GuestImage image;
    PrepareDevice(image, 47);
    FlushFakes fakes(image);
    const auto outcome = RunDeviceForms(image, DeviceContext(), kSetShaderGprAllocation);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // The count covers both runs, so it would be 2 if the native called the scissor setter as
    // well.
    EXPECT_EQ(fakes.fakes.CallCount(kSetScreenScissor), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
