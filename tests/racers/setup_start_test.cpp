// Racers::SetUpForStart: the car entries made racer entries with their start
// positions, the racers nearest the player given vehicles, and the extra
// racers spread behind the player from the extra-car table.
//
// The scene: a fresh race object (as Race::Create leaves it), six sections
// of 400 slices (section 3 of road kind 9, which suits no player's kind 1,
// the others kind 1), slice length 4; the scripted route's slice point of
// (section, slice) lies at x = 100 section + slice. The position steps'
// fakes add their step to the slice and record (position, step, racer); the
// AI driver's set-up and the car code pick record, the pick answering from a
// script. The progress conditions object has a start point table and the
// data tables hold items whose kind byte is 10 + the item index.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "racers_refusal.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "setup_kept_registers.h"
#include "support/log_file_capture.h"
#include "support/racers_image.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
namespace ro = race_object;
namespace re = racer_entry;
namespace rd = race_data;
namespace ce = race_data::car_entry;

constexpr uint32_t kPlaceStart = 0x82144A38u;
constexpr uint32_t kAdvance = 0x82170F18u;
constexpr uint32_t kNormalize = 0x82170F90u;
constexpr uint32_t kAiSetup = 0x82170FF8u;
constexpr uint32_t kPick = 0x82171070u;

constexpr uint32_t kProgressWord = 0x826C6078u;
constexpr uint32_t kProgress = 0x4B800000u;
constexpr uint32_t kStartPoints = 0x4B801000u;
constexpr uint32_t kDataTables = 0x4B900000u;
constexpr uint32_t kItems = 0x4BA00000u;
constexpr uint32_t kPatternBase = rd::kRandomTenth;
constexpr uint32_t kSlices = 400;
constexpr float kSliceLength = 4.0f;

constexpr uint32_t kPlayer = 0x1, kStage = 0x2, kExtraCar = 0x4, kSecond = 0x80, kLeftOut = 0x100;

struct Car {
    uint32_t flags = 0;
    int16_t section = -1, slice = -1;
    int32_t item = -1;   // +3912
    int32_t point = -1;  // +3916
};

struct Move {
    uint32_t function;
    int16_t section, slice;
    int32_t step, racer;
};
struct Setup {
    uint32_t index_word;
    int32_t vehicle, item, mode;
};
struct Pick {
    int32_t counter;
    uint32_t kind;
};

