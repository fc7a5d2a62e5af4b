// The pause menu's frame: its four blocks made and released, the settings
// loaded when it opens (against a model of the menu's rules), the opening
// through the race's pause handler, the step runner and the screen
// dispatcher, tick by tick through the paused race states.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pause_world.h"
#include "support/log_file_capture.h"
#include "support/title_end_catcher.h"

namespace pause_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::ConstantSet;

// Every TEST_P on this fixture runs once for each entry of kLayouts, so no expectation may name a
// fixed block address; they go through the Layout parameter or the world's accessors.
class Layouts : public ::testing::TestWithParam<Layout> {};

// GoogleTest accepts only letters, digits and underscores in a parameter name. Spaces are the one
// character replaced here, so a layout name with a hyphen or a bracket would be rejected when the
// suite is registered.
std::string LayoutName(const ::testing::TestParamInfo<Layout>& info) {
    std::string n = info.param.name;
    for (char& ch : n) ch = ch == ' ' ? '_' : ch;
    return n;
}

// Writes whole words, so a size that is not a multiple of four is rounded up: 5 bytes would write
// 8. The pattern marks memory the code under test has not touched, which lets later checks tell a
// word left alone from one set to zero.
void Fill(const PauseWorld& w, uint32_t at, uint32_t bytes) {
    for (uint32_t k = 0; k < bytes; k += 4) w.image.Write<uint32_t>(at + k, kPattern);
}

// ------------------------------------------------------------------ Create

TEST_P(Layouts, CreateMakesTheFourBlocksInOrderAndClearsTheSwitchRecord) {
    const Layout& l = GetParam();
    // Creation is held back so that the blocks can be filled first; a block filled after Create
    // would hide what Create wrote.
    PauseWorld w({.layout = l, .create = false});
    Fill(w, l.cell, 4);
    Fill(w, l.settings, 160);
    Fill(w, l.list, 72);
    Fill(w, l.switch_record, 28);
    w.Create();
    EXPECT_EQ(w.allocations, (std::vector<uint32_t>{4, 160, 72, 28}));
    for (const auto& e : w.Events({"alloc"})) {
        EXPECT_EQ(e.r3, 0u);
        EXPECT_EQ(e.r5, 0x1000u);
        EXPECT_EQ(e.r6, 4u);
    }
    EXPECT_EQ(w.Cell(), l.cell);
    EXPECT_EQ(w.Settings(), l.settings);
    EXPECT_EQ(w.List(), l.list);
    EXPECT_EQ(w.Switch(), l.switch_record);
    // Of the list's 18 words only those at +60 and +68 are cleared; the other 16 must still hold
    // the pattern.
    for (uint32_t k = 0; k < 72; k += 4)
        EXPECT_EQ(w.image.Read<uint32_t>(l.list + k), k == 60 || k == 68 ? 0u : kPattern) << "list +" << k;
    // MenuList::Clear(record, 0): +0, +4, +8 = 0, +12 and +20 = -1, +24 = 0; +16 as it was.
    const uint32_t record[] = {0, 0, 0, 0xFFFFFFFFu, kPattern, 0xFFFFFFFFu, 0};
    for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(w.R(4 * k), record[k]) << "switch +" << 4 * k;
    EXPECT_EQ(w.image.Read<uint32_t>(l.cell), kPattern) << "the cell stays empty until the menu opens";
    // Create leaves the whole settings block as it was, since its values are loaded only when the
    // menu opens.
    for (uint32_t k = 0; k < 160; k += 4) EXPECT_EQ(w.S(k), kPattern);
}

