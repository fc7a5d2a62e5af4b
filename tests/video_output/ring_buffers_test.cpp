// Device::CreateRingBuffers: the rings from the parameters or the allocator
// with their defaults and attributes, the bookkeeping blocks, the secondary
// ring's end mark, the segment words, a segment too small for its reserve,
// refused allocations and a teardown without parameters.
#include <tuple>
#include <vector>

#include "graphics/video_output/device_setup.h"
#include "video_output_fixture.h"

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

namespace setup = gvo::setup;

// Calls the ring creation at 0x8229F280 on a zeroed device record and checks the allocations, the
// words left in the device and the marks in the rings. The fixture stands in for the allocator
// with one that only moves forward through a scratch heap, and can refuse from a chosen allocation
// on. A test fills the parameter block with Params, calls Create, then reads the device's words
// and the recorded calls. A second Create works on what the first left in the device, which is how
// giving back and teardown are reached.
constexpr uint32_t kXMemAlloc = 0x822976F8, kXMemFree = 0x82297790, kSegmentEnd = 0x8229EF48;
constexpr uint32_t kRingsStart = 0x8229F0E0, kOldRangeRelease = 0x822AC470;
constexpr uint32_t kHeap = kScratch + 0x800000;
constexpr uint32_t kParams = kScratch + 0x2000;
constexpr uint32_t kGivenPrimary = kScratch + 0x100000, kGivenSecondary = kScratch + 0x200000;
constexpr uint32_t kNextWritePosition = kScratch + 0x200400;

class RingBuffersTest : public VideoOutputWorld {
protected:
    RingBuffersTest() {
        for (uint32_t i = 0; i < graphics::device_state::kDeviceRecordSize; i += 4) Write<uint32_t>(kDevice + i, 0);
        // r3 carries the size in and the block's address out, so the size must be used before r3
        // is overwritten. Sizes are rounded up to 4 KiB: 0x60 takes 0x1000 and 0x40006 takes
        // 0x41000. The first 0x100 bytes are filled with 0xDD, so that a block the creation clears
        // can be told from one it leaves alone.
        fakes_.BindBody(kXMemAlloc, [this](PPCContext& ctx, uint8_t* base) {
            // The count advances only when a refusal is asked for, and once reached, the later
            // allocations are refused too.
            if (refuse_from_ != 0 && ++allocations_ >= refuse_from_) {
                ctx.r3 = 0;
                return;
            }
            const uint32_t block = next_block_;
            next_block_ += (Low(ctx.r3) + 0xFFF) & ~0xFFFu;
            for (uint32_t i = 0; i < 0x100; i += 4) guest::store_be<uint32_t>(base, block + i, 0xDDDDDDDDu);
            ctx.r3 = block;
        });
        // Nothing is returned to the heap, so blocks of a second creation never share an address
        // with those of the first.
        fakes_.BindBody(kXMemFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes_.BindBody(kSegmentEnd, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kNextWritePosition; });
        Record({kRingsStart, kOldRangeRelease});
    }
    // Answers the low word of r3, 0 on success. Passing 0 for params asks for a teardown instead
    // of a creation.
    uint32_t Create(uint32_t params = kParams) { return Low(Call(&sub_8229F280, {kDevice, params})); }
    // Sizes, addresses and the segment count lie in words from +4 to +20. A 0 leaves the choice to
    // the creation: a default size or count, or a ring from the allocator.
    void Params(uint32_t primary_size, uint32_t primary, uint32_t secondary_size, uint32_t secondary, uint32_t segments) {
        Write<uint32_t>(kParams + 4, primary_size);
        Write<uint32_t>(kParams + 8, primary);
        Write<uint32_t>(kParams + 12, secondary_size);
        Write<uint32_t>(kParams + 16, secondary);
        Write<uint32_t>(kParams + 20, segments);
    }
    // (size, attributes) of each allocation, in order.
    std::vector<std::tuple<uint32_t, uint32_t>> Allocations() const {
        std::vector<std::tuple<uint32_t, uint32_t>> out;
        for (const auto& call : fakes_.CallsTo(kXMemAlloc)) out.emplace_back(Low(call.at_entry.r3), Low(call.at_entry.r4));
        return out;
    }

    uint32_t next_block_ = kHeap;
    int allocations_ = 0;
    int refuse_from_ = 0;  // the first allocation refused, counting from 1; 0 none
};