// The guest's fctiwz.
int32_t Trunc(float x) {
    if (std::isnan(x) || x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

struct Options {
    std::vector<Car> cars;
    std::vector<uint32_t> stage_keys;
    uint32_t origin = 7, race_mode = 0, save_direction = 0;
    uint32_t extras_wanted = 0;
    int32_t pattern_base = 0;
    uint32_t race_flags = 0;
    ConstantSet constants = ConstantSet::kPlausible;
};

struct Scene {
    explicit Scene(Options o)
        : options(std::move(o)),
          image(MakeRacersImage(
              {.constants = options.constants,
               .cars = static_cast<uint32_t>(options.cars.size()),
               .sections = {{kSlices, 1}, {kSlices, 1}, {kSlices, 1}, {kSlices, 9}, {kSlices, 1}, {kSlices, 1}},
               .slice_length = kSliceLength})),
          fakes(image),
          racer_fakes(fakes) {
        racers_refusal::Rearm();  // a fresh race object, as Race::Create leaves the latches
        for (uint32_t j = 0; j < options.cars.size(); ++j) {
            const Car& c = options.cars[j];
            image.Write<uint32_t>(race::CarEntry(j) + ce::kFlags, c.flags);
            image.Write<int16_t>(race::CarEntry(j) + ce::kStartSection, c.section);
            image.Write<int16_t>(race::CarEntry(j) + ce::kStartSlice, c.slice);
            image.Write<int32_t>(race::CarEntry(j) + ce::kRacerId, c.item);
            image.Write<int32_t>(race::CarEntry(j) + ce::kSecondId, c.point);
        }
        image.Write<uint32_t>(race::RaceField(rd::kSetupOrigin), options.origin);
        image.Write<uint32_t>(race::RaceField(rd::kRaceMode), options.race_mode);
        image.Write<uint32_t>(race::RaceField(rd::kExtraRacers), options.extras_wanted);
        image.Write<int32_t>(race::RaceField(kPatternBase), options.pattern_base);
        image.Write<uint32_t>(race::RaceField(rd::kRaceFlags), options.race_flags);
        image.Write<uint32_t>(race::kSaveSlot0 + race::save_slot::kWord6100, options.save_direction);
        image.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent), 0);
        image.Write<uint32_t>(race::RaceField(rd::kStageCount), 1);
        for (uint32_t s = 0; s < rd::stage::kSlotCount; ++s)
            image.Write<uint32_t>(race::Stage(0) + rd::stage::kSlots + rd::stage::kSlotSize * s,
                                  s < options.stage_keys.size() ? options.stage_keys[s] : rd::stage::kEmptyId);
        image.Write<uint32_t>(race::Stage(0) + rd::stage::kRacerCount,
                              static_cast<uint32_t>(options.stage_keys.size()));

        image.Write<uint32_t>(kProgressWord, kProgress);
        image.Write<uint32_t>(kProgress + 156, kStartPoints);
        for (uint32_t p = 0; p < 4; ++p) {
            image.Write<int16_t>(kStartPoints + 12 * p + 4, static_cast<int16_t>(4 + p));
            image.Write<int16_t>(kStartPoints + 12 * p + 6, static_cast<int16_t>(70 + p));
        }
        image.Write<uint32_t>(data_tables::kTablesWord, kDataTables);
        image.Write<uint32_t>(kDataTables + data_tables::kItems, kItems);
        for (uint32_t i = 0; i < data_tables::kLoadedItemCount; ++i)
            image.Write<uint8_t>(kItems + data_tables::kItemSize * i + 36, static_cast<uint8_t>(10 + i));

        fakes.BindBody(kPlaceStart);
        for (const uint32_t step : {kAdvance, kNormalize})
            fakes.BindBody(step, [this, step](PPCContext& ctx, uint8_t* base) {
                const uint32_t at = static_cast<uint32_t>(ctx.r3);
                const int16_t section = guest::load_be<int16_t>(base, at),
                              slice = guest::load_be<int16_t>(base, at + 2);
                moves.push_back({step, section, slice, static_cast<int32_t>(ctx.r4), static_cast<int32_t>(ctx.r5)});
                guest::store_be<int16_t>(base, at + 2, static_cast<int16_t>(slice + static_cast<int16_t>(ctx.r4)));
            });
        fakes.BindBody(kAiSetup, [this](PPCContext& ctx, uint8_t* base) {
            setups.push_back({static_cast<uint32_t>(ctx.r3),
                              guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r3)),
                              guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r4)),
                              guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r5))});
        });
        fakes.BindBody(kPick, [this](PPCContext& ctx, uint8_t*) {
            picks.push_back({static_cast<int32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
            ctx.r3 = picks.size() <= codes.size() ? codes[picks.size() - 1] : 0;
        });
    }

    void Start() const { race::Call(image, &__imp__sub_82173050, {kRaceObject, race::CarEntry(0)}); }

    uint32_t Word(uint32_t offset) const { return image.Read<uint32_t>(RaceField(offset)); }
    uint32_t Flags(uint32_t n) const { return image.Read<uint32_t>(Entry(n) + re::kFlags); }
    int32_t Field(uint32_t n, uint32_t offset) const { return image.Read<int32_t>(Entry(n) + offset); }
    std::pair<int16_t, int16_t> Position(uint32_t n) const {
        return {image.Read<int16_t>(Entry(n) + re::kSection), image.Read<int16_t>(Entry(n) + re::kSlice)};
    }
    std::pair<int16_t, int16_t> CarPosition(uint32_t j) const {
        return {image.Read<int16_t>(race::CarEntry(j) + ce::kStartSection),
                image.Read<int16_t>(race::CarEntry(j) + ce::kStartSlice)};
    }
    std::vector<uint32_t> Active() const {
        std::vector<uint32_t> out;
        for (uint32_t n = 0; n < Word(ro::kRacerCount); ++n) out.push_back(Word(ro::kActive + 4 * n));
        return out;
    }
    std::vector<Move> MovesOf(uint32_t function) const {
        std::vector<Move> out;
        for (const Move& m : moves)
            if (m.function == function) out.push_back(m);
        return out;
    }

    Options options;
    GuestImage image;
    FakeCallees fakes;
    RacerFakes racer_fakes;
    std::vector<Move> moves;
    std::vector<Setup> setups;
    std::vector<Pick> picks;
    std::vector<int32_t> codes;
};

using Pos = std::pair<int16_t, int16_t>;

// Every kind of car entry: the player (1, 10), an extra car only, two stage
// racers (items 5 and none), a car with a start point (index 1), a car that
// keeps its own place and is pushed, the second player, and a left-out car
// with no position, which takes the player's and is pushed.
Options EveryKind() {
    return {.cars = {{.flags = kPlayer, .section = 1, .slice = 10},
                     {.flags = kExtraCar, .section = 0, .slice = 0},
                     {.flags = kStage, .section = 0, .slice = 1, .item = 5},
                     {.flags = kStage, .section = 0, .slice = 2, .item = 2, .point = 1},
                     {.flags = kStage, .section = 2, .slice = 5},
                     {.flags = kSecond, .section = 0, .slice = 3},
                     {.flags = kStage | kLeftOut},
                     {.flags = kStage, .section = 5, .slice = 5}},
            .stage_keys = {2, 7}};
}

