// The lit draws' passes, ModelDraw::DrawLitModel over the six models of a
// lit model record and ModelParts::DrawLitSlot16Set over the slot-16 set, on
// both title-word sets, with the course lights, Model::RecordSimple and the
// parts draw as recording fakes: every combination of the five pass switches,
// the special and main passes enabled or not and the three light words,
// each record's model, view, world matrix (W, or W x light k made fresh by
// the title's product), node and variant and the engine words it saw, in
// order; the engine words as they were after the draw and the save slots
// with the last saved values; the main pass's view copied with every switch
// clear; the light block looked up in the race scene only and cleared before
// the test of the scene's mode; the products' destinations, factors and
// sites; the slot-16 set's binding tests and node reads; and both draws with
// their records and light blocks at the top of the guest window.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "lit_model/lit_passes_fixture.h"
#include "qel_pch.h"
#include "records/lit_passes.h"
#include "support/matrix_hook_calls.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace lit_passes_test;

namespace lm = lit_passes::lit_model_draw;
namespace ls = lit_passes::lit_slot16_draw;

struct FormCase {
    const char* name;
    Form form;
    uint32_t begin, end;     // the function's guest range
    uint32_t frame, vb, w, lights;  // its frame and the locals the checks read
};
const FormCase kForms[] = {
    {"lit model", Form::kLitModel, 0x820E6A40u, lm::kEnd, lm::kFrame, lm::kVB, lm::kW, lm::kLights},
    {"slot 16", Form::kSlot16, ls::kAddress, ls::kEnd, ls::kFrame, ls::kVB, ls::kW, ls::kLights},
};

constexpr uint32_t kSp = test_support::kStackTop - 0x100;
constexpr uint32_t kAllSwitches = 0x4 | 0x10 | 0x20 | 0x40 | 0x80;
constexpr Case kEverything = {kAllSwitches, true, true, 7};

// The stack below `sp` filled with a non-zero pattern, as earlier calls
// leave it.
void FillStack(const LitWorld& world, uint32_t sp, uint32_t bytes) {
    for (uint32_t o = 4; o <= bytes; o += 4) world.image.Write<uint32_t>(sp - o, 0x01000001u + o);
}

TEST(LitPasses, EveryCombinationOfSwitchesPassesAndLightsMakesTheTitlesRecords) {
    for (const ConstantSet set : kSets) {
        LitWorld world(set);
        for (const FormCase& form : kForms) {
            for (uint32_t bits = 0; bits < 32; ++bits) {
                // The five switches 4, 0x10, 0x20, 0x40, 0x80 from the five bits.
                const uint32_t switches = ((bits & 1) << 2) | ((bits & 0x1E) << 3);
                for (unsigned passes = 0; passes < 4; ++passes) {
                    for (unsigned lights = 0; lights < 8; ++lights) {
                        const Case c = {switches, (passes & 1) != 0, (passes & 2) != 0, lights};
                        SCOPED_TRACE(testing::Message() << form.name << ", switches 0x" << std::hex << switches
                                                        << ", special " << c.special_on << ", main " << c.main_on
                                                        << ", lights " << lights);
                        world.Apply(c);
                        world.Run(form.form);
                        world.CheckRecords(form.form, c);
                        if (testing::Test::HasFailure()) return;
                    }
                }
            }
        }
    }
}

// With every switch clear nothing is recorded, but the main pass's view is
// copied into VB whenever the main pass is enabled.
TEST(LitPasses, TheMainViewIsCopiedWithEverySwitchClear) {
    for (const FormCase& form : kForms) {
        for (const bool main_on : {true, false}) {
            SCOPED_TRACE(testing::Message() << form.name << ", main " << main_on);
            LitWorld world(ConstantSet::kScrambled);
            const Case c = {0, true, main_on, 7};
            world.Apply(c);
            FillStack(world, kSp, form.frame);
            const uint32_t vb = kSp - form.frame + form.vb;
            const Matrix before = world.WordsAt(vb);
            world.Run(form.form);
            EXPECT_TRUE(world.records.empty());
            EXPECT_EQ(world.WordsAt(vb), main_on ? world.View(kMainKind) : before);
            world.CheckRecords(form.form, c);
        }
    }
}

