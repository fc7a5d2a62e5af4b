// The panel's per-tick vehicle readouts and its zone step and set-up,
// translated: the readouts' order and arguments against the rules over a
// table of vehicles, the courses without zones, the marker table by layout
// index, and the layout index the race data gives, on both title-word sets.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "hud_world.h"
#include "support/hud_image.h"

// Runs the panel's speed step, zone step, zone set-up and split rows, and the race data's layout
// index, one at a time on a guest memory image. Each test writes the input words into the vehicle,
// car entry, race data or lap record, binds fakes at the callees' addresses, calls the step
// through Run, then compares the recorded calls and the words left in memory. BindSteps fills
// order_ and entries_ in step with each other, and At looks up a call's registers by name. Both
// lists live for a whole test, so loops over cases clear them before each run.
PPC_FUNC(sub_822153A0);  // HudPanel::UpdateSpeed
PPC_FUNC(sub_82214718);  // HudPanel::UpdateZones
PPC_FUNC(sub_822122B0);  // HudPanel::SetUpZones
PPC_FUNC(sub_8228F408);  // RaceData::LayoutIndex
PPC_FUNC(sub_82214BA8);  // HudPanel::ShowSplits

namespace race_hud_test {
namespace {

namespace p = rh::panel;
namespace nd = rh::node;
namespace rd = rh::readouts;
namespace zn = rh::zones;
namespace w = rh::words;

// Guest addresses at which the fakes are bound. kUpdateZones and kLayoutIndex are also functions
// run directly here: the speed test fakes the zone step and the set-up test fakes the layout
// index, while their own tests run the translated code.
inline constexpr uint32_t kSpeedKmh = 0x820C0128u, kFloat2224 = 0x820C0140u, kShowSpeedDigits = 0x82214260u;
inline constexpr uint32_t kUpdateSlots = 0x82215160u, kSetGear = 0x82212DB0u, kSetMainNeedle = 0x82212D58u;
inline constexpr uint32_t kSetLevelBar = 0x82214698u, kSetSecondNeedle = 0x82212E18u, kUpdateZones = 0x82214718u;
inline constexpr uint32_t kZonesUpdate = 0x8228BD30u, kZoneMarkers = 0x82212F00u, kShowZoneName = 0x82213510u;
inline constexpr uint32_t kLayoutIndex = 0x8228F408u, kZonesCreate = 0x8228E788u, kStagesType = 0x820FFBE8u;

namespace hi = test_support::hud_image;

// Over the shared HUD image: racer 0's vehicle and car entry, the race data
// and the course's zones.
class Readouts : public hi::HudImageTest {
protected:
    void SetUp() override {
        HudImageTest::SetUp();
        // Fills nine consecutive movie words of the panel, starting at kMovie10, in the order of
        // kMovieIds. Node lookups through the panel depend on that order matching the panel's
        // layout.
        for (uint32_t k = 0; k < 9; ++k) SetWord(kPanel + p::kMovie10 + 4 * k, hi::MovieOf(p::kMovieIds[k]));
        hud_.PlaceRacer(0, {});
        hud_.PlaceRaceData(0, 0);
        hud_.PlaceZones({});
        SetWord(kPanel + p::kVehicle, kVehicle);
    }
    // Every callee of the readouts and the zone step recorded in call order;
    // the zone step itself too unless it is the step under test.
    void BindSteps(float speed, float f2224, bool zone_step_faked = true) {
        // Makes a recorder for callees whose result is not needed. The name is captured by value
        // because the returned lambda outlives this call. The context is copied on entry, so later
        // register changes don't alter the record.
        auto step = [this](const char* name) {
            return [this, name](PPCContext& ctx, uint8_t*) {
                order_.push_back(name);
                entries_.push_back(ctx);
            };
        };
        // This fake must also answer in f1. The entry is pushed before f1 is overwritten, so
        // entries_ holds the registers as the caller passed them.
        fakes_.BindBody(kSpeedKmh, [this, speed](PPCContext& ctx, uint8_t*) {
            order_.push_back("speed");
            entries_.push_back(ctx);
            ctx.f1 = speed;
        });
        fakes_.BindBody(kFloat2224, [this, f2224](PPCContext& ctx, uint8_t*) {
            order_.push_back("float2224");
            entries_.push_back(ctx);
            ctx.f1 = f2224;
        });
        for (auto [address, name] : {std::pair{kShowSpeedDigits, "digits"}, {kUpdateSlots, "slots"}, {kSetGear, "gear"},
                                     {kSetMainNeedle, "needle"}, {kSetLevelBar, "level"}, {kSetSecondNeedle, "second"},
                                     {kZonesUpdate, "zones update"}, {kZoneMarkers, "markers"},
                                     {kShowZoneName, "name"}})
            fakes_.BindBody(address, step(name));
        // With false no fake is bound at kUpdateZones, as the zone step's own test needs the
        // translated function to run and call the three fakes below it.
        if (zone_step_faked) fakes_.BindBody(kUpdateZones, step("zones"));
    }
    uint32_t Movie() const { return Word(kPanel + p::kMovie0); }
    // Gives the registers of the first call with that name, which is enough because the order
    // check fails on a repeated call. The reference points into entries_, so it holds until the
    // next run clears or extends the vector.
    const PPCContext& At(const std::string& name) const {
        for (size_t i = 0; i < order_.size(); ++i)
            if (order_[i] == name) return entries_[i];
        ADD_FAILURE() << name << " was not called";
        return entries_.front();
    }