TEST(SetUpForStart, MakesARacerEntryForEveryRacingCarWithItsStartPosition) {
    Scene s(EveryKind());
    s.Start();

    ASSERT_EQ(s.Word(ro::kMainCount), 7u);
    const uint32_t keys[] = {0, 2, 3, 4, 5, 6, 7};
    const uint32_t flags[] = {0x4, 0x1, 0x1, 0x1, 0x8, 0x21, 0x1};
    const Pos positions[] = {{1, 10}, {1, 11}, {5, 71}, {2, 65}, {0, 3}, {1, 100}, {1, 12}};
    for (uint32_t n = 0; n < 7; ++n) {
        EXPECT_EQ(s.Field(n, re::kCarEntry), static_cast<int32_t>(keys[n])) << n;
        EXPECT_EQ(s.Field(n, re::kCode), static_cast<int32_t>(n)) << n;
        EXPECT_EQ(s.Flags(n) & ~re::kHasVehicle, flags[n]) << n;
        EXPECT_EQ(s.Position(n), positions[n]) << n;
        EXPECT_EQ(s.CarPosition(keys[n]), positions[n]) << "written back into car entry " << keys[n];
    }
    EXPECT_EQ(s.Flags(7), 0u) << "no eighth entry";
    EXPECT_EQ(s.Word(ro::kExtraCarWords), 1u);
    EXPECT_EQ(s.Word(ro::kExtraCars), 1u);
    EXPECT_EQ(s.CarPosition(1), Pos(0, 0)) << "an extra car keeps its position";

    // Stage racers from the player's place with +1, +2 and the item's kind;
    // the pushes 60 (after the start point's 30) and 90.
    const auto normal = s.MovesOf(kNormalize);
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_EQ((std::vector<int32_t>{normal[0].section, normal[0].slice, normal[0].step, normal[0].racer}),
              (std::vector<int32_t>{1, 10, 1, 15}));
    EXPECT_EQ((std::vector<int32_t>{normal[1].section, normal[1].slice, normal[1].step, normal[1].racer}),
              (std::vector<int32_t>{1, 10, 2, -1}));
    const auto pushes = s.MovesOf(kAdvance);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ((std::vector<int32_t>{pushes[0].section, pushes[0].slice, pushes[0].step, pushes[0].racer}),
              (std::vector<int32_t>{2, 5, 60, -1}));
    EXPECT_EQ((std::vector<int32_t>{pushes[1].section, pushes[1].slice, pushes[1].step, pushes[1].racer}),
              (std::vector<int32_t>{1, 10, 90, -1}));
}

// The set-up's first step builds the per-section lists, all of them empty:
// every count word is stored 0 whatever it held, the lists' own words keep
// theirs, and the set-up goes on to make its racers.
TEST(SetUpForStart, BuildsEveryPerSectionListEmptyAndGoesOn) {
    Scene s(EveryKind());
    constexpr uint32_t kStaleCount = 0xC0DE0000u, kListWord = 0x5EC71157u;
    for (uint32_t section = 0; section < ro::kSectionCount; ++section) {
        s.image.Write<uint32_t>(RaceField(ro::kSectionListCounts + 4 * section), kStaleCount + section);
        s.image.Write<uint32_t>(RaceField(ro::kSectionLists + ro::kSectionListSize * section), kListWord);
        s.image.Write<uint32_t>(RaceField(ro::kSectionLists + ro::kSectionListSize * (section + 1) - 4), kListWord);
    }
    s.Start();

    for (uint32_t section = 0; section < ro::kSectionCount; ++section) {
        EXPECT_EQ(s.Word(ro::kSectionListCounts + 4 * section), 0u) << "section " << section;
        EXPECT_EQ(s.Word(ro::kSectionLists + ro::kSectionListSize * section), kListWord) << "section " << section;
        EXPECT_EQ(s.Word(ro::kSectionLists + ro::kSectionListSize * (section + 1) - 4), kListWord)
            << "section " << section;
    }
    EXPECT_EQ(s.Word(ro::kMainCount), 7u) << "the set-up went on after the lists";
}

struct OffsetCase {
    const char* name;
    uint32_t origin, save_direction;
    bool behind;
};
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }
class StageOffsets : public testing::TestWithParam<OffsetCase> {};

