// The track sets' constructor, view and accessors, the sampling of float4
// and 32-byte slots, the time steps with their wrap and the masked copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "track_set_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;

// The slots lie in scratch memory past the set at +0x100 and the block at +0x1000, and below the
// copy destination at +0x9000, so a test can fill guards around them without touching the others.
constexpr uint32_t kSlots = kScratch + 0x8000;
// Every word that must stay unwritten is filled with this pattern first, so a stray store shows up
// as a changed word.
constexpr uint32_t kGuard = 0x6A6A6A6Au;

// The fixture writes nothing by itself. Tests on a filled set call PlaceTwoTracks first and then
// point the set at the block, while tests on an empty set only write the set's five words.
class Accessors : public TrackSetWorld {
protected:
    // Two tracks: start 0.5 and 1.5, end 3 and 4; channels at offsets the
    // builder chose; the block from 0.25 to 7.
    void PlaceTwoTracks() {
        tb::BlockPlan block;
        // The block's own times differ from those of both tracks, so an accessor that mixes up the
        // block's range and a track's range answers a visibly wrong number.
        block.start = Bits(0.25f);
        block.end = Bits(7.0f);
        for (int i = 0; i < 2; ++i) {
            tb::TrackPlan track;
            track.channel_count = 1;
            track.channels.push_back({0, tb::EvenKeys(2, 0.0f, 1.0f, 2)});
            track.start = Bits(0.5f + i);
            track.end = Bits(3.0f + i);
            block.tracks.push_back(track);
        }
        tb::WriteBlock(image_, kBlock, block);
    }
};

// The words start as 1 to 5, so each expected zero must have been stored by the constructor. It
// also answers the set's address in r3, and the start time is the title's F34 float, not a
// literal.
TEST_F(Accessors, TheConstructorLeavesAnEmptySetWithoutSlots) {
    SetWords(kSet, 1, 2, 3, 4, 5);
    EXPECT_EQ(R3(&__imp__sub_825A1B70, {kSet}), kSet);
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{0, 0, 0, F34Bits(), 0}));
}

// Both functions empty the set but leave its fifth word, the slots address, as it was; 0x5107 is
// only a marker for that. The second argument is the block for the view, and the 0 there makes it
// a view of nothing.
TEST_F(Accessors, ClearAndAViewOfNoBlockKeepTheSlotsWord) {
    for (PPCFunc* function : {&__imp__sub_825A6670, &__imp__sub_825A6690}) {
        SetWords(kSet, 1, 2, 3, 4, 0x5107u);
        Run(function, {kSet, 0});
        EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{0, 0, 0, F34Bits(), 0x5107u}));
    }
}

// The count word sits 16 bytes into the block and the first track 20 bytes in. The set keeps
// addresses for these two but a copy of the start time, so a later change to the block's start
// does not reach the set's fourth word.
TEST_F(Accessors, AViewPointsAtTheCountTheTracksAndCopiesTheStartTime) {
    PlaceTwoTracks();
    SetWords(kSet, 1, 2, 3, 4, 0x5107u);
    Run(&__imp__sub_825A6690, {kSet, kBlock});
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{kBlock, kBlock + 16, kBlock + 20, Bits(0.25f), 0x5107u}));
}

