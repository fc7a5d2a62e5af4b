// The set-ups of the four slot kinds, their requests at and past the largest
// counts, the releases, and sets whose block or slots cross the top of the
// guest window.
#include <gtest/gtest.h>

#include <string>

#include "track_set_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;

// One row per slot kind. The tests compute every expected address, request and slot word from
// these fields, so a wrong row fails in several tests at once.
struct Kind {
    const char* name;
    PPCFunc* setup;
    // Has to pair with the set-up: kinds with a header are freed 16 bytes below their slots, the
    // plain float kind at the slots address itself.
    PPCFunc* release;
    uint32_t size;
    bool header;
    // Byte offset of the time word within a slot.
    uint32_t time;
    // Largest track count whose request still fits in 32 bits, header included. For 208 bytes,
    // 0x013B13B1 * 208 + 16 = 0xFFFFFFE0; one more track passes 2^32.
    uint32_t largest;
};

const Kind kKinds[] = {
    {"Float4", &__imp__sub_825A1E08, &__imp__sub_825A11D0, 16, true, 12, 0x0FFFFFFEu},
    {"ThirtyTwoBytes", &__imp__sub_825A1218, &__imp__sub_825A11D0, 32, true, 16, 0x07FFFFFFu},
    {"Float", &__imp__sub_825A1BE8, &__imp__sub_825A1BA8, 4, false, 0, 0x3FFFFFFFu},
    {"TwoHundredEightBytes", &__imp__sub_825A1A38, &__imp__sub_825A11D0, 208, true, 196, 0x013B13B1u},
};

// GoogleTest accepts only letters, digits and underscores in these names, which is why the rows
// spell their sizes out.
std::string KindName(const testing::TestParamInfo<Kind>& info) { return info.param.name; }

// The parameter comes in through WithParamInterface because TrackSetWorld is already a test
// fixture; TestWithParam would bring in a second testing::Test base.
class Setups : public TrackSetWorld, public testing::WithParamInterface<Kind> {
protected:
    // Three tracks starting at 5, 6 and 7 in a block that starts at 0.75.
    void PlaceBlock(uint32_t tracks = 3) {
        tb::BlockPlan block;
        block.start = Bits(0.75f);
        block.end = Bits(9.0f);
        for (uint32_t t = 0; t < tracks; ++t) {
            tb::TrackPlan track;
            track.start = Bits(5.0f + static_cast<float>(t));
            // Seeds lie 0x10000 apart while the copied words add less than 0x80, so a word taken
            // from the wrong track cannot match by chance.
            track.seed352 = 0x3E000000u + 0x10000u * t;
            block.tracks.push_back(track);
        }
        // The 208-byte set-up copies words out of each track into its slot, so its block is
        // written with the tracks that carry the seeded words.
        if (GetParam().size == 208) {
            tb::WriteBlock352(image_, kBlock, block);
        } else {
            tb::WriteBlock(image_, kBlock, block);
        }
    }
    uint32_t Request(uint32_t count) const {
        const Kind& k = GetParam();
        // For three tracks: 64 bytes for Float4, 112 for the 32-byte kind, 12 for Float and 640
        // for the 208-byte kind. The product is 32-bit, so it holds only up to the kind's largest
        // count.
        return count * k.size + (k.header ? 16 : 0);
    }
    // The address a release frees for slots at `slots`.
    uint32_t Freed(uint32_t slots) const { return GetParam().header ? slots - 16 : slots; }
};

