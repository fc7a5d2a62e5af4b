// The trackside cameras object: its construction (every word it writes, and
// none else, directly and through the race cameras task's constructor), the
// per-tick update's order (the chase view, the trackside mode's update while
// not suspended, the look), the look drawn from the title's generator while
// the phase stays 0, and the four looks applied to post effect 2 on both
// shared sets.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_object_world.h"
#include "records/race_cameras.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace trackside_object_test;
namespace rc = race_cameras;
namespace st = trackside_cameras::statics;
using test_support::physics::TitleK;
using test_support::physics::TitleWordValue;

// Tests that depend on the title's constants run under both sets. The scrambled one gives the four
// looks different values, so a constant read from the wrong address can be told apart.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
// These are guest addresses of constants, not the numbers themselves. What is read there depends
// on the constant set in use.
constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u;
constexpr uint32_t kChaseUpdate = race_cameras_test::UpdateFake(rc::mode::kChase);
constexpr uint32_t kPattern = 0xD1000000u;
// Each word's fill value includes its own offset, for example 0xD10001C4 at +452, so a word left
// alone can be told from one that was overwritten or copied from elsewhere.
uint32_t PatternAt(uint32_t offset) { return kPattern ^ offset; }

// The words the constructor writes, by offset in the object, with the value
// each must hold (the zone count written as kZoneCountValue).
constexpr uint32_t kZoneCountValue = 31;
// The list must be complete: ExpectConstructed takes any offset missing from it as a word that has
// to keep its fill.
std::vector<std::pair<uint32_t, uint32_t>> ConstructedWords(ConstantSet set) {
    const uint32_t one = TitleWordValue(kOne, set);
    std::vector<std::pair<uint32_t, uint32_t>> words = {{0, tc::kClass},    {16, 0},    {20, 0},
                                                        {360, 0xFFFFFFFFu}, {396, one}, {412, one},
                                                        {428, one},         {448, 0},   {452, kZoneCountValue}};
    // Covers 18 words, 16 bytes apart. Offset 268 falls on the same stride (44 + 14 * 16) but is
    // not written by the constructor, so it is left out and later checked as untouched.
    for (uint32_t at = 44; at <= 332; at += 16)
        if (at != 268) words.push_back({at, one});
    // Words +4 and +8 of each slot are not listed, so the constructor has to leave them as they
    // were.
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
        const uint32_t slot = tc::kSlots + tc::slot::kSize * k;
        words.push_back({slot, tc::slot::kClass});
        words.push_back({slot + 12, 0xFFFFFFFFu});
        words.push_back({slot + 16, 0xFFFFFFFFu});
        words.push_back({slot + 20, 0});
        words.push_back({slot + 24, 0});
    }
    // The chase view lies inside the object, so its words are given relative to its own base. It
    // has the same stride with the same gap at 268, and one further word at +364.
    const uint32_t chase = tc::kChaseView;
    words.push_back({chase, 0x82006B24u});
    words.push_back({chase + 16, 0});
    words.push_back({chase + 20, 0});
    for (uint32_t at = 44; at <= 332; at += 16)
        if (at != 268) words.push_back({chase + at, one});
    words.push_back({chase + 364, one});
    return words;
}

void FillObject(const TracksideWorld& world) {
    for (uint32_t at = 0; at < tc::kSize; at += 4) world.Write<uint32_t>(kObject + at, PatternAt(at));
}

// Works in two passes: first the listed words against their values, then all the others against
// the fill. It is only meaningful if FillObject ran before the constructor.
void ExpectConstructed(const TracksideWorld& world, ConstantSet set, const std::string& what) {
    std::set<uint32_t> written;
    for (const auto& [at, value] : ConstructedWords(set)) {
        EXPECT_EQ(world.Read<uint32_t>(kObject + at), value) << what << ": +" << at;
        written.insert(at);
    }
    for (uint32_t at = 0; at < tc::kSize; at += 4)
        if (!written.contains(at)) {
            // Stops at the first stray word, since one wrong write can spoil many. The assertion
            // leaves this helper only; the calling test goes on.
            ASSERT_EQ(world.Read<uint32_t>(kObject + at), PatternAt(at)) << what << ": +" << at;
        }
}

