// The part groups record's draw: DrawPartGroups hands its parts block on to
// mode A or B by the parameters' draw mode (+40) as a tail call; each mode
// draws the groups with the scene's current camera pass in its order (D, D',
// then C, C' or B, B' by the scene's mode word, then A, A'), the B or C pair
// first given A's and A''s placement values (mode A: when the parameters the
// block names ask for it; mode B: always, and only the B pair). The group
// draws are recording fakes that note the floats their group holds when it
// is drawn. An absent current pass draws and reads nothing; a pass and a
// record at the top of the window land where the guest's 32-bit arithmetic
// puts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "part_groups/part_groups_fixture.h"
#include "support/race_image.h"
#include "support/unreadable_page.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
using cs::ExpectedCall;

constexpr uint32_t kDrawPartGroups = 0x820ECE28u;
constexpr uint32_t kModeA = 0x820ECA30u;
constexpr uint32_t kModeB = 0x820ECB68u;
constexpr uint32_t kDrawAA = 0x820E8AE8u, kDrawAB = 0x820E9318u;
constexpr uint32_t kDrawBA = 0x820E9A28u, kDrawBB = 0x820EA148u;
constexpr uint32_t kDrawCA = 0x820EA950u;
constexpr uint32_t kDrawDA = 0x820EB388u, kDrawDB = 0x820EBEB8u;
constexpr uint32_t kGroupDraws[] = {kDrawAA, kDrawAB, kDrawBA, kDrawBB, kDrawCA, kDrawDA, kDrawDB};
// The functions' ranges, for the return addresses of their calls.
constexpr uint32_t kModeAEnd = kModeB, kModeBEnd = 0x820ECC48u;

constexpr uint32_t kSceneMode = 4, kCurrentPass = 5072;
constexpr uint32_t kEnabled = 588;
constexpr uint32_t kDrawBlock = 0x4AD00000u;     // the car's draw block (not read by the dispatch)
constexpr uint32_t kOtherParams = 0x4AD10000u;   // a parameter record the block may name instead
// Group offsets (from the group) of the floats the dispatch copies.
constexpr uint32_t kPlacementX = 352, kPlacementY = 356;  // A, A'
constexpr uint32_t kSkinValue = 16, kSpread = 20;         // B, B', C, C'

// A's and A''s placement values, as words a float copy would spoil: a
// signalling NaN, a denormal, a negative zero and an ordinary value.
constexpr uint32_t kAX = 0x7F800001u, kAY = 0x00000003u, kA2X = 0x80000000u, kA2Y = 0x3F8CCCCDu;
// What the B and C groups hold before the draw.
constexpr uint32_t kHeld[4][2] = {
    {0xB0000016u, 0xB0000020u}, {0xB2000016u, 0xB2000020u}, {0xC0000016u, 0xC0000020u}, {0xC2000016u, 0xC2000020u}};

// Whether group g (an index in Groups()) is one of B, B', C, C'.
bool IsPairGroup(int g) { return g >= static_cast<int>(kB) && g <= static_cast<int>(kC2); }

// One group draw as the fakes saw it: the routine, r3 (as a group of the
// block), r4, r5, LR and, for a B or C group, its skin value and spread.
struct SeenDraw {
    uint32_t routine;
    int group;  // index in Groups(), -1 when r3 is no group of the block
    uint32_t r4, r5, lr, r1;
    uint32_t skin_value = 0, spread = 0;
};

