// Racers::ClearStageFlags and Racers::MarkStageRacers: every active racer's
// stage byte cleared, then, for a stage of type 2 or 3 or an online race
// whose stage is not of type 1, the vehicles of the stage's racers marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving_fixture.h"
#include "racers_refusal.h"
#include "support/log_file_capture.h"


namespace driving_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rd = race_data;

// Four active racers with vehicles 0 to 3 and ids 10 to 13; two more main
// entries: id 20 without a vehicle, id 21 with vehicle 5 (not active).
DrivingOptions FourRacers(uint32_t origin, uint32_t stage_type, std::vector<uint32_t> ids) {
    return {.racers = {{.vehicle = 0, .car_entry = 10},
                       {.vehicle = 1, .car_entry = 11},
                       {.vehicle = 2, .car_entry = 12},
                       {.vehicle = 3, .car_entry = 13}},
            .others = {{.id = 20}, {.id = 21, .vehicle = 5}},
            .origin = origin,
            .stage_type = stage_type,
            .stage_ids = std::move(ids)};
}

struct MarkCase {
    const char* name;
    uint32_t origin;
    uint32_t stage_type;
    bool marks;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class StageMarks : public testing::TestWithParam<MarkCase> {};

// Stage slots: 11 and 13 (active), 99 (no entry), 20 (an entry without a
// vehicle). Marked: vehicles 1 and 3 when the stage marks, none otherwise;
// the other active vehicles read 0 and the inactive ones keep their byte.
TEST_P(StageMarks, MarksTheVehiclesOfTheStagesRacersOnly) {
    const MarkCase& c = GetParam();
    const GuestImage image = MakeDrivingImage(FourRacers(c.origin, c.stage_type, {11, 99, 13, 20}));
    FakeCallees fakes(image);
    FakeFindRacerEntry find(fakes);
    race::Call(image, &__imp__sub_821713C0, {tf::kModule});
    const uint8_t mark = c.marks ? 1 : 0;
    EXPECT_EQ(StageByte(image, 0), 0);
    EXPECT_EQ(StageByte(image, 1), mark);
    EXPECT_EQ(StageByte(image, 2), 0);
    EXPECT_EQ(StageByte(image, 3), mark);
    for (uint32_t v : {4u, 5u, 6u}) EXPECT_EQ(StageByte(image, v), kStageBytePattern) << "vehicle " << v;
    EXPECT_EQ(find.Asked(), c.marks ? std::vector<uint32_t>({11, 99, 13, 20}) : std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Driving, StageMarks,
    testing::Values(MarkCase{"AStageOfType2Marks", 1, 2, true},
                    MarkCase{"AStageOfType3Marks", 1, 3, true},
                    MarkCase{"AStageOfType0OutsideAnOnlineRaceMarksNothing", 1, 0, false},
                    MarkCase{"AStageOfType1OutsideAnOnlineRaceMarksNothing", 4, 1, false},
                    MarkCase{"AnOnlineStageOfType0Marks", 6, 0, true},
                    MarkCase{"AnOnlineStageOfType1MarksNothing", 6, 1, false},
                    MarkCase{"AnOnlineStageOfType3Marks", 6, 3, true},
                    MarkCase{"OriginSevenWithAStageOfType0MarksNothing", 7, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageMarks, ClearStageFlagsClearsEveryActiveRacersByteAndNoOther) {
    const GuestImage image = MakeDrivingImage(FourRacers(1, 2, {11, 13}));
    FakeCallees fakes(image);
    FakeFindRacerEntry find(fakes);
    race::Call(image, &__imp__sub_82171360, {tf::kModule});
    for (uint32_t v : {0u, 1u, 2u, 3u}) EXPECT_EQ(StageByte(image, v), 0) << "vehicle " << v;
    for (uint32_t v : {4u, 5u, 6u}) EXPECT_EQ(StageByte(image, v), kStageBytePattern) << "vehicle " << v;
    EXPECT_TRUE(find.Asked().empty());
}

// The stage's racer count is asked again after every slot: a count raised
// by the first lookup takes the next slot too; one lowered ends the walk.
TEST(StageMarks, TheStageCountIsReadAgainAfterEverySlot) {
    struct Step {
        const char* name;
        uint32_t count_before, count_after;
        std::vector<uint32_t> asked;
    };
    for (const Step& step : {Step{"raised", 1, 3, {11, 12, 13}}, Step{"lowered", 3, 1, {11}}}) {
        SCOPED_TRACE(step.name);
        DrivingOptions options = FourRacers(1, 2, {11, 12, 13});
        options.stage_count = step.count_before;
        const GuestImage image = MakeDrivingImage(options);
        FakeCallees fakes(image);
        FakeFindRacerEntry find(fakes, [&](uint8_t* base, uint32_t id) {
            if (id == 11) guest::store_be<uint32_t>(base, race::Stage(0) + rd::stage::kRacerCount, step.count_after);
        });
        race::Call(image, &__imp__sub_821713C0, {tf::kModule});
        EXPECT_EQ(find.Asked(), step.asked);
    }
}

TEST(StageMarks, AZeroOrNegativeStageCountMarksNothing) {
    for (const uint32_t count : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        DrivingOptions options = FourRacers(1, 2, {11, 13});
        options.stage_count = count;
        const GuestImage image = MakeDrivingImage(options);
        FakeCallees fakes(image);
        FakeFindRacerEntry find(fakes);
        race::Call(image, &__imp__sub_821713C0, {tf::kModule});
        EXPECT_TRUE(find.Asked().empty());
        for (uint32_t v : {0u, 1u, 2u, 3u}) EXPECT_EQ(StageByte(image, v), 0) << "vehicle " << v;
    }
}

// qel-fix: a stage holds four racers. With a count word of 6 the title took
// the count word itself (slot 4) and the next stage's type word (slot 5) as
// racer ids; here an entry carries id 6 with vehicle 5, which the title
// marked. The walk stops after slot 3 every time, with one line per race
// object: a second call says nothing, a new race object (which re-arms the
// racers' refusal lines) says it again.
size_t Occurrences(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(StageMarks, ACountAboveFourStopsAfterTheFourthSlotWithOneLinePerRaceObject) {
    DrivingOptions options = FourRacers(1, 2, {10, 11, 12, 13});
    options.others = {{.id = 6, .vehicle = 5}};
    options.stage_count = 6;
    const GuestImage image = MakeDrivingImage(options);
    FakeCallees fakes(image);
    FakeFindRacerEntry find(fakes);
    const std::string line =
        "racers: Racers::MarkStageRacers found a stage racer count of 6; a stage holds 4 racers, the others are not "
        "marked";
    racers_refusal::Rearm();
    test_support::LogFileCapture log;
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        race::Call(image, &__imp__sub_821713C0, {tf::kModule});
        for (uint32_t v : {0u, 1u, 2u, 3u}) EXPECT_EQ(StageByte(image, v), 1) << "vehicle " << v;
        EXPECT_EQ(StageByte(image, 5), kStageBytePattern);
    }
    EXPECT_EQ(find.Asked(), (std::vector<uint32_t>{10, 11, 12, 13, 10, 11, 12, 13}));
    EXPECT_EQ(Occurrences(log.Text(), line), 1u) << log.Text();

    racers_refusal::Rearm();
    race::Call(image, &__imp__sub_821713C0, {tf::kModule});
    EXPECT_EQ(Occurrences(log.Text(), line), 2u) << log.Text();
}

// With the race object's own lookup underneath (no fake): the first main
// entry carrying the id is the one marked, and an id carried only past the
// main count is not found.
TEST(StageMarks, MarksThroughTheRaceObjectsOwnLookup) {
    DrivingOptions options = FourRacers(1, 2, {12, 30});
    options.others = {{.id = 12, .vehicle = 6}};
    const GuestImage image = MakeDrivingImage(options);
    // An entry past the main count carrying id 30 with vehicle 4.
    const uint32_t beyond = tf::RacerEntry(image.Read<uint32_t>(tf::kRaceObject + race_object::kMainCount));
    image.Write<uint32_t>(beyond + racer_entry::kVehicle, 4);
    image.Write<uint32_t>(beyond + racer_entry::kCarEntry, 30);
    race::Call(image, &__imp__sub_821713C0, {tf::kModule});
    EXPECT_EQ(StageByte(image, 2), 1);
    EXPECT_EQ(StageByte(image, 6), kStageBytePattern);
    EXPECT_EQ(StageByte(image, 4), kStageBytePattern);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace driving_test
