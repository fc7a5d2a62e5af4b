// The active-racer windows: the followed racer, the two windows from its
// speed (one fused multiply-add a bound around the player, a rounding after
// every step around the leader), the limits, the count cleared and the calls
// of Choose and Place; the race mode's variant; no followed racer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "qel_pch.h"
#include "racers_refusal.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"
#include "windows_fixture.h"

// In this order: the variant around the leader, the one around the player, the player's variant
// for mode 0, the player's variant with zones, and the function that picks one of them by the race
// mode.
PPC_FUNC(sub_82172D20);
PPC_FUNC(sub_82172E60);
PPC_FUNC(sub_8217437C);
PPC_FUNC(sub_82174200);
PPC_FUNC(sub_82174338);

namespace windows_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ro = race_object;
namespace re = racer_entry;

// Addresses of the floats the bounds are made of. K4 scales the speed for the first window and K1
// for the second; K2 is added for the near bound and K3 for the far bound of both. K5, K6 and K7
// are the limits applied in Limited.
constexpr uint32_t kK1 = 0x820021E8u, kK2 = 0x82002A28u, kK3 = 0x82008914u, kK4 = 0x820021F4u, kK5 = 0x82003384u,
                   kK6 = 0x820099CCu, kK7 = 0x820099C8u;

// The pair u1 and u2 is what Choose must be handed, and v1 and v2 what Place must be handed, near
// bound first in each.
struct Windows {
    float u1, u2, v1, v2;
};

// The windows as the player's variants work them out: each bound one fused
// multiply-add rounded once.
Windows Fused(const WindowsImage& w, float s) {
    // The results are compared bit for bit, so std::fmaf cannot be replaced by a plain product and
    // sum, which rounds twice and can differ in the last bit.
    return {std::fmaf(s, w.K(kK4), w.K(kK2)), std::fmaf(s, w.K(kK4), w.K(kK3)), std::fmaf(s, w.K(kK1), w.K(kK2)),
            std::fmaf(s, w.K(kK1), w.K(kK3))};
}
// Around the leader: the product rounded, then the sum.
Windows Rounded(const WindowsImage& w, float s) {
    // The products are kept in float variables so that each is rounded before the sum. Were the
    // compiler to fuse these steps, Rounded would equal Fused and SpeedWhereRoundingsDiffer would
    // report that it found no speed.
    const float p = s * w.K(kK4), q = s * w.K(kK1);
    return {p + w.K(kK2), p + w.K(kK3), q + w.K(kK2), q + w.K(kK3)};
}
// With both limits applied the first window runs from K6 to K5 and the second from K7 to K6, so
// the second ends where the first begins. A limit replaces the near bound along with the far one.
Windows Limited(const WindowsImage& w, Windows x) {
    // The comparison is strict: a far bound equal to K5 stays as computed, and a NaN compares
    // false and passes through with all four bounds unchanged.
    if (x.u2 > w.K(kK5)) {
        x.u2 = w.K(kK5);
        x.u1 = w.K(kK6);
        // The second limit is looked at only inside the first. A v2 past K6 is left alone as long
        // as u2 does not exceed K5.
        if (x.v2 > w.K(kK6)) {
            x.v2 = w.K(kK6);
            x.v1 = w.K(kK7);
        }
    }
    return x;
}

// Comparing the bits lets a NaN match an identical NaN, which == never does, and tells 0.0 from
// -0.0, which == treats as equal.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Choose gets 0 as its other racer in every variant, while Place gets the one passed here: 0
// around the player, the second racer's entry around the leader.
void ExpectWindows(const WindowsImage& w, const Windows& x, uint32_t followed, uint32_t other) {
    const auto chosen = w.Chosen();
    const auto placed = w.Placed();
    // In a helper, a failed ASSERT returns from the helper only. It protects the indexing below,
    // but the calling test goes on.
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(chosen[0].race, kRace);
    EXPECT_EQ(chosen[0].followed, followed);
    EXPECT_EQ(chosen[0].other, 0u);
    EXPECT_PRED2(Same, chosen[0].first, x.u1);
    EXPECT_PRED2(Same, chosen[0].second, x.u2);
    EXPECT_EQ(placed[0].race, kRace);
    EXPECT_EQ(placed[0].followed, followed);
    EXPECT_EQ(placed[0].other, other);
    EXPECT_PRED2(Same, placed[0].first, x.v1);
    EXPECT_PRED2(Same, placed[0].second, x.v2);
    EXPECT_EQ(w.Word(kRace + ro::kRacerCount), 0u);
}

