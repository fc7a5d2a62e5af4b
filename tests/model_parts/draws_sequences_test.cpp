// The block's two draw sequences against their step tables, in one call log
// with ModelPart::Draw and every set draw a recording fake (r3-r7, LR): the
// front-end sequence with the first camera pass, the race sequence with the
// scene's current one; the draw block's +728 and bit 0x08 of its +7 changed
// by a fake between the steps that read them; the slot-6 and slot-7 sets'
// matrices copied into the frame after the sets' own draws have posed them;
// one return address per call, the same whichever steps run; an absent
// current pass drawing nothing; the block and draw block at the top of the
// guest window with a pass number whose record address wraps. Both
// sequences reached through ModelParts::Draw with every set draw running as
// built, on a record the car scene rebuilt: lifecycle_scene_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model_parts/sets_fixture.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_sets_test;
using test_support::CallLog;
using test_support::ExpectedCall;
using test_support::GuestImage;
using test_support::LoggedCall;

constexpr uint32_t kModelPartDraw = 0x820D06F0u;
constexpr uint32_t kMode0 = 0x820E2448u, kMode0End = 0x820E2760u;
constexpr uint32_t kMode1 = 0x820E2760u, kMode1End = 0x820E2A10u;
constexpr uint32_t kSceneGlobal = 0x826C2E44u;
constexpr uint32_t kPasses = 0x826BAC00u;
constexpr uint32_t kPassSize = 592;

// The set draws, by guest address.
constexpr uint32_t kSlot0Set = 0x820DE1C8u, kSlot2Set = 0x820DE3C0u;
constexpr uint32_t kSlot67PartsA = 0x820DE760u, kSlot67PartsB = 0x820DE948u;
constexpr uint32_t kSlot6Selected = 0x820DE6E0u, kSlot7Selected = 0x820DE8C8u;
constexpr uint32_t kRaceSlot6Selected = 0x820DEA88u, kRaceSlot6Set = 0x820DEAF0u;
constexpr uint32_t kSlot12PartsA = 0x820DED88u, kSlot12PartsB = 0x820DEDD8u;
constexpr uint32_t kSlot13PartsA = 0x820DEF38u, kSlot13PartsB = 0x820DEFA8u;
constexpr uint32_t kSlot14Set = 0x820DF070u;
constexpr uint32_t kPartTwiceWithMatrix = 0x820E1138u, kPartTwice = 0x820E1260u;
constexpr uint32_t kSlot0Extras = 0x820DF308u, kSlot2Extras = 0x820DF458u;
constexpr uint32_t kSlot5Set = 0x820E0998u, kSlot6Set = 0x820E0B40u, kSlot7Set = 0x820E0E38u;
constexpr uint32_t kSlot10Hinged = 0x820E13E0u, kSlot11Set = 0x820DF8B0u, kSlot10Set = 0x820E1690u;
constexpr uint32_t kLitSlot16Set = 0x820E1D88u;
// B offsets.
constexpr uint32_t kSlot6 = 6032, kSlot7 = 12128, kRaceSlot6 = 18224;
constexpr uint32_t kSlot6Matrix = kSlot6 + 6016, kSlot7Matrix = kSlot7 + 6016;

// What a step tests, and what it passes in r6 and r7.
enum class When { kAlways, kExtras, kBit8 };
enum class Extra { kNone, kSelector, kKindColumn };

// One step of a sequence's table: a part draw (callee 0) or a set draw, on
// B + `set` (and on B + `twice` after it), or the copy of B + `matrix`
// before a draw with it.
struct Step {
    int number;
    uint32_t callee;
    uint32_t set;
    When when = When::kAlways;
    Extra extra = Extra::kNone;
    uint32_t twice = 0;
    uint32_t matrix = 0;
};