TEST_F(Accessors, AViewedSetAnswersItsTracksChannelsAndTimes) {
    PlaceTwoTracks();
    Run(&__imp__sub_825A6690, {kSet, kBlock});
    EXPECT_EQ(R3(&__imp__sub_825A66D8, {kSet}), 2u);
    // Track records are 80 bytes apart, so track 1 starts at block + 20 + 80 = block + 100.
    EXPECT_EQ(R3(&__imp__sub_825A2000, {kSet, 1}), kBlock + 20 + 80);
    // The word at +68 of a track record is an offset from the start of the block, not an address
    // and not relative to the record.
    EXPECT_EQ(R3(&__imp__sub_825A2030, {kSet, 1}), kBlock + image_.Read<uint32_t>(kBlock + 20 + 80 + 68));
    // Index 0xFFFFFFFF asks for the time of the whole block, while any other index used here asks
    // for that track's own time.
    EXPECT_EQ(F1Bits(&__imp__sub_825A1F08, {kSet, 0xFFFFFFFFu}), Bits(0.25f));
    EXPECT_EQ(F1Bits(&__imp__sub_825A1F50, {kSet, 0xFFFFFFFFu}), Bits(7.0f));
    EXPECT_EQ(F1Bits(&__imp__sub_825A1F08, {kSet, 1}), Bits(1.5f));
    EXPECT_EQ(F1Bits(&__imp__sub_825A1F50, {kSet, 0}), Bits(3.0f));
    // The 352-byte records: addresses 352 apart, the start at +204.
    EXPECT_EQ(R3(&__imp__sub_825A6648, {kSet, 3}), kBlock + 20 + 3 * 352);
    // This lands at block + 576, a place that follows the 352-byte layout and not the 80-byte
    // records written above. It has to come after the 80-byte checks, since it may overwrite their
    // data.
    image_.Write<uint32_t>(kBlock + 20 + 352 + 204, Bits(-8.5f));
    EXPECT_EQ(F1Bits(&__imp__sub_825A6608, {kSet, 1}), Bits(-8.5f));
    EXPECT_EQ(F1Bits(&__imp__sub_825A6608, {kSet, 0xFFFFFFFFu}), Bits(0.25f));
}

// A block word of 0 alone makes the set empty. The other words hold junk that would be a bad
// address or a wrong start time if used, so the answers show that no function relies on them,
// whatever the index.
TEST_F(Accessors, AnEmptySetAnswersZeroAndF34EverywhereAndStepsNothing) {
    SetWords(kSet, 0, 0x11111111u, 0x22222222u, 0x33333333u, kSlots);
    Fill(kSlots, 64, kGuard);
    for (uint32_t i : {0u, 3u, 0xFFFFFFFFu}) {
        EXPECT_EQ(R3(&__imp__sub_825A66D8, {kSet}), 0u);
        EXPECT_EQ(R3(&__imp__sub_825A2000, {kSet, i}), 0u);
        EXPECT_EQ(R3(&__imp__sub_825A2030, {kSet, i}), 0u);
        EXPECT_EQ(R3(&__imp__sub_825A6648, {kSet, i}), 0u);
        EXPECT_EQ(F1Bits(&__imp__sub_825A1F08, {kSet, i}), F34Bits());
        EXPECT_EQ(F1Bits(&__imp__sub_825A1F50, {kSet, i}), F34Bits());
        EXPECT_EQ(F1Bits(&__imp__sub_825A6608, {kSet, i}), F34Bits());
        EXPECT_EQ(R3(&__imp__sub_825A1D68, {kSet, i}, 1.0), 0u);
        EXPECT_EQ(R3(&__imp__sub_825A10A8, {kSet, i}, -1.0), 0u);
        Run(&__imp__sub_825A1C88, {kSet, i});
        Run(&__imp__sub_825A0FE0, {kSet, i});
        // Here the destination goes in r4 and the slot index in r5, unlike the calls around it,
        // which take the index in r4.
        Run(&__imp__sub_825A1148, {kSet, kScratch + 0x9000, i});
        Run(&__imp__sub_825A1938, {kSet, i});
    }
    EXPECT_EQ(Words(kSlots, 64), std::vector<uint32_t>(64, kGuard));
    EXPECT_EQ(Words(kSet, 5), (std::vector<uint32_t>{0, 0x11111111u, 0x22222222u, 0x33333333u, kSlots}));
}