TEST_F(RingBuffersTest, GivenRingsAreTakenAndTheirWordsSet) {
    Params(0x10000, kGivenPrimary, 0x100000, kGivenSecondary, 256);
    ASSERT_EQ(Create(), 0u);
    // With both rings given, only the two bookkeeping blocks are allocated, and the owned-ring
    // words stay 0 because the device must not free rings it was handed.
    EXPECT_EQ(Allocations(), (std::vector<std::tuple<uint32_t, uint32_t>>{{0x60, 0xA5800000u}, {0x20, 0x95800000u}}));
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kOwnedPrimaryRing), 0u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kOwnedSecondaryRing), 0u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kRingPrimary), kGivenPrimary);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kRingStart), kGivenSecondary);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kRingEnd), kGivenSecondary + 0x100000);
    // 0x100000 bytes in 256 segments gives 0x1000 bytes each; the first segment's end and limit
    // below follow from that.
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kRingWord), 0x1000u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kWritePosition), kGivenSecondary);
    // setup::kSegmentEnd is the offset of a device word, whereas the unqualified kSegmentEnd is
    // the address of the faked function that ends a segment.
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kSegmentEnd), kGivenSecondary + 0x1000);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kSegmentLimit), kGivenSecondary + 0x1000 - setup::kSegmentReserve);
    EXPECT_EQ(Read<uint32_t>(kGivenSecondary + 0x100000 - 4), 0x0BADF00Du);
    const uint32_t progress = Read<uint32_t>(kDevice + setup::kProgressBlock);
    for (uint32_t i = 0; i < 0x60; i += 4) EXPECT_EQ(Read<uint32_t>(progress + i), 0u) << i;
    EXPECT_EQ(Read<uint32_t>(progress + 0x60), 0xDDDDDDDDu) << "only the block is cleared";
    EXPECT_EQ(fakes_.CallCount(kRingsStart), 1u);
    EXPECT_EQ(fakes_.CallCount(kSegmentEnd), 0u);
}

struct DefaultCase {
    const char* name;
    uint32_t secondary_size;  // 0: the default
    uint32_t segments;        // 0: the default
    uint32_t allocated_secondary;
    uint32_t secondary_attributes;
    uint32_t segment_size;
};

class RingDefaultsTest : public RingBuffersTest, public testing::WithParamInterface<DefaultCase> {};

TEST_P(RingDefaultsTest, AllocatesWhatTheParametersLeaveOut) {
    const DefaultCase& c = GetParam();
    Params(0, 0, c.secondary_size, 0, c.segments);
    ASSERT_EQ(Create(), 0u);
    const auto allocations = Allocations();
    // Primary ring, secondary ring, progress block and interrupt record, in that order; the
    // refusal cases below count on it.
    ASSERT_EQ(allocations.size(), 4u);
    EXPECT_EQ(allocations[0], std::tuple(0x8000u, 0xB5800000u));
    EXPECT_EQ(allocations[1], std::tuple(c.allocated_secondary, c.secondary_attributes));
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kOwnedPrimaryRing), kHeap);
    const uint32_t secondary = Read<uint32_t>(kDevice + setup::kOwnedSecondaryRing);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kRingStart), secondary);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kRingWord), c.segment_size);
    // The mark goes in the last whole word. For size 0x40006 the size rounds down to 0x40004, so
    // the mark lies at +0x40000.
    EXPECT_EQ(Read<uint32_t>(secondary + (c.allocated_secondary & ~3u) - 4), 0x0BADF00Du);
}

// The default is 32 segments: 0x200000 / 32 is 0x10000 and 0x80000 / 32 is 0x4000. The attributes
// change at 0x80000, which itself already belongs to the large kind.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RingDefaultsTest,
    testing::Values(DefaultCase{"EverythingDefaulted", 0, 0, 0x200000, 0x87800000u, 0x10000},
                    DefaultCase{"ASmallSecondaryRingIsWriteCombined", 0x40000, 16, 0x40000, 0xB7800000u, 0x4000},
                    DefaultCase{"TheLargeKindStartsAt512KiB", 0x80000, 0, 0x80000, 0x87800000u, 0x4000},
                    DefaultCase{"AnOddSizeMarksItsLastWholeWord", 0x40006, 2, 0x40006, 0xB7800000u, 0x20003}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RingBuffersTest, ASegmentTooSmallForItsReserveEndsAtOnce) {
    // 0x40 bytes in two segments leaves 0x20 bytes each, less than the reserve, so the creation
    // ends the segment and takes the write position from that call's answer.
    Params(0x1000, kGivenPrimary, 0x40, kGivenSecondary, 2);
    ASSERT_EQ(Create(), 0u);
    ASSERT_EQ(fakes_.CallCount(kSegmentEnd), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kSegmentEnd)[0].at_entry.r3), kDevice);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kWritePosition), kNextWritePosition);
}