const std::vector<Step> kFrontEnd = {
    {1, 0, 2656},
    {2, kSlot14Set, 34160},
    {3, 0, 35856},
    {4, kSlot0Extras, 0},
    {5, kSlot5Set, 5552},
    {6, kSlot12PartsA, 31280},
    {7, 0, 33920},
    {8, kSlot6Set, kSlot6},
    {9, kSlot7Set, kSlot7},
    {10, 0, 4592},
    {11, kPartTwiceWithMatrix, 23760, When::kAlways, Extra::kNone, 0, kSlot6Matrix},
    {12, kPartTwiceWithMatrix, 24000, When::kAlways, Extra::kNone, 0, kSlot7Matrix},
    {13, kSlot2Extras, 2896},
    {14, kPartTwice, 4832},
    {15, kSlot10Hinged, 24480},
    {16, 0, 31040},
    {17, kSlot67PartsA, kSlot6, When::kExtras, Extra::kNone, kSlot7},
    {18, 0, 5312, When::kBit8},
    {19, kSlot13PartsA, 32960},
    {20, kSlot67PartsB, kSlot6, When::kExtras, Extra::kNone, kSlot7},
    {21, kSlot13PartsB, 32960},
    {22, kSlot12PartsB, 31280, When::kAlways, Extra::kSelector},
    {23, 0, 5072, When::kBit8},
    {24, kSlot6Selected, kSlot6},
    {25, kSlot7Selected, kSlot7},
    {26, kSlot0Set, 0, When::kAlways, Extra::kSelector},
    {27, kSlot11Set, 27680},
    {28, kSlot2Set, 2896},
    {29, kSlot10Set, 24480, When::kAlways, Extra::kKindColumn},
};

const std::vector<Step> kRace = {
    {1, kLitSlot16Set, 36096},
    {2, 0, 2656},
    {3, kSlot14Set, 34160},
    {4, 0, 35856},
    {5, kSlot0Extras, 0},
    {6, kSlot5Set, 5552},
    {7, kSlot12PartsA, 31280},
    {8, 0, 33920},
    {9, 0, 4592},
    {10, kRaceSlot6Selected, kRaceSlot6},
    {11, kPartTwice, 24240},
    {12, kSlot2Extras, 2896},
    {13, kPartTwice, 4832},
    {14, kSlot10Hinged, 24480},
    {15, 0, 31040},
    {16, 0, 5312, When::kBit8},
    {17, kSlot13PartsA, 32960},
    {18, kSlot13PartsB, 32960},
    {19, kRaceSlot6Set, kRaceSlot6},
    {20, kSlot12PartsB, 31280, When::kAlways, Extra::kSelector},
    {21, 0, 5072, When::kBit8},
    {22, kSlot10Set, 24480, When::kAlways, Extra::kKindColumn},
    {23, kSlot0Set, 0, When::kAlways, Extra::kSelector},
    {24, kSlot11Set, 27680},
    {25, kSlot2Set, 2896},
};

// The draw block's two tested words.
struct Tested {
    uint32_t extras_off;  // D +728
    bool bit8;            // bit 0x08 of D +7
};

// A change a fake makes to the tested words while the call of `step` runs.
struct Change {
    int step;
    Tested to;
};

constexpr uint32_t kSelector = 0x5E1EC701u;  // the parameters' word +56
constexpr uint32_t kColumn = 0x0C01A302u;    // the parameters' word +32
constexpr uint32_t kKind = 0x000000B3u;      // the car's kind
constexpr uint32_t kCurrentPass = 6;

// Where things lie.
struct Layout {
    uint32_t block = kBlock;
    uint32_t draw_block = test_support::kScratch + 0x300000u;
    uint32_t params = test_support::kScratch + 0x310000u;
    uint32_t kind_at = test_support::kScratch + 0x320000u;
    uint32_t scene = test_support::kScratch + 0x200000u;
    uint32_t pass_number = kCurrentPass;
    uint32_t Pass() const { return kPasses + kPassSize * pass_number; }
};

struct MatrixSeen {
    uint32_t r6;
    uint32_t r1;
    std::array<uint32_t, 16> words;
};