TEST_P(Setups, AllocateOneSlotPerTrackEachStartingAtTheSetsStartTime) {
    const Kind& k = GetParam();
    PlaceBlock();
    // The four view words start stale to show that each is overwritten; the zero slots word means
    // there is no old array to free.
    SetWords(kSet, 1, 2, 3, 4, 0);
    Run(k.setup, {kSet, kBlock});
    ASSERT_EQ(arena_.Requests(), (std::vector<uint32_t>{Request(3)}));
    EXPECT_TRUE(arena_.Releases().empty());
    const uint32_t slots = kArena + (k.header ? 16 : 0);
    // The view holds the block, the address of its count word (+16), the address of its tracks
    // (+20) and the start time; the slots word follows.
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{kBlock, kBlock + 16, kBlock + 20, Bits(0.75f), slots}));
    if (k.header) {
        EXPECT_EQ(image_.Read<uint32_t>(kArena), 3u);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t slot = slots + k.size * i;
        for (uint32_t w = 0; w < k.size; w += 4) {
            // Words the set-up does not write must keep the arena's fill.
            uint32_t expected = kArenaFill;
            // Tested first because Float4 has its time at +12, which the last branch would also
            // match.
            if (w == k.time) {
                expected = Bits(0.75f);  // the set's start, not the track's own
            } else if (k.size == 208 && w >= 64 && w < 192) {
                expected = 0x3E000000u + 0x10000u * i + (w - 64);
            } else if (k.size == 208 && w == 192) {
                expected = (0x3E000000u + 0x10000u * i) ^ 1u;
            } else if (k.size == 208 && w == 200) {
                expected = (0x3E000000u + 0x10000u * i) ^ 2u;
            } else if (k.size != 4 && w % 16 == 12 && w < (k.size == 208 ? 176u : 16u)) {
                // Reached at +12 in the 32-byte kind and at +12, +28, +44 and +60 in the 208-byte
                // kind; from +64 to +188 the seeded branch has already matched.
                expected = F30Bits();
            }
            EXPECT_EQ(image_.Read<uint32_t>(slot + w), expected) << "slot " << i << " +" << w;
        }
    }
    // The first word past the third slot is untouched, so the loop stops at the track count.
    EXPECT_EQ(image_.Read<uint32_t>(slots + 3 * k.size), kArenaFill);
}

TEST_P(Setups, AgainFreeTheOldSlotsFirst) {
    const Kind& k = GetParam();
    PlaceBlock();
    Run(k.setup, {kSet, kBlock});
    // Read before the second set-up replaces the word.
    const uint32_t first = image_.Read<uint32_t>(kSet + ts::kSlots);
    Run(k.setup, {kSet, kBlock});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{Freed(first)}));
    EXPECT_EQ(arena_.Requests().size(), 2u);
    EXPECT_NE(image_.Read<uint32_t>(kSet + ts::kSlots), first);
}

TEST_P(Setups, OverABlockOfNoTracksLeaveNoSlotsAndViewTheBlock) {
    const Kind& k = GetParam();
    PlaceBlock(0);
    // An old slots address outside the arena is enough here, as only the recorded release is
    // compared: 0x7000 into the scratch area with a header, 0x7010 without.
    SetWords(kSet, 1, 2, 3, 4, kScratch + 0x7010);
    Run(k.setup, {kSet, kBlock});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{Freed(kScratch + 0x7010)}));
    EXPECT_TRUE(arena_.Requests().empty());
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{kBlock, kBlock + 16, kBlock + 20, Bits(0.75f), 0}));
}

TEST_P(Setups, OverNoBlockFreeTheSlotsAndEmptyTheSet) {
    const Kind& k = GetParam();
    SetWords(kSet, kBlock, 2, 3, 4, kScratch + 0x7010);
    Run(k.setup, {kSet, 0});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{Freed(kScratch + 0x7010)}));
    EXPECT_TRUE(arena_.Requests().empty());
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{0, 0, 0, F34Bits(), 0}));
}

// The view is complete even though the allocation failed, so a track count of 3 does not imply
// that slots exist; the slots word alone tells.
TEST_P(Setups, ARefusedRequestLeavesTheSetViewingTheBlockWithoutSlots) {
    const Kind& k = GetParam();
    PlaceBlock();
    arena_.RefuseAll();
    Run(k.setup, {kSet, kBlock});
    EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{Request(3)}));
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{kBlock, kBlock + 16, kBlock + 20, Bits(0.75f), 0}));
}

TEST_P(Setups, AtTheLargestCountAskForTheBytesAndOneAboveForTheRefusedRequest) {
    const Kind& k = GetParam();
    // The block is written without tracks and only its count word is raised. The refused
    // allocation leaves no slots to fill, so the absent tracks do not matter.
    PlaceBlock(0);
    for (uint32_t count : {k.largest, k.largest + 1}) {
        arena_.calls.clear();
        image_.Write<uint32_t>(kBlock + ts::kDataCount, count);
        Run(k.setup, {kSet, kBlock});
        // For Float, 0x3FFFFFFF * 4 = 0xFFFFFFFC is asked for as it is; 0x40000000 * 4 would wrap
        // to 0, and 0xFFFFFFFF is requested instead.
        const uint32_t expected = count == k.largest ? Request(count) : 0xFFFFFFFFu;
        EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{expected})) << std::hex << count;
        // The arena has no block that large to give.
        EXPECT_EQ(image_.Read<uint32_t>(kSet + ts::kSlots), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(kSet + ts::kBlock), kBlock);
    }
}

