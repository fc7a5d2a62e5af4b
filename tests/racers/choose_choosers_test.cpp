// The three choosers on the choosers' image (choose_fixture.h): the followed
// racer is entry 0 on vehicle 0 at (2, 50), so with the plausible words an
// entry d slices away ranks with key |d| + 1 against N0 = 10.5 and F0 = 20.5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "choose_fixture.h"
#include "racers_refusal.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace choose_test {
namespace {
namespace QEL_TEST_UNIT {

using Entries = std::vector<uint32_t>;

// The followed racer's place leaves room on both sides for the offsets used with Near: -40 gives
// slice 10 and 60 gives slice 110, so no slice number goes negative.
constexpr int16_t kSection = 2;
constexpr int16_t kSlice = 50;

// Entry k d slices ahead of the followed racer on its section.
EntryPlan Near(int16_t d, int32_t vehicle = -1, uint32_t flags = 0) {
    // A vehicle of -1 means the entry holds none. The slice sum is an int, so it is cast back to
    // the field's 16 bits.
    return {.flags = flags, .section = kSection, .slice = static_cast<int16_t>(kSlice + d), .vehicle = vehicle};
}

ChooseImage Followed() {
    ChooseImage image;
    image.SetFollowed(0, 0, kSection, kSlice);
    return image;
}

// The plan is taken by value because its car entry is overwritten with k. Tying the two together
// lets a test recognise an entry by its racer id, such as 102 for entry 2.
void Set(const ChooseImage& image, uint32_t k, EntryPlan plan) {
    plan.car_entry = static_cast<int32_t>(k);
    image.SetEntry(k, plan);
}

enum class Chooser { kForStart, kChoose, kReorder };

// These spellings must match the log line that NoFollowed looks for, and the part after the colons
// also names the test parameters.
const char* Name(Chooser c) {
    switch (c) {
    case Chooser::kForStart: return "ActiveRacers::ChooseForStart";
    case Chooser::kChoose: return "ActiveRacers::Choose";
    case Chooser::kReorder: return "ActiveRacers::Reorder";
    }
    // Control gets here only for a value outside the enum, since each case returns.
    return "";
}

// Choose centres on entry 0 with the fixture's near and far words; the
// active racer count is the caller's to reset.
void RunChooser(Chooser c, const ChooseImage& image, uint32_t followed = Entry(0)) {
    // ChooseForStart and Reorder find the followed racer themselves, so `followed` matters to
    // Choose alone. Choose appends at the current racer count, so the count is zeroed first to
    // make its list start at place 0 like the others'.
    switch (c) {
    case Chooser::kForStart: ChooseForStart(image); return;
    case Chooser::kReorder: Reorder(image); return;
    case Chooser::kChoose:
        image.image().Write<uint32_t>(kRace + ro::kRacerCount, 0);
        Choose(image, followed, 10.5, 20.5);
        return;
    }
}

std::string ChooserName(const ::testing::TestParamInfo<Chooser>& info) {
    const std::string name = Name(info.param);
    // GoogleTest accepts only letters, digits and underscores in parameter names, so everything up
    // to and including the colons is cut: "ActiveRacers::Reorder" becomes "Reorder".
    return name.substr(name.find("::") + 2);
}

class EveryChooser : public ::testing::TestWithParam<Chooser> {};
// Reorder is left out of this suite because it never gives an entry a vehicle, which these tests
// expect.
class GivingChooser : public ::testing::TestWithParam<Chooser> {};

TEST_P(GivingChooser, FiveNearEntriesGiveTheFirstFourOfTheRankingTheirVehicles) {
    const ChooseImage image = Followed();
    // The keys of entries 1 to 5 are 6, 2, 4, 3 and 5, all below the near distance of 10.5, so the
    // limit of four racers decides here and not the distance.
    Set(image, 1, Near(5, 5));  // ranks last, holds vehicle 5
    Set(image, 2, Near(1));
    Set(image, 3, Near(-3));
    Set(image, 4, Near(2));
    Set(image, 5, Near(4));
    ChooseFakes fakes(image);
    RunChooser(GetParam(), image);
    // Ranking 0, 2, 4, 3, 5, 1: place 5 loses its vehicle, and place 4,
    // near enough, is given none once four racers are listed.
    EXPECT_EQ(image.Active(), (Entries{0, 2, 4, 3}));
    // Vehicles are given in ranking order, not in entry order, which is why entry 4 comes before
    // entry 3.
    EXPECT_EQ(fakes.Given(), (Entries{2, 4, 3}));
    EXPECT_EQ(fakes.Destroyed(), (Entries{5}));
    EXPECT_EQ(image.Count(ro::kRacerCount), 4u);
    EXPECT_EQ(image.Count(ro::kActiveMain), 4u);
    EXPECT_EQ(image.Count(ro::kActiveExtra), 0u);
    // Taking a vehicle away has to clear three things together: the entry's vehicle index, the
    // slot's in use mark and the entry's kHasVehicle flag.
    EXPECT_EQ(image.VehicleOf(1), -1);
    EXPECT_EQ(image.Slot(5), 0);
    EXPECT_EQ(image.Flags(1) & re::kHasVehicle, 0u);
    EXPECT_EQ(image.VehicleOf(5), -1);
    // Each racer given a vehicle gets its AI driver set up in held control
    // from its car entry's racer id, and a cleared car input.
    EXPECT_EQ(fakes.Setups(), (std::vector<SetupCall>{{1, 102, 1}, {2, 104, 1}, {3, 103, 1}}));
    // The followed racer has vehicle 0, so the three new racers hold vehicles 1 to 3. The table
    // holds one 4-byte address per vehicle, and the 18 bytes at that address must be zero.
    for (uint32_t v = 1; v <= 3; ++v) {
        const uint32_t input = image.image().Read<uint32_t>(race_data::kCarInputTable + 4 * v);
        for (uint32_t b = 0; b < 18; ++b) EXPECT_EQ(image.image().Read<uint8_t>(input + b), 0u) << v << " +" << b;
    }
    // ChooseForStart asks for the followed point once, Choose again for
    // every measured entry; each measured entry's point is asked once.
    EXPECT_EQ(fakes.SlicePoints(), GetParam() == Chooser::kForStart ? 1u + 5u : 2u * 5u);
}

TEST_P(GivingChooser, AnEntryBetweenNearAndFarKeepsItsVehicleButNeverGetsOne) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(14, 3));    // key 15: kept
    Set(image, 2, Near(-12));      // key 13: not given
    Set(image, 3, Near(30, 4));    // key 31: taken away
    Set(image, 4, Near(-9));       // key 10: given
    ChooseFakes fakes(image);
    RunChooser(GetParam(), image);
    // Listed by key: 1, 10 and 15. Only three racers are listed, so entry 2 with key 13 goes
    // without a vehicle because of its distance and not for lack of room.
    EXPECT_EQ(image.Active(), (Entries{0, 4, 1}));
    EXPECT_EQ(fakes.Given(), (Entries{4}));
    // Given() lists entries while Destroyed() lists vehicles, so the two fours differ: entry 4 was
    // given a vehicle, and vehicle 4 was taken from entry 3.
    EXPECT_EQ(fakes.Destroyed(), (Entries{4}));
    EXPECT_EQ(image.VehicleOf(1), 3);
    EXPECT_EQ(image.VehicleOf(2), -1);
    EXPECT_EQ(image.VehicleOf(3), -1);
}

