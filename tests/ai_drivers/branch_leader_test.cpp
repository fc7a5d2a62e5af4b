// The branch kinds taken from cars: AiPath::FollowLeaderBranch from the
// branch of the first local player's car (every branch id under the set-up
// flags, the conditions that stop the lookup, the racer walk with its clamp
// to seven racers, the path reset on a change and only then), and
// AiPath::LeaderBranchKind's running best over a start group. The route has
// 16 sections of 2 slices in a row, section i with branch id i.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "ai_drivers/records.h"
#include "ai_drivers/resets.h"
#include "branch_fixture.h"
#include "guest/fp_mode.h"

namespace branch_test {
namespace {
namespace QEL_TEST_UNIT {

namespace bf = ai_drivers::branch_frames;
namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;

// Guest addresses are 32 bits wide. Dropping the upper half lets the native call take registers
// whose high words hold garbage.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The slot of the player's car, distinct from the driver's own slot 1. Rows put it into the racer
// list by this number.
constexpr uint32_t kPlayerSlot = 3;
constexpr int kSections = 16;
constexpr uint32_t kNone = 0xFFFFFFFFu;
// This is the guest address of the limit, not the limit. The value is read through K or TitleK and
// depends on the constant set.
constexpr uint32_t kPlayerGapLimit = 0x82008D40u;
constexpr int16_t kEntryCountSentinel = 7;  // what a path reset sets back to 0

Form NativeFollow() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = ai_drivers::FollowLeaderBranch(base, Low(c.r3));
    };
}

// A changed kind also runs the path reset, so the reset's frame is listed beside the function's
// own, both at depth 0. Rows without a change use the same mask.
test_support::ScratchMask FollowFrames() {
    const auto reset = ai_drivers::reset_frames::kPathReset;
    return Frames({Frame(bf::kFollowLeaderBranch.size, bf::kFollowLeaderBranch.saved),
                   Frame(reset.size, reset.saved)});
}

// A driving driver with a parameter record of path mode 0 and a car, the
// local player's car in slot 3 on section `section`, the race of the two.
struct FollowSetUp {
    // The defaults describe a driver that follows: the player on section 1, so branch id 1, with
    // the four branch flags 0x04 to 0x20 set gives kind 5. A condition row changes what it needs
    // and leaves the rest passing.
    int16_t section = 1;
    uint32_t flags = 0x3C;
    uint32_t driver_flags = dr::kDriving;
    std::optional<int16_t> path_mode = 0;  // unset: no parameter record
    std::optional<float> gap;              // the driver's +488; unset: the limit's value less 1
    // The rows show 0x01 and 0x80 both marking a player's car, while 0x04 does not.
    uint32_t player_flags = 0x01;
    // Slots in the order they are walked; -1 stands for a racer without a car.
    std::vector<int> racers = {static_cast<int>(kSlot), static_cast<int>(kPlayerSlot)};
    // Handed to PlaceRace beside the list, so a row can give a count that disagrees with it, such
    // as -1 with two racers.
    std::optional<int32_t> count;
    std::optional<int16_t> second_player;  // a local player's car in slot 5 on this section
    uint32_t leader = kNone;  // leaderBranchKind before the call
};

class FollowImage {
public:
    explicit FollowImage(const FollowSetUp& s) {
        image_.NumberedRoute(kSections);
        image_.RaceData(s.flags);
        // The driver's own car stands on branch id 4, which gives kind 6 in the id table, while
        // the player's default section gives kind 5. Reading the wrong car would therefore change
        // the result.
        image_.Car({.section = 4});
        if (s.path_mode) image_.Params({.branch_kind = 1, .path_mode = *s.path_mode});
        image_.image().Write<uint32_t>(image_.Driver() + dr::kFlags, s.driver_flags);
        const float limit = image_.ai().K(kPlayerGapLimit);
        // One below the limit passes the gap condition. A row with its own gap replaces the value,
        // and a gap equal to the limit still passes.
        image_.image().Write<float>(image_.Driver() + dr::kGapToPlayer, s.gap ? *s.gap : limit - 1.0f);
        // The player's car is placed even when the racer list leaves it out. In the row without
        // racers it exists but is not found, because the lookup goes through the list.
        image_.Car({.section = s.section, .flag_word = s.player_flags}, kPlayerSlot);
        if (s.second_player) image_.Car({.section = *s.second_player, .flag_word = 0x01}, 5);
        std::vector<RacerValues> racers;
        for (const int slot : s.racers) racers.push_back({.slot = slot});
        image_.ai().PlaceRace(racers, s.count);
        image_.image().Write<uint32_t>(image_.Path() + pa::kLeaderBranchKind, s.leader);
        // The reset sets this count to 0, so a 7 still standing after the call shows that no reset
        // ran.
        image_.image().Write<int16_t>(image_.Path() + pa::kEntryCount, kEntryCountSentinel);
    }
    BranchImage& image() { return image_; }
    PPCContext Entry() const {
        PPCContext ctx = image_.Entry();
        ctx.r3 = image_.Path();
        return ctx;
    }

private:
    BranchImage image_;
};

// --- every branch id under the set-up flags ------------------------------------

struct IdCase {
    const char* name;
    // Used as the section of the player's car; NumberedRoute makes section and branch id the same
    // number.
    int16_t id;
    uint32_t flags;
    uint32_t kind;
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

// Ids 3, 8 and 13 need flag 0x08 for kind 7, ids 4, 7 and 14 need 0x04 for kind 6, id 11 needs
// 0x10 and id 12 needs 0x20. The rows that withhold the needed flag set the other three: 0x34 is
// 0x3C without 0x08. Ids 0, 9, 10 and 15 get no kind even with all four.
const IdCase kIdCases[] = {
    {"Id0", 0, 0x3C, kNone},      {"Id1", 1, 0x04, 5},          {"Id5", 5, 0x20, 5},
    {"Id2", 2, 0x10, 4},          {"Id6", 6, 0x08, 4},          {"Id3Flag08", 3, 0x08, 7},
    {"Id3Flag04", 3, 0x34, kNone}, {"Id8Flag08", 8, 0x08, 7},    {"Id13Flag08", 13, 0x0C, 7},
    {"Id4Flag04", 4, 0x04, 6},    {"Id4Flag08", 4, 0x38, kNone}, {"Id7Flag04", 7, 0x04, 6},
    {"Id14Flag04", 14, 0x24, 6},  {"Id9", 9, 0x3C, kNone},      {"Id10", 10, 0x3C, kNone},
    {"Id11Flag10", 11, 0x10, 2},  {"Id11Flag20", 11, 0x2C, kNone}, {"Id12Flag20", 12, 0x20, 3},
    {"Id12Flag10", 12, 0x1C, kNone}, {"Id15", 15, 0x3C, kNone},
};

class FollowIds : public testing::TestWithParam<IdCase> {
protected:
    FollowImage image_{FollowSetUp{.section = GetParam().id, .flags = GetParam().flags}};
};

// The kind is checked in the path block after each form, and KindForBranch is then asked directly
// with the same flags and id. A wrong row thus fails in both places, a fault in the lookup around
// it in one.
TEST_P(FollowIds, TakeTheirKind) {
    for (const Form& form : {Translated(&ai_guest::AiPath_FollowLeaderBranch), NativeFollow()}) {
        const auto run = image_.image().RunOne(image_.Entry(), form);
        EXPECT_EQ(run.image.Read<uint32_t>(image_.image().Path() + pa::kLeaderBranchKind), GetParam().kind);
        // From -1 only a kind is a change.
        EXPECT_EQ(run.image.Read<int16_t>(image_.image().Path() + pa::kEntryCount),
                  GetParam().kind == kNone ? kEntryCountSentinel : 0);
    }
    EXPECT_EQ(ai_drivers::KindForBranch(GetParam().flags, static_cast<uint32_t>(GetParam().id)), GetParam().kind);
}

TEST_P(FollowIds, BothFormsAgree) {
    ExpectSame(image_.image().Compare(image_.Entry(), Translated(&ai_guest::AiPath_FollowLeaderBranch),
                                      NativeFollow(), FollowFrames()));
}

INSTANTIATE_TEST_SUITE_P(Branches, FollowIds, testing::ValuesIn(kIdCases),
                         [](const testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

// --- the conditions and the racer walk -----------------------------------------

struct ConditionCase {
    const char* name;
    FollowSetUp set_up;
    uint32_t kind;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

// The rows are built by a function because two of them need the limit's value, which is looked up
// at run time.
std::vector<ConditionCase> ConditionCases() {
    // This set must be the one BranchImage takes by default. With another set the row at the limit
    // would no longer sit on the limit the function reads.
    const float limit = test_support::physics::TitleK(kPlayerGapLimit, ConstantSet::kScrambled);
    std::vector<ConditionCase> cases = {
        {"ADrivingDriverFollows", {}, 5},
        {"NotDriving", {.driver_flags = dr::kLatched | dr::kPathHold}, kNone},
        {"NoParameterRecord", {.path_mode = std::nullopt}, kNone},
        {"NoBranchFlag", {.flags = 0xFFFFFFC3u}, kNone},
        {"PathMode4", {.path_mode = 4}, kNone},
        {"PathMode5", {.path_mode = 5}, kNone},
        {"PathMode6", {.path_mode = 6}, 5},
        {"GapAtTheLimit", {.gap = limit}, 5},
        {"GapAboveTheLimit", {.gap = limit + 0.5f}, kNone},
        // A NaN gap is not greater than the limit: the driver follows.
        {"ANaNGapFollows", {.gap = std::numeric_limits<float>::quiet_NaN()}, 5},
        {"PlayerCarOnANegativeSection", {.section = -1}, kNone},
        {"SecondPlayersCar", {.player_flags = 0x80}, 5},
        {"NoPlayersCar", {.player_flags = 0x04}, kNone},
        {"ARacerWithoutACarIsSkipped", {.racers = {-1, static_cast<int>(kPlayerSlot)}}, 5},
        {"NoRacers", {.racers = {}}, kNone},
        {"APlayersCarOnBranch9DecidesBeforeALaterOne", {.section = 9, .racers = {3, 5}, .second_player = 1}, kNone},
        {"TheLaterPlayersCarAlone", {.section = 9, .racers = {5}, .second_player = 1}, 5},
        // The only player's car is the ninth racer: the walk stops at the seventh.
        {"RacerCount9StopsAtTheSeventhRacer", {.racers = {0, 1, 2, 4, 5, 6, 0, 1, 3}}, kNone},
        {"RacerCount9FindsACarAmongTheFirstSeven", {.racers = {0, 1, 2, 4, 5, 6, 3, 1, 2}}, 5},
        {"ANegativeRacerCountWalksNoRacer", {.count = -1}, kNone},
        // An unchanged kind resets nothing; a change to -1 resets.
        {"AnUnchangedKind", {.leader = 5}, 5},
        {"AChangeTo4", {.section = 2, .leader = 5}, 4},
        {"AChangeToNone", {.section = 9, .leader = 5}, kNone},
    };
    return cases;
}

class FollowConditions : public testing::TestWithParam<ConditionCase> {
protected:
    FollowImage image_{GetParam().set_up};
};

// Whether a reset is expected follows from the kinds before and after, so rows need not state it.
// From 5 to 5 the count stays 7, from 5 to -1 it becomes 0, and from -1 to -1 it stays 7 again.
TEST_P(FollowConditions, GiveTheRowsKindAndResetOnlyOnAChange) {
    const bool change = GetParam().kind != GetParam().set_up.leader;
    for (const Form& form : {Translated(&ai_guest::AiPath_FollowLeaderBranch), NativeFollow()}) {
        const auto run = image_.image().RunOne(image_.Entry(), form);
        EXPECT_EQ(run.image.Read<uint32_t>(image_.image().Path() + pa::kLeaderBranchKind), GetParam().kind);
        EXPECT_EQ(run.image.Read<int16_t>(image_.image().Path() + pa::kEntryCount),
                  change ? 0 : kEntryCountSentinel);
    }
}

TEST_P(FollowConditions, BothFormsAgree) {
    ExpectSame(image_.image().Compare(image_.Entry(), Translated(&ai_guest::AiPath_FollowLeaderBranch),
                                      NativeFollow(), FollowFrames()));
}

INSTANTIATE_TEST_SUITE_P(Lookups, FollowConditions, testing::ValuesIn(ConditionCases()),
                         [](const testing::TestParamInfo<ConditionCase>& info) {
                             return std::string(info.param.name);
                         });

// The player's car moving onto branch 9 or 10 ends kind 5: one reset, and
// none on the next tick with the kind unchanged.
class FollowLeaderBranchOverTicks : public testing::TestWithParam<int16_t> {};

TEST_P(FollowLeaderBranchOverTicks, ABranchWithoutAKindResetsThePathOnce) {
    // One prepared image serves both forms: RunOne clones it, so the second form also starts with
    // kind 5.
    FollowImage image(FollowSetUp{.section = GetParam(), .leader = 5});
    for (const Form& form : {Translated(&ai_guest::AiPath_FollowLeaderBranch), NativeFollow()}) {
        BranchImage::Run first = image.image().RunOne(image.Entry(), form);
        const uint32_t path = image.image().Path();
        EXPECT_EQ(first.image.Read<int16_t>(path + pa::kEntryCount), 0);
        EXPECT_EQ(first.image.Read<uint32_t>(path + pa::kLeaderBranchKind), kNone);
        // The first reset cleared the count, so the sentinel is put back; without it a second
        // reset would leave no trace.
        first.image.Write<int16_t>(path + pa::kEntryCount, kEntryCountSentinel);
        // The second tick starts with fresh registers on the memory the first one left, so the
        // kind stored there is all that can hold the reset back.
        PPCContext ctx = image.Entry();
        form(ctx, first.image.base());
        EXPECT_EQ(first.image.Read<int16_t>(path + pa::kEntryCount), kEntryCountSentinel);
        EXPECT_EQ(first.image.Read<uint32_t>(path + pa::kLeaderBranchKind), kNone);
    }
}

INSTANTIATE_TEST_SUITE_P(Branches, FollowLeaderBranchOverTicks, testing::Values(int16_t{9}, int16_t{10}),
                         [](const testing::TestParamInfo<int16_t>& info) {
                             return "Branch" + std::to_string(info.param);
                         });

// --- the start group's running best ---------------------------------------------

constexpr uint32_t kKindWord = kWords, kGapWord = kWords + 4;

// r4 and r5 carry the addresses of the best kind and the best gap. The function updates that pair
// in guest memory, and its r3 answer is a separate result.
Form NativeLeader() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = ai_drivers::LeaderBranchKind(base, Low(c.r3), Low(c.r4), Low(c.r5));
    };
}

// A row gives the running pair before and after one call, together with the one driver's car and
// gap that are offered to it.
struct LeaderCase {
    const char* name;
    uint32_t flags;
    bool car;
    int16_t section;  // the car's section = its branch id
    float gap;        // the driver's +488
    uint32_t kind_before;
    float gap_before;
    uint32_t kind_after;
    float gap_after;
    // The value left in r3 shows how far the call got: the path when no branch flag is set, zero
    // without a car, the car when the gap does not beat the best, and the car's track position
    // once the branch has been looked at, whether or not it gave a kind.
    enum class Answer { kPath, kZero, kVehicle, kPosition } answer;
};

void PrintTo(const LeaderCase& c, std::ostream* os) { *os << c.name; }

using A = LeaderCase::Answer;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// With no kind held yet the gap is not compared, so -80 replaces 3. Once a kind is held the gap
// must be strictly greater: 4.0 takes over from 3.5, while 3.5 against 3.5 changes nothing.
const LeaderCase kLeaderCases[] = {
    {"NoBranchFlagAnswersThePath", 0x40, true, 1, 20.0f, kNone, 3.0f, kNone, 3.0f, A::kPath},
    {"NoVehicleAnswersZero", 0x3C, false, 1, 20.0f, kNone, 3.0f, kNone, 3.0f, A::kZero},
    {"TheFirstCarOnADecidingBranchTakesAnyGap", 0x3C, true, 2, -80.0f, kNone, 3.0f, 4, -80.0f, A::kPosition},
    {"ABestWithAGreaterGapStands", 0x3C, true, 1, 3.0f, 4, 3.5f, 4, 3.5f, A::kVehicle},
    {"ATieKeepsTheFirst", 0x3C, true, 1, 3.5f, 4, 3.5f, 4, 3.5f, A::kVehicle},
    {"AGreaterGapTakesOver", 0x3C, true, 1, 4.0f, 4, 3.5f, 5, 4.0f, A::kPosition},
    // A NaN on either side is not greater: the best stands.
    {"ANaNGapLeavesTheBest", 0x3C, true, 1, kNaN, 4, 3.5f, 4, 3.5f, A::kVehicle},
    {"ANaNBestGapStands", 0x3C, true, 1, 40.0f, 4, kNaN, 4, kNaN, A::kVehicle},
    {"ABranchWithoutAKindLeavesTheBest", 0x3C, true, 9, 40.0f, 4, 3.5f, 4, 3.5f, A::kPosition},
    {"Id12WithoutFlag20LeavesTheBest", 0x1C, true, 12, 40.0f, 4, 3.5f, 4, 3.5f, A::kPosition},
    {"Id12WithFlag20", 0x20, true, 12, 40.0f, 4, 3.5f, 3, 40.0f, A::kPosition},
    {"ANegativeSectionLeavesTheBest", 0x3C, true, -1, 40.0f, 4, 3.5f, 4, 3.5f, A::kPosition},
};

class LeaderBranchKindTable : public testing::TestWithParam<LeaderCase> {
protected:
    void SetUp() override {
        const LeaderCase& c = GetParam();
        image_.NumberedRoute(kSections);
        image_.RaceData(c.flags);
        // Without a car the driver keeps no vehicle and car_ stays 0.
        if (c.car) car_ = image_.Car({.section = c.section});
        image_.image().Write<float>(image_.Driver() + dr::kGapToPlayer, c.gap);
        image_.image().Write<uint32_t>(kKindWord, c.kind_before);
        image_.image().Write<float>(kGapWord, c.gap_before);
    }
    PPCContext Entry() const {
        PPCContext ctx = image_.Entry();
        // r3 goes in without garbage above it, since the row that answers the path compares all 64
        // bits with the plain address.
        ctx.r3 = image_.Path();
        ctx.r4 = kGarbageHigh | kKindWord;
        ctx.r5 = kGarbageHigh | kGapWord;
        return ctx;
    }
    uint64_t Answer() const {
        switch (GetParam().answer) {
            case A::kPath: return image_.Path();
            case A::kZero: return 0;
            case A::kVehicle: return car_;
            case A::kPosition: return car_ + ai_drivers::vehicle::kTrackPosition;
        }
        // Each enumerator returns inside the switch, so this line only gives the function a value
        // on its remaining path.
        return 0;
    }
    BranchImage image_;
    uint32_t car_ = 0;
};

TEST_P(LeaderBranchKindTable, UpdatesTheRunningBest) {
    for (const Form& form : {Translated(&ai_guest::AiPath_LeaderBranchKind), NativeLeader()}) {
        const auto run = image_.RunOne(Entry(), form);
        EXPECT_EQ(run.image.Read<uint32_t>(kKindWord), GetParam().kind_after);
        // The gap is compared by its bits because a NaN never equals itself, and one row expects
        // the NaN to stay in place.
        EXPECT_EQ(run.image.Read<uint32_t>(kGapWord), std::bit_cast<uint32_t>(GetParam().gap_after));
        EXPECT_EQ(run.ctx.r3, Answer());
    }
}

TEST_P(LeaderBranchKindTable, BothFormsAgree) {
    ExpectSame(image_.Compare(Entry(), Translated(&ai_guest::AiPath_LeaderBranchKind), NativeLeader(),
                              Frames({Frame(bf::kLeaderBranchKind.size, bf::kLeaderBranchKind.saved)})));
}

INSTANTIATE_TEST_SUITE_P(Best, LeaderBranchKindTable, testing::ValuesIn(kLeaderCases),
                         [](const testing::TestParamInfo<LeaderCase>& info) { return std::string(info.param.name); });

// Over a group of four: slot 0 on branch 9 (no kind) with the greatest gap,
// slots 1 and 3 tied on branches 2 and 1, slot 2 behind them on branch 5.
// The pair ends with slot 1's kind 4 and gap.
TEST(LeaderBranchKindOverAGroup, TheGreatestGapOnADecidingBranchWinsTheFirstOfATie) {
    BranchImage image;
    image.NumberedRoute(kSections);
    image.RaceData(0x3C);
    // Traced by slot: branch 9 has no kind and leaves the pair at -1, branch 2 sets kind 4 with
    // gap 12, branch 5 offers only 6, and branch 1 ties at 12 and is refused. If a tie took over,
    // the result would be kind 5.
    const int16_t sections[4] = {9, 2, 5, 1};
    const float gaps[4] = {30.0f, 12.0f, 6.0f, 12.0f};
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const uint32_t d = image.ai().Driver(slot);
        // BranchImage sets the owner of its own slot only, so the path block of each driver in the
        // group is linked here.
        image.image().Write<uint32_t>(d + dr::kPath + pa::kOwner, d);
        // The car is placed and bound by hand because BranchImage::Car binds slot 1 alone.
        image.image().Write<uint32_t>(d + dr::kVehicle, image.ai().PlaceCar(slot, {.section = sections[slot]}));
        image.image().Write<float>(d + dr::kGapToPlayer, gaps[slot]);
    }
    image.image().Write<uint32_t>(kKindWord, kNone);
    image.image().Write<float>(kGapWord, -1000.0f);
    // Turns a form for one call into a form for four calls on the same memory, so the pair carries
    // over from slot to slot. The argument registers are loaded again each time because a call
    // leaves its answer in r3.
    const auto group = [&](const Form& one) {
        return [&image, one](PPCContext& c, uint8_t* base) {
            for (uint32_t slot = 0; slot < 4; ++slot) {
                c.r3 = image.ai().Driver(slot) + dr::kPath;
                c.r4 = kKindWord;
                c.r5 = kGapWord;
                one(c, base);
            }
        };
    };
    const auto translated = group(Translated(&ai_guest::AiPath_LeaderBranchKind));
    const auto native = group(NativeLeader());
    const auto run = image.RunOne(image.Entry(), native);
    // The fixed values are checked on the native run; the comparison below then ties the
    // translated form to the same result. The four calls start from the same stack pointer, so one
    // frame in the mask covers them.
    EXPECT_EQ(run.image.Read<uint32_t>(kKindWord), 4u);
    EXPECT_EQ(run.image.Read<float>(kGapWord), 12.0f);
    ExpectSame(image.Compare(image.Entry(), translated, native,
                             Frames({Frame(bf::kLeaderBranchKind.size, bf::kLeaderBranchKind.saved)})));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace branch_test