// In the race scene the course lights fill the block, which has its rows' w
// set to the one and its light words cleared first; in any other scene they
// are not looked up, and a stack full of earlier words makes no lit record.
TEST(LitPasses, TheLightsAreLookedUpInTheRaceSceneOnlyAndNeverTakenFromTheStack) {
    for (const ConstantSet set : kSets) {
        for (const FormCase& form : kForms) {
            for (const uint32_t mode : {0u, 1u, 2u}) {
                SCOPED_TRACE(testing::Message() << form.name << ", mode " << mode);
                LitWorld world(set);
                world.image.Write<uint32_t>(kScene + 4, mode);
                world.Apply(kEverything);
                FillStack(world, kSp, form.frame);
                world.Run(form.form);
                const auto calls = world.fakes.CallsTo(kForObject);
                if (mode != 1) {
                    EXPECT_TRUE(calls.empty());
                    world.CheckRecords(form.form, {kAllSwitches, true, true, 0});
                    continue;
                }
                ASSERT_EQ(calls.size(), 1u);
                const uint32_t block = kSp - form.frame + form.lights;
                EXPECT_EQ(calls[0].at_entry.r3, block);
                EXPECT_EQ(calls[0].at_entry.r4, kBlock + 16);
                EXPECT_EQ(calls[0].at_entry.r5, 1u);
                ASSERT_EQ(world.light_block_at_entry.size(), 172u);
                const uint32_t one = test_support::physics::TitleWordValue(kOneWord, set);
                for (uint32_t word = 0; word < 172; ++word) {
                    const uint32_t o = 4 * word;
                    if (o < 12) { EXPECT_EQ(world.light_block_at_entry[word], 0u) << o; }
                    if (o >= 48 && o % 16 == 12) { EXPECT_EQ(world.light_block_at_entry[word], one) << o; }
                }
                world.CheckRecords(form.form, kEverything);
            }
        }
    }
}

// Each product goes into a local of its own at a site of its own: the lit
// model's W x the car's world first (over W itself), then, per part, W x
// light k into L k; the slot-16 set's twelve lit matrices each fresh.
TEST(LitPasses, TheProductsAndRecordsHaveTheirOwnLocalsAndSites) {
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.name);
        LitWorld world(ConstantSet::kScrambled);
        world.Apply(kEverything);
        test_support::MatrixHookCalls hooks;
        world.Run(form.form);
        auto multiplies = hooks.Multiplies();
        EXPECT_TRUE(hooks.Copies().empty());
        const uint32_t frame = kSp - form.frame;
        const uint32_t w = frame + form.w;
        const uint32_t lights = frame + form.lights;
        if (form.form == Form::kLitModel) {
            ASSERT_FALSE(multiplies.empty());
            EXPECT_EQ(multiplies[0].out, w);
            EXPECT_EQ(multiplies[0].a, w);
            EXPECT_EQ(multiplies[0].b, kBlock + 16);
            EXPECT_EQ(multiplies[0].caller, lm::kMultiplyWorld);
            multiplies.erase(multiplies.begin());
        }
        // The lit records in order, each after its product.
        std::vector<Recorded> lit;
        for (const Recorded& r : world.records)
            if (r.engine1 == kStates[2] || r.engine1 == kStates[3] || r.engine1 == kStates[4]) lit.push_back(r);
        ASSERT_EQ(multiplies.size(), lit.size());
        std::set<uint32_t> outs, sites;
        for (size_t i = 0; i < lit.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "lit record " << i);
            const unsigned k = lit[i].engine1 == kStates[2] ? 0 : lit[i].engine1 == kStates[3] ? 1 : 2;
            EXPECT_EQ(multiplies[i].out, static_cast<uint32_t>(lit[i].ctx.r5));
            EXPECT_EQ(multiplies[i].a, w);
            EXPECT_EQ(multiplies[i].b, lights + 48 + 64 * k);
            EXPECT_NE(multiplies[i].out, w);
            EXPECT_GT(multiplies[i].caller, form.begin);
            EXPECT_LT(multiplies[i].caller, lit[i].ctx.lr);
            outs.insert(multiplies[i].out);
            sites.insert(multiplies[i].caller);
        }
        // The lit model: three locals and sites, the same for every part;
        // the slot-16 set: twelve of each.
        const size_t own = form.form == Form::kLitModel ? 3 : 12;
        EXPECT_EQ(outs.size(), own);
        EXPECT_EQ(sites.size(), own);
        for (const uint32_t out : outs) EXPECT_TRUE(out >= frame && out + 64 <= lights) << std::hex << out;
        // The records' return addresses: one per call site, in the draw's
        // order within one part's passes.
        const size_t per_part = form.form == Form::kLitModel ? 6 : 20;
        std::set<uint32_t> record_sites;
        for (size_t i = 0; i < world.records.size(); ++i) {
            const uint32_t lr = static_cast<uint32_t>(world.records[i].ctx.lr);
            EXPECT_GT(lr, form.begin);
            EXPECT_LT(lr, form.end);
            if (i % per_part != 0) { EXPECT_GT(lr, static_cast<uint32_t>(world.records[i - 1].ctx.lr)); }
            record_sites.insert(lr);
        }
        EXPECT_EQ(record_sites.size(), per_part);
    }
}