class Dispatch : public ::testing::Test {
protected:
    explicit Dispatch(ConstantSet set) : groups_({.constants = set, .records = 1}) {
        for (const uint32_t routine : kGroupDraws)
            groups_.scene.fakes.BindBody(routine, [this, routine](PPCContext& ctx, uint8_t*) {
                SeenDraw d{routine, GroupAt(static_cast<uint32_t>(ctx.r3)), static_cast<uint32_t>(ctx.r4),
                           static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.lr),
                           static_cast<uint32_t>(ctx.r1)};
                if (IsPairGroup(d.group)) {
                    d.skin_value = groups_.Word(static_cast<uint32_t>(ctx.r3) + kSkinValue);
                    d.spread = groups_.Word(static_cast<uint32_t>(ctx.r3) + kSpread);
                }
                seen_.push_back(d);
            });
    }

    // A record at `record` whose parts block names `params` (+12), with the
    // placement values of A and A' and the B/C groups' floats set.
    void Prepare(uint32_t record, uint32_t params, uint32_t draw_mode) {
        block_ = record + kBlock;
        groups_.Put(record + kParams + 8, draw_mode);
        groups_.Put(block_ + 12, params);
        groups_.Put(Group(kA) + kPlacementX, kAX);
        groups_.Put(Group(kA) + kPlacementY, kAY);
        groups_.Put(Group(kA2) + kPlacementX, kA2X);
        groups_.Put(Group(kA2) + kPlacementY, kA2Y);
        const uint32_t pairs[] = {kB, kB2, kC, kC2};
        for (uint32_t i = 0; i < 4; ++i) {
            groups_.Put(Group(pairs[i]) + kSkinValue, kHeld[i][0]);
            groups_.Put(Group(pairs[i]) + kSpread, kHeld[i][1]);
        }
    }

    uint32_t Group(uint32_t g) const { return block_ + Groups()[g].offset; }
    int GroupAt(uint32_t address) const {
        for (uint32_t g = 0; g < Groups().size(); ++g)
            if (address == Group(g)) return static_cast<int>(g);
        return -1;
    }
    void SetScene(uint32_t mode, uint32_t pass_index) const {
        groups_.Put(cs::kScene + kSceneMode, mode);
        groups_.Put(cs::kScene + kCurrentPass, pass_index);
    }

    PartGroupsScene groups_;
    uint32_t block_ = 0;
    std::vector<SeenDraw> seen_;
};

// The draws and copies a mode makes, transcribed from the record's
// description.
struct DrawWant {
    uint32_t routine;
    uint32_t group;
};
std::vector<DrawWant> WantedDraws(bool mode_b, uint32_t scene_mode) {
    std::vector<DrawWant> want;
    const uint32_t d = mode_b ? kDrawDB : kDrawDA;
    want.push_back({d, kD});
    want.push_back({d, kD2});
    if (!mode_b && scene_mode != 0) {
        want.push_back({kDrawCA, kC});
        want.push_back({kDrawCA, kC2});
    } else if (scene_mode == 0) {
        const uint32_t b = mode_b ? kDrawBB : kDrawBA;
        want.push_back({b, kB});
        want.push_back({b, kB2});
    }
    const uint32_t a = mode_b ? kDrawAB : kDrawAA;
    want.push_back({a, kA});
    want.push_back({a, kA2});
    return want;
}

struct ModeCase {
    const char* name;
    bool mode_b;          // DrawGroupsModeB, else ModeA
    uint32_t scene_mode;  // the scene's mode word
    uint32_t asks;        // +8 of the parameters the block names
    bool copies;          // the pair drawn takes A's and A''s values first
};

class Modes : public Dispatch, public ::testing::WithParamInterface<std::tuple<ConstantSet, ModeCase>> {
protected:
    Modes() : Dispatch(std::get<0>(GetParam())) {}
};

// Each mode's draws in order, each with the group, the current pass and the
// draw block, from a return address of its own inside the mode's range; the
// B or C pair drawn with the floats copied or with the floats they held;
// only those four words written in the whole record.
TEST_P(Modes, DrawTheGroupsInOrderWithThePassAndTheFloatsTheModeGives) {
    const ModeCase& c = std::get<1>(GetParam());
    groups_.Put(kOtherParams + 8, c.asks);
    Prepare(PartGroupsScene::Record(0), kOtherParams, 0x5EEDu);
    SetScene(c.scene_mode, 6);
    const uint32_t pass = cs::CarScene::Pass(6);
    const test_support::GuestImage before = groups_.scene.image.Clone();
    const uint32_t function = c.mode_b ? kModeB : kModeA, end = c.mode_b ? kModeBEnd : kModeAEnd;
    groups_.Run(function, block_, kDrawBlock);

    const std::vector<DrawWant> want = WantedDraws(c.mode_b, c.scene_mode);
    ASSERT_EQ(seen_.size(), want.size());
    std::vector<uint32_t> sites;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen_[i].routine, want[i].routine);
        EXPECT_EQ(seen_[i].group, static_cast<int>(want[i].group)) << Groups()[want[i].group].name;
        EXPECT_EQ(seen_[i].r4, pass);
        EXPECT_EQ(seen_[i].r5, kDrawBlock);
        EXPECT_GT(seen_[i].lr, function);
        EXPECT_LT(seen_[i].lr, end);
        if (!sites.empty()) {
            EXPECT_GT(seen_[i].lr, sites.back()) << "each call returns further on";
        }
        sites.push_back(seen_[i].lr);
    }
    // The floats each drawn pair held at its draw, and every word the mode
    // wrote (no copied word equals the one it replaces, so each shows).
    std::vector<uint32_t> written;
    for (const SeenDraw& d : seen_) {
        if (!IsPairGroup(d.group)) continue;
        const uint32_t pair = static_cast<uint32_t>(d.group) - kB;
        const bool second = pair % 2 != 0;
        EXPECT_EQ(d.skin_value, c.copies ? (second ? kA2X : kAX) : kHeld[pair][0]) << Groups()[d.group].name;
        EXPECT_EQ(d.spread, c.copies ? (second ? kA2Y : kAY) : kHeld[pair][1]) << Groups()[d.group].name;
        if (c.copies)
            for (const uint32_t o : {kSkinValue, kSpread}) written.push_back(Group(static_cast<uint32_t>(d.group)) + o);
    }
    std::vector<uint32_t> changed;
    for (const uint32_t a : test_support::race::ChangedOffStack(before, groups_.scene.image, 64))
        if (changed.empty() || changed.back() != (a & ~3u)) changed.push_back(a & ~3u);
    EXPECT_EQ(changed, written);
}