TEST_P(Layouts, ARefusedBlockEndsTheProgramWithOneLineBeforeAnyWriteThroughIt) {
    const Layout& l = GetParam();
    const char* lines[] = {"pause menu: no memory for the movie cell (4 bytes); ending the program",
                           "pause menu: no memory for the settings block (160 bytes); ending the program",
                           "pause menu: no memory for the menu list (72 bytes); ending the program",
                           "pause menu: no memory for the switch record (28 bytes); ending the program"};
    const uint32_t statics[] = {bl::kCell, bl::kSettings, bl::kList, bl::kSwitch};
    const uint32_t made[] = {l.cell, l.settings, l.list, l.switch_record};
    for (int refused = 0; refused < 4; ++refused) {
        SCOPED_TRACE(lines[refused]);
        PauseWorld w({.layout = l, .create = false});
        // The statics start from a value that is neither zero nor a block address, so a static
        // that was never stored to can be told from one that was given a null result.
        for (uint32_t s : statics) w.image.Write<uint32_t>(s, 0x0BADF00Du);
        // A write through a null block would land at its small offset, for instance at 60 or 68
        // for the list, so the first 256 bytes are marked and compared afterwards.
        for (uint32_t k = 0; k < 0x100; k += 4) w.image.Write<uint32_t>(k, kPattern);
        w.refuse = refused;
        test_support::LogFileCapture log;
        test_support::TitleEndCatcher catcher;
        // The catcher turns the end of the program into an exception, so the test can go on to
        // inspect memory. Falling out of Create normally is itself a failure.
        try {
            w.Create();
            ADD_FAILURE() << "Create returned";
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
        }
        EXPECT_NE(log.Text().find(lines[refused]), std::string::npos) << log.Text();
        size_t count = 0;
        // Counts the prefix over the whole log, so a second message from the menu fails the test
        // even when its wording differs from the expected line.
        for (size_t at = log.Text().find("pause menu:"); at != std::string::npos;
             at = log.Text().find("pause menu:", at + 1))
            ++count;
        EXPECT_EQ(count, 1u);
        // The refused request is recorded too, hence the one added: refusing block 0 leaves one
        // entry, refusing block 3 leaves four. In the loop below, with block 2 refused, statics 0
        // and 1 hold their addresses while 2 and 3 keep the marker.
        EXPECT_EQ(w.allocations.size(), static_cast<size_t>(refused + 1)) << "nothing is asked after the refusal";
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(w.image.Read<uint32_t>(statics[k]), k < refused ? made[k] : 0x0BADF00Du) << k;
        for (uint32_t k = 0; k < 0x100; k += 4) EXPECT_EQ(w.image.Read<uint32_t>(k), kPattern) << "page 0 +" << k;
    }
}

// ----------------------------------------------------------------- Destroy

TEST_P(Layouts, DestroyReleasesTheFourBlocksInOrderAndZeroesTheirStatics) {
    const Layout& l = GetParam();
    PauseWorld w({.layout = l});
    // Drops what Create recorded, so the four frees are counted from the destroy call alone.
    w.events.clear();
    w.Run(&__imp__sub_8220C4C8);
    const auto frees = w.Events({"free"});
    ASSERT_EQ(frees.size(), 4u);
    const uint32_t order[] = {l.cell, l.settings, l.list, l.switch_record};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(frees[k].r3, order[k]);
        EXPECT_EQ(frees[k].r4, 0u);
        EXPECT_EQ(frees[k].r5, 0x8000u);
    }
    for (uint32_t s : {bl::kCell, bl::kSettings, bl::kList, bl::kSwitch}) EXPECT_EQ(w.image.Read<uint32_t>(s), 0u);
}

// The cell's static alone decides whether there is anything to destroy. The other three statics
// still hold addresses here, and they must neither be freed nor zeroed.
TEST(PauseDestroy, WithTheCellsStaticZeroNothingIsDone) {
    PauseWorld w;
    const uint32_t settings = w.Settings(), list = w.List(), record = w.Switch();
    w.image.Write<uint32_t>(bl::kCell, 0);
    w.events.clear();
    w.Run(&__imp__sub_8220C4C8);
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(w.Settings(), settings);
    EXPECT_EQ(w.List(), list);
    EXPECT_EQ(w.Switch(), record);
}

// ----------------------------------------------------------- LoadSettings

// What the settings block holds after a load, from the menu's rules.
struct Inputs {
    // Switches are whole words in the save and are copied unchanged, so 2 or 0xFFFFFFFF survives
    // the load.
    uint32_t switches[4];
    // Levels and adjustments are single bytes in the save but words in the settings block, so the
    // load has to widen them with their sign.
    uint8_t levels[2];
    uint8_t adjustments[3];
    int32_t count, days;
    int16_t value;
    float first, second;  // vehicle 0's +6248 and +6244
    // False makes the vehicle lookup answer 0, and both float words must then show 0 whatever the
    // vehicle's memory holds.
    bool vehicle_table;
    // Compared as unsigned: 0xFFFFFFFF counts as a kind above 2, not as one below 0.
    uint32_t kind;
};