struct RefusalCase {
    const char* name;
    int refused;  // which allocation is refused, from 1
};

class RingRefusalTest : public RingBuffersTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RingRefusalTest, ARefusedAllocationIsOutOfMemory) {
    refuse_from_ = GetParam().refused;
    // All parameters are 0 so that all four allocations are made and each can be the one refused.
    Params(0, 0, 0, 0, 0);
    // 0x8007000E is the standard HRESULT E_OUTOFMEMORY.
    EXPECT_EQ(Create(), 0x8007000Eu);
    EXPECT_EQ(fakes_.CallCount(kRingsStart), 0u);
}

INSTANTIATE_TEST_SUITE_P(Allocations, RingRefusalTest,
                         testing::Values(RefusalCase{"ThePrimaryRing", 1}, RefusalCase{"TheSecondaryRing", 2},
                                         RefusalCase{"TheProgressBlock", 3}, RefusalCase{"TheInterruptRecord", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The old rings are given back before new ones are made; the old range is
// released in its uncached view.
TEST_F(RingBuffersTest, ASecondCreationGivesTheOldRingsBack) {
    Params(0, 0, 0x40000, 0, 16);
    ASSERT_EQ(Create(), 0u);
    // Read before the second creation, which puts the new blocks in the same device words.
    const uint32_t primary = Read<uint32_t>(kDevice + setup::kOwnedPrimaryRing);
    const uint32_t secondary = Read<uint32_t>(kDevice + setup::kOwnedSecondaryRing);
    const uint32_t progress = Read<uint32_t>(kDevice + setup::kProgressBlock);
    const uint32_t interrupt = Read<uint32_t>(kDevice + setup::kInterruptRecord);
    ASSERT_EQ(Create(), 0u);
    std::vector<uint32_t> freed;
    for (const auto& call : fakes_.CallsTo(kXMemFree)) freed.push_back(Low(call.at_entry.r3));
    // Only the last four frees are compared, so any made during the first creation do not matter.
    // The interrupt record goes before the progress block, the reverse of their allocation.
    EXPECT_EQ(std::vector<uint32_t>(freed.end() - 4, freed.end()),
              (std::vector<uint32_t>{primary, secondary, interrupt, progress}));
    const auto releases = fakes_.CallsTo(kOldRangeRelease);
    ASSERT_EQ(releases.size(), 1u);
    // The view keeps the low 29 bits and adds 0xC0000000: an address of 0xA0123000 becomes
    // 0xC0123000. The second argument is the end of the old range, converted the same way. A
    // single release shows that the first creation, with no old ring, made none.
    EXPECT_EQ(std::tuple(Low(releases[0].at_entry.r3), Low(releases[0].at_entry.r4)),
              std::tuple((secondary & 0x1FFFFFFFu) + 0xC0000000u, ((secondary + 0x40000) & 0x1FFFFFFFu) + 0xC0000000u));
}

// A teardown (no parameters) gives every block back and leaves the device
// naming none of them.
TEST_F(RingBuffersTest, ATeardownForgetsTheBlocksItGaveBack) {
    Params(0, 0, 0x40000, 0, 16);
    ASSERT_EQ(Create(), 0u);
    ASSERT_EQ(Create(0), 0u);
    // The write position and segment end are cleared along with the owned blocks, since they point
    // into the ring that was given back.
    for (const uint32_t word : {setup::kOwnedPrimaryRing, setup::kOwnedSecondaryRing, setup::kProgressBlock,
                                setup::kInterruptRecord, setup::kWritePosition, setup::kSegmentEnd}) {
        EXPECT_EQ(Read<uint32_t>(kDevice + word), 0u) << std::hex << word;
    }
    EXPECT_EQ(fakes_.CallCount(kRingsStart), 1u) << "only the first creation started rings";
}

// qel-fix: a secondary ring below one word has no last word to mark.
TEST_F(RingBuffersTest, ASecondaryRingBelowOneWordWritesNothingBeforeIt) {
    // A size of 2 rounds down to 0 whole words, and 4 bytes before that end is this word, just
    // ahead of the ring. The known value shows that it stays untouched.
    Write<uint32_t>(kGivenSecondary - 4, 0x5A5A5A5Au);
    Params(0x1000, kGivenPrimary, 2, kGivenSecondary, 1);
    ASSERT_EQ(Create(), 0u);
    EXPECT_EQ(Read<uint32_t>(kGivenSecondary - 4), 0x5A5A5A5Au);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
