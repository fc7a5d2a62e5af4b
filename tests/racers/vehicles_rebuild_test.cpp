// Racers::RebuildVehicles: every entry holding a vehicle, main entries
// first (the main count read again after each) and then the three extra
// entries, gets its vehicle built afresh (slot word -1) or rebuilt, slot
// word 1, a cleared car input and its AI driver set up in held control, and
// is listed again as an active racer; nothing is placed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "racer_controllers/flags.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "support/racers_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
namespace re = racer_entry;
namespace ro = race_object;
namespace ce = race_data::car_entry;
namespace vm = vehicle_mark;

constexpr uint32_t kFirstExtra = ro::kMainEntryCount;  // entry 77
constexpr uint32_t kDataTablesWord = 0x826C5CA0u;

// Main entries 0 (vehicle 2), 1 (none), 2 (vehicle 0); extra entries 77
// (vehicle 5), 78 (none), 79 (vehicle 6). Slot words: 2 and 6 to build
// afresh, 0 counted, 5 free; stale active racers listed.
GuestImage RebuildImage() {
    RacersImageOptions o;
    o.cars = 8;
    o.racers = {Racer{.flags = re::kFar | re::kHasVehicle, .vehicle = 2, .car_entry = 4},
                Racer{.flags = re::kFar, .vehicle = -1, .car_entry = 1},
                Racer{.flags = re::kHasVehicle, .vehicle = 0, .car_entry = 6}};
    // All five stale words name entry 1, which holds no vehicle and must not be listed, so a stale
    // word left among the first four would be noticed.
    o.active = {1, 1, 1, 1, 1};
    // Indexed by vehicle, not by entry. The 9s belong to vehicles 1, 3 and 4, which no entry
    // holds, so that a stray write to one of them shows.
    o.slots = {3, 9, -1, 9, 9, 0, -1};
    GuestImage image = MakeRacersImage(o);
    const auto extra = [&](uint32_t n, int32_t vehicle, int32_t car) {
        // All three extra entries get the vehicle flag, entry 78 with its index of -1 included, so
        // the flag alone must not be enough to have an entry listed.
        image.Write<uint32_t>(Entry(n) + re::kFlags, re::kExtra | re::kHasVehicle);
        image.Write<int32_t>(Entry(n) + re::kVehicle, vehicle);
        image.Write<int32_t>(Entry(n) + re::kCarEntry, car);
    };
    extra(kFirstExtra, 5, 7);
    extra(kFirstExtra + 1, -1, 2);
    extra(kFirstExtra + 2, 6, 3);
    // The old counts, 4 and 1, both differ from the 2 and 2 expected afterwards, so a count that
    // is kept or added to fails.
    image.Write<uint32_t>(RaceField(ro::kActiveMain), 4);
    image.Write<uint32_t>(RaceField(ro::kActiveExtra), 1);
    return image;
}

// One expected result per listed entry. The order matters: the position in kRebuilt is also the
// position in the active list and in the logs of the two AI calls.
struct Rebuilt {
    uint32_t entry;
    uint32_t vehicle;
    uint32_t car;
    bool built;
};
// The last field follows from the vehicle's slot word in RebuildImage: entry 0 holds vehicle 2,
// whose word is -1, so it is built; entry 2 holds vehicle 0, whose word is 3, so it is rebuilt.
// Change the slots and this table together.
const std::vector<Rebuilt> kRebuilt = {
    {0, 2, 4, true}, {2, 0, 6, false}, {kFirstExtra, 5, 7, false}, {kFirstExtra + 2, 6, 3, true}};

