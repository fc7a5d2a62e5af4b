// Which optional course objects a race shows: the flag list by the race's
// flag bits, the event list by the race's mode, stage and event kind, the
// placement items by the item mode and set-up key, each exhaustively over
// its inputs against the second transcription of the tables; and the event
// kind itself from the race's words.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects_world.h"
#include "records/course_objects.h"
#include "support/course_show_tables_second.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_objects_world;
namespace co = ::course_objects;
namespace second = ::test_support::course_show_second;

// All three show tests get this flag list's address as their first argument, the event and
// placement ones included. No test in this suite writes a list there, so the answers compared rest
// on the index and the race's words.
constexpr uint32_t kList = kArea + co::area_model::kFlagList;

// The show tests read no title constant: one set.
constexpr ConstantSet kSet = ConstantSet::kScrambled;

// Indices 0 to `most`, then the largest signed value, the smallest and minus one, so an index
// compared with the wrong signedness gives a wrong answer. Ks(40) yields 41 + 3 = 44 values.
std::vector<uint32_t> Ks(uint32_t most) {
    std::vector<uint32_t> ks;
    for (uint32_t k = 0; k <= most; ++k) ks.push_back(k);
    ks.push_back(0x7FFFFFFFu);
    ks.push_back(0x80000000u);
    ks.push_back(0xFFFFFFFFu);
    return ks;
}

// The sizes are asserted before the loops because both tables are read by the same index, and a
// shorter one would be read past its end.
TEST(CourseShowTables, TheTablesAgreeWithTheSecondTranscription) {
    ASSERT_EQ(co::show::kFlagBits.size(), second::kFlagBit.size());
    for (size_t k = 0; k < second::kFlagBit.size(); ++k) EXPECT_EQ(co::show::kFlagBits[k], second::kFlagBit[k]) << k;
    ASSERT_EQ(co::show::kEventKinds.size(), second::kEventKind.size());
    for (size_t k = 0; k < second::kEventKind.size(); ++k)
        EXPECT_EQ(co::show::kEventKinds[k], second::kEventKind[k]) << k;
    for (size_t i = 0; i < second::kPlacementKey.size(); ++i) {
        const auto& entry = second::kPlacementKey[i];
        if (i < co::show::kKeyedItems) {
            EXPECT_EQ(entry.key, i);
            EXPECT_EQ(entry.mode_a, co::show::kOwnKeyModeA);
            EXPECT_EQ(entry.mode_b, co::show::kOwnKeyModeB);
        } else {
            // From item kKeyedItems on, the key no longer equals the item: kItemKeys starts at
            // that item, hence the subtraction, and both modes are the same one.
            EXPECT_EQ(entry.key, co::show::kItemKeys[i - co::show::kKeyedItems]) << i;
            EXPECT_EQ(entry.mode_a, co::show::kKeyedMode);
            EXPECT_EQ(entry.mode_b, co::show::kKeyedMode);
        }
    }
}

TEST(CourseShowTables, AFlagModelIsShownByItsOwnBitAlone) {
    ObjectsWorld w(kSet);
    // No bit, every bit and two mixes (0x21 is bits 0 and 5), then each bit alone, which shows
    // that a model answers to its own bit and to no other.
    std::vector<uint32_t> words = {0, 0xFFFFFFFFu, 0x21u, 0x12345678u};
    for (uint32_t bit = 0; bit < 32; ++bit) words.push_back(1u << bit);
    for (const uint32_t flags : words) {
        w.WriteRace({.flag_bits = flags});
        // k runs past 31, so indices beyond the width of the flag word are asked for too.
        for (const uint32_t k : Ks(40)) {
            const bool want = host::FlagShown({.flag_bits = flags}, k);
            ASSERT_EQ(w.Run(co::fn::kFlagSetShown, {kList, k}).r3, want ? 1u : 0u)
                << "flags 0x" << std::hex << flags << " k " << std::dec << k;
        }
    }
}

TEST(CourseShowTables, AnEventModelIsShownByModeStageKindAndObjectFlags) {
    ObjectsWorld w(kSet);
    // 8 modes, 2 stages, 7 flag words and 27 kinds make 3,024 races, each asked for 34 indices.
    // The flag words hold 0x20, 0x40 and 0x80 alone and in mixes, and 0x1F sets just the bits
    // below them.
    for (uint32_t mode = 0; mode <= 7; ++mode)
        for (const uint32_t stage : {0u, 1u})
            for (const uint32_t object_flags : {0u, 0x20u, 0x40u, 0x60u, 0x80u, 0xE0u, 0x1Fu})
                for (int32_t kind = -1; kind <= 25; ++kind) {
                    const Race race{.object_flags = object_flags, .event_mode = mode, .stage_type = stage};
                    w.WriteRace(race);
                    // The kind is answered directly so that it varies independently of the race's
                    // words. Kind -1 becomes 0xFFFFFFFF, which differs from the unset mark
                    // 0xFFFFFFFE, so it is still given as an answer.
                    w.AnswerEventKind(static_cast<uint32_t>(kind));
                    for (const uint32_t k : Ks(30)) {
                        const bool want = host::EventShown(race, kind, k);
                        ASSERT_EQ(w.Run(co::fn::kEventSetShown, {kList, k}).r3, want ? 1u : 0u)
                            << "mode " << mode << " stage " << stage << " flags 0x" << std::hex << object_flags
                            << std::dec << " kind " << kind << " k " << k;
                    }
                }
}