// Two stage racers start one and two slices ahead of the player (d = 0,
// NormalizePositionForRacer) or behind (d = 1, AdvancePositionForRacer).
TEST_P(StageOffsets, PlaceTheStageRacersBesideThePlayer) {
    const OffsetCase& c = GetParam();
    Options o{.cars = {{.flags = kPlayer, .section = 2, .slice = 50},
                       {.flags = kStage, .section = 0, .slice = 0},
                       {.flags = kStage, .section = 0, .slice = 0, .item = 3}},
              .stage_keys = {1, 2},
              .origin = c.origin,
              .save_direction = c.save_direction};
    Scene s(o);
    s.Start();
    const uint32_t used = c.behind ? kAdvance : kNormalize;
    const auto moves = s.MovesOf(used);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_TRUE(s.MovesOf(c.behind ? kNormalize : kAdvance).empty());
    EXPECT_EQ(moves[0].step, c.behind ? -1 : 1);
    EXPECT_EQ(moves[0].racer, -1);
    EXPECT_EQ(moves[1].step, c.behind ? -2 : 2);
    EXPECT_EQ(moves[1].racer, 13) << "item 3's kind";
    EXPECT_EQ(s.Position(1), Pos(2, static_cast<int16_t>(c.behind ? 49 : 51)));
    EXPECT_EQ(s.Position(2), Pos(2, static_cast<int16_t>(c.behind ? 48 : 52)));
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, StageOffsets,
                         testing::Values(OffsetCase{"OriginOneWithSaveWordOneGoesBehind", 1, 1, true},
                                         OffsetCase{"OriginOneWithSaveWordZeroGoesAhead", 1, 0, false},
                                         OffsetCase{"OriginOneWithSaveWordTwoGoesAhead", 1, 2, false},
                                         OffsetCase{"OriginTwoWithSaveWordOneGoesAhead", 2, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlaceStartCase {
    const char* name;
    uint32_t origin, race_mode;
    bool progress;
    bool runs;
};
void PrintTo(const PlaceStartCase& c, std::ostream* os) { *os << c.name; }
class PlaceStart : public testing::TestWithParam<PlaceStartCase> {};

// The start-place step gets the save data's word +6108 and the player's
// start position, which it may rewrite before the entries are made.
TEST_P(PlaceStart, RunsOnlyForOriginOneModeTwoWithProgressConditions) {
    const PlaceStartCase& c = GetParam();
    Scene s({.cars = {{.flags = kPlayer, .section = 1, .slice = 10}}, .origin = c.origin, .race_mode = c.race_mode});
    if (!c.progress) s.image.Write<uint32_t>(kProgressWord, 0);
    s.fakes.BindBody(kPlaceStart, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<int16_t>(base, static_cast<uint32_t>(ctx.r4) + 2, 33);
    });
    s.Start();
    const auto calls = s.fakes.CallsTo(kPlaceStart);
    ASSERT_EQ(calls.size(), c.runs ? 1u : 0u);
    if (c.runs) {
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), race::kSaveSlot0 + race::save_slot::kWord6108);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), race::CarEntry(0) + ce::kStartSection);
    }
    EXPECT_EQ(s.Position(0), Pos(1, static_cast<int16_t>(c.runs ? 33 : 10)));
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, PlaceStart,
                         testing::Values(PlaceStartCase{"OriginOneModeTwoRuns", 1, 2, true, true},
                                         PlaceStartCase{"WithoutProgressConditionsItDoesNot", 1, 2, false, false},
                                         PlaceStartCase{"ModeThreeDoesNot", 1, 3, true, false},
                                         PlaceStartCase{"OriginTwoDoesNot", 2, 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Racers that keep their places (second players) around the player at (1,
// 0), x = 100: distances 5, 50, 10, 1 (left out), 20, 2 on section 3 (a road
// the player's does not suit) and beyond the limit. The player is listed
// first; three more, nearest first, get vehicles 1 to 3; the fourth within
// the limit gets none. Each AI driver is set up with its car entry's item
// word +3912 (5 for the racer at distance 10, none for the others).
TEST(SetUpForStart, GivesVehiclesToThePlayerAndTheThreeNearestWithinTheLimit) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const float limit = physics::TitleK(physics::choose_words::kStartNear, set);
        const int16_t far_slice = static_cast<int16_t>(std::ceil(limit)) + 1;
        Scene s({.cars = {{.flags = kPlayer, .section = 1, .slice = 0},
                          {.flags = kSecond, .section = 1, .slice = 5},
                          {.flags = kSecond, .section = 1, .slice = 50},
                          {.flags = kSecond, .section = 1, .slice = 10, .item = 5},
                          {.flags = kSecond | kLeftOut, .section = 1, .slice = 1},
                          {.flags = kSecond, .section = 1, .slice = 20},
                          {.flags = kSecond, .section = 3, .slice = static_cast<int16_t>(-298)},
                          {.flags = kSecond, .section = 1, .slice = far_slice}},
                 .constants = set});
        for (uint32_t v = 0; v < 7; ++v)
            for (uint32_t w = 0; w < 5; ++w) s.image.Write<uint32_t>(race::CarInput(v) + 4 * w, 0xC1C1C1C1u);
        s.Start();
        EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0), Entry(1), Entry(3), Entry(5)})) << "set " << int(set);
        EXPECT_EQ(s.Word(ro::kActiveMain), 4u);
        EXPECT_EQ(s.Word(ro::kRacerCount), 4u);
        const uint32_t given[] = {0, 1, 3, 5};
        for (uint32_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(s.Field(given[slot], re::kVehicle), static_cast<int32_t>(slot));
            EXPECT_NE(s.Flags(given[slot]) & re::kHasVehicle, 0u);
            EXPECT_EQ(s.Word(ro::kSlots + 4 * slot), 1u);
            for (uint32_t w = 0; w < 5; ++w) EXPECT_EQ(s.image.Read<uint32_t>(race::CarInput(slot) + 4 * w), 0u);
        }
        for (const uint32_t n : {2u, 4u, 6u, 7u}) {
            EXPECT_EQ(s.Flags(n) & re::kHasVehicle, 0u) << n;
            EXPECT_EQ(s.Field(n, re::kVehicle), -1) << n;
        }
        EXPECT_EQ(s.image.Read<uint32_t>(race::CarInput(4)), 0xC1C1C1C1u);
        ASSERT_EQ(s.setups.size(), 4u);
        for (uint32_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(s.setups[slot].index_word, Entry(given[slot]) + re::kVehicle);
            EXPECT_EQ(s.setups[slot].vehicle, static_cast<int32_t>(slot));
            EXPECT_EQ(s.setups[slot].item, given[slot] == 3 ? 5 : -1) << slot;
            EXPECT_EQ(s.setups[slot].mode, 1);
        }
    }
}

// Only racers nearer than the limit: with two racers beyond it, the player
// and the one within get vehicles.
TEST(SetUpForStart, LeavesRacersAtOrBeyondTheLimitWithoutVehicles) {
    const float limit = physics::TitleK(physics::choose_words::kStartNear, ConstantSet::kScrambled);
    Scene s({.cars = {{.flags = kPlayer, .section = 1, .slice = 0},
                      {.flags = kSecond, .section = 1, .slice = static_cast<int16_t>(std::ceil(limit))},
                      {.flags = kSecond, .section = 1, .slice = 7},
                      {.flags = kSecond, .section = 1, .slice = static_cast<int16_t>(std::ceil(limit) + 40)}},
             .constants = ConstantSet::kScrambled});
    s.Start();
    EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0), Entry(2)}));
}