struct Fixture {
    explicit Fixture(ConstantSet set, Layout at = {}) : world(set), at(at) {
        GuestImage& image = world.image;
        image.Write<uint32_t>(kSceneGlobal, at.scene);
        image.Write<uint32_t>(at.scene + 5072, at.pass_number);
        image.Write<uint32_t>(at.Pass() + 588, 1);
        image.Write<uint32_t>(at.block + 37076, at.kind_at);
        image.Write<uint32_t>(at.kind_at, kKind);
        image.Write<uint32_t>(at.block + 37080, at.params);
        image.Write<uint32_t>(at.params + 56, kSelector);
        image.Write<uint32_t>(at.params + 32, kColumn);
        for (uint32_t k = 0; k < 16; ++k) {
            image.Write<float>(at.block + kSlot6Matrix + 4 * k, 0.75f - 0.31f * static_cast<float>(k));
            image.Write<float>(at.block + kSlot7Matrix + 4 * k, -2.5f + 0.17f * static_cast<float>(k * k % 11));
        }
    }

    void SetTested(const Tested& t) const {
        world.image.Write<uint32_t>(at.draw_block + 728, t.extras_off);
        world.image.Write<uint8_t>(at.draw_block + 7, t.bit8 ? 0x08 : 0xF7);
    }

    // Every callee a recording fake; `then` runs inside the call of the
    // step with that callee and set.
    void FakeEverything(const std::vector<Step>& steps, std::map<std::pair<uint32_t, uint32_t>, std::function<void()>> then) {
        then_ = std::move(then);
        const auto behaviour = [this](uint32_t callee) {
            return log.Recording(callee, [this, callee](PPCContext& ctx, uint8_t* base) {
                if (callee == kPartTwiceWithMatrix) {
                    MatrixSeen seen{static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r1), {}};
                    for (uint32_t k = 0; k < 16; ++k)
                        seen.words[k] = world.image.Read<uint32_t>(static_cast<uint32_t>(ctx.r6) + 4 * k);
                    copies.push_back(seen);
                }
                const auto it = then_.find({callee, static_cast<uint32_t>(ctx.r3) - at.block});
                if (it != then_.end()) it->second();
                Scramble(ctx, base);
            });
        };
        world.fakes.BindBody(kModelPartDraw, behaviour(kModelPartDraw));
        std::set<uint32_t> bound;
        for (const Step& step : steps) {
            if (step.callee == 0 || !bound.insert(step.callee).second) continue;
            world.fakes.BindBody(step.callee, behaviour(step.callee));
        }
    }

    // A callee leaves the volatile registers as it likes.
    static void Scramble(PPCContext& ctx, uint8_t*) {
        for (unsigned r = 3; r <= 12; ++r) ctx.gpr(r) = 0xBAD00000u + r;
        ctx.f1 = ctx.f2 = -1234.5;
    }

    PPCContext Run(uint32_t sequence) {
        log.Clear();
        copies.clear();
        return world.Call(sequence == kMode0 ? &sub_820E2448 : &sub_820E2760, {at.block, at.draw_block});
    }

    // The calls a table gives for the tested words as they start and change.
    std::vector<ExpectedCall> Expected(const std::vector<Step>& steps, Tested t, const std::vector<Change>& changes,
                                       uint32_t pass) const {
        std::vector<ExpectedCall> want;
        for (const Step& step : steps) {
            const bool runs = step.when == When::kAlways || (step.when == When::kExtras && t.extras_off == 0) ||
                              (step.when == When::kBit8 && t.bit8);
            if (!runs) continue;
            const std::string name = "step " + std::to_string(step.number);
            if (step.callee == 0) {
                want.push_back(ExpectedCall{name, kModelPartDraw}
                                   .R(3, at.block + step.set)
                                   .R(4, pass + 144)
                                   .R(5, at.draw_block + 16)
                                   .R(6, 0)
                                   .R(7, 0));
            } else {
                std::vector<uint32_t> sets = {step.set};
                if (step.twice != 0) sets.push_back(step.twice);
                for (const uint32_t set : sets) {
                    ExpectedCall c{name, step.callee};
                    c.R(3, at.block + set).R(4, at.draw_block).R(5, pass);
                    if (step.extra == Extra::kSelector) c.R(6, kSelector);
                    if (step.extra == Extra::kKindColumn) c.R(6, kKind).R(7, kColumn);
                    want.push_back(c);
                }
            }
            for (const Change& change : changes)
                if (change.step == step.number) t = change.to;
        }
        return want;
    }

    World world;
    Layout at;
    CallLog log;
    std::vector<MatrixSeen> copies;
    std::map<std::pair<uint32_t, uint32_t>, std::function<void()>> then_;
};