// Handles the inputs for which a plain cast is undefined in C++. NaN has to be tested first,
// because it fails both comparisons and would reach the cast. The literal 2147483647.0f rounds to
// 2^31 as a float, so the >= test catches exactly the floats too large for the result; the next
// one down, 2147483520, converts normally.
int32_t Truncated(float x) {
    if (std::isnan(x)) return std::numeric_limits<int32_t>::min();
    if (x >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

// An infinity comes out as the bound on its side, so with bounds that fit a 32-bit integer only a
// NaN needs special treatment in Truncated.
float Clamped(float x, float low, float high) {
    if (x < low) x = low;
    if (x > high) x = high;
    return x;  // a NaN passes both
}

// Indexes are word numbers, so w[18] is settings +72. The result starts as a copy of the earlier
// contents, which means that words with no rule, 9 to 17 and 33 to 39, are expected to survive the
// load.
std::vector<uint32_t> Model(const Inputs& in, ConstantSet set, const std::vector<uint32_t>& before) {
    std::vector<uint32_t> w = before;
    for (int k = 0; k < 4; ++k) w[k] = in.switches[k];
    // Sign extension with no range check: 0x80 becomes -128, stored as 0xFFFFFF80, and the
    // adjustment 0xF6 becomes -10.
    for (int k = 0; k < 2; ++k) w[4 + k] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(in.levels[k])));
    for (int k = 0; k < 3; ++k)
        w[6 + k] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(in.adjustments[k])));
    // Words 18 to 26 get fixed values that depend on neither the save nor the kind.
    for (int k = 0; k < 4; ++k) w[18 + k] = 1;
    for (int k = 0; k < 2; ++k) w[22 + k] = 15;
    for (int k = 0; k < 3; ++k) w[24 + k] = 0;
    // For a kind above 2, words 27 to 32 keep their previous contents rather than being zeroed.
    if (in.kind <= 2) {
        w[27] = static_cast<uint32_t>(in.count);
        w[28] = static_cast<uint32_t>(((in.days % 7) + 7) % 7);
        // The remainder in C++ takes the sign of the dividend, so 7 is added and the remainder
        // taken again: -8 % 7 is -1, then 6, then 6. Day 7 gives 0.
        w[29] = static_cast<uint32_t>(in.days >= 1000 ? 999 : in.days);
        // The day count on the line before is capped only from above, so day -1 stays 0xFFFFFFFF,
        // while this value is limited on both sides: -1 gives 0 and 1000 gives 999.
        w[30] = static_cast<uint32_t>(in.value < 0 ? 0 : in.value >= 1000 ? 999 : in.value);
        // The bounds come from the constant set the world was built with, so the expected values
        // follow that set instead of numbers written here. Both floats share the lower bound but
        // have upper bounds of their own.
        const float low = test_support::physics::TitleK(0x82000A34u, set);
        if (in.vehicle_table) {
            w[31] = static_cast<uint32_t>(Truncated(Clamped(in.first, low, test_support::physics::TitleK(0x8200CCF8u, set))));
            w[32] = static_cast<uint32_t>(Truncated(Clamped(in.second, low, test_support::physics::TitleK(0x8200CCF4u, set))));
        } else {
            w[31] = w[32] = 0;
        }
    }
    return w;
}

struct LoadCase {
    const char* name;
    Inputs in;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LoadCase. Failures then show the case name instead of the bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// Each row gives the fields in the order Inputs declares them, so reordering that struct silently
// changes the cases. As an example, Day1000 must give weekday 6, since 1000 is 142 * 7 + 6, and a
// shown day of 999, while DaySeven gives weekday 0 and day 7.
const LoadCase kLoadCases[] = {
    {"InRangeValuesOfKindZero", {{1, 0, 1, 0}, {15, 3}, {0xF6, 0, 10}, 12, 0, 37, 5.5f, 99.9f, true, 0}},
    {"OutOfRangeBytesAreKeptAsStored", {{2, 0xFFFFFFFFu, 0, 1}, {0x10, 0x80}, {11, 0xF5, 0x7F}, 0, 6, -1, 0, 0, true, 1}},
    {"DaySeven", {{0, 0, 0, 0}, {0, 0}, {0, 0, 0}, 1, 7, 999, 1, 2, true, 2}},
    {"Day999AndValue1000", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, 999, 1000, 0, 0, true, 0}},
    {"Day1000", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, 1000, 5, 0, 0, true, 0}},
    {"DayMinusOneGivesWeekdaySix", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, -1, 0, 0, 0, true, 0}},
    {"DayMinusEightGivesWeekdaySix", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, -8, 0, 0, 0, true, 0}},
    {"FloatsBelowTheClamps", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, 3, 0, -5.0f, -1e30f, true, 0}},
    {"FloatsAboveTheClamps", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, 3, 0, 1e9f, 123456.0f, true, 0}},
    {"FloatsAtTheBounds", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, 3, 0, 999.0f, 77.75f, true, 0}},
    {"NaNFloatsPassTheClampsAndConvertAsTheProcessorDoes", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, 3, 0, kNaN, -kNaN, true, 0}},
    {"InfiniteFloats", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 0, 3, 0, kInf, -kInf, true, 0}},
    {"NoVehicleTableShowsZero", {{1, 1, 1, 1}, {0, 0}, {0, 0, 0}, 7, 3, 4, 500.0f, 500.0f, false, 0}},
    {"KindThreeLeavesTheInformationWords", {{0, 1, 0, 1}, {7, 8}, {1, 2, 3}, 55, 13, 14, 5, 6, true, 3}},
    {"KindEightLeavesTheInformationWords", {{0, 1, 0, 1}, {7, 8}, {1, 2, 3}, 55, -13, 14, 5, 6, true, 8}},
    {"KindMinusOneIsAnUnsignedKindAboveTwo", {{0, 1, 0, 1}, {7, 8}, {1, 2, 3}, 55, 13, 14, 5, 6, true, 0xFFFFFFFFu}},
};