TEST_P(GivingChooser, TheNearAndFarDistancesAreTheTitlesOrTheCallers) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(11));       // key 12
    Set(image, 2, Near(-23, 2));   // key 24
    // Both distances are raised just enough to change the outcome. Under 10.5 and 20.5 the entry
    // with key 12 would get no vehicle and the one with key 24 would lose its own.
    image.Words(1.0f / 128, 12.5f, 24.5f);
    ChooseFakes fakes(image);
    // RunChooser passes Choose fixed distances of 10.5 and 20.5, so Choose is called directly here
    // with the same values the other chooser reads from the image.
    if (GetParam() == Chooser::kChoose) {
        image.image().Write<uint32_t>(kRace + ro::kRacerCount, 0);
        Choose(image, Entry(0), 12.5, 24.5);
    } else {
        RunChooser(GetParam(), image);
    }
    EXPECT_EQ(image.Active(), (Entries{0, 1, 2}));
    EXPECT_EQ(fakes.Given(), (Entries{1}));
}

TEST_P(GivingChooser, AnUnorderedFarDistanceKeepsEveryHolderAndGivesNone) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(30, 3));  // key 31
    Set(image, 2, Near(-40));    // key 41
    // Every ordered comparison with NaN is false, so key 31 does not count as beyond the far
    // distance and entry 1 keeps its vehicle. Entry 2 has key 41, past the near distance of 10.5,
    // and holds nothing to keep.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    image.Words(1.0f / 128, 10.5f, nan);
    ChooseFakes fakes(image);
    if (GetParam() == Chooser::kChoose) {
        image.image().Write<uint32_t>(kRace + ro::kRacerCount, 0);
        Choose(image, Entry(0), 10.5, nan);
    } else {
        RunChooser(GetParam(), image);
    }
    EXPECT_EQ(image.Active(), (Entries{0, 1}));
    EXPECT_TRUE(fakes.Given().empty());
    EXPECT_TRUE(fakes.Destroyed().empty());
}