// The restore takes the save slots as they are after the records, and the
// next pass saves that value as the cached word.
TEST(LitPasses, ASaveSlotChangedDuringARecordIsRestoredAndSavedOn) {
    constexpr uint32_t kChanged = 0x7A7A7A7Au;
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.name);
        LitWorld world(ConstantSet::kPlausible);
        world.Apply(kEverything);
        world.fakes.BindBody(kRecordSimple, [&world](PPCContext& ctx, uint8_t*) {
            const uint32_t e1 = world.image.Read<uint32_t>(kEngine1);
            world.records.push_back({ctx, world.image.Read<uint32_t>(kEngine0), e1, {}, {}});
            if (e1 == kStates[1]) world.image.Write<uint32_t>(kScene + 5148, kChanged);
        });
        world.Run(form.form);
        // After the first main pass every save takes the changed word.
        bool changed = false;
        for (const Recorded& r : world.records) {
            if (changed) { EXPECT_EQ(world.image.Read<uint32_t>(kScene + 5148), kChanged); }
            changed = changed || r.engine1 == kStates[1];
        }
        EXPECT_TRUE(changed);
        EXPECT_EQ(world.image.Read<uint32_t>(kEngine1), kChanged);
        EXPECT_EQ(world.image.Read<uint32_t>(kScene + 5148), kChanged);
        EXPECT_EQ(world.image.Read<uint32_t>(kEngine0), kEngine0Before);
        EXPECT_EQ(world.image.Read<uint32_t>(kScene + 5152), kEngine0Before);
    }
}

// The lit model: the lights first, then the parts draw with the record's
// parts block, then W from the draw block as the parts draw left it.
TEST(LitPasses, TheLitModelDrawsItsPartsBeforeItTakesTheWorldMatrix) {
    for (const ConstantSet set : kSets) {
        LitWorld world(set);
        world.Apply(kEverything);
        Matrix moved{};
        world.fakes.BindBody(kDrawParts, [&world, &moved](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, kRecord + 3728);
            EXPECT_EQ(ctx.r4, kBlock);
            EXPECT_EQ(world.fakes.CallCount(kForObject), 1u);
            EXPECT_TRUE(world.records.empty());
            for (uint32_t e = 0; e < 16; ++e) world.image.Write<float>(kBlock + 16 + 4 * e, 0.375f * static_cast<float>(e) - 2.0f);
            world.image.Write<float>(kBlock + 16 + 4 * 9, -0.0f);  // the product's +0.0
            moved = world.WordsAt(kBlock + 16);
        });
        world.Run(Form::kLitModel);
        EXPECT_EQ(world.fakes.CallCount(kDrawParts), 1u);
        world.Forget();
        world.CheckRecords(Form::kLitModel, kEverything);
        ASSERT_FALSE(world.records.empty());
        EXPECT_NE(world.records[0].world, moved);  // the product's +0.0, not a copy's -0.0
    }
}

// The slot-16 set records nothing and copies nothing unless parts 0 and 3
// are bound; the lights are still looked up.
TEST(LitPasses, TheSlot16SetNeedsPartsZeroAndThreeBound) {
    struct Unbound {
        const char* name;
        uint32_t part0, part3;
    };
    const Unbound cases[] = {{"part 0", 0, kSlot16Part3Model}, {"part 3", kSlot16Model, 0}, {"both", 0, 0}};
    for (const Unbound& c : cases) {
        SCOPED_TRACE(c.name);
        LitWorld world(ConstantSet::kScrambled);
        world.image.Write<uint32_t>(kSet + 4, c.part0);
        world.image.Write<uint32_t>(kSet + 724, c.part3);
        world.Apply(kEverything);
        FillStack(world, kSp, ls::kFrame);
        const Matrix w = world.WordsAt(kSp - ls::kFrame + ls::kW);
        const Matrix vb = world.WordsAt(kSp - ls::kFrame + ls::kVB);
        world.Run(Form::kSlot16);
        EXPECT_TRUE(world.records.empty());
        EXPECT_EQ(world.fakes.CallCount(kForObject), 1u);
        EXPECT_EQ(world.WordsAt(kSp - ls::kFrame + ls::kW), w);
        EXPECT_EQ(world.WordsAt(kSp - ls::kFrame + ls::kVB), vb);
        EXPECT_EQ(world.image.Read<uint32_t>(kEngine1), kEngine1Before);
        EXPECT_EQ(world.image.Read<uint32_t>(kScene + 5148), kSlotCanary);
    }
}