TEST_P(Setups, TheReleaseFreesTheSlotsBlockAndClearsTheWord) {
    const Kind& k = GetParam();
    SetWords(kSet, kBlock, 2, 3, 4, kScratch + 0x7010);
    Run(k.release, {kSet});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{Freed(kScratch + 0x7010)}));
    // Unlike a set-up over no block, a release leaves the view standing and clears only the slots
    // word, which makes a second release free nothing.
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{kBlock, 2, 3, 4, 0}));
    arena_.calls.clear();
    Run(k.release, {kSet});
    EXPECT_TRUE(arena_.Releases().empty());
    EXPECT_EQ(image_.Read<uint32_t>(kSet + ts::kSlots), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Setups, testing::ValuesIn(kKinds), KindName);

// The float4 kind's largest count: 0x0FFFFFFE asks for 0xFFFFFFF0 bytes;
// 0x0FFFFFFF would be 0xFFFFFFF0 bytes of slots and above, so it and
// 0x10000000 ask for the refused request.
TEST_F(TrackSetWorld, TheFloat4LimitIsTheSameWhicheverWayItIsWritten) {
    tb::WriteBlock(image_, kBlock, tb::BlockPlan{});
    // 0x0FFFFFFF * 16 = 0xFFFFFFF0 still fits; it is the 16 header bytes that carry the sum to
    // 2^32.
    for (const auto& [count, request] : {std::pair{0x0FFFFFFEu, 0xFFFFFFF0u}, std::pair{0x0FFFFFFFu, 0xFFFFFFFFu},
                                         std::pair{0x10000000u, 0xFFFFFFFFu}}) {
        arena_.calls.clear();
        image_.Write<uint32_t>(kBlock + ts::kDataCount, count);
        Run(&__imp__sub_825A1E08, {kSet, kBlock});
        EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{request})) << std::hex << count;
        EXPECT_EQ(ts::HeaderedRequest(count, ts::kFloat4SlotSize), request);
    }
}

TEST_F(TrackSetWorld, AReleaseOfSlotsSixteenBytesUpFreesBlockZero) {
    // The check for empty looks at the slots word, not at the block: 16 is not zero, so 16 - 16 =
    // 0 is still handed to the free.
    SetWords(kSet, kBlock, 0, 0, 0, 16);
    Run(&__imp__sub_825A11D0, {kSet});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{0u}));
    EXPECT_EQ(image_.Read<uint32_t>(kSet + ts::kSlots), 0u);
}

// A block at the top of the window: its count word and tracks lie past 2^32,
// at the bottom; the set-up, sampling and stepping follow the wrap.
TEST_F(TrackSetWorld, ATrackBlockCrossingTheTopOfTheWindowIsReadThroughTheWrap) {
    constexpr uint32_t kTop = 0xFFFFFFF0u;
    tb::BlockPlan block;
    block.start = Bits(1.0f);
    block.end = Bits(3.0f);
    for (int t = 0; t < 2; ++t) {
        tb::TrackPlan track;
        track.channel_count = 1;
        // Track t drives component t, rising from 10 to 14 over four time units, so its value is
        // 10 plus the time.
        track.channels.push_back(
            {static_cast<uint32_t>(t), {{Bits(0.0f), 2, Bits(10.0f), 0, 0}, {Bits(4.0f), 2, Bits(14.0f), 0, 0}}});
        track.start = Bits(1.0f);
        track.end = Bits(3.0f);
        block.tracks.push_back(track);
    }
    tb::WriteBlock(image_, kTop, block);
    ASSERT_EQ(image_.Read<uint32_t>(0x00000000u), 2u) << "the count word wraps to address 0";
    Run(&__imp__sub_825A1E08, {kSet, kTop});
    EXPECT_EQ(Words(kSet, 4), (std::vector<uint32_t>{kTop, 0x00000000u, 0x00000004u, Bits(1.0f)}));
    const uint32_t slots = image_.Read<uint32_t>(kSet + ts::kSlots);
    Run(&__imp__sub_825A1C88, {kSet, 1});
    // Slot 1 still stands at the start time 1.0, so component 1 samples to 10 + 1 = 11.
    EXPECT_EQ(Words(slots + 16, 4), (std::vector<uint32_t>{F34Bits(), Bits(11.0f), F30Bits(), Bits(1.0f)}));
    // 1.0 + 2.5 = 3.5 passes the end at 3.0: the step answers 1 and the time returns to the start,
    // with the excess dropped.
    EXPECT_EQ(R3(&__imp__sub_825A1D68, {kSet, 1}, 2.5), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(slots + 16 + 12), Bits(1.0f));
}