TEST_P(GivingChooser, AFlag8EntryRanksWithTheFollowedRacer) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1, 1));
    Set(image, 2, Near(2, 2));
    Set(image, 3, Near(3, 3));
    // By distance its key would be 9, the largest of the five, and it would be the one to lose its
    // vehicle. With the flag it moves to the front and entry 3 drops to fifth place instead.
    Set(image, 4, Near(8, 4, re::kChosenFirst));
    ChooseFakes fakes(image);
    RunChooser(GetParam(), image);
    // Its key equals the followed racer's and is met from above: it lands first.
    EXPECT_EQ(image.Active(), (Entries{4, 0, 1, 2}));
    EXPECT_EQ(fakes.Destroyed(), (Entries{3}));
}

TEST(Reorder, AFlag8EntryRanksByItsDistance) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1, 1));
    Set(image, 2, Near(2, 2));
    Set(image, 3, Near(3, 3));
    Set(image, 4, Near(8, 4, re::kChosenFirst));
    ChooseFakes fakes(image);
    Reorder(image);
    // The same layout as in the test before, but here the flag has no effect and key 9 puts entry
    // 4 last. All five stay listed with their vehicles, so the limit of four does not apply to
    // Reorder.
    EXPECT_EQ(image.Active(), (Entries{0, 1, 2, 3, 4}));
    EXPECT_TRUE(fakes.Destroyed().empty());
    EXPECT_TRUE(fakes.Given().empty());
}

TEST(Reorder, ListsNoEntryWithoutAVehicleHoweverNear) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1));
    Set(image, 2, Near(-1));
    Set(image, 3, Near(60, 5));  // past every distance: still listed
    ChooseFakes fakes(image);
    Reorder(image);
    EXPECT_EQ(image.Active(), (Entries{0, 3}));
    EXPECT_TRUE(fakes.Given().empty());
    // No driver is set up either, since that follows from giving a vehicle. The entries without
    // one are still measured, so all three count in the number of slice points below.
    EXPECT_TRUE(fakes.Setups().empty());
    // The followed point is measured again for every entry.
    EXPECT_EQ(fakes.SlicePoints(), 2u * 3u);
}