class LoadCases : public ::testing::TestWithParam<std::tuple<LoadCase, ConstantSet, Layout>> {};

TEST_P(LoadCases, TheBlockHoldsWhatTheRulesGive) {
    const auto& [c, set, layout] = GetParam();
    PauseWorld w({.layout = layout, .constants = set});
    // The floats are still written to the vehicle's memory when the lookup answers 0, so a load
    // that ignored the answer would show values from there instead of 0.
    w.vehicle_answer = c.in.vehicle_table ? kVehicle : 0;
    const uint32_t options = kSave + 129116;
    for (int k = 0; k < 4; ++k) w.image.Write<uint32_t>(options + 4 * k, c.in.switches[k]);
    for (int k = 0; k < 2; ++k) w.image.Write<uint8_t>(options + 28 + k, c.in.levels[k]);
    for (int k = 0; k < 3; ++k) w.image.Write<uint8_t>(options + 36 + k, c.in.adjustments[k]);
    w.image.Write<int32_t>(kSave + 6116, c.in.count);
    w.image.Write<int32_t>(kSave + 6100, c.in.days);
    w.image.Write<int16_t>(kSave + 6018, c.in.value);
    w.image.Write<float>(kVehicle + 6248, c.in.first);
    w.image.Write<float>(kVehicle + 6244, c.in.second);
    // Every word gets a different starting value, so a word that was moved or copied from a
    // neighbour is noticed as well as one overwritten.
    std::vector<uint32_t> before(40);
    for (uint32_t k = 0; k < 40; ++k) {
        before[k] = 0xA0000000u + k;
        w.SetS(4 * k, before[k]);
    }
    // The kind is an input that lives inside the block itself. The model's copy has to carry it
    // too, because the comparison covers all 40 words.
    before[33] = c.in.kind;
    w.SetS(ps::kKind, c.in.kind);
    // The snapshot reaches past the options at 129116, so it covers every save field this test
    // fills in.
    std::vector<uint8_t> save_before(129400);
    for (uint32_t k = 0; k < save_before.size(); ++k) save_before[k] = w.image.Read<uint8_t>(kSave + k);
    w.Run(&__imp__sub_8220F840);
    const std::vector<uint32_t> want = Model(c.in, set, before);
    for (uint32_t k = 0; k < 40; ++k) EXPECT_EQ(w.S(4 * k), want[k]) << "settings +" << 4 * k;
    // ASSERT stops at the first changed byte; EXPECT could report up to 129400 failures for one
    // stray fill.
    for (uint32_t k = 0; k < save_before.size(); ++k)
        ASSERT_EQ(w.image.Read<uint8_t>(kSave + k), save_before[k]) << "the load writes nothing into the save +" << k;
    // The vehicle is looked up once for kinds 0 to 2, even though two floats are read from it, and
    // not at all for other kinds.
    EXPECT_EQ(w.Names({"vehicle"}).size(), c.in.kind <= 2 ? 1u : 0u);
}

// Sixteen cases, two constant sets and two layouts make 64 tests. The second layout is picked by
// its position in kLayouts, so reordering that array changes both what is tested and whether the
// name suffix below still fits.
INSTANTIATE_TEST_SUITE_P(
    Loads, LoadCases,
    ::testing::Combine(::testing::ValuesIn(kLoadCases), ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                       ::testing::Values(kLow, kLayouts[2])),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled") +
               (std::get<2>(info.param).cell == kLow.cell ? "_Low" : "_SettingsAtTheTop");
    });

