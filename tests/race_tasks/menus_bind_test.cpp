// The race menus' HUD binding on message 4 in state 1: by the set-up origin,
// the gauges display and the HUD panel bound to racer 0, the split-screen
// HUD set up for both players (each player's value the vehicle's float
// +2420 truncated with the PowerPC's saturation), the online race's racer
// picked by bit 18 of the first racer's car flags, or nothing; the sub-menu
// flag cleared in every case.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "menus_fixture.h"
#include "records/race_object.h"
#include "support/race_image.h"

namespace menus_test {
namespace {
namespace QEL_TEST_UNIT {

using Call3 = std::array<uint32_t, 3>;

// One recorded call: the fake's name and the three register values traced with it. Equality covers
// all three, so a register the callee takes no argument in must be blanked or skipped before two
// steps are compared.
struct Step {
    std::string name;
    Call3 args;
    bool operator==(const Step&) const = default;
};

// gtest finds this by argument-dependent lookup; hex keeps guest addresses readable in a failed
// comparison.
void PrintTo(const Step& s, std::ostream* os) {
    *os << s.name << std::hex << "(" << s.args[0] << ", " << s.args[1] << ", " << s.args[2] << ")";
}

constexpr uint32_t kPanel = kUi + ui::kPanel;
constexpr uint32_t kSplit = kUi + ui::kSplitHud;
// The address of the word inside the UI object, not the gauges object that word points to:
// BindRacer is expected to receive kUi plus the offset, so a handler that loaded the pointer first
// would fail.
constexpr uint32_t kHolder = kUi + ui::kGaugesHolder;
// Both values are exact in binary floating point, so the f1 that arrives can be compared with
// plain equality, and they differ, so a lost copy shows.
constexpr double kPrepared = 3.25;
constexpr double kClobbered = -7.5;

// The calls of the binding's fakes, in order, r3 and r4 (r5 for the split HUD's).
std::vector<Step> Steps(const MenusModule& menus) {
    std::vector<Step> steps;
    for (const auto& e : menus.race.Trace()) {
        // The trace can hold events of other kinds between the calls; they would shift the indices
        // the cases rely on.
        if (e.kind != test_support::race_world::Event::Kind::kCall) continue;
        steps.push_back({e.name, {e.values[0], e.values[1], e.values[2]}});
    }
    return steps;
}

// The panel binding from HudPanel::Prepare on (r4 and r5 left out: only r3
// is an argument).
std::vector<std::string> PanelTail() {
    return {"HudPanel::Prepare",        "HudPanel::ClearSoundFlag", "HudPanel::SetUpFromEntry",
            "HudPanel::CopyVehicleFloat", "HudPanel::SetUpFromVehicle", "HudPanel::SetUpTargets",
            "HudPanel::LoadFromSave",   "HudPanel::SetUpNodes"};
}

// Sends message 4 and returns the same module, so that a case can write Steps(Bound(menus)).
// Created() must have run first, since it puts the module in the state that takes the message and
// sets the origin, and any guest memory the handler reads must be planted before this call.
MenusModule& Bound(MenusModule& menus) {
    // Starting from 1 makes the 0 checked below the handler's own write.
    menus.SetWord(kModule + rm::module::kSubMenuFlag, 1);
    // Replaces the fixture's plain recording fake under the same name, so the trace reads the same
    // while f1 now carries a known result.
    menus.race.FakeBody(rm::fn::kPanelPrepare, "HudPanel::Prepare",
                        [](PPCContext& ctx, uint8_t*) { ctx.f1 = kPrepared; });
    // Clobbers f1, as a callee may: the binding must hand Prepare's f1 on
    // from its saved copy.
    menus.race.FakeBody(rm::fn::kPanelClearSoundFlag, "HudPanel::ClearSoundFlag",
                        [](PPCContext& ctx, uint8_t*) { ctx.f1 = kClobbered; });
    menus.race.ClearTrace();
    menus.Send(4);
    EXPECT_EQ(menus.State(), rm::state::kPreRace);
    EXPECT_EQ(menus.Word(kModule + rm::module::kSubMenuFlag), 0u) << "cleared in every origin";
    return menus;
}

// Prepare's f1 reaches SetUpFromEntry, whatever ClearSoundFlag left in f1.
void ExpectPreparedHandedOn(const MenusModule& menus) {
    // Counted because the loop alone would pass if SetUpFromEntry were not called at all.
    int seen = 0;
    for (const auto& e : menus.race.Trace()) {
        if (e.name != "HudPanel::SetUpFromEntry") continue;
        ++seen;
        EXPECT_EQ(e.f1, kPrepared) << "Prepare's f1 handed on";
    }
    EXPECT_EQ(seen, 1);
}

// Names and r3 of the steps; the panel's r4 on HudPanel::Vehicle and the
// gauges' racer on BindRacer checked by the cases.
std::vector<std::string> Names(const std::vector<Step>& steps) {
    std::vector<std::string> names;
    for (const Step& s : steps) names.push_back(s.name);
    return names;
}

// --- The panel origins.

class PanelOrigins : public testing::TestWithParam<uint32_t> {};

// Origins 1 and 2 give ten steps (BindRacer, Vehicle and the eight of the tail); origin 3 gives
// nine, without BindRacer.
TEST_P(PanelOrigins, BindThePanelToRacerZeroWithTheGaugesFirstForOriginsOneAndTwo) {
    const uint32_t origin = GetParam();
    MenusModule menus;
    menus.Created(origin);
    const std::vector<Step> steps = Steps(Bound(menus));

    std::vector<std::string> expected;
    if (origin != 3) expected.push_back("RaceHud::BindRacer");
    expected.push_back("HudPanel::Vehicle");
    for (const auto& name : PanelTail()) expected.push_back(name);
    // Fatal on a mismatch, because the checks below index into the steps by position.
    ASSERT_EQ(Names(steps), expected);
    size_t i = 0;
    if (origin != 3) {
        EXPECT_EQ(steps[0].args[0], kHolder);
        EXPECT_EQ(steps[0].args[1], 0u);
        // Steps over BindRacer, which takes the holder in r3; from here to the end each step must
        // take the panel.
        i = 1;
    }
    EXPECT_EQ(steps[i].args[1], 0u) << "HudPanel::Vehicle with racer 0";
    for (; i < steps.size(); ++i) EXPECT_EQ(steps[i].args[0], kPanel) << steps[i].name;
    ExpectPreparedHandedOn(menus);
}

INSTANTIATE_TEST_SUITE_P(MenusBind, PanelOrigins, testing::Values(1u, 2u, 3u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Origin" + std::to_string(info.param);
                         });

class NoBindingOrigins : public testing::TestWithParam<uint32_t> {};

// The body checks just the empty call list; the cleared flag and the move to the pre-race state
// are checked inside Bound.
TEST_P(NoBindingOrigins, BindNothingButStillClearTheSubMenuFlag) {
    MenusModule menus;
    menus.Created(GetParam());
    EXPECT_TRUE(Steps(Bound(menus)).empty());
}

INSTANTIATE_TEST_SUITE_P(MenusBind, NoBindingOrigins, testing::Values(0u, 7u, 9u, 0xFFFFFFFFu),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             // gtest parameter names cannot hold a minus sign, so 7 gives
                             // "Origin7" and 0xFFFFFFFF, -1 when signed, gives "Origin0Negative".
                             // A second negative origin would get the same name, and gtest rejects
                             // duplicates.
                             return "Origin" + std::to_string(static_cast<int32_t>(info.param) < 0 ? 0 : info.param) +
                                    (static_cast<int32_t>(info.param) < 0 ? "Negative" : "");
                         });

TEST(MenusBind, OriginFiveBindsOnlyTheGaugesToRacerZero) {
    MenusModule menus;
    menus.Created(5);
    const std::vector<Step> expected = {{"RaceHud::BindRacer", {kHolder, 0, 0}}};
    auto steps = Steps(Bound(menus));
    ASSERT_EQ(steps.size(), 1u);
    // BindRacer's arguments are r3 and r4; r5 holds whatever the handler left there, so it is
    // blanked before the whole-step comparison.
    steps[0].args[2] = 0;
    EXPECT_EQ(steps, expected);
}

// --- Split screen.

struct SplitCase {
    const char* name;
    // Indexed by player: the float planted in that player's vehicle, and below it the integer
    // SetPlayerValue must receive.
    float values[2];
    int32_t expected[2];
};

// Without a printer gtest would show the case as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitScreen : public testing::TestWithParam<SplitCase> {};

// Each player takes four calls, player 0 finished before player 1 begins, and the gauges are bound
// last: nine steps in all.
TEST_P(SplitScreen, SetsUpBothPlayersThenBindsTheGaugesToRacerZero) {
    const SplitCase& c = GetParam();
    MenusModule menus;
    menus.Created(4);
    // The fixture's Vehicle::Get answers index k with kVehicles[k], so different values in the two
    // vehicles show a mix-up of players.
    for (uint32_t k = 0; k < 2; ++k) menus.image.Write<float>(kVehicles[k] + rm::kVehiclePlayerValue, c.values[k]);
    const std::vector<Step> steps = Steps(Bound(menus));

    std::vector<Step> expected;
    for (uint32_t k = 0; k < 2; ++k) {
        // Racer entries are 3936 bytes apart, so player 1's entry lies 3936 bytes after player
        // 0's.
        const uint32_t entry = test_support::race::kRaceData + ::race_data::kRacers + 3936 * k;
        expected.push_back({"Vehicle::Get", {k, 0, 0}});
        expected.push_back({"RaceHud::SetUpMovie15", {kSplit, 0, 0}});
        expected.push_back({"RaceHud::SetUpPlayer", {kSplit, k, entry}});
        // Registers are compared as unsigned words: an expected -2 is matched as 0xFFFFFFFE.
        expected.push_back({"RaceHud::SetPlayerValue", {kSplit, k, static_cast<uint32_t>(c.expected[k])}});
    }
    expected.push_back({"RaceHud::BindRacer", {kHolder, 0, 0}});
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(steps[i].name, expected[i].name);
        EXPECT_EQ(steps[i].args[0], expected[i].args[0]);
        // The zeros expected for these two calls in r4 are placeholders; the register is not
        // checked for them. The next condition does the same for r5, which is compared just for
        // the two calls that take a third argument.
        if (expected[i].name != "RaceHud::SetUpMovie15" && expected[i].name != "Vehicle::Get") {
            EXPECT_EQ(steps[i].args[1], expected[i].args[1]);
        }
        if (expected[i].name == "RaceHud::SetUpPlayer" || expected[i].name == "RaceHud::SetPlayerValue") {
            EXPECT_EQ(steps[i].args[2], expected[i].args[2]);
        }
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The limits are those of a signed 32-bit integer. 2147483648.0f is 2^31, one past the maximum, so
// it becomes 2147483647, while -2^31 fits exactly. Floats just below 2^31 are 128 apart, which
// makes 2147483520 the largest that converts unchanged. A plain C++ cast of the NaN, infinite or
// too large values would be undefined, so the conversion needs explicit handling.
INSTANTIATE_TEST_SUITE_P(
    MenusBind, SplitScreen,
    testing::Values(SplitCase{"FractionsTruncateTowardZero", {2.9f, -2.9f}, {2, -2}},
                    SplitCase{"NaNGivesTheLowestInteger", {kNaN, -kNaN}, {kMin, kMin}},
                    SplitCase{"HugeValuesSaturate", {3.0e9f, -3.0e9f}, {kMax, kMin}},
                    SplitCase{"TwoToTheThirtyOneSaturatesItsNegativeDoesNot", {2147483648.0f, -2147483648.0f},
                              {kMax, kMin}},
                    SplitCase{"TheLargestFloatBelowTheLimitIsExact", {2147483520.0f, -0.75f}, {2147483520, 0}},
                    SplitCase{"InfinitiesSaturate",
                              {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
                              {kMax, kMin}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// --- Online.

struct OnlineCase {
    const char* name;
    // Must be 0, 1 or 2: the test plants flags for three car entries, and another index would
    // leave the case's flags unwritten.
    int32_t car_entry;  // the first racer entry's +24
    uint32_t flags;     // that car entry's flags
    uint32_t racer;     // the racer bound
};

void PrintTo(const OnlineCase& c, std::ostream* os) { *os << c.name; }

class Online : public testing::TestWithParam<OnlineCase> {};

TEST_P(Online, BindsThePanelAndTheGaugesToTheRacerBitEighteenNames) {
    const OnlineCase& c = GetParam();
    MenusModule menus;
    menus.Created(6);
    constexpr uint32_t kRace = 0x4B300000u;
    constexpr uint32_t kEntry = 0x4B301000u;
    // Plants the chain the handler follows: the global pointer leads to the race object, its
    // active word to the racer entry, and that entry's car index to the flags.
    menus.SetWord(::race_object::kPointer, kRace);
    menus.SetWord(kRace + ::race_object::kActive, kEntry);
    menus.SetWord(kEntry + ::racer_entry::kCarEntry, static_cast<uint32_t>(c.car_entry));
    for (uint32_t e = 0; e < 3; ++e) {  // the other car entries say the opposite
        // With car entry 2 and racer 1 expected, entries 0 and 1 get 0; with racer 0 expected, the
        // others get bit 18 (0x40000). Reading the wrong entry therefore binds the wrong racer.
        const uint32_t flags = static_cast<int32_t>(e) == c.car_entry ? c.flags : (c.racer ? 0u : 0x40000u);
        menus.SetWord(test_support::race::kRaceData + 3936 * (e + 1), flags);
    }
    const std::vector<Step> steps = Steps(Bound(menus));

    // Here the panel's Vehicle call comes before BindRacer, the reverse of origins 1 and 2.
    std::vector<std::string> expected = {"HudPanel::Vehicle", "RaceHud::BindRacer"};
    for (const auto& name : PanelTail()) expected.push_back(name);
    ASSERT_EQ(Names(steps), expected);
    EXPECT_EQ(steps[0].args[0], kPanel);
    EXPECT_EQ(steps[0].args[1], c.racer);
    EXPECT_EQ(steps[1].args[0], kHolder);
    EXPECT_EQ(steps[1].args[1], c.racer);
    for (size_t i = 2; i < steps.size(); ++i) EXPECT_EQ(steps[i].args[0], kPanel) << steps[i].name;
    ExpectPreparedHandedOn(menus);
}

// 0x800C0001 has bits 31, 19, 18 and 0 set, and 0xFFFBFFFF has all but bit 18, so a test of the
// whole word or of a neighbouring bit fails.
INSTANTIATE_TEST_SUITE_P(
    MenusBind, Online,
    testing::Values(OnlineCase{"BitSetOnCarEntryZeroBindsRacerOne", 0, 0x40000u, 1},
                    OnlineCase{"BitSetAmongOthersOnCarEntryTwoBindsRacerOne", 2, 0x800C0001u, 1},
                    OnlineCase{"EveryOtherBitSetBindsRacerZero", 1, 0xFFFBFFFFu, 0},
                    OnlineCase{"NoFlagsBindRacerZero", 0, 0u, 0}),
    [](const testing::TestParamInfo<OnlineCase>& info) { return std::string(info.param.name); });

// --- Return addresses.

// The lr each fake was entered with, in call order, from the call `from` on.
std::vector<std::pair<uint32_t, uint32_t>> ReturnAddresses(const MenusModule& menus, size_t from) {
    std::vector<std::pair<uint32_t, uint32_t>> at;
    const auto calls = menus.fakes.Calls();
    for (size_t i = from; i < calls.size(); ++i) {
        at.push_back({calls[i].address, static_cast<uint32_t>(calls[i].at_entry.lr)});
    }
    return at;
}

// Equal return addresses mean the origins join one shared run of calls instead of each having its
// own copy.
TEST(MenusBind, ThePanelStepsReturnToTheSameAddressesInsideTheFunctionWhicheverOriginRanThem) {
    auto tail = [](uint32_t origin) {
        MenusModule menus;
        menus.Created(origin);
        // Calls made before the message are skipped by count, as the fakes' call list is separate
        // from the trace Bound clears.
        const size_t before = menus.fakes.Calls().size();
        Bound(menus);
        std::vector<uint32_t> lrs;
        const std::set<uint32_t> tail_steps = {
            rm::fn::kPanelPrepare,          rm::fn::kPanelClearSoundFlag, rm::fn::kPanelSetUpFromEntry,
            rm::fn::kPanelCopyVehicleFloat, rm::fn::kPanelSetUpFromVehicle, rm::fn::kPanelSetUpTargets,
            rm::fn::kPanelLoadFromSave,     rm::fn::kPanelSetUpNodes};
        for (const auto& [address, lr] : ReturnAddresses(menus, before)) {
            // The calls ahead of the tail differ by origin, so they are left out of the
            // comparison.
            if (tail_steps.contains(address)) lrs.push_back(lr);
        }
        return lrs;
    };
    const std::vector<uint32_t> three = tail(3);
    ASSERT_EQ(three.size(), 8u);
    EXPECT_EQ(tail(1), three);
    // No racer entry or car flags are planted for origin 6 here; which racer is bound does not
    // matter to the addresses.
    EXPECT_EQ(tail(6), three);
    for (size_t i = 0; i < three.size(); ++i) {
        // Each address must fall between the binding handler's start and the pause handler's, and
        // rise from step to step, so the eight calls come from eight distinct sites in ascending
        // order.
        EXPECT_GT(three[i], rm::handler::kOnBindHud);
        EXPECT_LT(three[i], rm::handler::kOnPausePreRace);
        if (i > 0) {
            EXPECT_GT(three[i], three[i - 1]);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menus_test