TEST(Reorder, OnRoadKind9OnlyEntriesOnKinds0_9_29AndTheFixedRankOnesStay) {
    // The numbers passed are the section and its kind. The followed racer stands on section 2, so
    // its road kind is 9.
    ChooseImage image;
    image.SetRoadKind(1, 29);
    image.SetRoadKind(2, 9);
    image.SetRoadKind(3, 0);
    image.SetRoadKind(4, 4);
    image.SetRoadKind(5, 1);
    image.SetFollowed(0, 0, 2, 50);
    // The keys follow from 100 slices to a section. From slice 50 of section 2 it is 50 slices to
    // the start of section 3, so the key is 51. Slice 90 of section 1 lies 10 + 50 = 60 slices
    // back, so the key is 61.
    Set(image, 1, {.section = 3, .slice = 0, .vehicle = 1});      // kind 0, key 51
    Set(image, 2, {.section = 1, .slice = 90, .vehicle = 2});     // kind 29, key 61
    Set(image, 3, {.section = 2, .slice = 60, .vehicle = 3});     // kind 9, key 11
    Set(image, 4, {.section = 4, .slice = 0, .vehicle = 4});      // kind 4: lost
    Set(image, 5, {.section = 5, .slice = 0, .vehicle = 5});      // kind 1: lost
    // This entry is on a section of kind 4, like entry 4 which is lost, but kFromCarEntry gives it
    // a fixed rank. It stays, and lands right behind the followed racer whatever its distance.
    Set(image, 6, {.flags = re::kFromCarEntry, .section = 4, .slice = 10, .vehicle = 6});  // K1
    ChooseFakes fakes(image);
    Reorder(image);
    EXPECT_EQ(image.Active(), (Entries{0, 6, 3, 1, 2}));
    // In this test each vehicle has its entry's number, so these are the vehicles of entries 4 and
    // 5. Their slots are emptied while that of vehicle 6 stays in use.
    EXPECT_EQ(fakes.Destroyed(), (Entries{4, 5}));
    EXPECT_EQ(image.Slot(4), 0);
    EXPECT_EQ(image.Slot(6), 1);
}

TEST_P(EveryChooser, ExcludedEntriesLoseTheirVehicles) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1, 3, re::kExcludedA));
    // All three entries are close enough to be listed, so the exclusion flags alone keep them out.
    Set(image, 2, Near(2, 4, re::kExcludedB | re::kFollowed));  // excluded before followed
    Set(image, 3, Near(3, -1, re::kExcludedA));                 // nothing to take
    ChooseFakes fakes(image);
    RunChooser(GetParam(), image);
    EXPECT_EQ(image.Active(), (Entries{0}));
    EXPECT_EQ(fakes.Destroyed(), (Entries{3, 4}));
    // The whole flag word is compared: kHasVehicle must be gone while the exclusion flag, and
    // kFollowed on entry 2, remain.
    EXPECT_EQ(image.Flags(1), re::kExcludedA);
    EXPECT_EQ(image.Flags(2), re::kExcludedB | re::kFollowed);
    EXPECT_EQ(image.Slot(3), 0);
    EXPECT_EQ(image.Slot(4), 0);
    EXPECT_EQ(image.VehicleOf(2), -1);
}

TEST_P(EveryChooser, AVehicleWhoseSlotIsNotInUseIsNotTakenAway) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1, 3, re::kExcludedA));
    // The entry still names vehicle 3 and bears kHasVehicle, but the slot says it is not in use.
    // The chooser then destroys nothing and leaves the entry as it was.
    image.SetSlot(3, 0);
    ChooseFakes fakes(image);
    RunChooser(GetParam(), image);
    EXPECT_TRUE(fakes.Destroyed().empty());
    EXPECT_EQ(image.VehicleOf(1), 3);
    EXPECT_NE(image.Flags(1) & re::kHasVehicle, 0u);
}