struct SequenceCase {
    const char* name;
    uint32_t function, end;
    const std::vector<Step>* steps;
    uint32_t Pass(const Layout& at) const { return function == kMode0 ? kPasses : at.Pass(); }
};
const SequenceCase kSequences[] = {
    {"front end", kMode0, kMode0End, &kFrontEnd},
    {"race", kMode1, kMode1End, &kRace},
};

// The (callee, set) of a step's first call, for the fakes that change the
// tested words.
std::pair<uint32_t, uint32_t> KeyOf(const std::vector<Step>& steps, int number) {
    for (const Step& step : steps)
        if (step.number == number) return {step.callee == 0 ? kModelPartDraw : step.callee, step.set};
    ADD_FAILURE() << "no step " << number;
    return {};
}

struct TestedCase {
    const char* name;
    Tested start;
    std::vector<Change> front_end, race;  // the changes, by the steps that make them
};

const TestedCase kTestedCases[] = {
    {"all on", {0, true}, {}, {}},
    {"all off", {1, false}, {}, {}},
    {"extras off, slot-4 parts on", {0x80000000u, true}, {}, {}},
    // Each tested word changed between its readings by the fake of a step
    // in between: +728 off during step 17 and on again during step 19, bit
    // 0x08 cleared during step 18 (the race: 16).
    {"switched off between the readings",
     {0, true},
     {{17, {7, true}}, {18, {7, false}}, {19, {0, false}}},
     {{16, {0, false}}}},
    // +728 on during step 19, off during step 21; bit 0x08 set during step
    // 16 (the race: 15).
    {"switched on between the readings",
     {1, false},
     {{16, {1, true}}, {19, {0, true}}, {21, {1, true}}},
     {{15, {1, true}}}},
};

TEST(ModelPartsSequences, BothTablesInOneLogAsTheTestedWordsChange) {
    for (const ConstantSet set : kSets) {
        for (const SequenceCase& seq : kSequences) {
            for (const TestedCase& c : kTestedCases) {
                SCOPED_TRACE(testing::Message() << seq.name << ", " << c.name);
                Fixture f(set);
                const std::vector<Change>& changes = seq.function == kMode0 ? c.front_end : c.race;
                std::map<std::pair<uint32_t, uint32_t>, std::function<void()>> then;
                for (const Change& change : changes)
                    then[KeyOf(*seq.steps, change.step)] = [&f, to = change.to] { f.SetTested(to); };
                f.FakeEverything(*seq.steps, then);
                f.SetTested(c.start);
                f.Run(seq.function);
                EXPECT_EQ(test_support::FirstDifferingCall(f.log.Calls(),
                                                           f.Expected(*seq.steps, c.start, changes, seq.Pass(f.at))),
                          "");
            }
        }
    }
}

// Every call returns to an address of its own inside its sequence, the same
// for a step whichever steps before it ran.
TEST(ModelPartsSequences, EachCallReturnsToASiteOfItsOwnWhicheverStepsRun) {
    for (const SequenceCase& seq : kSequences) {
        SCOPED_TRACE(seq.name);
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> site_of;
        for (const TestedCase& c : kTestedCases) {
            Fixture f(ConstantSet::kScrambled);
            f.FakeEverything(*seq.steps, {});
            f.SetTested(c.start);
            f.Run(seq.function);
            std::set<uint32_t> seen;
            uint32_t last = seq.function;
            for (const LoggedCall& call : f.log.Calls()) {
                EXPECT_GT(call.lr, last) << std::hex << call.callee;
                EXPECT_LT(call.lr, seq.end);
                EXPECT_TRUE(seen.insert(call.lr).second);
                last = call.lr;
                const auto [it, fresh] = site_of.try_emplace({call.callee, call.r[0]}, call.lr);
                EXPECT_EQ(it->second, call.lr) << c.name << " moved the site of " << std::hex << call.callee;
            }
        }
    }
}