// Each node index is read from the set just before its record; the model is
// part 0's, read once.
TEST(LitPasses, TheSlot16NodesAreReadBeforeEachRecord) {
    LitWorld world(ConstantSet::kPlausible);
    world.Apply({0x4, true, false, 0});
    world.fakes.BindBody(kRecordSimple, [&world](PPCContext& ctx, uint8_t*) {
        world.records.push_back({ctx, 0, 0, {}, {}});
        world.image.Write<uint32_t>(kSet + 228, 100 + static_cast<uint32_t>(world.records.size()));
        world.image.Write<uint32_t>(kSet + 4, 0xBADu);
    });
    world.Run(Form::kSlot16);
    ASSERT_EQ(world.records.size(), 4u);
    const uint32_t nodes[4] = {kSlot16Node0, 101, kSlot16Node3, kSlot16Node3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<uint32_t>(world.records[i].ctx.r6), nodes[i]) << i;
        EXPECT_EQ(static_cast<uint32_t>(world.records[i].ctx.r3), kSlot16Model) << i;
    }
}

// A record (or set), a draw block or a light block that ends at 2^32: every
// word read and written where the guest's 32-bit sums put it; and pass
// numbers whose records lie where the guest's 32-bit product and sum put them. With the light
// block at the top the draw's frame wraps: its saved registers lie at the
// bottom of the window.
TEST(LitPasses, RecordsDrawBlocksAndLightBlocksAtTheTopOfTheWindow) {
    enum class Top { kRecord, kBlock, kLights, kPasses };
    struct Placement {
        const char* name;
        Top top;
    };
    const Placement placements[] = {{"record", Top::kRecord}, {"draw block", Top::kBlock}, {"light block", Top::kLights},
                                     {"pass numbers whose records wrap", Top::kPasses}};
    for (const FormCase& form : kForms) {
        for (const Placement& p : placements) {
            SCOPED_TRACE(testing::Message() << form.name << ", " << p.name);
            LitWorld world(ConstantSet::kScrambled);
            uint32_t at = form.form == Form::kLitModel ? kRecord : kSet;
            uint32_t block = kBlock, sp = kSp;
            if (p.top == Top::kRecord) {
                at = form.form == Form::kLitModel ? 0u - 9808u : 0u - 960u;
                if (form.form == Form::kLitModel) {
                    world.WriteRecord(at);
                } else {
                    world.WriteSet(at);
                }
            } else if (p.top == Top::kBlock) {
                block = 0u - 736u;
                world.WriteBlock(block);
            } else {
                sp = form.frame - form.lights - 688;
            }
            world.Apply(kEverything);
            if (p.top == Top::kPasses) {
                // 0x826BAC00 + 592 n wraps to 0x40500000 and 0x40600000.
                constexpr uint32_t kNumbers[2] = {0x05828C40u, 0x012F8C40u};
                constexpr uint32_t kWrapped[2] = {0x40500000u, 0x40600000u};
                for (uint32_t i = 0; i < 2; ++i) {
                    const uint32_t pass = i == 0 ? kSpecialPass : kMainPass;
                    world.image.Write<uint32_t>(kScene + 5076 + 4 * i, kNumbers[i]);
                    for (uint32_t o = 144; o < 592; o += 4)
                        world.image.Write<uint32_t>(kWrapped[i] + o, world.image.Read<uint32_t>(Pass(pass) + o));
                    world.image.Write<uint32_t>(Pass(pass) + 588, 0);
                }
            }
            const PPCContext out = world.Run(form.form, sp, at, block);
            EXPECT_EQ(static_cast<uint32_t>(out.r1), sp);
            const auto calls = world.fakes.CallsTo(kForObject);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].at_entry.r3, sp - form.frame + form.lights);
            EXPECT_EQ(calls[0].at_entry.r4, block + 16);
            if (form.form == Form::kLitModel) {
                const auto parts = world.fakes.CallsTo(kDrawParts);
                ASSERT_EQ(parts.size(), 1u);
                EXPECT_EQ(parts[0].at_entry.r3, at + 3728);
            }
            world.CheckRecords(form.form, kEverything);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