// The conversion's limits, pinned on their own: NaN gives 0x80000000, a
// clamped float at or above 2^31 - 1 0x7FFFFFFF.
TEST(PauseLoad, TheConversionGivesTheProcessorsAnswers) {
    PauseWorld w;
    // Raising the upper bounds to 3e9, beyond 2^31, lets oversized floats through the clamp to the
    // conversion. Infinity is clamped to 3e9 and then saturates to 0x7FFFFFFF; 2147483648 is under
    // the bound and saturates as well; 12.75 is cut to 12.
    w.image.Write<float>(0x8200CCF8u, 3e9f);  // an upper bound the word cannot hold
    w.image.Write<float>(0x8200CCF4u, 3e9f);
    w.SetS(ps::kKind, 0);
    for (const auto& [first, second, a, b] : std::vector<std::tuple<float, float, uint32_t, uint32_t>>{
             {kNaN, 2147483648.0f, 0x80000000u, 0x7FFFFFFFu}, {kInf, 12.75f, 0x7FFFFFFFu, 12u}}) {
        w.image.Write<float>(kVehicle + 6248, first);
        w.image.Write<float>(kVehicle + 6244, second);
        w.Run(&__imp__sub_8220F840);
        EXPECT_EQ(w.S(ps::kFirstFloat), a);
        EXPECT_EQ(w.S(ps::kSecondFloat), b);
    }
}

// ------------------------------------------- Opening, steps and screens

