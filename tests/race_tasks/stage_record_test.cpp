// The race progress record: its creation (an allocation that fails ends the
// title), its reset on a pattern-filled block, the rule flags of each stage
// type, and its release.
#include <cstring>
#include <map>

#include "stage_fixture.h"

namespace stage_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rp = race_progress;
namespace slot = racer_slot;
namespace prog = racer_progress;

class RecordTest : public StageTest {};

// Copies the bytes instead of converting the value, so floats are compared with guest words bit
// for bit; a cast would turn 1.5 into 1.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

TEST_F(RecordTest, CreateClearsTheWholeBlockBeforeSettingTheMeanSpeeds) {
    test_support::race::RaceArena arena(world_.fakes_);
    const uint32_t block = test_support::race::kArenaBase;
    // The fill runs 64 bytes past the record, which lets the last check see a clear that goes too
    // far.
    for (uint32_t a = 0; a < rp::kSize + 64; a += 4) Write<uint32_t>(block + a, kPattern);

    const PPCContext ctx = world_.Call(&sub_821698B0, {});

    // Exactly one allocation is required before its entry is read.
    ASSERT_EQ(arena.Allocations().size(), 1u);
    EXPECT_EQ(arena.Allocations()[0].size, rp::kSize);
    // The new block is both the return value in r3 and the value of the global record word.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), block);
    EXPECT_EQ(Read<uint32_t>(race_tasks::kRaceProgressWord), block);
    const uint32_t k34 = FloatBits(K(0x82000A34u));
    // If the constant were zero, a mean speed that was set could not be told from one that was
    // only cleared.
    ASSERT_NE(k34, 0u);
    // Offsets that must not be zero, with their values; an offset missing from the map is expected
    // to be 0. Only the four racers' mean speeds are entered.
    std::map<uint32_t, uint32_t> set;
    for (uint32_t i = 0; i < 4; ++i) set[rp::Racer(i) + prog::kMeanSpeed] = k34;
    for (uint32_t a = 0; a < rp::kSize; a += 4) {
        const auto it = set.find(a);
        EXPECT_EQ(Read<uint32_t>(block + a), it == set.end() ? 0u : it->second) << "at +" << a;
    }
    // The lap mode and each racer's lap index start at 0.
    EXPECT_EQ(Read<uint32_t>(block + rp::kLapMode), 0u);
    EXPECT_EQ(Read<uint32_t>(block + rp::Racer(3) + prog::kLapIndex), 0u);
    EXPECT_EQ(Read<uint32_t>(block + rp::kSize), kPattern) << "the block's end is kept";
}

TEST_F(RecordTest, CreateEndsTheTitleWhenTheRecordCannotBeAllocated) {
    // The threadsafe style runs the test again from its start in a fresh process instead of
    // carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The arena is built and told to refuse inside the statement, so this happens only in the
    // process that is meant to die. The message is matched as a regular expression, hence the
    // escaped parentheses.
    EXPECT_DEATH(
        {
            test_support::race::RaceArena arena(world_.fakes_);
            arena.RefuseAll();
            world_.Call(&sub_821698B0, {});
        },
        "race progress record could not be allocated \\(7248 bytes\\)");
}

// Every word Reset writes outside the racer record, with its value.
std::map<uint32_t, uint32_t> ResetWords(uint32_t k34, uint32_t k30) {
    // Keys are byte offsets from the start of the record, values the words expected there. An
    // offset left out is one that Reset must keep or that belongs to the racer record's own reset.
    std::map<uint32_t, uint32_t> w;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t s = rp::Slot(k);
        w[s + slot::kCarHitDebounce] = 0;
        w[s + slot::kWallHitDebounce] = 0;
        w[s + slot::kRaceEntry] = 0;
        w[s + slot::kSectionPathLength] = 0;
        w[s + slot::kLevel] = 2;
        w[s + slot::kStartPosition] = 0xFFFFFFFFu;
    }
    // Both tables are covered a word at a time: h rises by 2 and the offset by 4, so h = 254 gives
    // offset 508 and each table is 128 words, or 512 bytes, of 0xFF.
    for (uint32_t h = 0; h < 256; h += 2) {
        w[rp::kCoursePath + 2 * h] = 0xFFFFFFFFu;
        w[rp::kSetupSections + 2 * h] = 0xFFFFFFFFu;
    }
    w[rp::kCoursePathLength] = 0;
    w[rp::kSetupSectionsLength] = 0;
    w[rp::kRaceDistance] = k34;
    // Fifteen words, at offsets 0 to 56 from the first checkpoint distance.
    for (uint32_t k = 0; k < 15; ++k) w[rp::kCheckpointDistances + 4 * k] = 0;
    w[rp::kRuleFlagsA] = 0;
    w[rp::kRuleFlagsB] = 0;
    w[rp::kWord7228] = 0;
    w[rp::kWallDamageFactor] = k30;
    w[rp::kCarDamageFactor] = k30;
    w[rp::kChallengeItem] = 0xFFFFFFFFu;
    return w;
}