// Sampling: one track whose channels the test lays out; slot 1 of three.
class SlotSampling : public TrackSetWorld {
protected:
    // Channel c: two linear keys at 0 and 8 from value v_c to v_c + 8, so a
    // channel sampled at time t answers v_c + t.
    void PlaceTrack(std::vector<uint32_t> targets, int32_t count) {
        // All three tracks are alike, so only the slot index decides where the results land. The
        // count is passed apart from the targets so that a test can store a count that disagrees
        // with the channels present.
        tb::BlockPlan block;
        for (int i = 0; i < 3; ++i) {
            tb::TrackPlan track;
            track.channel_count = count;
            for (uint32_t c = 0; c < targets.size(); ++c) {
                // The base values are 100, 200 and 300, so a result names its channel and its
                // time: 308 is channel 2 sampled at 8 or later.
                const float v = 100.0f * static_cast<float>(c + 1);
                track.channels.push_back(
                    {targets[c], {{Bits(0.0f), 2, Bits(v), 0, 0}, {Bits(8.0f), 2, Bits(v + 8.0f), 0, 0}}});
            }
            block.tracks.push_back(track);
        }
        tb::WriteBlock(image_, kBlock, block);
        // The block must be written before this call, because PlaceSet copies the start time out
        // of it.
        PlaceSet(kSet, kBlock, kSlots);
        // This fills 256 words, 0x200 bytes on each side of the slots address, and covers slot 1
        // as well. A test must therefore write the slot's time after PlaceTrack, or it is lost.
        Fill(kSlots - kGuardBytes, 2 * kGuardBytes / 4, kGuard);
    }
    // Every guard word around slot 1 (of `size` bytes) as it was.
    void ExpectOnlySlotOneWritten(uint32_t size) const {
        // Slot 1 spans one slot size to two from the array's start, for example bytes 16 to 31 for
        // a float4 slot. Those words are skipped, and the test checks them itself.
        for (uint32_t a = kSlots - kGuardBytes; a != kSlots + kGuardBytes; a += 4) {
            if (a >= kSlots + size && a < kSlots + 2 * size) continue;
            EXPECT_EQ(image_.Read<uint32_t>(a), kGuard) << "at slots " << static_cast<int32_t>(a - kSlots);
        }
    }
    static constexpr uint32_t kGuardBytes = 0x200;
    uint32_t Slot4(uint32_t k) const { return image_.Read<uint32_t>(kSlots + 16 + 4 * k); }
    uint32_t Slot32(uint32_t k) const { return image_.Read<uint32_t>(kSlots + 32 + 4 * k); }
};

// Components 0, 1 and 2 first get F34, F34 and F30, then the one channel replaces component 1 with
// 100 + 2 = 102. Component 3 holds the time, which sampling reads and leaves alone.
TEST_F(SlotSampling, AFloat4SlotGetsItsDefaultsThenEachChannelAtItsComponent) {
    PlaceTrack({1}, 1);
    image_.Write<uint32_t>(kSlots + 16 + 12, Bits(2.0f));
    Run(&__imp__sub_825A1C88, {kSet, 1});
    EXPECT_EQ(Words(kSlots + 16, 4), (std::vector<uint32_t>{F34Bits(), Bits(102.0f), F30Bits(), Bits(2.0f)}));
    ExpectOnlySlotOneWritten(16);
}

// The time is read from the slot again for each channel. Had it been read once, channel 2 would
// answer 301 instead of 308.
TEST_F(SlotSampling, AFloat4ChannelAimedAtTheTimeMovesTheTimeOfTheChannelsAfterIt) {
    PlaceTrack({0, 3, 2}, 3);
    image_.Write<uint32_t>(kSlots + 16 + 12, Bits(1.0f));
    Run(&__imp__sub_825A1C88, {kSet, 1});
    // Channel 0 at t = 1; channel 1 writes 200 + 1 as the time; channel 2 samples at 201 (past its end).
    EXPECT_EQ(Words(kSlots + 16, 4), (std::vector<uint32_t>{Bits(101.0f), F34Bits(), Bits(308.0f), Bits(201.0f)}));
    ExpectOnlySlotOneWritten(16);
}

struct ChannelCount {
    const char* name;
    int32_t count;
};

class Float4Counts : public SlotSampling, public testing::WithParamInterface<ChannelCount> {};