// Steps 1 and 2 and the six screens answered by fakes with the menu's rules
// for them: step 1 plays the opening and is done when the movie's update
// answers 0, step 2 is done at once, a screen answers `screen_answer`.
struct FrameFakes {
    // The answers capture this object's address, so it must outlive every run of the world, and a
    // copy would not receive the calls.
    explicit FrameFakes(PauseWorld& w) : world(w) {
        w.Answer(mc::kSteps[1], "OpenStep", [this](PPCContext& ctx, uint8_t* b) {
            const uint32_t word = U(ctx.r3);
            // r3 is the guest address of the progress word. Zero there means the step is being
            // entered, so the animation starts once and the word is set to 1 to keep later ticks
            // from restarting it.
            if (guest::load_be<uint32_t>(b, word) == 0) {
                world.playing["-1/1"] = world.options_.animation_length;
                guest::store_be<uint32_t>(b, word, 1);
            }
            // The step's own movie update: the stand-in's animations advance.
            bool busy = false;
            // The countdown already happens on the tick that starts the animation. A length of 1
            // is therefore done on the first call, and a length of 4 leaves 3, 2, 1, 0 and is done
            // on the fourth.
            for (auto& [name, left] : world.playing)
                if (left != 0) --left;
            for (const auto& [name, left] : world.playing) busy = busy || left != 0;
            ctx.r3 = busy ? 0 : 1;
        });
        w.Answer(mc::kSteps[2], "IdleStep", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        // The answer is read when the screen is called, so a test can change screen_answer after
        // constructing the fakes.
        for (uint32_t s = 0; s < 6; ++s)
            w.Answer(mc::kScreens[s], "Screen" + std::to_string(s), [this](PPCContext& ctx, uint8_t*) {
                ctx.r3 = screen_answer;
            });
    }
    PauseWorld& world;
    uint32_t screen_answer = 0;
};

TEST_P(Layouts, PausingOpensTheMenuOfTheKindTheHandlerChose) {
    PauseWorld w({.layout = GetParam(), .origin = 3});
    FrameFakes f(w);
    w.events.clear();
    w.Pause();
    EXPECT_EQ(w.State(), ::race_menus::state::kPausedRacing);
    EXPECT_EQ(w.S(ps::kKind), 4u);
    EXPECT_EQ(w.S(ps::kRestricted), 0u);
    EXPECT_EQ(w.image.Read<uint32_t>(w.Cell()), kMovie) << "the movie is kept in the cell";
    EXPECT_EQ(w.Names({"movie", "sound", "save"}),
              (std::vector<std::string>{"UiMovies::Find", "UiMovie::ResetPose", "SaveData::Of", "Sounds::PlayUi"}));
    // Holds both movie events: the first is the lookup, with the address passed to it, and the
    // second is the pose reset on the movie that was found.
    const auto reset = w.Events({"movie"});
    EXPECT_EQ(reset[0].r3, 0x826C5CCCu);
    EXPECT_EQ(reset[1].r3, kMovie);
    EXPECT_EQ(w.Events({"sound"})[0].r3, 6u);
    // Steps 1 then 2, then screen 0.
    EXPECT_EQ(static_cast<int32_t>(w.R(mc::kScreen)), -1);
    // Pausing only sets up the record: step 1 is current, step 2 waits behind it, and screen 0 is
    // named as next while no screen is current yet.
    EXPECT_EQ(w.R(mc::kNext), 0u);
    EXPECT_EQ(w.R(mc::kStep), 1u);
    EXPECT_EQ(w.R(mc::kQueued), 2u);
    // The load stores 1 here whatever the save holds, so it serves as a sign that the load ran.
    EXPECT_EQ(w.S(st::kDefaults), 1u) << "the settings were loaded";
}

// The handlers' choice of kind and flag, through the real Open.
TEST(PauseKinds, EachRaceHudKindOpensItsKind) {
    // A kind of -1 marks a pause that must open no menu.
    struct Case {
        uint32_t origin, state;
        bool restored;
        uint32_t race_mode, day;
        int kind;
        uint32_t flag;
    };
    // In state 7, origin 1 gives kind 2 with race mode 0 but kind 1 with race mode 3. The flag is
    // 1 only in the row with race mode 3 on day 1. The restored flag turns both origin 1 and
    // origin 2 into kind 8.
    const Case cases[] = {
        {1, 2, false, 0, 1, 0, 0}, {1, 2, true, 0, 1, 8, 0},  {2, 2, false, 0, 1, 3, 0}, {3, 7, false, 0, 1, 4, 0},
        {5, 7, false, 0, 1, 8, 0}, {6, 2, false, 0, 1, 7, 0}, {1, 7, false, 0, 1, 2, 0}, {1, 7, false, 3, 1, 1, 1},
        {1, 5, false, 3, 2, 1, 0}, {2, 7, true, 0, 1, 8, 0},  {0, 7, false, 0, 1, -1, 0}, {7, 7, false, 0, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " state " << c.state << " restored " << c.restored
                                        << " race mode " << c.race_mode << " day " << c.day);
        PauseWorld w({.origin = c.origin, .state = c.state});
        FrameFakes f(w);
        w.image.Write<uint32_t>(kUi + ::race_menus::ui::kFlags, c.restored ? 1 : 0);
        w.image.Write<uint32_t>(kRaceData + ::race_data::kRaceMode, c.race_mode);
        w.image.Write<uint32_t>(kRaceData + ::race_data::kSetupOrigin, 1);
        w.image.Write<uint32_t>(kSave + 6100, c.day);
        // No kind has this value, so finding it after the pause proves that nothing was opened,
        // which a leftover 0 could not do.
        w.SetS(ps::kKind, 0xDEADu);
        w.Pause();
        if (c.kind < 0) {
            EXPECT_EQ(w.S(ps::kKind), 0xDEADu);
            EXPECT_TRUE(w.Names({"sound"}).empty());
            continue;
        }
        EXPECT_EQ(w.S(ps::kKind), static_cast<uint32_t>(c.kind));
        EXPECT_EQ(w.S(ps::kRestricted), c.flag);
    }
}

TEST_P(Layouts, OpeningRunsStepOneUntilTheAnimationEndsThenStepTwoOnceThenScreenZero) {
    for (uint32_t length : {1u, 4u}) {
        SCOPED_TRACE(length);
        PauseWorld w({.layout = GetParam(), .origin = 3, .animation_length = length});
        FrameFakes f(w);
        w.Pause();
        w.events.clear();
        std::vector<uint32_t> screens, steps;
        // The record is sampled after each tick, so the tick that finishes a step already shows
        // its successor.
        for (uint32_t t = 0; t < length + 3; ++t) {
            w.driver.Tick();
            screens.push_back(w.R(mc::kScreen));
            steps.push_back(w.R(mc::kStep));
        }
        // Step 1 runs `length` ticks (done on the tick its animation ends),
        // step 2 one tick, then screen 0 is current.
        std::vector<uint32_t> want_steps, want_screens;
        for (uint32_t t = 0; t + 1 < length; ++t) {
            want_steps.push_back(1);
            want_screens.push_back(mc::kNone);
        }
        want_steps.push_back(2);
        want_screens.push_back(mc::kNone);
        for (uint32_t t = 0; t < 4; ++t) {
            want_steps.push_back(mc::kNone);
            want_screens.push_back(0);
        }
        // The lists above are always one entry too long: length - 1, plus 1, plus 4, against
        // length + 3 ticks. After trimming, length 4 expects steps 1, 1, 1, 2 and then three times
        // none, and length 1 expects 2 and then three times none.
        want_steps.resize(length + 3);
        want_screens.resize(length + 3);
        EXPECT_EQ(steps, want_steps);
        EXPECT_EQ(screens, want_screens);
        // The screen runs only once the steps are over; the dispatcher answers
        // 0 before (no message posted), and screen 0's 0 after.
        uint32_t first_screen_tick = 0xFFFFFFFFu;
        for (const auto& e : w.Events({"call"}))
            if (e.name == "Screen0" && first_screen_tick == 0xFFFFFFFFu) first_screen_tick = e.tick;
        // The loop always runs three ticks past the animation's length, so the first screen call
        // lies at the same distance from the end for both lengths.
        EXPECT_EQ(first_screen_tick, w.driver.tick() - 3);
        EXPECT_TRUE(w.Messages().empty());
        EXPECT_EQ(w.State(), ::race_menus::state::kPausedRacing);
    }
}

TEST(PauseUpdate, WithNoStepTheMovieAdvancesAndTheRecordIsLeftAlone) {
    PauseWorld w;
    FrameFakes f(w);
    w.Pause();
    w.driver.Ticks(8);
    // Stops here if the opening is still running, since a step in progress would make the movie
    // and record checks below meaningless.
    ASSERT_EQ(w.R(mc::kStep), mc::kNone);
    std::vector<uint32_t> record;
    for (uint32_t k = 0; k < 28; k += 4) record.push_back(w.R(k));
    w.events.clear();
    w.Run(&__imp__sub_8220FB10, w.Cell());
    // Steps and the dialog are included in the filter, so the single expected name also shows that
    // neither of them ran.
    EXPECT_EQ(w.Names({"movie", "call", "dialog"}), (std::vector<std::string>{"UiMovie::Update"}));
    EXPECT_EQ(w.Events({"movie"})[0].r3, kMovie);
    EXPECT_EQ(w.Events({"movie"})[0].r4, 0u);
    for (uint32_t k = 0; k < 28; k += 4) EXPECT_EQ(w.R(k), record[k / 4]) << k;
}

// 0xFFFFFFFE is -2 as a signed index. No step function is called for it and the movie does not
// advance; the update goes straight to what follows a finished step. With nothing queued, screen 5
// becomes current; with step 3 queued, that step becomes current and the queue is emptied.
TEST(PauseUpdate, AStepIndexBelowMinusOneCountsAsFinished) {
    for (uint32_t queued : {mc::kNone, 3u}) {
        PauseWorld w;
        FrameFakes f(w);
        w.Pause();
        w.image.Write<uint32_t>(w.Switch() + mc::kStep, 0xFFFFFFFEu);
        w.image.Write<uint32_t>(w.Switch() + mc::kQueued, queued);
        w.image.Write<uint32_t>(w.Switch() + mc::kNext, 5);
        // Progress starts non-zero so that its reset is visible in both cases.
        w.image.Write<uint32_t>(w.Switch() + mc::kProgress, 1);
        w.events.clear();
        w.Run(&__imp__sub_8220FB10, w.Cell());
        EXPECT_TRUE(w.Names({"movie", "call"}).empty());
        EXPECT_EQ(w.R(mc::kProgress), 0u);
        if (queued == mc::kNone) {
            EXPECT_EQ(w.R(mc::kScreen), 5u);
            EXPECT_EQ(w.R(mc::kStep), mc::kNone);
        } else {
            EXPECT_EQ(w.R(mc::kStep), 3u);
            EXPECT_EQ(w.R(mc::kQueued), mc::kNone);
            EXPECT_EQ(w.R(20), 0u);
        }
    }
}

// The dialog depends on the current screen as it stands after the menu's own step. In the first
// update the screen becomes 4 only during that call, so a check made beforehand would miss the
// dialog on that tick.
TEST(PauseUpdate, OnScreenFourTheDialogIsUpdatedAfterTheMenusOwnStep) {
    PauseWorld w;
    FrameFakes f(w);
    w.Pause();
    // Step 0 running with screen 4 after it: the step runs, then the record
    // enters screen 4, then the dialog's update follows on the same tick.
    w.Answer(mc::kSteps[0], "WaitStep", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    w.image.Write<uint32_t>(w.Switch() + mc::kStep, 0);
    w.image.Write<uint32_t>(w.Switch() + mc::kQueued, mc::kNone);
    w.image.Write<uint32_t>(w.Switch() + mc::kNext, 4);
    w.events.clear();
    w.Run(&__imp__sub_8220FB10, w.Cell());
    EXPECT_EQ(w.Names({"call", "dialog", "movie"}), (std::vector<std::string>{"WaitStep", "RaceDialog::Update"}));
    // A step is handed the address of the progress word, not its value, which is what lets the
    // opening step keep its state there.
    EXPECT_EQ(w.Events({"call"})[0].r3, w.Switch() + mc::kProgress);
    // With no step and screen 4 current: the movie, then the dialog.
    w.events.clear();
    w.Run(&__imp__sub_8220FB10, w.Cell());
    EXPECT_EQ(w.Names({"call", "dialog", "movie"}), (std::vector<std::string>{"UiMovie::Update", "RaceDialog::Update"}));
    // Any other screen: no dialog.
    w.image.Write<uint32_t>(w.Switch() + mc::kScreen, 5);
    w.events.clear();
    w.Run(&__imp__sub_8220FB10, w.Cell());
    EXPECT_EQ(w.Names({"dialog"}), std::vector<std::string>{});
}

TEST(PauseChoice, EachScreenRunsWithTheCallersRegistersAndItsAnswerIsReturned) {
    PauseWorld w;
    FrameFakes f(w);
    for (uint32_t screen = 0; screen < 6; ++screen) {
        w.image.Write<uint32_t>(w.Switch() + mc::kScreen, screen);
        // A different answer for each screen shows that the dispatcher passes on the result of the
        // screen it called, not a constant or a stale value.
        f.screen_answer = 100 + screen;
        w.events.clear();
        w.Run(&__imp__sub_8220F638, 0x1234u, 0x5678u);
        ASSERT_EQ(w.Names({"call"}), std::vector<std::string>{"Screen" + std::to_string(screen)});
        EXPECT_EQ(w.Events({"call"})[0].r3, 0x1234u);
        EXPECT_EQ(w.Events({"call"})[0].r4, 0x5678u);
        EXPECT_EQ(U(w.last.r3), 100 + screen);
    }
    // With no current screen the dispatcher calls nothing and must itself set the answer to 0,
    // although r3 came in as 0x1234.
    w.image.Write<uint32_t>(w.Switch() + mc::kScreen, mc::kNone);
    w.events.clear();
    w.Run(&__imp__sub_8220F638, 0x1234u);
    EXPECT_TRUE(w.Names({"call"}).empty());
    EXPECT_EQ(U(w.last.r3), 0u);
}

// The race state turns the menu's answers into race messages; result 1
// resumes, and the close stores the settings in force into the save.
TEST_P(Layouts, TheClosedScreensResultResumesTheRaceAndTheSettingsAreStored) {
    PauseWorld w({.layout = GetParam(), .origin = 3});
    FrameFakes f(w);
    // The save starts with 0 and the settings word is set to 1 only after the load, so a 1 in the
    // save at the end can only come from the close storing it.
    w.image.Write<uint32_t>(kSave + 129116, 0);
    w.Pause();
    w.driver.Ticks(6);
    w.SetS(st::kSwitches, 1);  // a switch the menu changed in force
    // Screen 5 is made current directly, and its fake answers 1, so a single tick has to carry the
    // answer through to the message, the state change and the store.
    w.image.Write<uint32_t>(w.Switch() + mc::kScreen, 5);
    f.screen_answer = 1;
    w.events.clear();
    w.driver.Tick();
    EXPECT_EQ(w.Messages(), (std::vector<uint32_t>{29}));
    EXPECT_EQ(w.State(), ::race_menus::state::kRacing);
    EXPECT_EQ(w.image.Read<uint32_t>(kSave + 129116), 1u);
    // Only the last HUD event is checked; reloading from the save must come after any other HUD
    // call made on that tick.
    EXPECT_EQ(w.Names({"hud"}).back(), "HudPanel::LoadFromSave");
}

// A layout added to kLayouts is picked up by every Layouts test without further changes, but its
// name must stay unique once spaces have become underscores.
INSTANTIATE_TEST_SUITE_P(Blocks, Layouts, ::testing::ValuesIn(kLayouts), LayoutName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pause_test