// Speeds for the windows' cases, by set: the limits apply from a speed whose
// first far bound passes K5.
struct SpeedCase {
    const char* name;
    ConstantSet set;
    float speed;
};

class AroundPlayerWindows : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AroundPlayerWindows, HandsChooseAndPlaceTheFusedLimitedWindows) {
    WindowsImage w(GetParam().set);
    w.BindCallees();
    // The followed racer is entry 1 with vehicle 3, so taking the first entry, or using the entry
    // index as the vehicle index, gives a wrong result.
    w.SetRacers({{.flags = re::kHasVehicle, .vehicle = 0}, {.flags = re::kFollowed | re::kHasVehicle, .vehicle = 3}});
    w.SetSpeed(3, GetParam().speed);
    // A nonzero count to start from, so that the 0 checked in ExpectWindows must come from the
    // call.
    w.image().Write<uint32_t>(kRace + ro::kRacerCount, 5);
    w.Run(sub_82172E60, kRace);
    ExpectWindows(w, Limited(w, Fused(w, GetParam().speed)), WindowsImage::Entry(1), 0);
    // Choose before Place.
    const auto calls = w.fakes().Calls();
    // The check keeps size() - 2 from wrapping around. Only the last two calls are pinned, which
    // leaves room for other logged calls before them.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].address, kChoose);
    EXPECT_EQ(calls.back().address, kPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, AroundPlayerWindows,
    ::testing::Values(SpeedCase{"StandingStill", ConstantSet::kPlausible, 0.0f},
                      SpeedCase{"Cruising", ConstantSet::kPlausible, 40.0f},
                      SpeedCase{"SecondWindowPastK6WithoutTheFirstLimit", ConstantSet::kPlausible, 120.0f},
                      SpeedCase{"FastEnoughForBothLimits", ConstantSet::kPlausible, 5000.0f},
                      SpeedCase{"ScrambledCruising", ConstantSet::kScrambled, 33.3f},
                      SpeedCase{"ScrambledBothLimits", ConstantSet::kScrambled, 5000.0f},
                      SpeedCase{"Reversing", ConstantSet::kScrambled, -12.5f},
                      SpeedCase{"NotANumberPassesNoLimit", ConstantSet::kScrambled,
                                std::numeric_limits<float>::quiet_NaN()}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases above reach the limits they are named for.
TEST(WindowLimits, TheSpeedCasesReachTheirLimits) {
    // Ties the case names to the constants: if the plausible set changed so that 120 or 5000 no
    // longer fell on the intended side of K5 and K6, the cases above would still pass while
    // covering less, and this test would fail instead.
    WindowsImage w(ConstantSet::kPlausible);
    const Windows unlimited = Fused(w, 120.0f);
    EXPECT_LE(unlimited.u2, w.K(kK5));
    EXPECT_GT(unlimited.v2, w.K(kK6)) << "the second window past K6 stays as it is without the first limit";
    const Windows both = Fused(w, 5000.0f);
    EXPECT_GT(both.u2, w.K(kK5));
    EXPECT_GT(both.v2, w.K(kK6));
    WindowsImage scrambled(ConstantSet::kScrambled);
    EXPECT_GT(Fused(scrambled, 5000.0f).u2, scrambled.K(kK5));
}

// A speed whose fused and twice-rounded windows differ in the scrambled set:
// each variant keeps its own rounding.
float SpeedWhereRoundingsDiffer(const WindowsImage& w) {
    // Each step is a little over 0.001, so at most about 73,000 speeds are tried. The two bounds
    // compared use different scales and different addends, u1 with K4 and K2 and v2 with K1 and
    // K3, so both windows show the rounding.
    for (float s = 17.0f; s < 90.0f; s = std::nextafter(s, 100.0f) + 0.001f) {
        const Windows f = Fused(w, s), r = Rounded(w, s);
        if (!Same(f.u1, r.u1) && !Same(f.v2, r.v2)) return s;
    }
    // A fatal assertion needs a function returning void, so the failure is recorded without
    // stopping. The caller carries on with speed 0 in a test that has already failed.
    ADD_FAILURE() << "no speed found";
    return 0.0f;
}

// Both with the vehicle accessors' natives reading the speed and without.
TEST(WindowRounding, AroundPlayerFusesWhereTwoRoundingsDiffer) {
    for (const bool accessors : {true, false}) {
        SCOPED_TRACE(accessors ? "native_vehicle_accessors on" : "native_vehicle_accessors off");
        const test_support::ScopedSwitch native(FLAGS_native_vehicle_accessors_storage_(), accessors);
        // Each pass needs a new image: ExpectWindows wants exactly one call of Choose and one of
        // Place, and calls from the previous pass would add to them.
        WindowsImage w(ConstantSet::kScrambled);
        const float s = SpeedWhereRoundingsDiffer(w);
        w.BindCallees();
        w.SetRacers({{.flags = re::kFollowed | re::kHasVehicle, .vehicle = 2}});
        w.SetSpeed(2, s);
        w.Run(sub_82172E60, kRace);
        ExpectWindows(w, Limited(w, Fused(w, s)), WindowsImage::Entry(0), 0);
    }
}

TEST(WindowRounding, AroundLeaderRoundsTwiceWhereTheFusedDiffers) {
    for (const bool accessors : {true, false}) {
        SCOPED_TRACE(accessors ? "native_vehicle_accessors on" : "native_vehicle_accessors off");
        const test_support::ScopedSwitch native(FLAGS_native_vehicle_accessors_storage_(), accessors);
        WindowsImage w(ConstantSet::kScrambled);
        const float s = SpeedWhereRoundingsDiffer(w);
        w.BindCallees();
        // Neither entry has the followed flag. The variant around the leader takes entries 0 and 1
        // by position, and without leader bits set it follows entry 0.
        w.SetRacers({{.flags = re::kHasVehicle, .vehicle = 0}, {.flags = re::kHasVehicle, .vehicle = 1}});
        // The search starts at 17, so s is always above racer 1's speed of 1 and is the one the
        // windows are made from.
        w.SetSpeed(0, s);
        w.SetSpeed(1, 1.0f);
        w.Run(sub_82172D20, kRace);
        ExpectWindows(w, Limited(w, Rounded(w, s)), WindowsImage::Entry(0), WindowsImage::Entry(1));
    }
}

// Around the leader: who is followed, and the greater speed.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The leader is decided by the floats rules0 and rules1, and only when the race flags hold 0x20 or
// 0x40. The speeds have no say in who is followed; they only size the windows.
struct LeaderCase {
    const char* name;
    uint32_t race_flags;
    float rules0, rules1;
    float speed0, speed1;
    bool racer1_followed;
};

class AroundLeader : public ::testing::TestWithParam<LeaderCase> {};

TEST_P(AroundLeader, FollowsTheLeaderWithTheGreaterSpeed) {
    const LeaderCase& c = GetParam();
    WindowsImage w(ConstantSet::kPlausible);
    w.BindCallees();
    // The third entry is a decoy: it alone has the followed flag, and its speed of 999 is the
    // greatest, so a variant that looked past the first two entries would give other windows or
    // another followed racer.
    w.SetRacers({{.flags = re::kHasVehicle, .vehicle = 4},
                 {.flags = re::kHasVehicle, .vehicle = 6},
                 {.flags = re::kFollowed | re::kHasVehicle, .vehicle = 1}});
    w.SetRaceFlags(c.race_flags);
    w.SetLeaderFloats(c.rules0, c.rules1);
    w.SetSpeed(4, c.speed0);
    w.SetSpeed(6, c.speed1);
    w.SetSpeed(1, 999.0f);
    w.Run(sub_82172D20, kRace);
    const uint32_t e0 = WindowsImage::Entry(0), e1 = WindowsImage::Entry(1);
    // The other racer's speed only when it compares greater (a NaN never does).
    const float followed = c.racer1_followed ? c.speed1 : c.speed0;
    const float other = c.racer1_followed ? c.speed0 : c.speed1;
    // With speeds 10 and 20 and racer 0 followed, the windows are made from 20. The order of the
    // operands matters for a NaN: as the followed speed it stays and makes the windows NaN, where
    // std::fmax would have returned the other speed.
    const float s = other > followed ? other : followed;
    ExpectWindows(w, Limited(w, Rounded(w, s)), c.racer1_followed ? e1 : e0, c.racer1_followed ? e0 : e1);
}

// Racer 1 is followed only if its float compares greater, so equal floats and a NaN on either side
// keep racer 0. In the case of the other bits the mask changes nothing: 0x9F contains neither 0x20
// nor 0x40.
INSTANTIATE_TEST_SUITE_P(
    Leaders, AroundLeader,
    ::testing::Values(LeaderCase{"BitsClearKeepRacer0EvenBehind", 0x0, 1.0f, 9.0f, 10.0f, 20.0f, false},
                      LeaderCase{"Bit20FollowsRacer1Ahead", 0x20, 1.0f, 9.0f, 10.0f, 20.0f, true},
                      LeaderCase{"Bit40FollowsRacer1Ahead", 0x40 | 0x100, 1.0f, 9.0f, 30.0f, 20.0f, true},
                      LeaderCase{"EqualFloatsKeepRacer0", 0x60, 5.0f, 5.0f, 10.0f, 20.0f, false},
                      LeaderCase{"Racer0AheadStaysFollowed", 0x20, 9.0f, 1.0f, 30.0f, 20.0f, false},
                      LeaderCase{"OtherBitsAreNotTheLeaderBits", 0x9F & ~0x60u, 1.0f, 9.0f, 10.0f, 20.0f, false},
                      LeaderCase{"NotANumberRacer1FloatKeepsRacer0", 0x20, 1.0f, kNaN, 10.0f, 20.0f, false},
                      LeaderCase{"NotANumberRacer0FloatKeepsRacer0", 0x40, kNaN, 9.0f, 10.0f, 20.0f, false},
                      LeaderCase{"NotANumberOtherSpeedKeepsTheFollowedSpeed", 0x0, 1.0f, 9.0f, 10.0f, kNaN, false},
                      LeaderCase{"NotANumberFollowedSpeedGivesNotANumberWindows", 0x0, 1.0f, 9.0f, kNaN, 20.0f,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The race mode's variant, told by the return address Choose sees (each
// variant calls it from its own site); modes above 8 leave the race alone.
struct ModeCase {
    uint32_t mode;
    uint32_t choose_return;  // 0: nothing runs
};

class RaceModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RaceModes, RunTheirVariant) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    // The image suits every variant: a followed racer for those around the player, and two racers
    // holding vehicles for the one around the leader. What differs between cases is then the mode
    // alone.
    w.SetRacers({{.flags = re::kFollowed | re::kHasVehicle, .vehicle = 0}, {.flags = re::kHasVehicle, .vehicle = 1}});
    w.SetSpeed(0, 25.0f);
    w.SetVehiclePosition(0, 10, 3);
    w.SetRaceMode(GetParam().mode);
    // The 6 tells the modes that run nothing from the rest, since a variant that ran would have
    // cleared it.
    w.image().Write<uint32_t>(kRace + ro::kRacerCount, 6);
    w.Run(sub_82174338, kRace);
    const auto chosen = w.Chosen();
    if (GetParam().choose_return == 0) {
        EXPECT_TRUE(chosen.empty());
        EXPECT_TRUE(w.Placed().empty());
        EXPECT_EQ(w.Word(kRace + ro::kRacerCount), 6u) << "the count is not reset";
        return;
    }
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].return_address, GetParam().choose_return);
}

// Each value is the address right after a call of Choose, and so lies a little past the start of
// the function that makes it: 0x82172F4C belongs to sub_82172E60, 0x82174468 to sub_8217437C,
// 0x821742EC to sub_82174200 and 0x82172E20 to sub_82172D20.
constexpr uint32_t kAroundPlayer = 0x82172F4C, kMode0 = 0x82174468, kWithZones = 0x821742EC, kLeader = 0x82172E20;

// The last two values are negative when read as signed and would pass a signed check for at most
// 8, so they show that the mode is compared as unsigned.
INSTANTIATE_TEST_SUITE_P(Modes, RaceModes,
                         ::testing::Values(ModeCase{0, kMode0}, ModeCase{1, kAroundPlayer}, ModeCase{2, kWithZones},
                                           ModeCase{3, kWithZones}, ModeCase{4, kAroundPlayer},
                                           ModeCase{5, kLeader}, ModeCase{6, kAroundPlayer},
                                           ModeCase{7, kAroundPlayer}, ModeCase{8, kAroundPlayer}, ModeCase{9, 0},
                                           ModeCase{0x80000000u, 0}, ModeCase{0xFFFFFFFFu, 0}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// Modes 0, 1 and 2 at a speed where the fused and twice-rounded windows
// differ: each of the player's variants fuses its bounds.
class PlayerModes : public ::testing::TestWithParam<uint32_t> {};

// These three modes reach the three different player variants, as the table above shows, and they
// are run through the mode function, so the choice of variant and its arithmetic are checked
// together.
TEST_P(PlayerModes, FuseTheirWindows) {
    WindowsImage w(ConstantSet::kScrambled);
    const float s = SpeedWhereRoundingsDiffer(w);
    w.BindCallees();
    w.SetRacers({{.flags = re::kHasVehicle, .vehicle = 1}, {.flags = re::kFollowed | re::kHasVehicle, .vehicle = 5}});
    w.SetSpeed(5, s);
    w.image().Write<uint32_t>(kRace + ro::kRacerCount, 4);
    w.SetRaceMode(GetParam());
    w.Run(sub_82174338, kRace);
    ExpectWindows(w, Limited(w, Fused(w, s)), WindowsImage::Entry(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerModes, ::testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

// The followed racer is the first main entry with flag 0x4 within the
// entry count; without one holding a vehicle nothing changes and one line
// says so.
TEST(FollowedRacer, IsTheFirstFlaggedMainEntry) {
    // Two entries carry the flag, with speeds 10 and 90, so the windows as well as the entry tell
    // which was taken. A search that kept the last match would use 90.
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{.flags = re::kHasVehicle, .vehicle = 0},
                 {.flags = re::kFollowed | re::kHasVehicle, .vehicle = 2},
                 {.flags = re::kFollowed | re::kHasVehicle, .vehicle = 3}});
    w.SetSpeed(2, 10.0f);
    w.SetSpeed(3, 90.0f);
    w.Run(sub_82172E60, kRace);
    ExpectWindows(w, Limited(w, Fused(w, 10.0f)), WindowsImage::Entry(1), 0);
}

struct RefusalCase {
    const char* name;
    std::vector<RacerPlan> racers;
    // Replaces the main count in the race object, so a case can hold more entries than the count
    // admits.
    uint32_t main_count;
    bool no_vehicle_table;
};

// A followed entry holding a vehicle, as ActiveRacers::Choose requires.
constexpr uint32_t kHeld = re::kFollowed | re::kHasVehicle;

class NoFollowedRacer : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NoFollowedRacer, LeavesTheRaceAsItIsWithOneLine) {
    test_support::LogFileCapture log;
    // Every case expects a line of its own, so the refusals are rearmed before the first run;
    // otherwise a line already used by an earlier case in the same process could be missing here.
    racers_refusal::Rearm();
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers(GetParam().racers);
    // Written after SetRacers, so that this is the count the functions find.
    w.image().Write<uint32_t>(kRace + ro::kMainCount, GetParam().main_count);
    if (GetParam().no_vehicle_table) w.image().Write<uint32_t>(0x826C2E34u, 0);
    w.image().Write<uint32_t>(kRace + ro::kRacerCount, 3);
    // Nine calls in all, three of each variant. The variants must log separately, and each only
    // once however many ticks repeat the refusal.
    for (int tick = 0; tick < 3; ++tick) {
        w.Run(sub_82172E60, kRace);
        w.Run(sub_82174200, kRace);
        w.Run(sub_8217437C, kRace);
    }
    EXPECT_TRUE(w.Chosen().empty());
    EXPECT_TRUE(w.Placed().empty());
    EXPECT_EQ(w.Word(kRace + ro::kRacerCount), 3u);
    const std::string text = log.Text();
    // The colon after AroundPlayer is needed: without it the text would also match the lines of
    // AroundPlayerWithZones and AroundPlayerForMode0.
    EXPECT_EQ(test_support::Occurrences(text, "ActiveRacers::AroundPlayer: the race object at 0x51000000 has no followed"), 1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "ActiveRacers::AroundPlayerWithZones: the race object"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "ActiveRacers::AroundPlayerForMode0: the race object"), 1u) << text;
}

// A usable racer needs both the flag and an index from 0 to 6, and the cases break one at a time:
// index -1 or 7 with the flag, index 2 without it. The count 0xFFFFFFFF must act as -1 and admit
// no entry; read as unsigned it would let the flagged entry be found.
INSTANTIATE_TEST_SUITE_P(
    Races, NoFollowedRacer,
    ::testing::Values(
        RefusalCase{"NoEntryFlagged", {{.flags = re::kHasVehicle, .vehicle = 0}, {.vehicle = 1}}, 2, false},
        RefusalCase{"FlaggedEntryBeyondTheCount",
                    {{.flags = re::kHasVehicle, .vehicle = 0}, {.flags = kHeld, .vehicle = 1}},
                    1,
                    false},
        RefusalCase{"NoEntries", {{.flags = kHeld, .vehicle = 1}}, 0, false},
        RefusalCase{"NegativeCount", {{.flags = kHeld, .vehicle = 1}}, 0xFFFFFFFFu, false},
        RefusalCase{"FollowedWithoutAVehicle", {{.flags = kHeld, .vehicle = -1}}, 1, false},
        RefusalCase{"FollowedPastTheSevenVehicles", {{.flags = kHeld, .vehicle = 7}}, 1, false},
        RefusalCase{"FollowedWithoutTheVehicleFlag", {{.flags = re::kFollowed, .vehicle = 2}}, 1, false},
        RefusalCase{"NoVehicleTable", {{.flags = kHeld, .vehicle = 2}}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Around the leader both racers must hold a vehicle as Choose requires it
// of the followed one: flag 0x40 and a vehicle index of the seven.
struct LeaderRefusalCase {
    const char* name;
    RacerPlan racer0, racer1;
};

class NoLeaderVehicles : public ::testing::TestWithParam<LeaderRefusalCase> {};

TEST_P(NoLeaderVehicles, LeaveTheRaceAsItIsWithOneLine) {
    test_support::LogFileCapture log;
    racers_refusal::Rearm();
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({GetParam().racer0, GetParam().racer1});
    // With this bit and the floats 1 and 9, racer 1 is the leader and racer 0 the other one. The
    // case names below rely on that.
    w.SetRaceFlags(0x20);
    w.SetLeaderFloats(1.0f, 9.0f);  // racer 1 leads
    w.image().Write<uint32_t>(kRace + ro::kRacerCount, 3);
    w.Run(sub_82172D20, kRace);
    // The second run repeats the refusal and must not add a second line.
    w.Run(sub_82172D20, kRace);
    EXPECT_TRUE(w.Chosen().empty());
    EXPECT_TRUE(w.Placed().empty());
    EXPECT_EQ(w.Word(kRace + ro::kRacerCount), 3u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "ActiveRacers::AroundLeader: the race object"), 1u) << log.Text();
}

// Each case spoils just one of the two racers, the leader in the first two and the other in the
// last two, so both have to be checked before the count is cleared.
INSTANTIATE_TEST_SUITE_P(
    Races, NoLeaderVehicles,
    ::testing::Values(
        LeaderRefusalCase{"Racer1WithoutAVehicle", {.flags = re::kHasVehicle, .vehicle = 0},
                          {.flags = re::kHasVehicle, .vehicle = -1}},
        LeaderRefusalCase{"LeaderWithoutTheVehicleFlag", {.flags = re::kHasVehicle, .vehicle = 0}, {.vehicle = 2}},
        LeaderRefusalCase{"OtherWithoutTheVehicleFlag", {.vehicle = 0}, {.flags = re::kHasVehicle, .vehicle = 2}},
        LeaderRefusalCase{"OtherPastTheSevenVehicles", {.flags = re::kHasVehicle, .vehicle = 7},
                          {.flags = re::kHasVehicle, .vehicle = 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace windows_test