// The three channels are present in the block but the count is compared as a signed number, so the
// loop over them never starts. The default components are still written.
TEST_P(Float4Counts, AChannelCountOfZeroOrBelowSamplesNothing) {
    PlaceTrack({0, 1, 2}, GetParam().count);
    image_.Write<uint32_t>(kSlots + 16 + 12, Bits(1.0f));
    Run(&__imp__sub_825A1C88, {kSet, 1});
    EXPECT_EQ(Words(kSlots + 16, 4), (std::vector<uint32_t>{F34Bits(), F34Bits(), F30Bits(), Bits(1.0f)}));
}

INSTANTIATE_TEST_SUITE_P(Sampling, Float4Counts,
                         testing::Values(ChannelCount{"Zero", 0}, ChannelCount{"MinusOne", -1},
                                         ChannelCount{"Lowest", INT32_MIN}),
                         [](const testing::TestParamInfo<ChannelCount>& info) { return std::string(info.param.name); });

struct OffSlot {
    const char* name;
    uint32_t target;
};

class Float4OffSlot : public SlotSampling, public testing::WithParamInterface<OffSlot> {};

// A target past the slot stores nothing, inside or outside the slot; the
// channels around it still sample.
TEST_P(Float4OffSlot, StoresNothing) {
    // The off-slot target stands between two good ones, so the test shows that the loop goes on
    // after it and that the time is still 1: the last channel answers 300 + 1.
    PlaceTrack({0, GetParam().target, 2}, 3);
    image_.Write<uint32_t>(kSlots + 16 + 12, Bits(1.0f));
    Run(&__imp__sub_825A1C88, {kSet, 1});
    EXPECT_EQ(Words(kSlots + 16, 4), (std::vector<uint32_t>{Bits(101.0f), F34Bits(), Bits(301.0f), Bits(1.0f)}));
    ExpectOnlySlotOneWritten(16);
}

// Each target would land inside the guarded area if it were stored: 4 is the first word of slot 2,
// 36 is 144 bytes past the start of slot 1, and 0xFFFFFFFF wraps to the last word of slot 0.
INSTANTIATE_TEST_SUITE_P(Sampling, Float4OffSlot,
                         testing::Values(OffSlot{"Four", 4}, OffSlot{"Seven", 7}, OffSlot{"ThirtySix", 36},
                                         OffSlot{"MinusOne", 0xFFFFFFFFu}),
                         [](const testing::TestParamInfo<OffSlot>& info) { return std::string(info.param.name); });

// Word 4 of a 32-byte slot is the time and word 5 the mask. The mask starts with all bits set and
// ends as 0x44, bits 2 and 6, so old bits are cleared first. Unlike a float4 slot, components
// without a channel keep their old values and get no defaults.
TEST_F(SlotSampling, A32ByteSlotsMaskNamesExactlyTheComponentsThisSamplingWrote) {
    PlaceTrack({2, 6}, 2);
    const uint32_t before[] = {Bits(-1.0f), Bits(-2.0f), Bits(-3.0f), Bits(-4.0f),
                               Bits(2.0f),  0xFFFFFFFFu, Bits(-7.0f), Bits(-8.0f)};
    for (uint32_t k = 0; k < 8; ++k) image_.Write<uint32_t>(kSlots + 32 + 4 * k, before[k]);
    Run(&__imp__sub_825A0FE0, {kSet, 1});
    EXPECT_EQ(Words(kSlots + 32, 8), (std::vector<uint32_t>{Bits(-1.0f), Bits(-2.0f), Bits(102.0f), Bits(-4.0f),
                                                            Bits(2.0f), 0x44u, Bits(202.0f), Bits(-8.0f)}));
    ExpectOnlySlotOneWritten(32);
}