// The key of a measured entry, to the bit: the slice points' difference
// with its y replaced by K0 and its w by K2, the length Vec3::Normalize
// gives, plus K2 in single precision. With N0 at that key the entry is not
// near; one step above it, it is.
class MeasuredKey : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(MeasuredKey, IsTheLengthOfTheDifferencePlusK2) {
    // The two passes bracket the comparison: near equal to the key must give nothing, and the next
    // float above it must give the vehicle. Together they pin down both the key's exact value and
    // that the test is strictly less than.
    for (const bool above : {false, true}) {
        // Each pass builds its own image, so a vehicle given in one cannot affect the other.
        ChooseImage image(GetParam());
        image.SetFollowed(0, 0, 2, 50);
        // The entry holds no vehicle, so whether it is given one shows whether it counted as near.
        Set(image, 1, {.section = 3, .slice = 7});  // 57 slices ahead
        const GuestImage& g = image.image();
        const float k0 = g.Read<float>(test_support::physics::kZeroWord);
        const float k2 = g.Read<float>(test_support::physics::kOneWord);
        const uint32_t vector = test_support::kScratch;
        // The difference is 57 slices along x, with y and w taken from the image's constants
        // because the scrambled set changes them.
        g.Write<float>(vector, 57.0f);
        g.Write<float>(vector + 4, k0);
        g.Write<float>(vector + 8, 0.0f);
        g.Write<float>(vector + 12, k2);
        PPCContext ctx = Context();
        ctx.r3 = vector + 16;
        ctx.r4 = vector;
        // The length comes from the same routine the choosers use, called with its output at
        // vector + 16 and its input at vector. Computing it with the host's square root could
        // round differently and miss the exact key.
        __imp__sub_822941B0(ctx, image.base());
        // The sum is formed in double and rounded once to float. With the plausible words the
        // length is 57 and the key 58.
        const float key = static_cast<float>(ctx.f1 + static_cast<double>(k2));
        const float near = above ? std::nextafter(key, INFINITY) : key;
        g.Write<float>(kNearWord, near);
        // The far distance is put well above the key so that it cannot decide the result. The fabs
        // keeps it large and positive even if scrambled constants make the key negative.
        g.Write<float>(kFarWord, std::fabs(key) * 4 + 1e6f);
        ChooseFakes fakes(image);
        ChooseForStart(image);
        EXPECT_EQ(fakes.Given(), above ? Entries{1} : Entries{}) << "near " << near << " key " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, MeasuredKey, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

TEST(ChooseForStart, ARefusedSetUpEndsTheWalkAndLeavesTheRestAsTheyAre) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1));
    Set(image, 2, Near(2, 2));
    Set(image, 3, Near(3));
    ChooseFakes fakes(image);
    // Every set up is refused from the first one on. The ranking is 0, 1, 2, 3, so entry 1 is
    // refused before entry 2 is reached.
    fakes.RefuseSetUpFrom(0);
    ChooseForStart(image);
    EXPECT_EQ(image.Active(), (Entries{0}));
    EXPECT_EQ(fakes.Given(), (Entries{1}));
    // Entry 2 is missing from the active list yet keeps its vehicle, because the walk ended before
    // it was either listed or stripped.
    EXPECT_EQ(image.VehicleOf(2), 2);
    EXPECT_TRUE(fakes.Destroyed().empty());
    EXPECT_TRUE(fakes.Setups().empty());
}

TEST(Choose, ARefusedSetUpPassesToTheNextEntry) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1));
    Set(image, 2, Near(2, 2));
    Set(image, 3, Near(3));
    ChooseFakes fakes(image);
    fakes.RefuseSetUpFrom(0);
    RunChooser(Chooser::kChoose, image);
    // Unlike ChooseForStart, Choose goes on after the refusal: entry 2 is listed with the vehicle
    // it holds and entry 3 is tried next.
    EXPECT_EQ(image.Active(), (Entries{0, 2}));
    // Given() records attempts, refused ones too, so both entries appear here though neither is
    // listed.
    EXPECT_EQ(fakes.Given(), (Entries{1, 3}));
}