    // These two are set while the fixture is constructed, before SetUp runs, so SetUp can already
    // write kVehicle into the panel.
    const uint32_t kVehicle = hud_.Vehicle(0);
    const uint32_t kCarEntry = hud_.CarEntry(0);
    static constexpr uint32_t kRaceData = hi::kRaceDataRecord;
    static constexpr uint32_t kZones = hi::kZoneRecords;
    std::vector<std::string> order_;
    std::vector<PPCContext> entries_;
};

TEST_P(Readouts, TheSpeedReadoutRunsItsStepsInOrderWithTheVehiclesWords) {
    struct Case {
        float speed, f6252, f6256, f6260, f2224, f2420, f2944;
        uint32_t gear, flag;
    };
    const float nan = kNaN;
    // The rows cover plain values, zeros, NaN together with ±3e9 (outside the int32 range), and
    // values just below a rounding step such as 999.96 and 9.95. A gear of 0xFFFFFFFF must arrive
    // unchanged.
    const Case cases[] = {
        {100.0f, 12.9f, -3.7f, 7.25f, 0.5f, 30.0f, 4.0f, 3, 1},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0},
        {nan, 3e9f, -3e9f, nan, nan, nan, nan, 0xFFFFFFFFu, 1},
        {999.96f, 149.99f, 119.5f, 9.95f, 1e30f, -1.0f, -2.0f, 6, 0},
    };
    for (const Case& c : cases) {
        order_.clear();
        entries_.clear();
        BindSteps(c.speed, c.f2224);
        SetFloat(kVehicle + rd::kSlotInteger150, c.f6252);
        SetFloat(kVehicle + rd::kSlotInteger, c.f6256);
        SetFloat(kVehicle + rd::kSlotDecimal, c.f6260);
        SetFloat(kVehicle + rd::kLevel, c.f2420);
        SetFloat(kVehicle + rd::kSecondNeedle, c.f2944);
        SetWord(kVehicle + rd::kGear, c.gear);
        SetWord(kCarEntry + rd::kEntryFlag, c.flag);
        // Starts the flag node from a value that neither case flag uses, so a flag of 0 has to be
        // written to pass instead of being there already.
        SetWord(Node(Movie(), -1, rd::kFlagField) + nd::kVisible, 0xDEADBEEFu);
        Run(&sub_822153A0, {kPanel, 7});
        // float2224 comes directly before needle because its f1 result is the needle's argument.
        // The zone step closes the sequence.
        const std::vector<std::string> expected = {"speed", "digits", "slots",  "gear",
                                                   "float2224", "needle", "level", "second", "zones"};
        EXPECT_EQ(order_, expected);
        EXPECT_EQ(static_cast<uint32_t>(At("speed").r3), kVehicle);
        // NaN gives the lowest integer whichever NaN the product keeps.
        const float shown = static_cast<float>(static_cast<double>(c.speed) * D(w::kSpeedUnit));
        EXPECT_EQ(static_cast<int32_t>(At("digits").r4), model::Whole(shown)) << c.speed;
        EXPECT_EQ(static_cast<int32_t>(At("slots").r4), model::Whole(c.f6252));
        EXPECT_EQ(static_cast<int32_t>(At("slots").r5), model::Whole(c.f6256));
        // Floats are compared by their bits, since a NaN never equals itself and the third row
        // would fail an ordinary comparison.
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(At("slots").f1)), std::bit_cast<uint32_t>(c.f6260));
        EXPECT_EQ(static_cast<uint32_t>(At("gear").r4), c.gear);
        EXPECT_EQ(static_cast<uint32_t>(At("float2224").r3), kVehicle);
        // Compared over 64 bits: the float is widened exactly, so what the float2224 fake left in
        // f1 must reach the needle without another rounding.
        EXPECT_EQ(std::bit_cast<uint64_t>(At("needle").f1), std::bit_cast<uint64_t>(static_cast<double>(c.f2224)));
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(At("level").f1)), std::bit_cast<uint32_t>(c.f2420));
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(At("second").f1)), std::bit_cast<uint32_t>(c.f2944));
        for (const char* name : {"digits", "slots", "gear", "needle", "level", "second", "zones"})
            EXPECT_EQ(static_cast<uint32_t>(At(name).r3), kPanel) << name;
        EXPECT_EQ(static_cast<uint32_t>(At("zones").r4), 7u) << "hold goes on to the zone step";
        EXPECT_EQ(Word(Node(Movie(), -1, rd::kFlagField) + nd::kVisible), c.flag) << "the flag node follows +3892";
    }
}

