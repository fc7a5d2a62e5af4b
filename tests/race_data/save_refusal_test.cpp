// A stored race whose image was changed on the user's storage: the load
// checks the whole race part first and refuses an image with a count or an
// index outside what the race code can index, as it answers an empty image:
// 0, one error line naming the field, and no byte changed in the race data,
// the store or the image. Values at the edge of each bound still load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "car_specs/car_record.h"
#include "car_specs/records.h"
#include "records/race_object.h"
#include "save_fixture.h"
#include "save_image_check.h"
#include "snapshot_header_check.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace save_test {
namespace {
namespace QEL_TEST_UNIT {

namespace car = car_specs::car;
namespace stage = rd::stage;
namespace rs = racer_snapshots;
namespace re = racer_entry;
using test_support::race::ChangedOffStack;

// Writers of one field of the stored race.
void ImageWord(const GuestImage& image, uint32_t offset, uint32_t value) { image.Write<uint32_t>(kImage + offset, value); }
// Offsets count from the start of the stage record inside the image, so the race's own stage
// constants apply unchanged.
void StageWord(const GuestImage& image, uint32_t offset, uint32_t value) { ImageWord(image, si::kStage + offset, value); }
// The offset is one inside the Car record, which lies si::kCar bytes into stored car k after that
// car's other words. Index k is the car record number that the check reports back.
void CarWord(const GuestImage& image, uint32_t k, uint32_t offset, uint32_t value) {
    image.Write<uint32_t>(StoredCar(k) + si::car::kCar + offset, value);
}
// This reaches the snapshot copy held in the image, not the store's start snapshot, so only a
// check that reads the image can see the change.
void HeaderWord(const GuestImage& image, uint32_t offset, uint32_t value) { ImageWord(image, si::kSnapshots + offset, value); }
// The result counts from the start of the snapshot object, so it can go straight to HeaderWord; a
// direct image write must add kImage + si::kSnapshots first. For entry 10 it is rs::kEntries + 10
// * re::kSize + field.
constexpr uint32_t EntryField(uint32_t e, uint32_t field) { return rs::kEntries + re::kSize * e + field; }

// One way to spoil the stored race and the answer expected for it. The writers are lambdas without
// captures, so they convert to plain function pointers and work on whichever image they are given.
// The field must match the check's name in full, while the line need only occur once within the
// log text.
struct Corruption {
    const char* name;
    void (*corrupt)(const GuestImage& image);
    const char* field;  // the field the check names
    int32_t index;      // its slot, car record or snapshot entry; -1 for none
    const char* line;   // a part of the line the load writes
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the struct's raw bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

// Starts each test from an image that already holds the fixture's race and is no longer marked
// empty. The fixture's own image is marked empty, and a load would stop there before it came to
// the counts.
class StoredRace : public SaveLink {
protected:
    // A previous-stage flag of 0 stores the current stage, index 2. Its slots 0 to 2 are used and
    // slot 3 is empty, which the slot cases below rely on. This store also makes one snapshot copy
    // call that later call counts include.
    StoredRace() { Store(kSaveData, 0); }
};

// Both tests below run over the same table, so the field the check names and the line the load
// logs are held to the same corruption.
class RefusedImage : public StoredRace, public ::testing::WithParamInterface<Corruption> {};

TEST_P(RefusedImage, IsNamedByTheCheck) {
    GetParam().corrupt(image_);
    // The check is called directly here, without the load around it. The assertion must end the
    // test when no fault is found, since the lines after it dereference the result.
    const auto fault = save_image_check::Find(image_.base(), kImage);
    ASSERT_TRUE(fault.has_value());
    // The expected field is a const char*, so a std::string on one side makes this a comparison of
    // text rather than of pointers.
    EXPECT_EQ(std::string(fault->field), GetParam().field);
    EXPECT_EQ(fault->index, GetParam().index);
}

TEST_P(RefusedImage, LoadsNothingWithOneLine) {
    GetParam().corrupt(image_);
    // The clone is taken after the corruption, so the comparison below shows only what the load
    // wrote and not the spoilt field itself.
    const GuestImage before = image_.Clone();
    // The capture opens after the fixture's store has run, so the text it returns belongs to the
    // load alone.
    test_support::LogFileCapture log;
    EXPECT_EQ(static_cast<uint32_t>(Load().r3), 0u);
    const std::string text = log.Text();
    // One occurrence of the prefix means one line from the load; the next check then ties that
    // line to this row's field and value.
    EXPECT_EQ(test_support::Occurrences(text, "RaceData::LoadFromSave:"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, GetParam().line), 1u) << text;
    EXPECT_EQ(ChangedOffStack(before, image_, 8), std::vector<uint32_t>{});
    // The fixture's store accounts for the one call. A load that goes through copies the snapshot
    // back and would make it two.
    EXPECT_EQ(fakes_.CallsTo(fn::kSnapshotsCopy).size(), 1u) << "only the store's copy";
}

// The image passes the check as stored, so a row's change is the sole reason for its refusal.
// NoCarTables leaves the image alone and clears the guest pointer to the tables instead. Row names
// become part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    SaveLink, RefusedImage,
    ::testing::Values(
        Corruption{"NinetyFourRacers", [](const GuestImage& i) { ImageWord(i, si::kRacerCount, 94); }, "racer count", -1,
                   "holds a racer count of 94; the race is not loaded"},
        Corruption{"ANegativeRacerCount", [](const GuestImage& i) { ImageWord(i, si::kRacerCount, 0xFFFFFFFFu); },
                   "racer count", -1, "racer count of -1"},
        Corruption{"ThreeLocalPlayers", [](const GuestImage& i) { ImageWord(i, si::kPlayerCount, 3); },
                   "local player count", -1, "local player count of 3"},
        Corruption{"SetUpKey23", [](const GuestImage& i) { ImageWord(i, si::kRaceHead, 23); }, "set-up key", -1,
                   "set-up key of 23"},
        Corruption{"ANegativeRandomTenth", [](const GuestImage& i) { ImageWord(i, si::kRandomTenth, 0x80000000u); },
                   "random tenth", -1, "random tenth of -2147483648"},
        Corruption{"StageType5", [](const GuestImage& i) { StageWord(i, stage::kType, 5); }, "stage type", -1,
                   "stage type of 5"},
        Corruption{"AStageOfFiveRacers", [](const GuestImage& i) { StageWord(i, stage::kRacerCount, 5); },
                   "stage racer count", -1, "stage racer count of 5"},
        Corruption{"StageSetUpKey40", [](const GuestImage& i) { StageWord(i, stage::kSetup, 40); }, "stage set-up key",
                   -1, "stage set-up key of 40"},
        Corruption{"SlotIdOf200", [](const GuestImage& i) { StageWord(i, stage::kSlots + stage::kSlotSize, 200); },
                   "stage racer id", 1, "stage racer id of 200 in slot 1 of its stage"},
        Corruption{"AnEmptySlotsIdOf93", [](const GuestImage& i) { StageWord(i, stage::kSlots + 3 * stage::kSlotSize, 93); },
                   "stage racer id", 3, "stage racer id of 93 in slot 3"},
        Corruption{"ModelOf999", [](const GuestImage& i) { CarWord(i, 2, car::kModel, 999); }, "car model", 2,
                   "car model of 999 in car record 2"},
        Corruption{"AModelPastTheSpecsInAnUnusedCar", [](const GuestImage& i) { CarWord(i, 90, car::kModel, kSpecs); },
                   "car model", 90, "car model of 4 in car record 90"},
        Corruption{"EngineStage40", [](const GuestImage& i) { CarWord(i, 1, car::kEngineStage, 40); }, "engine stage", 1,
                   "engine stage of 40"},
        Corruption{"EngineStage16", [](const GuestImage& i) { CarWord(i, 92, car::kEngineStage, 16); }, "engine stage",
                   92, "engine stage of 16 in car record 92"},
        Corruption{"TireGroup6", [](const GuestImage& i) { CarWord(i, 0, car::kTireGroup0, 6); }, "tire choice of set 0",
                   0, "tire choice of set 0 of group 6 index 0 in car record 0;"},
        Corruption{"TireGroup4Index6", [](const GuestImage& i) {
                       // The index bound depends on the group, so both words are set to make the
                       // pair known. In group 4 index 5 still loads and index 6 is refused.
                       CarWord(i, 0, car::kTireGroup0, 4);
                       CarWord(i, 0, car::kTireIndex0, 6);
                   },
                   "tire choice of set 0", 0, "tire choice of set 0 of group 4 index 6 in car record 0;"},
        Corruption{"TireGroup1Index21OfSet1", [](const GuestImage& i) {
                       // Index 21 is refused in group 1. Using the second set on car 4 shows that
                       // the check tells the two sets apart in the name it reports.
                       CarWord(i, 4, car::kTireGroup1, 1);
                       CarWord(i, 4, car::kTireIndex1, 21);
                   },
                   "tire choice of set 1", 4, "tire choice of set 1 of group 1 index 21 in car record 4;"},
        Corruption{"AWheelPastTheTable", [](const GuestImage& i) { CarWord(i, 3, car::kWheelId0, kWheels + 1); },
                   "wheel id 0", 3, "wheel id 0 of 7"},
        Corruption{"ANegativeWheel", [](const GuestImage& i) { CarWord(i, 3, car::kWheelId1, 0xFFFFFFFFu); },
                   "wheel id 1", 3, "wheel id 1 of -1"},
        Corruption{"Part74Of11", [](const GuestImage& i) { CarWord(i, 0, car::kPart74, 11); }, "part id of table 74", 0,
                   "part id of table 74 of 11"},
        Corruption{"Part74OfMinusOne", [](const GuestImage& i) { CarWord(i, 0, car::kPart74, 0xFFFFFFFFu); },
                   "part id of table 74", 0, "part id of table 74 of -1"},
        Corruption{"Part77Of11", [](const GuestImage& i) { CarWord(i, 1, car::kPart77, 11); }, "part id of table 77", 1,
                   "part id of table 77 of 11"},
        Corruption{"Part78Of7", [](const GuestImage& i) { CarWord(i, 1, car::kPart78Or79, 7); },
                   "part id of table 78 or 79", 1, "part id of table 78 or 79 of 7"},
        Corruption{"Part80Of4", [](const GuestImage& i) { CarWord(i, 2, car::kPart80, 4); }, "part id of table 80", 2,
                   "part id of table 80 of 4"},
        Corruption{"Part81Of4", [](const GuestImage& i) { CarWord(i, 2, car::kPart81, 4); }, "part id of table 81", 2,
                   "part id of table 81 of 4"},
        Corruption{"Part82Of3", [](const GuestImage& i) { CarWord(i, 2, car::kPart82, 3); }, "part id of table 82", 2,
                   "part id of table 82 of 3"},
        Corruption{"NoCarTables", [](const GuestImage& i) { i.Write<uint32_t>(car_specs::kParamsPointer, 0); },
                   "car parameter tables address", -1, "the car parameter tables are missing"},
        Corruption{"ASnapshotOfEightRacers", [](const GuestImage& i) { HeaderWord(i, rs::kCounts, 8); }, "racer count", -1,
                   "start snapshot racer count of 8"},
        Corruption{"ASnapshotOf78MainEntries",
                   [](const GuestImage& i) { HeaderWord(i, rs::kCounts + rs::counts::kMainCount, 78); },
                   "main entry count", -1, "start snapshot main entry count of 78"},
        Corruption{"ASnapshotOfEightActiveRacers",
                   [](const GuestImage& i) {
                       // The bound is on the sum: 5 and 3 are each below 8, but together they give
                       // the 8 that the line reports. A sum of 7 loads.
                       HeaderWord(i, rs::kCounts + rs::counts::kActiveMain, 5);
                       HeaderWord(i, rs::kCounts + rs::counts::kActiveExtra, 3);
                   },
                   "active main and extra counts", -1, "start snapshot active main and extra counts of 8"},
        Corruption{"ASnapshotEntryWithVehicle9", [](const GuestImage& i) { HeaderWord(i, EntryField(10, re::kVehicle), 9); },
                   "entry vehicle index", 10, "start snapshot entry vehicle index of 9 at entry 10"},
        Corruption{"ASnapshotEntryPastTheRacers",
                   [](const GuestImage& i) { HeaderWord(i, EntryField(79, re::kCarEntry), kRacers); },
                   "entry car entry index", 79, "entry car entry index of 5 at entry 79"},
        Corruption{"ASnapshotEntryOnSection300",
                   [](const GuestImage& i) {
                       // The section is a 16-bit field, so it is written directly; HeaderWord
                       // would also overwrite the two bytes after it.
                       i.Write<uint16_t>(kImage + si::kSnapshots + EntryField(4, re::kSection), 300);
                   },
                   "entry route section", 4, "entry route section of 300 at entry 4"},
        Corruption{"ASnapshotSlotWordOfMinusTwo",
                   [](const GuestImage& i) { HeaderWord(i, rs::kSlotWords + 4 * 6, 0xFFFFFFFEu); },
                   "vehicle slot word", 6, "vehicle slot word of -2 at slot 6"}),
    [](const auto& info) { return std::string(info.param.name); });

// A racer count that the snapshot's entries outgrow: the header is checked
// against the image's racer count, not the race data's.
TEST_F(StoredRace, ASnapshotEntryIsCheckedAgainstTheImagesRacerCount) {
    // Only the image's count changes. The race data still says 5, and under 5 the same header
    // passes.
    ImageWord(image_, si::kRacerCount, 2);
    const auto fault = save_image_check::Find(image_.base(), kImage);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(std::string(fault->field), "entry car entry index");
    // A car entry index must be below the racer count. The check stops at entry 2, whose index is
    // not below 2.
    EXPECT_EQ(fault->index, 2);
}

// A front end may have another course's route loaded (or none) when it
// loads a stored race: the snapshot's sections are held to the per-section
// lists, not to that route's section count.
TEST_F(StoredRace, ASnapshotSectionPastTheLoadedRoutesSectionsLoads) {
    // A spare guest address, 0x1000000 past the save image and so well clear of its bytes, for a
    // route made up by this test.
    constexpr uint32_t kRoute = 0x4A000000u;
    image_.Write<uint32_t>(snapshot_header_check::kRouteObject, kRoute);
    image_.Write<uint32_t>(kRoute + snapshot_header_check::kRouteSectionCount, 10);
    // Section 299 lies far past the route's 10 sections but is the last one the per-section lists
    // take.
    image_.Write<uint16_t>(kImage + si::kSnapshots + EntryField(4, re::kSection), 299);
    // This shows that the made-up route is really in force. Without it, the acceptance below could
    // pass merely because no route was seen.
    ASSERT_TRUE(snapshot_header_check::Find(image_.base(), kImage + si::kSnapshots, kRacers).has_value())
        << "a restore holds the section to the loaded route";
    const auto fault = save_image_check::Find(image_.base(), kImage);
    // The streamed operands are evaluated only when the expectation fails, which is when a fault
    // exists to dereference.
    EXPECT_FALSE(fault.has_value()) << fault->field << " " << fault->index;
    EXPECT_EQ(static_cast<uint32_t>(Load().r3), 1u);

    // The load left the image as it was, so the same entry can be moved one section further, to
    // the first value past the lists. The 10-section route is still set, yet it is the lists'
    // bound that refuses this one.
    image_.Write<uint16_t>(kImage + si::kSnapshots + EntryField(4, re::kSection), 300);
    const auto past_the_lists = save_image_check::Find(image_.base(), kImage);
    ASSERT_TRUE(past_the_lists.has_value());
    EXPECT_EQ(std::string(past_the_lists->field), snapshot_header_check::kEntrySection);
}

// A freshly created image (marked empty) loads nothing, whatever its other
// words hold: they are not read, so not even a refusal is written.
TEST_F(SaveLink, AnEmptyImageLoadsNothingWhateverItsCounts) {
    // 500 is past the limit of 93 and would be refused in a stored race, as would the stage count
    // of -1 below.
    image_.Write<uint32_t>(kImage + si::kRacerCount, 500);
    image_.Write<uint32_t>(kImage + si::kStage + stage::kRacerCount, 0xFFFFFFFFu);
    // The case rests on the empty mark, so the test stops here if the fixture's image does not
    // carry it.
    ASSERT_EQ(Word(kImage + si::kEmpty), 1u);
    const GuestImage before = image_.Clone();
    test_support::LogFileCapture log;
    EXPECT_EQ(static_cast<uint32_t>(Load().r3), 0u);
    EXPECT_EQ(ChangedOffStack(before, image_, 8), std::vector<uint32_t>{});
    EXPECT_EQ(log.Text(), "");
    // No store ran in this test, so even one copy call would have come from the load.
    EXPECT_TRUE(fakes_.CallsTo(fn::kSnapshotsCopy).empty());
}

// ---- Values at the edges of the bounds load ----

struct Edge {
    // A change that must leave the image loadable. It carries no expected field or line because
    // the outcome is the same for each row: no fault, and a load that returns 1.
    const char* name;
    void (*set)(const GuestImage& image);
};

void PrintTo(const Edge& c, std::ostream* os) { *os << c.name; }

// Starts from the same stored race as the refused cases, so the two tables differ only in the
// values they write.
class AcceptedImage : public StoredRace, public ::testing::WithParamInterface<Edge> {};

TEST_P(AcceptedImage, PassesTheCheckAndLoads) {
    GetParam().set(image_);
    const auto fault = save_image_check::Find(image_.base(), kImage);
    // The fault's parts are read only on failure, so an empty result is not dereferenced when the
    // test passes.
    EXPECT_FALSE(fault.has_value()) << fault->field << " " << fault->index << " " << fault->value;
    EXPECT_EQ(static_cast<uint32_t>(Load().r3), 1u);
}

// Many rows sit one step inside a refused one: 93 racers against 94, key 22 against 23, engine
// stage 15 against 16. Moving a bound in either direction therefore fails a row in one of the two
// tables.
INSTANTIATE_TEST_SUITE_P(
    SaveLink, AcceptedImage,
    ::testing::Values(
        Edge{"TheImageAsStored", [](const GuestImage&) {}},
        Edge{"NinetyThreeRacers", [](const GuestImage& i) { ImageWord(i, si::kRacerCount, 93); }},
        Edge{"NoRacers", [](const GuestImage& i) {
                 // With a count of 0 no car entry index is below it, so the count alone would make
                 // the snapshot's entries out of range.
                 ImageWord(i, si::kRacerCount, 0);
                 // All bits set is -1, which an entry may hold whatever the racer count is, so the
                 // header passes beside the count of 0.
                 for (uint32_t e = 0; e < race_object::kEntryCount; ++e) HeaderWord(i, EntryField(e, re::kCarEntry), ~0u);
             }},
        Edge{"TwoPlayersAndKey22", [](const GuestImage& i) {
                 // The set-up key is kept twice, at the head of the race part and in the stage
                 // record. Both copies are put at 22, the last key below the refused 23.
                 ImageWord(i, si::kPlayerCount, 2);
                 ImageWord(i, si::kRaceHead, 22);
                 StageWord(i, stage::kSetup, 22);
             }},
        Edge{"RandomTenthZero", [](const GuestImage& i) { ImageWord(i, si::kRandomTenth, 0); }},
        Edge{"StageTypeZero", [](const GuestImage& i) { StageWord(i, stage::kType, 0); }},
        Edge{"NoStage", [](const GuestImage& i) { StageWord(i, stage::kType, stage::kNoStage); }},
        Edge{"FourStageRacersUpToCar92", [](const GuestImage& i) {
                 // A count of 4 brings slot 3, empty as stored, into use. Its id of 92 names the
                 // last stored car, one below the refused 93.
                 StageWord(i, stage::kRacerCount, 4);
                 StageWord(i, stage::kSlots + 3 * stage::kSlotSize, 92);
             }},
        Edge{"TheLastModelAndEngineStage", [](const GuestImage& i) {
                 // Models count from 0, so with 4 specs the last is 3. Wheel ids differ: an id
                 // equal to the wheel count, 6, still loads and 7 is refused.
                 CarWord(i, 91, car::kModel, kSpecs - 1);
                 CarWord(i, 91, car::kEngineStage, 15);
             }},
        Edge{"TireGroup5Index0AndGroup4Index5", [](const GuestImage& i) {
                 // Group 5 is the last group, as 6 is refused. The two sets are checked apart, so
                 // one car can hold a different edge in each.
                 CarWord(i, 6, car::kTireGroup0, 5);
                 CarWord(i, 6, car::kTireIndex0, 0);
                 CarWord(i, 6, car::kTireGroup1, 4);
                 CarWord(i, 6, car::kTireIndex1, 5);
             }},
        Edge{"TireGroup0WithAnyIndex", [](const GuestImage& i) {
                 // In group 0 the index is not held to a bound, so even -1 loads.
                 CarWord(i, 7, car::kTireGroup0, 0);
                 CarWord(i, 7, car::kTireIndex0, 0xFFFFFFFFu);
             }},
        Edge{"TheLastWheel", [](const GuestImage& i) { CarWord(i, 8, car::kWheelId1, kWheels); }},
        Edge{"Part77BelowZeroIsNone", [](const GuestImage& i) { CarWord(i, 9, car::kPart77, 0xFFFFFFF0u); }},
        Edge{"EveryPartTheLastOfItsBlock", [](const GuestImage& i) {
                 // Each id is the highest its table takes, one below the refused value where the
                 // other table has a row: 10 against 11, 6 against 7, 3 against 4 and 2 against 3.
                 const std::pair<uint32_t, uint32_t> last[] = {{car::kPart74, 10}, {car::kPart75, 10}, {car::kPart76, 10},
                                                               {car::kPart77, 10}, {car::kPart78Or79, 6}, {car::kPart80, 3},
                                                               {car::kPart81, 3},  {car::kPart82, 2}};
                 // All eight go into the same car record, so one load covers every limit at once.
                 for (const auto& [offset, id] : last) CarWord(i, 10, offset, id);
             }},
        Edge{"ASnapshotOfSevenRacers", [](const GuestImage& i) {
                 // 7 racers and 77 main entries are the highest counts that load; 8 and 78 are
                 // refused.
                 HeaderWord(i, rs::kCounts, 7);
                 HeaderWord(i, rs::kCounts + rs::counts::kMainCount, 77);
                 // Both active counts are written so that their sum is known: 7 + 0 is exactly the
                 // most allowed.
                 HeaderWord(i, rs::kCounts + rs::counts::kActiveMain, 7);
                 HeaderWord(i, rs::kCounts + rs::counts::kActiveExtra, 0);
             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_test