TEST(Choose, LeavesTheActiveRacerCountAndTheExtrasToTheCaller) {
    const ChooseImage image = Followed();
    Set(image, 1, Near(1, 1));
    image.SetEntry(77, {.flags = re::kExtra, .vehicle = 5});
    // The three counts start at values that differ from each other and show what Choose does with
    // each: the racer count goes from 2 to 4, the main count of 6 is replaced by the 2 listed now,
    // and the extra count stays 1.
    image.image().Write<uint32_t>(kRace + ro::kRacerCount, 2);
    image.image().Write<uint32_t>(kRace + ro::kActiveExtra, 1);
    image.image().Write<uint32_t>(kRace + ro::kActiveMain, 6);
    ChooseFakes fakes(image);
    Choose(image, Entry(0), 10.5, 20.5);
    EXPECT_EQ(image.Count(ro::kRacerCount), 4u);
    EXPECT_EQ(image.Count(ro::kActiveMain), 2u);
    EXPECT_EQ(image.Count(ro::kActiveExtra), 1u);
    // The list holds 4-byte entry addresses, so +8 and +12 are places 2 and 3, right after the two
    // racers already counted.
    EXPECT_EQ(image.image().Read<uint32_t>(kRace + ro::kActive + 8), Entry(0));
    EXPECT_EQ(image.image().Read<uint32_t>(kRace + ro::kActive + 12), Entry(1));
}

TEST(ChooseForStart, TheRaceFlag4000DropsTheExtraEntries) {
    const ChooseImage image = Followed();
    image.SetEntry(77, {.flags = re::kExtra, .vehicle = 6});
    // One extra entry holds a vehicle and this one does not. Both must be cleared, but only the
    // first leads to a destroyed vehicle.
    image.SetEntry(79, {.flags = re::kExtra});
    image.SetRaceFlags(0x4000);
    ChooseFakes fakes(image);
    ChooseForStart(image);
    EXPECT_EQ(image.Active(), (Entries{0}));
    EXPECT_EQ(fakes.Destroyed(), (Entries{6}));
    EXPECT_EQ(image.Slot(6), 0);
    for (uint32_t k : {77u, 79u}) {
        // The whole flag word becomes zero, kExtra included, so the entry is no longer in use at
        // all.
        EXPECT_EQ(image.Flags(k), 0u) << k;
        EXPECT_EQ(image.VehicleOf(k), -1) << k;
    }
    EXPECT_EQ(image.Count(ro::kActiveExtra), 0u);
}

TEST_P(EveryChooser, ExtraEntriesInUseAreListedAfterTheMainRacersInOrder) {
    if (GetParam() == Chooser::kChoose) GTEST_SKIP() << "Choose leaves the extras to its caller";
    const ChooseImage image = Followed();
    Set(image, 1, Near(1, 1));
    image.SetEntry(77, {.flags = re::kExtra, .vehicle = 4});
    image.SetEntry(79, {.flags = re::kExtra, .vehicle = 5});
    // A stale count of 9 shows that the extras are counted afresh and not added to what was there.
    image.image().Write<uint32_t>(kRace + ro::kActiveExtra, 9);
    // Every race flag but 0x4000 is set, so no other bit may cause the extras to be dropped.
    image.SetRaceFlags(~0x4000u);
    ChooseFakes fakes(image);
    RunChooser(GetParam(), image);
    EXPECT_EQ(image.Active(), (Entries{0, 1, 77, 79}));
    EXPECT_EQ(image.Count(ro::kActiveExtra), 2u);
    EXPECT_EQ(image.Count(ro::kActiveMain), 2u);
}

// Without a followed racer holding a vehicle nothing is written anywhere but
// the stack, and one line names the chooser.
struct NoFollowedCase {
    const char* name;
    // Runs after entries 1 to 3 are set and before the image is cloned, so its changes are part of
    // the state that must be preserved.
    std::function<void(const ChooseImage&)> arrange;
    uint32_t followed;  // Choose's r4
};

class NoFollowed : public ::testing::TestWithParam<std::tuple<Chooser, NoFollowedCase>> {};