// The order of the targets matters: the time channel comes first so that the next one samples at
// 101, and the mask channel comes last so that nothing sets a bit in the word after it.
TEST_F(SlotSampling, A32ByteChannelAimedAtTheTimeMovesItAndOneAtTheMaskOverwritesIt) {
    PlaceTrack({4, 0, 5}, 3);
    image_.Write<uint32_t>(kSlots + 32 + 16, Bits(1.0f));
    Run(&__imp__sub_825A0FE0, {kSet, 1});
    EXPECT_EQ(image_.Read<uint32_t>(kSlots + 32 + 16), Bits(101.0f));
    // Sampled at the time channel 0 wrote, past the keys' end: the last value.
    EXPECT_EQ(image_.Read<uint32_t>(kSlots + 32 + 0), Bits(208.0f));
    // The mask had bits 4 and 0, then gained bit 5 just before the value went over it.
    EXPECT_EQ(image_.Read<uint32_t>(kSlots + 32 + 20), Bits(308.0f));
}

class Slot32OffSlot : public SlotSampling, public testing::WithParamInterface<OffSlot> {};

// Targets 1 and 3 give the mask 0x0A. A bit number taken modulo 32 would turn 32 into bit 0 and 34
// into bit 2, and 31 would set the top bit, so each would spoil the mask even without a stray
// store.
TEST_P(Slot32OffSlot, StoresNothingAndSetsNoMaskBit) {
    PlaceTrack({1, GetParam().target, 3}, 3);
    image_.Write<uint32_t>(kSlots + 32 + 16, Bits(1.0f));
    Run(&__imp__sub_825A0FE0, {kSet, 1});
    EXPECT_EQ(image_.Read<uint32_t>(kSlots + 32 + 20), 0x0Au);
    EXPECT_EQ(image_.Read<uint32_t>(kSlots + 32 + 4), Bits(101.0f));
    EXPECT_EQ(image_.Read<uint32_t>(kSlots + 32 + 12), Bits(301.0f));
    ExpectOnlySlotOneWritten(32);
}

INSTANTIATE_TEST_SUITE_P(Sampling, Slot32OffSlot,
                         testing::Values(OffSlot{"Eight", 8}, OffSlot{"ThirtyOne", 31}, OffSlot{"ThirtyTwo", 32},
                                         OffSlot{"ThirtyFour", 34}, OffSlot{"MinusOne", 0xFFFFFFFFu}),
                         [](const testing::TestParamInfo<OffSlot>& info) { return std::string(info.param.name); });

// Time steps over track 1 of a block whose tracks run 2 to 5 (track 0: 0
// to 1, the block 0 to 9): the wrap lands on the track's own ends.
struct Step {
    const char* name;
    float time, dt;
    // Comparing bits lets the not-a-number case be checked, since such a float is not equal even
    // to itself.
    uint32_t after;  // bits
    uint32_t wrapped;
};

class Stepping : public TrackSetWorld, public testing::WithParamInterface<Step> {
protected:
    // Track 1's ends, 2 and 5, are shared with neither track 0 nor the block, so a wrap that used
    // the wrong range would land on 0, 1 or 9.
    Stepping() {
        tb::BlockPlan block;
        block.start = Bits(0.0f);
        block.end = Bits(9.0f);
        for (int i = 0; i < 2; ++i) {
            tb::TrackPlan track;
            track.start = Bits(i == 0 ? 0.0f : 2.0f);
            track.end = Bits(i == 0 ? 1.0f : 5.0f);
            block.tracks.push_back(track);
        }
        tb::WriteBlock(image_, kBlock, block);
        PlaceSet(kSet, kBlock, kSlots);
        Fill(kSlots, 32, kGuard);
    }
};