TEST(TracksideObject, TheConstructorWritesItsWordsAndNoOther) {
    for (const ConstantSet set : kSets) {
        TracksideWorld world(set);
        // Set before the constructor runs, which copies it to +452. The value 31 differs from the
        // 0 and 0xFFFFFFFF written elsewhere, so the copy is easy to recognise.
        world.Write<uint32_t>(tc::global::kZoneCount, kZoneCountValue);
        FillObject(world);
        EXPECT_EQ(world.Construct(), kObject);
        ExpectConstructed(world, set, "direct");
        // The fill left a nonzero pattern in every slot's buffer word, so a constructor that
        // released a buffer before clearing the word would show up here.
        EXPECT_TRUE(world.pages.Frees().empty()) << "a slot without a buffer frees nothing";
    }
}

TEST(TracksideObject, TheRaceCamerasConstructorBuildsIt) {
    for (const ConstantSet set : kSets) {
        TracksideWorld world(set);
        world.Write<uint32_t>(tc::global::kZoneCount, kZoneCountValue);
        world.cams.fakes.Bind(0x82596E68u);  // ResourcePackage::ResourcePackage, another area's
        // Places the object's constructor at its guest address, so that the task's constructor can
        // reach it through the lookup table.
        world.cams.image.PlaceInLookupTable(rc::stage_view_fn::kConstruct, &sub_82155D90);
        FillObject(world);
        // Only the task's address is passed. The object is expected at the same kObject as in the
        // direct test, with the same words written and the same words left alone.
        world.cams.Call(&sub_82107168, {race_cameras_test::kTask});
        ExpectConstructed(world, set, "through RaceCameras::RaceCameras");
    }
}

// ---------------------------------------------------------------------------
// The tick.

class TracksideTick : public testing::Test {
protected:
    // Sets up the state in which a tick draws a look: the phase is 0, and the guard bit is already
    // set so that the tick doesn't clear the look first.
    void SetUp() override {
        world_.Construct();
        world_.Write<uint32_t>(kObject + tc::kPhase, 0);
        world_.Write<uint32_t>(st::kLookGuard, st::kGuardBit);
        world_.Write<uint32_t>(st::kLook, 0);
    }
    // Keeps only the calls whose order matters to the tick. The post effect's slot fakes share one
    // 256-byte block, so masking the low eight bits matches any of its slots at once.
    std::vector<uint32_t> Callees() const {
        std::vector<uint32_t> out;
        for (const auto& call : world_.cams.fakes.Calls())
            if (call.address == kChaseUpdate || call.address == kModeUpdate ||
                call.address == rc::fn::kPostEffectsGet ||
                (call.address & ~0xFFu) == race_cameras_test::PostEffectSlotFake(0))
                out.push_back(call.address);
        return out;
    }
    uint32_t Seed() const { return world_.Read<uint32_t>(tc::global::kRandSeed); }
    uint32_t Look() const { return world_.Read<uint32_t>(st::kLook); }
    TracksideWorld world_{ConstantSet::kScrambled};
};

// One step of the generator. The unsigned arithmetic wraps at 32 bits, as the stored seed does: 0
// becomes 0x00003039 and 1 becomes 0x41C67EA6.
constexpr uint32_t Next(uint32_t x) { return x * 1103515245u + 12345u; }

