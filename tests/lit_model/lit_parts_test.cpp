// The lit model's named parts: PoolB6::DrawParts with the current camera
// pass (group 1 in two halves around group 2's part 4 and group 3's part 8,
// then groups 2 and 3), and group 1's halves: parts 0 and 1, parts 2 and 3
// with their model's override switch on only during their own draw and its
// value from the group's words, each only while bound; the entry value of
// part 5, then parts 4 and 5. ModelPart::Draw, the group draws and the entry
// value are recording fakes. A disabled current pass, or a pass of 0 handed
// to a group draw, draws nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::ConstantSet;

constexpr uint32_t kPartDraw = 0x820D06F0u;
constexpr uint32_t kGroup1A = 0x820E55A0u, kGroup1B = 0x820E5668u;
constexpr uint32_t kGroup2 = 0x820E61D8u, kGroup3 = 0x820E5B08u;
constexpr uint32_t kSetKind1002Value = 0x820D1B38u;
constexpr uint32_t kSceneGlobal = 0x826C2E44u;
constexpr uint32_t kPasses = 0x826BAC00u;

constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
constexpr uint32_t kBlock = test_support::kScratch + 0x30000u;  // the parts block Q
constexpr uint32_t kGroup = kBlock + 16;                        // group 1
constexpr uint32_t kDrawBlock = test_support::kScratch + 0x20000u;
constexpr uint32_t kModelA = test_support::kScratch + 0x50000u;  // parts 2 and 3, as the binding leaves them
constexpr uint32_t kModelB = test_support::kScratch + 0x51000u;
constexpr uint32_t kCurrentPass = 9;
constexpr uint32_t kPass = kPasses + 592 * kCurrentPass;
constexpr uint32_t kValue2 = 0x11112222u, kValue3 = 0x33334444u;

struct PartDraw {
    PPCContext ctx;
    uint32_t switch_a, value_a, switch_b, value_b;  // the models' +432 and +456 during the draw
};

struct Fixture {
    explicit Fixture(ConstantSet set) {
        test_support::physics::WriteTitleConstants(image, set);
        image.Write<uint32_t>(kSceneGlobal, kScene);
        image.Write<uint32_t>(kScene + 5072, kCurrentPass);
        image.Write<uint32_t>(kPass + 588, 1);
        image.Write<uint32_t>(kGroup + 2 * 240 + 4, kModelA);
        image.Write<uint32_t>(kGroup + 3 * 240 + 4, kModelA);
        image.Write<uint32_t>(kGroup + 5 * 240 + 4, kModelB);
        image.Write<uint32_t>(kGroup + 5 * 240 + 228, 0x8000000Du);
        image.Write<uint32_t>(kGroup + 1440, kValue2);
        image.Write<uint32_t>(kGroup + 1444, kValue3);
        for (const uint32_t m : {kModelA, kModelB}) {
            image.Write<uint32_t>(m + 432, 0);
            image.Write<uint32_t>(m + 456, 0x5A5A5A5Au);
        }
        image.Write<float>(kDrawBlock + 632, -3.40625f);
        fakes.BindBody(kPartDraw, [this](PPCContext& ctx, uint8_t*) {
            draws.push_back({ctx, Word(kModelA + 432), Word(kModelA + 456), Word(kModelB + 432), Word(kModelB + 456)});
            if (on_draw) on_draw(static_cast<uint32_t>(ctx.r3));
        });
        fakes.BindBody(kSetKind1002Value);
    }
    // The group draws recorded, for the tests of the parts draw.
    void FakeGroups() {
        for (const uint32_t group : {kGroup1A, kGroup1B, kGroup2, kGroup3}) fakes.BindBody(group);
    }
    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    PPCContext Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const {
        return test_support::race::Call(image, function, arguments);
    }
    // The parts drawn, as offsets from group 1.
    std::vector<uint32_t> DrawnParts() const {
        std::vector<uint32_t> parts;
        for (const PartDraw& d : draws) parts.push_back(static_cast<uint32_t>(d.ctx.r3) - kGroup);
        return parts;
    }

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    std::vector<PartDraw> draws;
    std::function<void(uint32_t part)> on_draw;
};