struct EdgeCase {
    const char* name;
    int16_t slice;  // the racer's distance from the player
    bool given;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
class VehicleLimitEdge : public testing::TestWithParam<EdgeCase> {};

// The plausible words: the limit 250 and the zero word 0 as the difference's
// y, so that the key is the slice distance itself.
TEST_P(VehicleLimitEdge, GivesAVehicleOnlyBelowTheLimit) {
    const EdgeCase& c = GetParam();
    ASSERT_EQ(physics::TitleK(physics::choose_words::kStartNear, ConstantSet::kPlausible), 250.0f);
    Scene s(
        {.cars = {{.flags = kPlayer, .section = 1, .slice = 0}, {.flags = kSecond, .section = 1, .slice = c.slice}}});
    s.Start();
    const std::vector<uint32_t> active =
        c.given ? std::vector<uint32_t>{Entry(0), Entry(1)} : std::vector<uint32_t>{Entry(0)};
    EXPECT_EQ(s.Active(), active);
    EXPECT_EQ(s.Flags(1) & re::kHasVehicle, c.given ? re::kHasVehicle : 0u);
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, VehicleLimitEdge,
                         testing::Values(EdgeCase{"ARacer249AwayGetsOne", 249, true},
                                         EdgeCase{"ARacerAtTheLimit250GetsNone", 250, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExtraCase {
    const char* name;
    ConstantSet constants;
    int32_t pattern_base;
    std::vector<int32_t> codes;
    std::vector<int32_t> counters;
};
void PrintTo(const ExtraCase& c, std::ostream* os) { *os << c.name; }
class ExtraRacers : public testing::TestWithParam<ExtraCase> {};

// Three extra cars (car entries 2, 3, 4 in the table), three extra racers
// wanted. The expected steps are computed here from the title's words by
// the guest's single-precision steps.
TEST_P(ExtraRacers, SpreadBehindThePlayerByThePattern) {
    const ExtraCase& c = GetParam();
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 200},
                      {.flags = kSecond, .section = 5, .slice = 0},
                      {.flags = kExtraCar},
                      {.flags = kExtraCar},
                      {.flags = kExtraCar}},
             .extras_wanted = 3,
             .pattern_base = c.pattern_base,
             .constants = c.constants});
    s.codes = c.codes;
    s.Start();

    const float a = physics::TitleK(physics::setup_words::kExtraSpan, c.constants);
    const float b = physics::TitleK(physics::ai_words::kStuckSpeed, c.constants);
    const float r = physics::TitleK(physics::kOneWord, c.constants) / kSliceLength;
    const int32_t base_step = Trunc(std::fmaf(r, a, -b));
    const int32_t spread = Trunc(a / 4.0f * r);
    const int32_t half = spread / 2, quarter = spread / 4;
    const auto moves = s.MovesOf(kAdvance);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].step, base_step);
    EXPECT_EQ(moves[0].racer, -1);
    EXPECT_EQ(Pos(moves[0].section, moves[0].slice), Pos(2, 200));
    const int16_t base_slice = static_cast<int16_t>(200 + base_step);
    int32_t previous = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t j = c.pattern_base + previous;
        const int32_t rem = half == 0 ? j : j % half;
        const int32_t v = -2 * spread * (k + 1) + quarter - rem;
        const int16_t step = static_cast<int16_t>(v > 0 ? v + 15 : v - 15);
        const Move& m = moves[1 + k];
        EXPECT_EQ(Pos(m.section, m.slice), Pos(2, base_slice)) << k;
        EXPECT_EQ(m.step, step) << k;
        EXPECT_EQ(m.racer, -1);
        const uint32_t e = 77 + k;
        EXPECT_EQ(s.Position(e), Pos(2, static_cast<int16_t>(base_slice + step))) << k;
        EXPECT_EQ(s.Flags(e), 0x42u);
        EXPECT_EQ(s.Field(e, re::kCode), c.codes[k]);
        EXPECT_EQ(s.Field(e, re::kCarEntry), 2 + c.codes[k]);
        EXPECT_EQ(s.Field(e, re::kPatternCounter), c.counters[k]);
        EXPECT_EQ(s.Field(e, re::kVehicle), 2 + k) << "after the player and car 1";
        EXPECT_EQ(s.picks[k].counter, c.counters[k]);
        EXPECT_EQ(s.picks[k].kind, 1u);
        previous = c.codes[k];
    }
    EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0), Entry(1), Entry(77), Entry(78), Entry(79)}));
    EXPECT_EQ(s.Word(ro::kActiveExtra), 3u);
    EXPECT_EQ(s.Word(ro::kExtraLimit), 3u);
    ASSERT_EQ(s.setups.size(), 5u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s.setups[2 + k].index_word, Entry(77 + k) + re::kVehicle);
        EXPECT_EQ(s.setups[2 + k].item, -1);
        EXPECT_EQ(s.setups[2 + k].mode, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SetUpForStart, ExtraRacers,
    testing::Values(
        ExtraCase{
            "WithSpread100AndNoBaseTheFirstTwoStart190And390Behind", ConstantSet::kPlausible, 0, {0, 0, 1}, {0, 1, 2}},
        ExtraCase{"ABaseOfFiveTakesCounters0And6And2", ConstantSet::kPlausible, 5, {1, 2, 0}, {0, 6, 2}},
        ExtraCase{"TheScrambledWordsGiveTheirOwnSteps", ConstantSet::kScrambled, 7, {2, 1, 2}, {0, 8, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

// The worked example on its own: s = 100 with the plausible words.
TEST(SetUpForStart, TheWorkedExampleStepsAreMinus190AndMinus390) {
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 300}, {.flags = kExtraCar}}, .extras_wanted = 3});
    s.Start();
    const auto moves = s.MovesOf(kAdvance);
    ASSERT_GE(moves.size(), 3u);
    EXPECT_EQ(moves[1].step, -190);
    EXPECT_EQ(moves[2].step, -390);
}