class RebuildVehicles : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RebuildVehicles, ListsTheEntriesWithVehiclesInEntryOrderAndSetsThemUp) {
    const uint32_t set_up = GetParam();
    GuestImage image = RebuildImage();
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    const ScopedSwitch translated_setup(FLAGS_native_racer_controllers_storage_(), false);
    std::vector<uint32_t> flags_before;
    for (const Rebuilt& r : kRebuilt) flags_before.push_back(image.Read<uint32_t>(Entry(r.entry) + re::kFlags));
    race::Call(image, sub_82171718, {kRaceObject, set_up});

    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kRacerCount)), 4u);
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kActiveMain)), 2u);
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kActiveExtra)), 2u);
    // Four words, at offsets 0 to 12, are rewritten. The word at 16 is not cleared, so the racer
    // count is what ends the list.
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kActive + 16)), Entry(1)) << "the fifth stale word stays";
    const auto builds = racer_fakes.log.To(callee::kBuild);
    const auto rebuilds = racer_fakes.log.To(callee::kRebuild);
    const auto holds = racer_fakes.log.To(callee::kAiResetControl);
    const auto params = racer_fakes.log.To(callee::kAiSetParams);
    // The loops below index both logs by entry, so a wrong size has to stop the test here.
    ASSERT_EQ(holds.size(), kRebuilt.size());
    ASSERT_EQ(params.size(), kRebuilt.size());
    EXPECT_TRUE(racer_fakes.log.To(callee::kAiStartRace).empty()) << "the mode word is 1";
    EXPECT_TRUE(racer_fakes.log.To(callee::kPlaceOnRoute).empty());
    EXPECT_EQ(builds.size(), 2u);
    EXPECT_EQ(rebuilds.size(), 2u);
    for (uint32_t i = 0; i < kRebuilt.size(); ++i) {
        const Rebuilt& r = kRebuilt[i];
        SCOPED_TRACE("entry " + std::to_string(r.entry));
        EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kActive + 4 * i)), Entry(r.entry));
        EXPECT_EQ(image.Read<int32_t>(RaceField(ro::kSlots + 4 * r.vehicle)), 1);
        EXPECT_EQ(image.Read<uint32_t>(Vehicle(r.vehicle) + vm::kBuilt), r.built ? vm::kBuildMark : vm::kRebuildMark);
        EXPECT_EQ(image.Read<uint32_t>(Vehicle(r.vehicle) + vm::kBuiltFrom), race::CarEntry(r.car));
        // The earlier flags must survive, such as kFar on entry 0. A nonzero argument adds the one
        // set-up bit whatever its value, and zero adds nothing.
        EXPECT_EQ(image.Read<uint32_t>(Entry(r.entry) + re::kFlags), flags_before[i] | (set_up != 0 ? re::kSetUp : 0u));
        EXPECT_EQ(holds[i].r3, AiDriver(r.vehicle));
        for (uint32_t at = 0; at < 18; ++at)
            EXPECT_EQ(image.Read<uint8_t>(race::CarInput(r.vehicle) + at), 0u) << "car input byte " << at;
    }
    // The driver's parameters: the data-table item of the car entry's racer id.
    const uint32_t tables = image.Read<uint32_t>(kDataTablesWord);
    const uint32_t items = image.Read<uint32_t>(tables + 16);
    for (uint32_t i = 0; i < kRebuilt.size(); ++i) {
        const int32_t id = image.Read<int32_t>(race::CarEntry(kRebuilt[i].car) + ce::kRacerId);
        // The id scales an address below, so a value outside 0 to 399 stops the test before it can
        // yield a meaningless expectation.
        ASSERT_GE(id, 0);
        ASSERT_LT(id, 400);
        EXPECT_EQ(params[i].r3, AiDriver(kRebuilt[i].vehicle)) << "SetParams " << i;
        // Items are 3008 bytes each, so id 2, for example, expects the address items + 6016.
        EXPECT_EQ(params[i].r4, items + 3008u * static_cast<uint32_t>(id)) << "SetParams " << i;
    }
    for (const uint32_t v : {1u, 3u, 4u})
        EXPECT_EQ(image.Read<int32_t>(RaceField(ro::kSlots + 4 * v)), 9) << "a record no entry holds keeps its word";
}

// 0x80000000 has only its top bit set: a test of the low bit, or a signed comparison with zero,
// would take it for not set.
INSTANTIATE_TEST_SUITE_P(SetUpFlag, RebuildVehicles, ::testing::Values(0u, 1u, 0x80000000u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             // The name is decimal, SetUpBitSetFor2147483648 for the last value,
                             // and keeps to the letters and digits that GoogleTest accepts in
                             // parameter names.
                             return info.param == 0 ? std::string("FlagsKept") : "SetUpBitSetFor" + std::to_string(info.param);
                         });

// The main count is read again after each entry: a build that raises it
// lets the loop reach the entry it added.
TEST(RebuildVehiclesCount, ReadsTheMainCountAgainAfterEachEntry) {
    GuestImage image = RebuildImage();
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    const ScopedSwitch translated_setup(FLAGS_native_racer_controllers_storage_(), false);
    // Entry 3 lies past the three main entries of the image, so its vehicle 4 is out of the loop's
    // reach until the count is raised.
    image.Write<int32_t>(Entry(3) + re::kVehicle, 4);
    image.Write<int32_t>(Entry(3) + re::kCarEntry, 5);
    // This body takes the place of the usual build fake, so it has to log the call itself. Entry 0
    // is the first to be built, which means the count becomes 4 during the first pass, and a count
    // read once before the loop would still stop at entry 2.
    fakes.BindBody(callee::kBuild, [&](PPCContext& ctx, uint8_t* base) {
        racer_fakes.log.Add(callee::kBuild, ctx);
        guest::store_be<uint32_t>(base, RaceField(ro::kMainCount), 4);
    });
    race::Call(image, sub_82171718, {kRaceObject, 0});
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kActiveMain)), 3u);
    // Offset 8 is the third word: entries 0, 2 and 3 are listed, then the extra entries 77 and 79,
    // which makes the five racers expected below.
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kActive + 8)), Entry(3));
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kRacerCount)), 5u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