TEST_P(Stepping, Float4AndThe32ByteSlotsStepAndWrapToTheOtherEnd) {
    const Step& s = GetParam();
    struct Kind {
        PPCFunc* function;
        uint32_t time;
    };
    // The second number is the byte offset of slot 1's time: one 16-byte slot plus 12, or one
    // 32-byte slot plus 16.
    for (const Kind& kind : {Kind{&__imp__sub_825A1D68, 16 + 12}, Kind{&__imp__sub_825A10A8, 32 + 16}}) {
        // The guard is laid again for each kind, because the first run leaves its time word inside
        // the area that the second run checks.
        Fill(kSlots, 32, kGuard);
        image_.Write<uint32_t>(kSlots + kind.time, Bits(s.time));
        EXPECT_EQ(R3(kind.function, {kSet, 1}, s.dt), s.wrapped);
        EXPECT_EQ(image_.Read<uint32_t>(kSlots + kind.time), s.after);
        for (uint32_t k = 0; k < 32; ++k) {
            if (4 * k != kind.time) {
                EXPECT_EQ(image_.Read<uint32_t>(kSlots + 4 * k), kGuard) << k;
            }
        }
    }
}

// The ends belong to the range: 4.5 + 0.5 = 5 stays, while 4.5 + 0.75 = 5.25 wraps to exactly 2,
// not 2.25. Going down, 2.25 - 0.5 = 1.75 lands on 5. A not-a-number sum is neither above the end
// nor below the start, so it is stored and no wrap is reported.
INSTANTIATE_TEST_SUITE_P(TimeSteps, Stepping,
                         testing::Values(Step{"Inside", 2.5f, 0.75f, Bits(3.25f), 0},
                                         Step{"OntoTheEnd", 4.5f, 0.5f, Bits(5.0f), 0},
                                         Step{"PastTheEndLandsOnTheStart", 4.5f, 0.75f, Bits(2.0f), 1},
                                         Step{"FarPastTheEndDropsTheOvershoot", 4.5f, 100.0f, Bits(2.0f), 1},
                                         Step{"BackwardsInside", 3.0f, -0.5f, Bits(2.5f), 0},
                                         Step{"BelowTheStartLandsOnTheEnd", 2.25f, -0.5f, Bits(5.0f), 1},
                                         Step{"NotANumberStaysAndDoesNotWrap", 3.0f, std::nanf(""), 0x7FC00000u, 0}),
                         [](const testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

struct Mask {
    const char* name;
    uint32_t mask;
    // One entry for each of the four destination words; the test indexes all four, so a shorter
    // list would be read past its end.
    std::vector<bool> written;
};

class MaskedCopy : public TrackSetWorld, public testing::WithParamInterface<Mask> {};

TEST_P(MaskedCopy, CopiesTheNamedComponentsAndTheFourthAsF30MinusIt) {
    const Mask& m = GetParam();
    constexpr uint32_t kDestination = kScratch + 0x9000;
    tb::BlockPlan block;
    // Three tracks are needed for the copy of slot 2. Their contents play no part in the expected
    // values, which come from the slot.
    block.tracks.resize(3);
    tb::WriteBlock(image_, kBlock, block);
    PlaceSet(kSet, kBlock, kSlots);
    const float slot[] = {1.25f, -2.5f, 3.75f, 0.375f};
    for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(kSlots + 64 + 4 * k, Bits(slot[k]));
    // Slot 2 starts at 2 * 32 = 64 bytes, and its mask is 20 bytes further on.
    image_.Write<uint32_t>(kSlots + 64 + 20, m.mask);
    // Twelve words cover four before the destination, its own four and four after it, so an
    // unnamed component must keep the guard and the copy may not run past either end.
    Fill(kDestination - 16, 12, kGuard);
    Run(&__imp__sub_825A1148, {kSet, kDestination, 2});
    // The fourth component is expected as F30 minus the slot's value, using the title's float from
    // the scrambled set, so a copy with a constant built in would be caught if it differs.
    const uint32_t expected[] = {Bits(slot[0]), Bits(slot[1]), Bits(slot[2]), Bits(F30() - slot[3])};
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(image_.Read<uint32_t>(kDestination + 4 * k), m.written[k] ? expected[k] : kGuard) << k;
    EXPECT_EQ(Words(kDestination - 16, 4), std::vector<uint32_t>(4, kGuard));
    EXPECT_EQ(Words(kDestination + 16, 4), std::vector<uint32_t>(4, kGuard));
}

// Bit k names component k and only the low four bits count: 0xFFFFFFF2 ends in binary 0010, so
// just the second component is copied.
INSTANTIATE_TEST_SUITE_P(Copies, MaskedCopy,
                         testing::Values(Mask{"None", 0, {false, false, false, false}},
                                         Mask{"First", 1, {true, false, false, false}},
                                         Mask{"Third", 4, {false, false, true, false}},
                                         Mask{"FourthOnly", 8, {false, false, false, true}},
                                         Mask{"All", 15, {true, true, true, true}},
                                         Mask{"HigherBitsIgnored", 0xFFFFFFF2u, {false, true, false, false}}),
                         [](const testing::TestParamInfo<Mask>& info) { return std::string(info.param.name); });

// The functions that move floats run as scalar code: entered with the
// vector unit's flush bits set, they leave them clear, empty set or not.
struct FloatWork {
    const char* name;
    PPCFunc* function;
};

class FlushMode : public Accessors, public testing::WithParamInterface<FloatWork> {};

TEST_P(FlushMode, EnteredWithTheFlushBitsSetTheyLeaveThemClear) {
    PlaceTwoTracks();
    // The first round uses an empty set and the second a set over the block, so the early way out
    // and the full path are both checked for the functions that take a set.
    for (uint32_t block : {0u, kBlock}) {
        SetWords(kSet, 0, 0, 0, 0, 0);
        if (block != 0) PlaceSet(kSet, kBlock, kSlots);
        PPCContext ctx = test_support::MakeContext();
        // 0x9FC0 is 0x1F80 with the two flush bits 0x8040 added. The checks below want those two
        // cleared and the remaining 0x1F80 unchanged.
        ctx.fp_control = 0x9FC0u;
        ctx.r3 = kSet;
        ctx.r4 = block == 0 ? 0 : 1;
        ctx.r5 = 0;
        // This function takes its destination in r4, so the index written there is replaced; its
        // slot index is the 0 in r5.
        if (GetParam().function == &__imp__sub_825A1148) ctx.r4 = kScratch + 0x9000;
        // These two take addresses inside the block instead of a set, so both rounds give them the
        // same input. The 20 + 160 steps over the block's head and its two 80-byte track records,
        // and the two addresses lie 20 bytes apart.
        if (GetParam().function == &__imp__sub_825A66F8 || GetParam().function == &__imp__sub_825A1F98) {
            ctx.r3 = kBlock + 20 + 160 + 8;
            ctx.r4 = kBlock + 20 + 160 + 28;
        }
        GetParam().function(ctx, image_.base());
        EXPECT_EQ(ctx.fp_control & 0x8040u, 0u) << (block == 0 ? "empty" : "viewing");
        EXPECT_EQ(ctx.fp_control & ~0x8040u, 0x1F80u);
    }
}

// The test body picks the arguments by comparing the function pointer, so an entry that does not
// take a set in r3 and an index in r4 needs its own case there.
INSTANTIATE_TEST_SUITE_P(
    Scalar, FlushMode,
    testing::Values(FloatWork{"Construct", &__imp__sub_825A1B70}, FloatWork{"Clear", &__imp__sub_825A6670},
                    FloatWork{"View", &__imp__sub_825A6690}, FloatWork{"StartTime", &__imp__sub_825A1F08},
                    FloatWork{"EndTime", &__imp__sub_825A1F50}, FloatWork{"StartTime352", &__imp__sub_825A6608},
                    FloatWork{"Interpolate", &__imp__sub_825A66F8}, FloatWork{"Sample", &__imp__sub_825A1F98},
                    FloatWork{"SampleFloat4", &__imp__sub_825A1C88}, FloatWork{"Sample32", &__imp__sub_825A0FE0},
                    FloatWork{"Advance", &__imp__sub_825A1D68}, FloatWork{"Advance32", &__imp__sub_825A10A8},
                    FloatWork{"CopyMasked32", &__imp__sub_825A1148}, FloatWork{"ModelAnimate", &__imp__sub_82594B60}),
    [](const testing::TestParamInfo<FloatWork>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