struct ZeroSpreadCase {
    const char* name;
    int32_t pattern_base;
    int32_t step;
};
void PrintTo(const ZeroSpreadCase& c, std::ostream* os) { *os << c.name; }
class ZeroSpread : public testing::TestWithParam<ZeroSpreadCase> {};

// A slice length so long that s is 0: the remainder by s / 2 = 0 goes
// through the divide check's trap and is J itself, so v = -J; a v above 0
// moves 15 slices further ahead, a v of 0 15 further back.
TEST_P(ZeroSpread, TakesJItselfAsTheRemainder) {
    const ZeroSpreadCase& c = GetParam();
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 200}, {.flags = kExtraCar}},
             .extras_wanted = 2,
             .pattern_base = c.pattern_base});
    s.image.Write<float>(kRouteRecord + route::kSliceLength, 1.0e9f);
    s.Start();
    const auto moves = s.MovesOf(kAdvance);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].step, -2) << "trunc(R x A - B) toward zero";
    EXPECT_EQ(moves[1].step, c.step);
    EXPECT_EQ(moves[2].step, c.step);
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, ZeroSpread,
                         testing::Values(ZeroSpreadCase{"ANegativeBaseGivesAPositiveVAnd15More", -20, 35},
                                         ZeroSpreadCase{"ABaseOfZeroGivesVZeroAnd15Back", 0, -15}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    uint32_t wanted;
    uint32_t race_flags;
    uint32_t limit;
    uint32_t made;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
class ExtraLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(ExtraLimit, FollowsTheWordWantedAndTheRaceBit) {
    const LimitCase& c = GetParam();
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 200}, {.flags = kExtraCar}},
             .extras_wanted = c.wanted,
             .race_flags = c.race_flags});
    s.Start();
    EXPECT_EQ(s.Word(ro::kExtraLimit), c.limit);
    EXPECT_EQ(s.Word(ro::kActiveExtra), c.made);
    EXPECT_EQ(s.picks.size(), c.made);
    for (uint32_t k = c.made; k < 3; ++k) EXPECT_EQ(s.Flags(77 + k), 0u) << k;
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, ExtraLimit,
                         testing::Values(LimitCase{"TwoWantedMakesTwo", 2, 0, 2, 2},
                                         LimitCase{"FourWantedMakesThree", 4, 0, 3, 3},
                                         LimitCase{"ANegativeWordMakesThree", 0xFFFFFFFFu, 0, 3, 3},
                                         LimitCase{"NoneWantedMakesNone", 0, 0, 0, 0},
                                         LimitCase{"RaceBit2000MakesNone", 3, 0x2000, 3, 0},
                                         LimitCase{"RaceBit4000AloneStillMakesThem", 1, 0x4000, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without extra cars in the table no extra racer is made.
TEST(SetUpForStart, MakesNoExtraRacerWithoutExtraCars) {
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 200}}, .extras_wanted = 3});
    s.Start();
    EXPECT_EQ(s.Word(ro::kActiveExtra), 0u);
    EXPECT_TRUE(s.MovesOf(kAdvance).empty());
}

// Each extra entry's counter is its own +16 + k + (k x N) mod 10, handed to
// the car code's pick as it is and stored reduced by 42 while 43 or more
// (N = 0; presets 41, 42 and 124).
TEST(SetUpForStart, ReducesTheStoredPatternCounterBelowFortyThree) {
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 200}, {.flags = kExtraCar}}, .extras_wanted = 3});
    const int32_t presets[] = {41, 42, 124};
    for (uint32_t k = 0; k < 3; ++k) s.image.Write<int32_t>(Entry(77 + k) + re::kPatternCounter, presets[k]);
    s.Start();
    ASSERT_EQ(s.picks.size(), 3u);
    const int32_t counters[] = {41, 43, 126}, stored[] = {41, 1, 42};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s.picks[k].counter, counters[k]) << k;
        EXPECT_EQ(s.Field(77 + k, re::kPatternCounter), stored[k]) << k;
    }
}