TEST_F(TracksideTick, TheChaseViewThenTheModeThenTheLook) {
    world_.Tick();
    const std::vector<uint32_t> want = {kChaseUpdate,
                                        kModeUpdate,
                                        rc::fn::kPostEffectsGet,
                                        race_cameras_test::PostEffectSlotFake(6),
                                        race_cameras_test::PostEffectSlotFake(4),
                                        race_cameras_test::PostEffectSlotFake(7)};
    EXPECT_EQ(Callees(), want);
    const auto chase = world_.cams.fakes.CallsTo(kChaseUpdate);
    ASSERT_EQ(chase.size(), 1u);
    // The chase update receives the address of the view inside the object, while the mode's update
    // below receives the object itself.
    EXPECT_EQ(static_cast<uint32_t>(chase[0].at_entry.r3), kObject + tc::kChaseView);
    const auto mode = world_.cams.fakes.CallsTo(kModeUpdate);
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(mode[0].at_entry.r3), kObject);
    const auto get = world_.cams.fakes.CallsTo(rc::fn::kPostEffectsGet);
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(get[0].at_entry.r3), st::kPostEffect);
}

TEST_F(TracksideTick, ASuspendedObjectSkipsTheModeButStillDrawsALook) {
    world_.Write<uint32_t>(kObject + tc::kSuspended, 1);
    const uint32_t seed = Seed();
    world_.Tick();
    EXPECT_EQ(world_.cams.fakes.CallCount(kModeUpdate), 0u);
    EXPECT_EQ(world_.cams.fakes.CallCount(kChaseUpdate), 1u);
    // The seed moved exactly one step, so suspending the object stops the mode's update and
    // nothing else in the tick.
    EXPECT_EQ(Seed(), Next(seed));
}

// The look is bits 16 and 17 of the generator's new value: seeds chosen so
// that each look comes out with the bits above and below it set both ways.
TEST_F(TracksideTick, TheLookIsBitsSixteenAndSeventeenOfTheNewGeneratorValue) {
    std::set<uint32_t> looks;
    for (const uint32_t seed : {0u, 1u, 0x12345678u, 0xFFFFFFFFu, 0x0000BEEFu, 0x7FFF0000u, 0x2468ACE0u, 0x80000001u,
                                0x00010000u, 0x0A0B0C0Du}) {
        world_.Write<uint32_t>(tc::global::kRandSeed, seed);
        world_.Tick();
        EXPECT_EQ(Seed(), Next(seed)) << seed;
        // Seed 0 gives 0x00003039 and look 0. Seed 1 gives 0x41C67EA6, whose upper half 0x41C6
        // ends in binary 10, so look 2. Seed 0xFFFFFFFF gives 0xBE39E1CC and look 1.
        EXPECT_EQ(Look(), (Next(seed) >> 16) & 3u) << seed;
        looks.insert(Look());
    }
    EXPECT_EQ(looks.size(), 4u) << "the seeds reach every look";
}

TEST_F(TracksideTick, ANewLookEachTickWhileThePhaseStaysZeroAndNoneOnceItLeaves) {
    uint32_t seed = 0x31415926u;
    world_.Write<uint32_t>(tc::global::kRandSeed, seed);
    for (int tick = 0; tick < 3; ++tick) {
        world_.Tick();
        seed = Next(seed);
        EXPECT_EQ(Seed(), seed) << tick;
    }
    // The mode finds a stretch on this tick: the phase leaves 0 before the look.
    world_.cams.fakes.BindBody(kModeUpdate, [](PPCContext& ctx, uint8_t* base) {
        // The mode's update runs before the look in the same tick, so the phase set here already
        // prevents that tick's draw.
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + tc::kPhase, 1);
    });
    const uint32_t look = Look();
    // Flipping bit 1 gives another look that is still in 0 to 3, so the ticks below can pass only
    // if they keep what is stored, not what was last drawn.
    world_.Write<uint32_t>(st::kLook, look ^ 2);  // a look the tick must keep
    for (int tick = 0; tick < 3; ++tick) {
        world_.Tick();
        EXPECT_EQ(Seed(), seed) << "no draw while the phase is not 0";
        EXPECT_EQ(Look(), look ^ 2);
    }
    const auto strength = world_.cams.fakes.CallsTo(race_cameras_test::PostEffectSlotFake(6));
    ASSERT_FALSE(strength.empty());
    // The array lists the slot 6 constants in look order, the same as the strength column of
    // kLooks, and is indexed by the kept look.
    EXPECT_EQ(strength.back().at_entry.f1,
              static_cast<double>(
                  TitleK(std::array{kZero, 0x82002D14u, 0x82002BF8u, 0x82009398u}[look ^ 2], ConstantSet::kScrambled)))
        << "the kept look is still applied each tick";
    // Back to 0: draws again.
    world_.cams.fakes.BindBody(kModeUpdate, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + tc::kPhase, 0);
    });
    world_.Tick();
    // `seed` has not changed since the phase left 0, so a single step from it shows that the held
    // ticks used up no values.
    EXPECT_EQ(Seed(), Next(seed));
}