TEST_P(Readouts, TheZoneStepSkipsTheCoursesWithoutZones) {
    // 7 and 11 are the neighbours of the bare range 8 to 10. 0xFFFFFFFF counts as a large unsigned
    // course, so it still runs the three steps.
    for (uint32_t course : {0u, 7u, 8u, 9u, 10u, 11u, 0xFFFFFFFFu}) {
        order_.clear();
        entries_.clear();
        BindSteps(0, 0, false);
        SetWord(kRaceData + zn::kCourse, course);
        Run(&sub_82214718, {kPanel, 1});
        const bool bare = course >= 8 && course <= 10;
        const std::vector<std::string> expected =
            bare ? std::vector<std::string>{} : std::vector<std::string>{"zones update", "markers", "name"};
        EXPECT_EQ(order_, expected) << course;
        if (bare) continue;
        EXPECT_EQ(static_cast<uint32_t>(At("zones update").r3), kZones);
        EXPECT_EQ(static_cast<uint32_t>(At("markers").r3), kPanel);
        EXPECT_EQ(static_cast<uint32_t>(At("markers").r4), 1u);
        EXPECT_EQ(static_cast<uint32_t>(At("name").r3), kPanel);
    }
}

TEST_P(Readouts, TheZoneSetUpTakesTheLayoutsMarkerTableAndCreatesTheZones) {
    int32_t index = 0;
    fakes_.BindBody(kLayoutIndex, [&index](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(index); });
    fakes_.BindBody(kZonesCreate);
    // The tables lie 0x138 bytes apart at the start but not in index order: index 3 has 0x8200DC40
    // and index 2 the higher 0x8200DD78, so the address can't be computed as base plus index times
    // size. Index -1 gets the same table as 2.
    const std::pair<int32_t, uint32_t> cases[] = {{0, 0x8200D9D0u},  {1, 0x8200DB08u}, {2, 0x8200DD78u},
                                                  {3, 0x8200DC40u},  {12, 0x8200EAE0u}, {14, 0x8200E870u},
                                                  {23, 0x8200F5D8u}, {-1, 0x8200DD78u}};
    for (auto [i, table] : cases) {
        index = i;
        // Puts 5 in the four words, a value none of them should end with, so each check below
        // proves a write in this pass.
        for (uint32_t at : {p::kZoneMarkerState, p::kZoneTable, p::kZonesSetUp, p::kZoneShown}) SetWord(kPanel + at, 5);
        // The recorded calls add up over the cases, so the check is for one more create than
        // before the run.
        const size_t creates = CallsTo(kZonesCreate).size();
        Run(&sub_822122B0, {kPanel});
        EXPECT_EQ(Word(kPanel + p::kZoneTable), table) << i;
        EXPECT_EQ(Word(kPanel + p::kZoneMarkerState), 0xFFFFFFFFu);
        EXPECT_EQ(Word(kPanel + p::kZoneShown), 0xFFFFFFFFu);
        EXPECT_EQ(Word(kPanel + p::kZonesSetUp), 1u);
        EXPECT_EQ(CallsTo(kZonesCreate).size(), creates + 1);
    }
}