void ExpectPartDrawArguments(const PartDraw& d, uint32_t pass, uint32_t block) {
    EXPECT_EQ(d.ctx.r4, pass + 144);
    EXPECT_EQ(d.ctx.r5, block + 16);
    EXPECT_EQ(d.ctx.r6, 0u);
    EXPECT_EQ(d.ctx.r7, 0u);
}

TEST(LitParts, DrawPartsDrawsTheGroupsInOrderWithTheCurrentPass) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        Fixture f(set);
        f.FakeGroups();
        f.Call(&sub_820E6820, {kBlock, kDrawBlock});
        const auto calls = f.fakes.Calls();
        struct Want {
            uint32_t address, r3;
        };
        const Want want[] = {{kGroup1A, kBlock + 16},  {kPartDraw, kBlock + 2432}, {kPartDraw, kBlock + 5072},
                             {kGroup1B, kBlock + 16},  {kGroup2, kBlock + 1472},   {kGroup3, kBlock + 3152}};
        ASSERT_EQ(calls.size(), std::size(want));
        uint32_t previous = 0x820E6820u;
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(calls[i].address, want[i].address);
            EXPECT_EQ(calls[i].at_entry.r3, want[i].r3);
            if (calls[i].address == kPartDraw) {
                ExpectPartDrawArguments({calls[i].at_entry, 0, 0, 0, 0}, kPass, kDrawBlock);
            } else {
                EXPECT_EQ(calls[i].at_entry.r4, kDrawBlock);
                EXPECT_EQ(calls[i].at_entry.r5, kPass);
            }
            const uint32_t lr = static_cast<uint32_t>(calls[i].at_entry.lr);
            EXPECT_GT(lr, previous);
            EXPECT_LT(lr, 0x820E68E8u);
            previous = lr;
        }
    }
}

// qel-fix: a disabled current pass draws nothing; the title would hand on
// the pass 0, the view at guest 144.
TEST(LitParts, DrawPartsWithTheCurrentPassDisabledDrawsNothing) {
    Fixture f(ConstantSet::kScrambled);
    f.FakeGroups();
    f.image.Write<uint32_t>(kPass + 588, 0);
    f.Call(&sub_820E6820, {kBlock, kDrawBlock});
    EXPECT_TRUE(f.fakes.Calls().empty());
}

// A pass number whose record lies where the guest's 32-bit product and sum
// put it (0x826BAC00 + 592 n wraps to 0x40500000), and a parts block that
// ends at 2^32.
TEST(LitParts, DrawPartsTakesThePassAndPartsWhereTheGuestsArithmeticPutsThem) {
    constexpr uint32_t kWrappedNumber = 0x05828C40u, kWrappedPass = 0x40500000u;
    constexpr uint32_t kTopBlock = 0u - 6032u;
    Fixture f(ConstantSet::kScrambled);
    f.FakeGroups();
    f.image.Write<uint32_t>(kScene + 5072, kWrappedNumber);
    f.image.Write<uint32_t>(kPass + 588, 0);
    f.image.Write<uint32_t>(kWrappedPass + 588, 1);
    f.Call(&sub_820E6820, {kTopBlock, kDrawBlock});
    const auto calls = f.fakes.Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].at_entry.r5, kWrappedPass);
    EXPECT_EQ(calls[1].at_entry.r3, kTopBlock + 2432);
    EXPECT_EQ(calls[1].at_entry.r4, kWrappedPass + 144);
    EXPECT_EQ(calls[2].at_entry.r3, kTopBlock + 5072);
    EXPECT_EQ(calls[5].at_entry.r3, kTopBlock + 3152);
    EXPECT_EQ(calls[5].at_entry.r5, kWrappedPass);
}