struct ConversionCase {
    const char* name;
    uint32_t slice_length;  // the route's word
    int32_t pattern_base;   // N
    int32_t base_step;      // trunc(R x A - B)
    uint32_t spread;        // s = trunc(A / (limit + 1) x R), as the guest word
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
class SpreadConversion : public testing::TestWithParam<ConversionCase> {};

// The racers' steps from s by the guest's 32-bit wrapping words: s / 2 and
// s / 4 rounded toward zero, the remainder of J by s / 2 (J itself for 0),
// v = -2 (k + 1) s + s / 4 - rem moved 15 further from 0, the low half taken.
std::array<int32_t, 3> StepsOf(uint32_t s, int32_t n) {
    const int32_t half = static_cast<int32_t>(s) / 2, quarter = static_cast<int32_t>(s) / 4;
    std::array<int32_t, 3> steps{};
    for (uint32_t k = 0; k < 3; ++k) {
        const int32_t j = n;  // every code picked is 0
        const int32_t rem = half == 0 ? j : static_cast<int32_t>(static_cast<int64_t>(j) % half);
        const uint32_t v = (k + 1) * s * 0xFFFFFFFEu + static_cast<uint32_t>(quarter) - static_cast<uint32_t>(rem);
        const uint32_t moved = static_cast<int32_t>(v) > 0 ? v + 15 : v - 15;
        steps[k] = static_cast<int16_t>(static_cast<uint16_t>(moved));
    }
    return steps;
}

// The plausible words (A 1600, B 3, K30 1), three extra racers.
TEST_P(SpreadConversion, TruncatesAsTheGuestAndWrapsTheSteps) {
    const ConversionCase& c = GetParam();
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 200}, {.flags = kExtraCar}},
             .extras_wanted = 3,
             .pattern_base = c.pattern_base});
    s.image.Write<uint32_t>(kRouteRecord + route::kSliceLength, c.slice_length);
    s.Start();
    const auto moves = s.MovesOf(kAdvance);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].step, c.base_step);
    const std::array<int32_t, 3> steps = StepsOf(c.spread, c.pattern_base);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(moves[1 + k].step, steps[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, SpreadConversion,
                         testing::Values(
                             // R = +inf: both conversions saturate; v wraps to 16, 18, 20.
                             ConversionCase{"ASliceLengthOfZeroSaturatesBothConversions", 0x00000000u, 0, 0x7FFFFFFF,
                                            0x7FFFFFFFu},
                             // R = NaN: both give 0x80000000; s / 2 is negative, so J = -20 is
                             // its own remainder and v = s / 4 + 20 stays negative (a step of 5,
                             // where s = 0 would give 35).
                             ConversionCase{"ANaNSliceLengthGivesTheSmallestWord", 0x7FC00000u, -20,
                                            std::numeric_limits<int32_t>::min(), 0x80000000u},
                             // R = 20, s = 8000: the third racer's v = -46000 is below -32768 and
                             // moves by its low half, 19521.
                             ConversionCase{"ASliceLengthNear005TakesTheThirdStepsLowHalf",
                                            std::bit_cast<uint32_t>(0.05f), 0, 31997, 8000u}),
                         [](const auto& info) { return std::string(info.param.name); });

// SetUpForStart gives back r1, LR, r14 to r31 and f14 to f31 (it holds all
// of r14 to r31 and f30, f31 across its calls).
TEST(SetUpForStart, GivesTheCallerBackItsRegisters) {
    Options o = EveryKind();
    o.extras_wanted = 3;
    Scene s(o);
    PPCContext ctx = setup_kept::KeptContext();
    ctx.r3 = kRaceObject;
    ctx.r4 = race::CarEntry(0);
    const PPCContext before = ctx;
    __imp__sub_82173050(ctx, s.image.base());
    setup_kept::ExpectKept(ctx, before);
    EXPECT_EQ(s.picks.size(), 3u) << "the extra racers' steps ran";
}

// The faults.

uint32_t EntryWord(const Scene& s, uint32_t n, uint32_t offset) { return s.image.Read<uint32_t>(Entry(n) + offset); }

TEST(SetUpForStart, StopsTheExtraCarTableAtSixteenWithOneLine) {
    Options o{.cars = {{.flags = kPlayer, .section = 1, .slice = 10}}};
    for (int k = 0; k < 18; ++k) o.cars.push_back({.flags = kExtraCar});
    Scene s(o);
    LogFileCapture capture;
    s.Start();
    EXPECT_EQ(s.Word(ro::kExtraCarWords), 16u);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(s.Word(ro::kExtraCars + 4 * k), 1 + k);
    EXPECT_EQ(s.Word(ro::kActive), Entry(0)) << "the word after the table is the player's slot";
    EXPECT_EQ(s.Word(ro::kActive + 4), 0u);
    EXPECT_EQ(Occurrences(capture.Text(), "more extra cars than the table's 16 words; car entry 17"), 1u)
        << capture.Text();
}

TEST(SetUpForStart, StopsAtSeventySevenRacerEntriesWithOneLine) {
    Options o{.cars = {{.flags = kPlayer, .section = 1, .slice = 10}}};
    for (int k = 0; k < 79; ++k) o.cars.push_back({.flags = kSecond, .section = 4, .slice = static_cast<int16_t>(k)});
    Scene s(o);
    const uint32_t before[] = {EntryWord(s, 77, re::kFlags), EntryWord(s, 77, re::kCode),
                               EntryWord(s, 77, re::kSection), EntryWord(s, 77, re::kCarEntry)};
    LogFileCapture capture;
    s.Start();
    EXPECT_EQ(s.Word(ro::kMainCount), 77u);
    EXPECT_EQ(s.Field(76, re::kCarEntry), 76);
    const uint32_t after[] = {EntryWord(s, 77, re::kFlags), EntryWord(s, 77, re::kCode), EntryWord(s, 77, re::kSection),
                              EntryWord(s, 77, re::kCarEntry)};
    EXPECT_EQ(std::vector<uint32_t>(std::begin(after), std::end(after)),
              std::vector<uint32_t>(std::begin(before), std::end(before)))
        << "extra entry 77 untouched";
    EXPECT_EQ(s.Word(ro::kExtraCars), 0xFFFFFFFFu);
    EXPECT_EQ(s.CarPosition(78), Pos(4, 77)) << "a car past the entries keeps its place";
    EXPECT_EQ(Occurrences(capture.Text(), "more racers than the race object's 77 racer entries; car entry 77"), 1u)
        << capture.Text();
}

TEST(SetUpForStart, WithoutAPlayerMakesNoRacerEntriesAndSaysSo) {
    Scene s({.cars = {{.flags = kStage, .section = 1, .slice = 10},
                      {.flags = kSecond, .section = 1, .slice = 3},
                      {.flags = kExtraCar}},
             .origin = 1,
             .race_mode = 2,
             .extras_wanted = 3});
    s.image.Write<uint32_t>(3904, 0x00050006u);  // what the title would have read as the player's place
    LogFileCapture capture;
    s.Start();
    EXPECT_EQ(s.Word(ro::kMainCount), 0u);
    EXPECT_EQ(s.Word(ro::kRacerCount), 0u);
    EXPECT_EQ(s.Word(ro::kExtraCarWords), 0u);
    EXPECT_EQ(s.Flags(0), 0u);
    EXPECT_TRUE(s.moves.empty());
    EXPECT_TRUE(s.setups.empty());
    EXPECT_TRUE(s.fakes.CallsTo(kPlaceStart).empty());
    EXPECT_EQ(s.CarPosition(0), Pos(1, 10));
    EXPECT_EQ(Occurrences(capture.Text(), "found no player among the race's 3 car entries"), 1u) << capture.Text();
}

struct BadWordCase {
    const char* name;
    int32_t word;  // the table word the second racer's code names
};
void PrintTo(const BadWordCase& c, std::ostream* os) { *os << c.name; }
class BadExtraCarWord : public testing::TestWithParam<BadWordCase> {};

// Codes 0, 5, 0: table word 5 is the case's; entry 78 is not made and its
// AI driver not set up, the third racer takes the next slot.
TEST_P(BadExtraCarWord, MakesNoExtraRacer) {
    const BadWordCase& c = GetParam();
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 200}, {.flags = kExtraCar}, {.flags = kExtraCar}},
             .extras_wanted = 3});
    s.image.Write<int32_t>(RaceField(ro::kExtraCars + 4 * 5), c.word);
    s.codes = {0, 5, 0};
    LogFileCapture capture;
    s.Start();
    EXPECT_EQ(s.Flags(77), 0x42u);
    EXPECT_EQ(s.Flags(78), 0u);
    EXPECT_EQ(s.Field(78, re::kVehicle), -1);
    EXPECT_EQ(s.Field(78, re::kCarEntry), -1);
    EXPECT_EQ(s.Flags(79), 0x42u);
    EXPECT_EQ(s.Field(79, re::kVehicle), 2);
    EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0), Entry(77), Entry(79)}));
    EXPECT_EQ(s.Word(ro::kActiveExtra), 2u);
    EXPECT_EQ(s.setups.size(), 3u);
    EXPECT_EQ(Occurrences(capture.Text(), "found extra-car word " + std::to_string(c.word)), 1u) << capture.Text();
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, BadExtraCarWord,
                         testing::Values(BadWordCase{"ANeverFilledWordOfMinusOne", -1},
                                         BadWordCase{"AWordAtTheCarCount", 3},
                                         BadWordCase{"AWordFarPastTheCars", 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ItemCase {
    const char* name;
    int32_t item;
    int32_t racer;
    bool line;
};
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }
class StageRacerItem : public testing::TestWithParam<ItemCase> {};

TEST_P(StageRacerItem, GivesTheKindOfAnItemBelowTheCount) {
    const ItemCase& c = GetParam();
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 50}, {.flags = kStage, .item = c.item}},
             .stage_keys = {1}});
    LogFileCapture capture;
    s.Start();
    const auto moves = s.MovesOf(kNormalize);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].racer, c.racer);
    EXPECT_EQ(Occurrences(capture.Text(), "got data-table item index 400"), c.line ? 1u : 0u) << capture.Text();
}

INSTANTIATE_TEST_SUITE_P(SetUpForStart, StageRacerItem,
                         testing::Values(ItemCase{"ItemZero", 0, 10, false},
                                         ItemCase{"TheLastItem399", 399, static_cast<uint8_t>(10 + 399), false},
                                         ItemCase{"Item400IsNone", 400, -1, true},
                                         ItemCase{"ANegativeItemIsNone", -7, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the AI drivers' natives on, the cleared car input is the native's
// (bytes 0 to 17).
TEST(SetUpForStart, ClearsTheCarInputThroughTheNativeUnderItsSwitch) {
    Scene s({.cars = {{.flags = kPlayer, .section = 2, .slice = 50}}});
    for (uint32_t w = 0; w < 5; ++w) s.image.Write<uint32_t>(race::CarInput(0) + 4 * w, 0xC1C1C1C1u);
    ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), true);
    s.Start();
    for (uint32_t b = 0; b < 18; ++b) EXPECT_EQ(s.image.Read<uint8_t>(race::CarInput(0) + b), 0) << b;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