TEST_F(RecordTest, ResetChangesOnlyItsWordsAndTheRacerRecordsReset) {
    // The racer record as the race data's reset leaves the same pattern.
    const uint32_t reference = 0x5B100000u;
    // The reference gets the same pattern first, so words that the racer record's reset leaves
    // alone match in both blocks.
    for (uint32_t a = 0; a < rp::kSize; a += 4) Write<uint32_t>(reference + a, kPattern);
    // Calling the racer record's reset directly supplies the expected values, so they need not be
    // listed here.
    world_.Call(&sub_82101F68, {reference + rp::kRacerRecord});

    world_.Call(&sub_821648E0, {kProgress});

    const uint32_t k34 = FloatBits(K(0x82000A34u));
    const uint32_t k30 = FloatBits(K(0x82000A30u));
    // With equal constants, a race distance and a damage factor written the wrong way round would
    // pass unseen.
    ASSERT_NE(k34, k30);
    const auto words = ResetWords(k34, k30);
    // Each word falls under one of three rules, tried in this order: a listed word has its listed
    // value, a word of the racer record equals the reference, and the rest still hold the pattern.
    // A listed offset would win even inside the racer record.
    for (uint32_t a = 0; a < rp::kSize; a += 4) {
        const uint32_t got = Read<uint32_t>(kProgress + a);
        const auto it = words.find(a);
        if (it != words.end()) {
            EXPECT_EQ(got, it->second) << "at +" << a;
        } else if (a >= rp::kRacerRecord && a < rp::kRacerRecord + rp::kRacerRecordSize) {
            EXPECT_EQ(got, Read<uint32_t>(reference + a)) << "racer record at +" << a;
        } else {
            EXPECT_EQ(got, kPattern) << "kept at +" << a;
        }
    }
    // The reset racer record: no racers and the full energy.
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRacerCount), 0u);
    // Racer 2 is looked at although the count is 0, since the reset fills the energy of racers
    // that are not in use too.
    EXPECT_EQ(Read<uint32_t>(Racer(2) + prog::kEnergy), prog::kFullEnergy);
}

// The mode, type and word are passed to the call in this order after the record; a and b are the
// expected rule flags.
struct StartKindCase {
    const char* name;
    uint32_t mode, type, word;
    uint32_t a, b;
};

class StartKindTest : public StageTest, public testing::WithParamInterface<StartKindCase> {};

TEST_P(StartKindTest, ChoosesTheRuleFlagsOfTheStageType) {
    const StartKindCase& c = GetParam();
    world_.Call(&sub_821649B8, {kProgress, c.mode, c.type, c.word});
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kStartKind), c.type);
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRuleFlagsA), c.a);
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRuleFlagsB), c.b);
    // The choice must not touch these two words, although Reset does clear kWord7228.
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kOutcome), kPattern);
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kWord7228), kPattern);
}

// Types 1 and 3 give 0x11 and 0x417 in either mode shown. Types 0 and 2 give 0x03 and 0x481, and
// mode 1 with a nonzero word adds 0x08 to the first: 0x03 + 0x08 = 0x0B. The word 0x80000000 shows
// that the test is for nonzero, not for a positive signed value. Type 4 and 0xFFFFFFFF clear both
// flag words.
INSTANTIATE_TEST_SUITE_P(
    Types, StartKindTest,
    testing::Values(StartKindCase{"TypeOneStartsFromTheSetUp", 1, 1, 1, 0x11, 0x417},
                    StartKindCase{"TypeThreeStartsFromTheSetUp", 0, 3, 0, 0x11, 0x417},
                    StartKindCase{"TypeZeroInModeOneWithAWordChecksRivalEnergy", 1, 0, 5, 0x0B, 0x481},
                    StartKindCase{"TypeTwoInModeOneWithAWordChecksRivalEnergy", 1, 2, 0x80000000u, 0x0B, 0x481},
                    StartKindCase{"TypeZeroInModeOneWithoutAWord", 1, 0, 0, 0x03, 0x481},
                    StartKindCase{"TypeTwoInModeTwoWithAWord", 2, 2, 1, 0x03, 0x481},
                    StartKindCase{"TypeFourHasNoRules", 1, 4, 1, 0, 0},
                    StartKindCase{"ANegativeTypeHasNoRules", 1, 0xFFFFFFFFu, 1, 0, 0}),
    [](const testing::TestParamInfo<StartKindCase>& info) { return std::string(info.param.name); });

// The block is freed once while the global word and the module's pointer go on naming it, so a
// nonzero pointer does not prove that a record exists.
TEST_F(RecordTest, FreeingTheRecordLeavesBothPointersAsTheyAre) {
    test_support::race::RaceArena arena(world_.fakes_);
    world_.Call(&sub_82163920, {Module(), world_.Messages()});
    ASSERT_EQ(arena.Frees().size(), 1u);
    EXPECT_EQ(arena.Frees()[0], kProgress);
    EXPECT_EQ(Read<uint32_t>(race_tasks::kRaceProgressWord), kProgress);
    EXPECT_EQ(Read<uint32_t>(Module() + race_rules_module::kProgress), kProgress);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace stage_test