TEST_P(NoFollowed, ChangesNothingAndWritesOneLine) {
    const auto& [chooser, c] = GetParam();
    const ChooseImage image;
    // The three entries would each give a chooser something to do: one holds a vehicle, one is
    // near without one, and one is excluded and would lose its own.
    Set(image, 1, Near(1, 1));
    Set(image, 2, Near(2));
    Set(image, 3, Near(3, 3, re::kExcludedA));
    c.arrange(image);
    const GuestImage before = image.image().Clone();
    ChooseFakes fakes(image);
    // The line is written once until it is rearmed, and the cases can share one process, so
    // without this call a later case could find no line.
    racers_refusal::Rearm();
    test_support::LogFileCapture log;
    // The second pass must change nothing and add no second line, which is why exactly one
    // occurrence is expected below.
    for (int pass = 0; pass < 2; ++pass) {
        PPCContext ctx = Context();
        // All of Choose's arguments are set for every chooser, which lets the three share one call
        // sequence.
        ctx.r3 = kRace;
        ctx.r4 = c.followed;
        ctx.f1 = 10.5;
        ctx.f2 = 20.5;
        switch (chooser) {
        case Chooser::kForStart: __imp__sub_82171978(ctx, image.base()); break;
        case Chooser::kChoose: __imp__sub_82172118(ctx, image.base()); break;
        case Chooser::kReorder: __imp__sub_82171E50(ctx, image.base()); break;
        }
        // The early return must also restore the stack pointer to the value it had on entry.
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
    }
    // The stack is the half-open range of kStackSize bytes ending at kStackTop. The calls may
    // write there, so it is left out of the comparison.
    const auto outside_stack = [](uint32_t a) {
        return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
    };
    EXPECT_TRUE(test_support::ChangedAddresses(before, image.image(), 8, outside_stack).empty());
    EXPECT_TRUE(fakes.Given().empty());
    EXPECT_TRUE(fakes.Destroyed().empty());
    EXPECT_EQ(fakes.SlicePoints(), 0u);
    const std::string text = log.Text();
    const std::string line = std::string(Name(chooser)) + ": the race object at 0x49000000 has no followed racer "
                             "holding a vehicle; the active racers are left as they are";
    EXPECT_EQ(test_support::Occurrences(text, line), 1u) << text;
    // The shorter text is counted too, so a second line naming another chooser or object would be
    // noticed.
    EXPECT_EQ(test_support::Occurrences(text, "no followed racer"), 1u) << text;
}

const NoFollowedCase kNoFollowedCases[] = {
    {"NoEntryBearsFlag4", [](const ChooseImage&) {}, 0},
    {"TheFollowedEntryHoldsNoVehicle",
     [](const ChooseImage& image) { image.SetEntry(0, {.flags = re::kFollowed, .section = 2, .slice = 50}); },
     Entry(0)},
    {"TheFollowedEntrysVehicleIndexIsOutOfRange",
     [](const ChooseImage& image) {
         // kHasVehicle is set but the plan's vehicle keeps its default, so the flag alone must not
         // be taken as proof of a usable index.
         image.SetEntry(0, {.flags = re::kFollowed | re::kHasVehicle, .section = 2, .slice = 50});
     },
     Entry(0)},
    {"TheVehicleTableIsMissing",
     [](const ChooseImage& image) {
         // The followed racer is valid here and holds vehicle 0. Only the zeroed table word keeps
         // the chooser from reaching that vehicle.
         image.SetFollowed(0, 0, 2, 50);
         image.image().Write<uint32_t>(kVehicleTableWord, 0);
     },
     Entry(0)},
};

INSTANTIATE_TEST_SUITE_P(Choosers, NoFollowed,
                         ::testing::Combine(::testing::Values(Chooser::kForStart, Chooser::kChoose, Chooser::kReorder),
                                            ::testing::ValuesIn(kNoFollowedCases)),
                         [](const auto& info) {
                             const std::string name = Name(std::get<0>(info.param));
                             // The chooser and the case are joined by an underscore, as in
                             // "Reorder_NoEntryBearsFlag4", so each of the twelve combinations has
                             // its own valid name.
                             return name.substr(name.find("::") + 2) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Choosers, EveryChooser,
                         ::testing::Values(Chooser::kForStart, Chooser::kChoose, Chooser::kReorder), ChooserName);
INSTANTIATE_TEST_SUITE_P(Choosers, GivingChooser, ::testing::Values(Chooser::kForStart, Chooser::kChoose),
                         ChooserName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace choose_test