TEST_F(TracksideTick, TheFirstTickClearsTheLookAndSetsItsGuard) {
    // Every guard bit but the low four is set, so the result 0xFFFFFFF1 shows that the tick adds
    // its own bit and keeps the others.
    world_.Write<uint32_t>(st::kLookGuard, 0xFFFFFFF0u);
    world_.Write<uint32_t>(st::kLook, 3);
    // A phase other than 0 rules out a draw, so the 0 found in the look can only come from the
    // first-use clear. The unchanged seed confirms it.
    world_.Write<uint32_t>(kObject + tc::kPhase, 2);
    const uint32_t seed = Seed();
    world_.Tick();
    EXPECT_EQ(world_.Read<uint32_t>(st::kLookGuard), 0xFFFFFFF1u);
    EXPECT_EQ(Look(), 0u);
    EXPECT_EQ(Seed(), seed);
    // Once guarded, a look the phase keeps is not cleared again.
    world_.Write<uint32_t>(st::kLook, 3);
    world_.Tick();
    EXPECT_EQ(Look(), 3u);
}

TEST_F(TracksideTick, WithoutPostEffectTwoTheLookAppliesNothingAndTheGeneratorStillAdvances) {
    // Makes the lookup return null. The draw doesn't depend on the effect, but the slot calls do
    // and have to be skipped, since there is no object to call them on.
    world_.cams.fakes.BindBody(rc::fn::kPostEffectsGet, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    const uint32_t seed = Seed();
    world_.Tick();
    EXPECT_EQ(Seed(), Next(seed));
    EXPECT_EQ(Look(), (Next(seed) >> 16) & 3u);
    for (const uint32_t slot : {4u, 6u, 7u})
        EXPECT_EQ(world_.cams.fakes.CallCount(race_cameras_test::PostEffectSlotFake(slot)), 0u) << slot;
}

// ---------------------------------------------------------------------------
// The looks.

struct Look {
    // The fields hold addresses of constants, to be read under the set being tested. Strength goes
    // to slot 6, the three colour values to slot 4 and blend to slot 7.
    uint32_t strength;
    std::array<uint32_t, 3> colour;
    uint32_t blend;
};
// The row number is the look. Looks 0 and 1 share their colour and differ in strength and blend;
// only look 3 has three different colour constants, so it alone can reveal swapped channels.
constexpr Look kLooks[] = {
    {kZero, {kOne, kOne, kOne}, kZero},
    {0x82002D14u, {kOne, kOne, kOne}, kOne},
    {0x82002BF8u, {0x820027A8u, 0x820027A8u, 0x820027A8u}, kZero},
    {0x82009398u, {0x820029F0u, 0x82009394u, 0x82001BE4u}, 0x82001BE4u},
};
// A guest address apart from the object: applying a look needs only a record whose first word is
// the look.
constexpr uint32_t kRecord = 0x4B000000u;

TEST(TracksideLook, EachLookCallsSlotsSixFourAndSevenWithItsWords) {
    for (const ConstantSet set : kSets) {
        for (uint32_t look = 0; look < 4; ++look) {
            TracksideWorld world(set);
            world.Write<uint32_t>(kRecord, look);
            world.Apply(kRecord);
            const auto calls = world.cams.CallLog();
            std::vector<uint32_t> callees;
            for (const auto& call : calls) callees.push_back(call.callee);
            const std::vector<uint32_t> want = {rc::fn::kPostEffectsGet, race_cameras_test::PostEffectSlotFake(6),
                                                race_cameras_test::PostEffectSlotFake(4),
                                                race_cameras_test::PostEffectSlotFake(7)};
            // The whole call log is compared, without a filter, so an extra call fails too. It has
            // to stop here on a mismatch because the lines below take the first call to each slot.
            ASSERT_EQ(callees, want) << look;
            const auto K = [&](uint32_t word) { return static_cast<double>(TitleK(word, set)); };
            const auto six = world.cams.fakes.CallsTo(want[1]).at(0).at_entry;
            const auto four = world.cams.fakes.CallsTo(want[2]).at(0).at_entry;
            const auto seven = world.cams.fakes.CallsTo(want[3]).at(0).at_entry;
            for (const PPCContext* ctx : {&six, &four, &seven})
                EXPECT_EQ(static_cast<uint32_t>(ctx->r3), race_cameras_test::kPostEffect);
            const Look& row = kLooks[look];
            // Compares bits, not values, so 0.0 and -0.0 count as different and a NaN would equal
            // itself.
            EXPECT_EQ(std::bit_cast<uint64_t>(six.f1), std::bit_cast<uint64_t>(K(row.strength))) << look;
            EXPECT_EQ(std::bit_cast<uint64_t>(four.f1), std::bit_cast<uint64_t>(K(row.colour[0]))) << look;
            EXPECT_EQ(std::bit_cast<uint64_t>(four.f2), std::bit_cast<uint64_t>(K(row.colour[1]))) << look;
            EXPECT_EQ(std::bit_cast<uint64_t>(four.f3), std::bit_cast<uint64_t>(K(row.colour[2]))) << look;
            EXPECT_EQ(std::bit_cast<uint64_t>(seven.f1), std::bit_cast<uint64_t>(K(row.blend))) << look;
        }
    }
}

TEST(TracksideLook, TheScrambledSetTellsTheFourLooksApart) {
    // If two looks had the same five values, the test above could not notice one being applied in
    // place of the other. A set drops duplicates, so a size of 4 proves that all rows differ.
    std::set<std::vector<uint32_t>> rows;
    for (const Look& look : kLooks) {
        std::vector<uint32_t> row;
        for (const uint32_t word : {look.strength, look.colour[0], look.colour[1], look.colour[2], look.blend})
            row.push_back(TitleWordValue(word, ConstantSet::kScrambled));
        rows.insert(row);
    }
    EXPECT_EQ(rows.size(), 4u);
    // Strength alone has to identify a look, because the tick test for a kept look checks only the
    // value passed to slot 6.
    std::set<uint32_t> strengths;
    for (const Look& look : kLooks) strengths.insert(TitleWordValue(look.strength, ConstantSet::kScrambled));
    EXPECT_EQ(strengths.size(), 4u) << "each look's slot 6 value is its own";
}

TEST(TracksideLook, AnyOtherLookAppliesNothing) {
    // 4 is the first value past the table. The last two are negative when read as signed, so an
    // upper limit checked with a signed comparison alone would let them through.
    for (const uint32_t look : {4u, 5u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        TracksideWorld world;
        world.Write<uint32_t>(kRecord, look);
        world.Apply(kRecord);
        // Only the effect's own slots are checked, so this test leaves open whether the effect is
        // looked up for such a look.
        for (const uint32_t slot : {4u, 6u, 7u})
            EXPECT_EQ(world.cams.fakes.CallCount(race_cameras_test::PostEffectSlotFake(slot)), 0u) << look;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