// Steps 11 and 12 hand the slot-8 and slot-9 parts a copy in the frame of
// the slot-6 and slot-7 sets' matrices as the sets' own draws (steps 8 and
// 9) left them.
TEST(ModelPartsSequences, TheSlot8AndSlot9PartsGetCopiesOfTheMatricesTheSetDrawsLeft) {
    for (const ConstantSet set : kSets) {
        Fixture f(set);
        std::array<uint32_t, 16> posed6{}, posed7{};
        const auto pose = [&f](uint32_t matrix, std::array<uint32_t, 16>& posed, float seed) {
            return [&f, matrix, &posed, seed] {
                for (uint32_t k = 0; k < 16; ++k) {
                    const float v = seed * static_cast<float>(k + 1) - 0.125f * static_cast<float>(k % 5);
                    f.world.image.Write<float>(f.at.block + matrix + 4 * k, v);
                    posed[k] = f.world.image.Read<uint32_t>(f.at.block + matrix + 4 * k);
                }
            };
        };
        f.FakeEverything(kFrontEnd, {{{kSlot6Set, kSlot6}, pose(kSlot6Matrix, posed6, 1.0625f)},
                                     {{kSlot7Set, kSlot7}, pose(kSlot7Matrix, posed7, -3.3f)}});
        f.SetTested({0, true});
        const PPCContext out = f.Run(kMode0);
        ASSERT_EQ(f.copies.size(), 2u);
        EXPECT_EQ(f.copies[0].words, posed6);
        EXPECT_EQ(f.copies[1].words, posed7);
        for (const MatrixSeen& copy : f.copies) {
            // In the sequence's own frame, below its caller's stack.
            EXPECT_GE(copy.r6, copy.r1);
            EXPECT_LE(copy.r6 + 64, out.r1 - 8);
            EXPECT_NE(copy.r6, f.at.block + kSlot6Matrix);
            EXPECT_NE(copy.r6, f.at.block + kSlot7Matrix);
        }
    }
}

// A race scene whose current pass is disabled draws nothing at all, not
// even the lit slot-16 set; the front end never tests its pass.
TEST(ModelPartsSequences, AnAbsentCurrentPassDrawsNothingInTheRace) {
    for (const ConstantSet set : kSets) {
        Fixture f(set);
        f.FakeEverything(kRace, {});
        f.SetTested({0, true});
        f.world.image.Write<uint32_t>(f.at.Pass() + 588, 0);
        f.Run(kMode1);
        EXPECT_TRUE(f.log.Calls().empty());

        Fixture front(set);
        front.FakeEverything(kFrontEnd, {});
        front.SetTested({0, true});
        front.world.image.Write<uint32_t>(kPasses + 588, 0);
        front.Run(kMode0);
        EXPECT_EQ(test_support::FirstDifferingCall(front.log.Calls(),
                                                   front.Expected(kFrontEnd, {0, true}, {}, kPasses)),
                  "");
    }
}

// The block ending at 2^32 (its last tail word the window's last), the draw
// block likewise, and a pass number whose record lies where the guest's
// 32-bit product and sum put it.
TEST(ModelPartsSequences, AddressesWrapAsTheGuestsDo) {
    Layout top;
    top.block = 0xFFFFFFFFu - 37096u + 1u;        // B + 37096 = 2^32
    top.draw_block = 0xFFFFFFFFu - 736u + 1u;     // D + 736 = 2^32
    top.pass_number = 0x05828C40u;                // 0x826BAC00 + 592 n = 0x40500000 mod 2^32
    ASSERT_EQ(top.Pass(), 0x40500000u);
    for (const SequenceCase& seq : kSequences) {
        SCOPED_TRACE(seq.name);
        Fixture f(ConstantSet::kScrambled, top);
        f.FakeEverything(*seq.steps, {});
        f.SetTested({0, true});
        f.Run(seq.function);
        EXPECT_EQ(test_support::FirstDifferingCall(f.log.Calls(),
                                                   f.Expected(*seq.steps, {0, true}, {}, seq.Pass(top))),
                  "");
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