// The layout index from the race data's course, flags, sub-mode and stage
// type (the built race-data function the zone set-up calls).
TEST_P(Readouts, TheLayoutIndexFollowsTheCourseModeAndFlags) {
    uint32_t stage_type = 0;
    fakes_.BindBody(kStagesType, [&stage_type](PPCContext& ctx, uint8_t*) { ctx.r3 = stage_type; });
    constexpr uint32_t kSubMode = 670452, kFlags = 20;
    struct Case {
        uint32_t mode, course, flags, stage;
        int32_t index;
    };
    // Columns are mode, course, flags, stage type and expected index. In mode 8 course 3 gives 16
    // + 3 = 19, but course 4 gives 23. Course 11 gives 4 and course 22 gives 15, both course - 7,
    // while 8, 9, 10 and 23 give -1. Mode 0 gives 21 for course 5 with stage type 1. In mode 2,
    // flag 0x20 wins even in 0x2C, and 0x08 without 0x04 gives 0.
    const Case cases[] = {
        {8, 0, 0, 0, 16},    {8, 3, 0, 0, 19},  {8, 4, 0, 0, 23},  {8, 6, 0, 0, 22},   {8, 7, 0, 0, 23},
        {8, 8, 0, 0, -1},    {3, 0, 0, 0, 16},  {4, 7, 0, 0, 23},  {7, 11, 0, 0, 4},   {3, 22, 0, 0, 15},
        {3, 8, 0, 0, -1},    {7, 9, 0, 0, -1},  {4, 10, 0, 0, -1}, {3, 23, 0, 0, -1},  {0, 5, 0, 1, 21},
        {2, 0, 0x20, 0, 2},  {2, 0, 0x0C, 0, 3}, {2, 0, 0x14, 0, 1}, {2, 0, 0x00, 0, 0}, {2, 0, 0x08, 0, 0},
        {2, 0, 0x2C, 0, 2},  {0, 0, 0, 0, -1},  {9, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SetWord(kRaceData + zn::kCourse, c.course);
        SetWord(kRaceData + kFlags, c.flags);
        SetWord(kRaceData + kSubMode, c.mode);
        stage_type = c.stage;
        Run(&sub_8228F408, {});
        EXPECT_EQ(static_cast<int32_t>(result_.r3), c.index) << c.mode << " " << c.course << " " << c.flags;
    }
    // Clears the word that points to the race data, so this comes after the table, whose cases
    // reach their record through it.
    SetWord(zn::kRaceData, 0);
    Run(&sub_8228F408, {});
    EXPECT_EQ(static_cast<int32_t>(result_.r3), -1) << "no race data";
}

// The split rows: the running total of the first L.u60 clamped splits, one
// row per split from the base fields 41, 49, 57, 65; the rows past the count
// blank their seven digits.
TEST_P(Readouts, TheSplitRowsShowTheRunningTotalAndBlankTheRest) {
    constexpr uint32_t kClamp = 0x820FF790u, kAdd = 0x820FF458u, kShowTimeRow = 0x82213968u;
    const uint32_t movie = Word(kPanel + p::kMovie12);
    const uint32_t lap = test_support::kScratch + 0x800000;
    const uint32_t splits[4] = {0x00010203u, 0x00000400u, 0x3B0000u, 0x7FFFFFFFu};
    for (uint32_t r = 0; r < 4; ++r) SetWord(lap + 4 * r, splits[r]);
    std::vector<std::vector<uint32_t>> rows;
    // The fakes are deliberately unlike real time arithmetic. The xor shows whether a split was
    // clamped before it was added, and the factor 3 on r4 shows whether the running total was
    // passed first. The first two totals are 3 * 0x10206 = 0x30612 and 0x30612 + 3 * 0x405 =
    // 0x31221.
    fakes_.BindBody(kClamp, [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r3) ^ 0x5u; });
    fakes_.BindBody(kAdd, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = static_cast<uint32_t>(ctx.r3) + 3 * static_cast<uint32_t>(ctx.r4);
    });
    // r4 is the address of the total, so its word is read during the call, before the next row's
    // total can replace it.
    fakes_.BindBody(kShowTimeRow, [this, &rows](PPCContext& ctx, uint8_t*) {
        rows.push_back({static_cast<uint32_t>(ctx.r3), Word(static_cast<uint32_t>(ctx.r4)), static_cast<uint32_t>(ctx.r5)});
    });
    // A count of 5 exceeds the four rows and shows four; -1 is taken as signed and shows none.
    for (int32_t count : {0, 2, 4, 5, -1}) {
        rows.clear();
        SetWord(lap + rd::kSplitCount, static_cast<uint32_t>(count));
        // Marks the seven digits of each row with 9. The faked row writer leaves them alone, so 9
        // remains on shown rows and 0 appears where the step blanked a row.
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t j = 0; j < 7; ++j) SetWord(Node(movie, -1, 41 + 8 * r + j) + nd::kPicture, 9);
        Run(&sub_82214BA8, {kPanel, lap});
        std::vector<std::vector<uint32_t>> expected;
        uint32_t total = 0;
        for (uint32_t r = 0; r < 4; ++r) {
            const bool shown = static_cast<int32_t>(r) < count;
            if (shown) {
                total += 3 * (splits[r] ^ 0x5u);
                expected.push_back({kPanel, total, 41 + 8 * r});
            }
            for (uint32_t j = 0; j < 7; ++j)
                EXPECT_EQ(Word(Node(movie, -1, 41 + 8 * r + j) + nd::kPicture), shown ? 9u : 0u) << count << " " << r;
        }
        EXPECT_EQ(rows, expected) << count;
    }
}

// Runs each test once per constant set. The expected speed is built from the title word through D,
// not from a written-out number, so it holds for both.
INSTANTIATE_TEST_SUITE_P(BothSets, Readouts, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