TEST(CourseShowTables, APlacementItemIsShownByItemModeAndKey) {
    ObjectsWorld w(kSet);
    // Event mode and object flags vary as well, so an answer that wrongly followed either would
    // differ from the host model's.
    for (uint32_t item_mode = 0; item_mode <= 8; ++item_mode)
        for (const uint32_t event_mode : {0u, 3u, 5u})
            for (const uint32_t object_flags : {0u, 0x60u, 0x80u})
                for (uint32_t key = 0; key <= 25; ++key) {
                    const Race race{.key = key, .object_flags = object_flags, .event_mode = event_mode,
                                    .item_mode = item_mode};
                    w.WriteRace(race);
                    for (const uint32_t item : Ks(24)) {
                        const bool want = host::PlacementShown(race, item);
                        ASSERT_EQ(w.Run(co::fn::kPlacementShown, {kList, item}).r3, want ? 1u : 0u)
                            << "item mode " << item_mode << " event mode " << event_mode << " flags 0x" << std::hex
                            << object_flags << std::dec << " key " << key << " item " << item;
                    }
                }
}

TEST(CourseShowTables, WithoutRaceDataNothingIsShown) {
    ObjectsWorld w(kSet);
    // With the pointer zero, a read made through it would find the flag word at 0 + 24; the ones
    // put there keep such a read from passing as an empty word.
    w.NoRace();
    // The words a null race data would give: every flag, mode 0 everywhere.
    w.Put(24, 0xFFFFFFFFu);
    for (const uint32_t k : Ks(30)) {
        EXPECT_EQ(w.Run(co::fn::kFlagSetShown, {kList, k}).r3, 0u) << k;
        EXPECT_EQ(w.Run(co::fn::kEventSetShown, {kList, k}).r3, 0u) << k;
        EXPECT_EQ(w.Run(co::fn::kPlacementShown, {kList, k}).r3, 0u) << k;
    }
    // No kind is answered here, so the translation itself runs and must return -1, the value for
    // none.
    EXPECT_EQ(w.Run(co::fn::kEventKind, {}).r3, 0xFFFFFFFFu);
}

TEST(CourseShowTables, TheEventKindFollowsTheRaceWords) {
    ObjectsWorld w(kSet);
    std::vector<uint32_t> keys;
    for (uint32_t c = 0; c <= 25; ++c) keys.push_back(c);
    keys.push_back(0xFFFFFFFFu);
    for (uint32_t mode = 0; mode <= 9; ++mode)
        for (const uint32_t stage : {0u, 1u, 2u})
            for (uint32_t bits = 0; bits < 32; ++bits) {
                // The flags 0x1, 0x4, 0x8, 0x10 and 0x20 in every mix.
                const uint32_t flags = (bits & 1) | (bits & 0x1E) << 1;
                // The shift moves bits 1 to 4 up by one and leaves flag 0x2 clear: bits 0x13 gives
                // 0x1 | 0x12 << 1 = 0x25.
                for (const uint32_t key : keys) {
                    // Here `mode` is the item mode; the event mode stays 0.
                    const Race race{.key = key, .setup_flags = flags, .item_mode = mode, .stage_type = stage};
                    w.WriteRace(race);
                    ASSERT_EQ(static_cast<int32_t>(w.Run(co::fn::kEventKind, {}).r3), host::EventKind(race))
                        << "mode " << mode << " stage " << stage << " flags 0x" << std::hex << flags << std::dec
                        << " key " << key;
                }
            }
}

TEST(CourseShowTables, TheEventTestGoesOnToTheKindTestWithItsCallersReturnAddress) {
    // Mode 0 reaches the event kind's test; its call of RaceData::EventKind
    // returns into the test at 0x82147A20, and EventSetShown leaves the
    // stack as it found it.
    ObjectsWorld w(kSet);
    w.WriteRace({.event_mode = 0});
    // Event model 0 is shown for kind 4 in this race, so the 1 expected in r3 depends on the
    // answer coming back through both functions.
    w.AnswerEventKind(4);
    const auto ctx = w.Run(co::fn::kEventSetShown, {kList, 0});
    EXPECT_EQ(ctx.r3, 1u);
    // r1 is the stack pointer, and lr must again hold the address the test gave.
    EXPECT_EQ(ctx.r1, test_support::MakeContext().r1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), kTestReturn);
    const auto calls = w.s.log.CallsTo(co::fn::kEventKind);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].lr, co::sites::kEventKindCall);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