const ModeCase kModeCases[] = {
    {"ModeAFrontEndWithoutCopies", false, 0, 0, false},
    {"ModeAFrontEndCopies", false, 0, 1, true},
    {"ModeARaceWithoutCopies", false, 1, 0, false},
    {"ModeARaceCopies", false, 1, 0x80000000u, true},
    {"ModeAAnyOtherSceneModeIsTheRace", false, 0xFFFFFFFFu, 2, true},
    {"ModeBFrontEndCopiesWhateverTheParameters", true, 0, 0, true},
    {"ModeBFrontEndCopies", true, 0, 1, true},
    {"ModeBRaceDrawsNeitherCNorB", true, 1, 1, false},
    {"ModeBOtherSceneModeLikewise", true, 7, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, Modes,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::ValuesIn(kModeCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible"
                                                                                                  : "Scrambled") +
                                    std::get<1>(info.param).name;
                         });

struct RecordCase {
    const char* name;
    uint32_t draw_mode;  // the record's +40
    uint32_t mode;       // the mode the record's draw takes: kModeA or kModeB
};

class Records : public Dispatch, public ::testing::WithParamInterface<ConstantSet> {
protected:
    Records() : Dispatch(GetParam()) {}
};

// The record's draw: the parts block and the draw block handed on by a tail
// call (no frame, the caller's return address) to the mode its +40 names.
TEST_P(Records, TheDrawModeWordTakesModeAOrModeBAsATailCall) {
    static const RecordCase kCases[] = {
        {"Zero", 0, kModeA}, {"One", 1, kModeB}, {"TopBit", 0x80000000u, kModeB}, {"AllBits", 0xFFFFFFFFu, kModeB}};
    groups_.Fake(kModeA);
    groups_.Fake(kModeB);
    for (const RecordCase& c : kCases) {
        SCOPED_TRACE(c.name);
        groups_.scene.log.Clear();
        const uint32_t record = PartGroupsScene::Record(0);
        groups_.Put(record + kParams + 8, c.draw_mode);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = record;
        ctx.r4 = 0xFFFFFFFF00000000ull | kDrawBlock;  // upper half as it came
        ctx.lr = 0x820DA7A4u;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        cs::FunctionTableEntry(kDrawPartGroups)(ctx, groups_.scene.image.base());
        EXPECT_EQ(groups_.Log({ExpectedCall{"the mode", c.mode}.R(3, record + kBlock).R(4, kDrawBlock)}), "");
        const auto calls = groups_.scene.log.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].lr, 0x820DA7A4u) << "the caller's return address";
        EXPECT_EQ(calls[0].r1, r1) << "no frame of its own";
        const auto raw = groups_.scene.fakes.CallsTo(c.mode);
        ASSERT_FALSE(raw.empty());
        EXPECT_EQ(raw.back().at_entry.r4, 0xFFFFFFFF00000000ull | kDrawBlock) << "r4 untouched";
    }
}