// Slots at the top of the window: slot 1 of the 32-byte kind lies across
// 2^32, its time and mask at addresses 0 and 4.
TEST_F(TrackSetWorld, ASlotArrayCrossingTheTopOfTheWindowIsWrittenThroughTheWrap) {
    constexpr uint32_t kTopBlock = 0xFFFFFFC0u;  // header, slot 0 at 0xFFFFFFD0, slot 1 at 0xFFFFFFF0
    tb::BlockPlan block;
    block.start = Bits(2.0f);
    block.end = Bits(6.0f);
    for (int t = 0; t < 2; ++t) {
        tb::TrackPlan track;
        track.channel_count = 2;
        track.channels.push_back({2, {{Bits(0.0f), 2, Bits(10.0f), 0, 0}, {Bits(4.0f), 2, Bits(14.0f), 0, 0}}});
        track.channels.push_back({6, {{Bits(0.0f), 2, Bits(20.0f), 0, 0}, {Bits(4.0f), 2, Bits(24.0f), 0, 0}}});
        track.end = Bits(6.0f);
        block.tracks.push_back(track);
    }
    tb::WriteBlock(image_, kBlock, block);
    // Compared with != because the address wraps from 0xFFFFFFFC to 0; a < test would end the loop
    // at once. The fill must precede the set-up, whose writes are checked against it.
    for (uint32_t a = kTopBlock; a != 0x20u; a += 4) image_.Write<uint32_t>(a, kArenaFill);
    arena_.PlaceNext(kTopBlock);
    Run(&__imp__sub_825A1218, {kSet, kBlock});
    EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{16 + 2 * 32}));
    ASSERT_EQ(image_.Read<uint32_t>(kSet + ts::kSlots), 0xFFFFFFD0u);
    EXPECT_EQ(image_.Read<uint32_t>(kTopBlock), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFCu), F30Bits());   // slot 1's +12
    EXPECT_EQ(image_.Read<uint32_t>(0x00000000u), Bits(2.0f));  // slot 1's time
    Run(&__imp__sub_825A0FE0, {kSet, 1});
    // At time 2.0 the two channels give 10 + 2 = 12 and 20 + 2 = 22; mask 0x44 has bits 2 and 6
    // set for them.
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFF8u), Bits(12.0f));  // component 2
    EXPECT_EQ(image_.Read<uint32_t>(0x00000004u), 0x44u);        // the mask
    EXPECT_EQ(image_.Read<uint32_t>(0x00000008u), Bits(22.0f));  // component 6
    EXPECT_EQ(image_.Read<uint32_t>(0x00000010u), kArenaFill);   // past the slot
    // 2.0 + 1.5 = 3.5 stays below the end at 6.0, so the step answers 0 and keeps the new time.
    EXPECT_EQ(R3(&__imp__sub_825A10A8, {kSet, 1}, 1.5), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(0x00000000u), Bits(3.5f));
    constexpr uint32_t kDestination = kScratch + 0x9000;
    Run(&__imp__sub_825A1148, {kSet, kDestination, 1});
    EXPECT_EQ(image_.Read<uint32_t>(kDestination + 8), Bits(12.0f));
    // 0xFFFFFFD0 - 16 gives back the block's own address.
    Run(&__imp__sub_825A11D0, {kSet});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{kTopBlock}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