// Parts 0 and 1, then parts 2 and 3 while bound, each with the override
// switch of its model on and the group's value for it during its own draw
// only. Parts 2 and 3 share a model, as the binding leaves them.
TEST(LitParts, GroupOneFirstHalfDrawsPartsTwoAndThreeWithTheOverride) {
    struct Binding {
        const char* name;
        bool part2, part3;
    };
    const Binding cases[] = {{"both bound", true, true}, {"part 2 unbound", false, true},
                             {"part 3 unbound", true, false}, {"neither", false, false}};
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (const Binding& c : cases) {
            SCOPED_TRACE(c.name);
            Fixture f(set);
            if (!c.part2) f.image.Write<uint32_t>(kGroup + 2 * 240 + 4, 0);
            if (!c.part3) f.image.Write<uint32_t>(kGroup + 3 * 240 + 4, 0);
            f.Call(&sub_820E55A0, {kGroup, kDrawBlock, kPass});
            std::vector<uint32_t> want = {0, 240};
            if (c.part2) want.push_back(480);
            if (c.part3) want.push_back(720);
            ASSERT_EQ(f.DrawnParts(), want);
            for (const PartDraw& d : f.draws) {
                ExpectPartDrawArguments(d, kPass, kDrawBlock);
                const uint32_t part = static_cast<uint32_t>(d.ctx.r3) - kGroup;
                EXPECT_EQ(d.switch_a, part >= 480 ? 1u : 0u) << part;
                if (part == 480) { EXPECT_EQ(d.value_a, kValue2); }
                if (part == 720) { EXPECT_EQ(d.value_a, kValue3); }
                EXPECT_EQ(d.switch_b, 0u);
            }
            EXPECT_EQ(f.Word(kModelA + 432), 0u);
            EXPECT_EQ(f.Word(kModelA + 456), c.part3 ? kValue3 : c.part2 ? kValue2 : 0x5A5A5A5Au);
        }
    }
}

// The switch is cleared on the model that part 2 names after its draw.
TEST(LitParts, GroupOneClearsTheSwitchOfTheModelThePartNamesAfterItsDraw) {
    Fixture f(ConstantSet::kPlausible);
    f.image.Write<uint32_t>(kGroup + 3 * 240 + 4, 0);
    f.image.Write<uint32_t>(kModelB + 432, 0x77u);
    f.on_draw = [&f](uint32_t part) {
        if (part == kGroup + 480) f.image.Write<uint32_t>(kGroup + 480 + 4, kModelB);
    };
    f.Call(&sub_820E55A0, {kGroup, kDrawBlock, kPass});
    ASSERT_EQ(f.draws.size(), 3u);
    EXPECT_EQ(f.Word(kModelA + 432), 1u);
    EXPECT_EQ(f.Word(kModelB + 432), 0u);
}

// Part 5's mesh entries take the draw block's value +632 before parts 4
// and 5 are drawn.
TEST(LitParts, GroupOneSecondHalfSetsPartFivesValueThenDrawsPartsFourAndFive) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        Fixture f(set);
        f.Call(&sub_820E5668, {kGroup, kDrawBlock, kPass});
        const auto calls = f.fakes.Calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].address, kSetKind1002Value);
        EXPECT_EQ(calls[0].at_entry.r3, kModelB);
        EXPECT_EQ(calls[0].at_entry.r4, 0x8000000Du);
        EXPECT_EQ(calls[0].at_entry.f1, -3.40625);
        EXPECT_EQ(f.DrawnParts(), (std::vector<uint32_t>{960, 1200}));
        for (const PartDraw& d : f.draws) ExpectPartDrawArguments(d, kPass, kDrawBlock);
        EXPECT_LT(calls[0].at_entry.lr, calls[1].at_entry.lr);
        EXPECT_LT(calls[1].at_entry.lr, calls[2].at_entry.lr);
        EXPECT_GT(calls[0].at_entry.lr, 0x820E5668u);
        EXPECT_LT(calls[2].at_entry.lr, 0x820E56D0u);
    }
}

// qel-fix: a group draw handed a pass of 0 draws nothing and sets nothing.
TEST(LitParts, GroupOneWithAPassOfZeroDrawsNothing) {
    for (PPCFunc* draw : {&sub_820E55A0, &sub_820E5668}) {
        Fixture f(ConstantSet::kScrambled);
        f.Call(draw, {kGroup, kDrawBlock, 0});
        EXPECT_TRUE(f.fakes.Calls().empty());
        EXPECT_EQ(f.Word(kModelA + 456), 0x5A5A5A5Au);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