// Through the record's draw: mode A never copies (the block names the
// record's own parameters, whose draw mode chose mode A); mode B in the
// front end always does.
TEST_P(Records, TheRecordsOwnParametersDecideBothTheModeAndModeAsCopies) {
    const uint32_t record = PartGroupsScene::Record(0);
    for (const uint32_t draw_mode : {0u, 3u}) {
        SCOPED_TRACE(draw_mode);
        seen_.clear();
        Prepare(record, record + kParams, draw_mode);
        SetScene(0, 4);
        groups_.Run(kDrawPartGroups, record, kDrawBlock);
        const std::vector<DrawWant> want = WantedDraws(draw_mode != 0, 0);
        ASSERT_EQ(seen_.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(seen_[i].routine, want[i].routine) << i;
            EXPECT_EQ(seen_[i].r4, cs::CarScene::Pass(4)) << i;
        }
        EXPECT_EQ(seen_[2].skin_value, draw_mode != 0 ? kAX : kHeld[0][0]);
        EXPECT_EQ(seen_[3].spread, draw_mode != 0 ? kA2Y : kHeld[1][1]);
    }
}

// The current pass disabled: neither mode draws, writes or reads guest 0..
// (a page that faults when read), whatever the mode word and parameters.
TEST_P(Records, ADisabledCurrentPassDrawsAndReadsNothing) {
    const uint32_t record = PartGroupsScene::Record(0);
    for (const uint32_t draw_mode : {0u, 1u}) {
        for (const uint32_t scene_mode : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "draw mode " << draw_mode << ", scene mode " << scene_mode);
            seen_.clear();
            groups_.Put(kOtherParams + 8, 1);
            Prepare(record, kOtherParams, draw_mode);
            SetScene(scene_mode, 9);
            groups_.Put(cs::CarScene::Pass(9) + kEnabled, 0);
            const test_support::GuestImage before = groups_.scene.image.Clone();
            {
                test_support::UnreadablePage canary(groups_.scene.image.base(), 0);
                groups_.Run(kDrawPartGroups, record, kDrawBlock);
                groups_.Run(kModeA, record + kBlock, kDrawBlock);
                groups_.Run(kModeB, record + kBlock, kDrawBlock);
            }
            EXPECT_TRUE(seen_.empty());
            EXPECT_EQ(test_support::race::ChangedOffStack(before, groups_.scene.image), std::vector<uint32_t>{});
        }
    }
}

// Any non-zero enabled word counts as enabled.
TEST_P(Records, AnyNonZeroEnabledWordIsAnEnabledPass) {
    const uint32_t record = PartGroupsScene::Record(0);
    Prepare(record, record + kParams, 0);
    SetScene(1, 2);
    groups_.Put(cs::CarScene::Pass(2) + kEnabled, 0x80000000u);
    groups_.Run(kDrawPartGroups, record, kDrawBlock);
    ASSERT_EQ(seen_.size(), 6u);
    for (const SeenDraw& d : seen_) EXPECT_EQ(d.r4, cs::CarScene::Pass(2));
}

// A pass index whose record the 32-bit arithmetic puts at the top of the
// window (0x826BAC00 + 592 i wraps to 2^32 - 592), and a record ending at
// 2^32: the pass's enabled word is read there, the groups are handed on and
// the floats copied there.
TEST_P(Records, APassAndARecordAtTheTopOfTheWindow) {
    constexpr uint32_t kTopPassIndex = 0x07218C3Fu;
    constexpr uint32_t kTopPass = 0u - 592u;
    static_assert(static_cast<uint32_t>(0x826BAC00ull + 592ull * kTopPassIndex) == kTopPass);
    constexpr uint32_t kTopRecord = 0u - kRecordSize;
    static_assert(0x100000000ull - kTopRecord == 16800);
    Prepare(kTopRecord, kTopRecord + kParams, 2);
    SetScene(0, kTopPassIndex);
    groups_.Put(kTopPass + kEnabled, 1);
    groups_.Run(kDrawPartGroups, kTopRecord, kDrawBlock);
    const std::vector<DrawWant> want = WantedDraws(true, 0);
    ASSERT_EQ(seen_.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(seen_[i].group, static_cast<int>(want[i].group)) << i;
        EXPECT_EQ(seen_[i].r4, kTopPass) << i;
    }
    EXPECT_EQ(groups_.Word(Group(kB) + kSkinValue), kAX);
    EXPECT_EQ(groups_.Word(Group(kB2) + kSpread), kA2Y);

    // Disabled there, nothing.
    seen_.clear();
    groups_.Put(kTopPass + kEnabled, 0);
    groups_.Run(kDrawPartGroups, kTopRecord, kDrawBlock);
    EXPECT_TRUE(seen_.empty());
}

INSTANTIATE_TEST_SUITE_P(Sets, Records, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
