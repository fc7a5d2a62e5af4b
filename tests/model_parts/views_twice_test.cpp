// The single-part draws repeated in the scene's second view, on both
// title-word sets, with ModelPart::Draw a recording fake: the first draw with
// the pass's view, the second through the reduced draw with L = the scene's
// second-view matrix x the second pass's matrix (checked bit for bit against
// the title's own product run on the same words), the engine state words
// saved, switched for the second draw only and restored; nothing saved or
// switched while the second pass is disabled or the scene's switch is off;
// nothing drawn for an absent camera pass; the products' destinations and
// call sites; a draw block at the top of the guest window and a pass number
// whose record address wraps.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "model_parts/sets_fixture.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_sets_test;
using test_support::GuestImage;

constexpr uint32_t kModelPartDraw = 0x820D06F0u;
constexpr uint32_t kSceneGlobal = 0x826C2E44u;
constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
constexpr uint32_t kPasses = 0x826BAC00u;
constexpr uint32_t kPassSize = 592;
constexpr uint32_t kEngine0 = 0x8296B8F8u, kEngine1 = 0x8296B8FCu;
constexpr uint32_t kPart = test_support::kScratch + 0x300000u;
constexpr uint32_t kWorld = test_support::kScratch + 0x310000u;
constexpr uint32_t kFirstPass = 3;
constexpr uint32_t kSecondPass = 7;
constexpr uint32_t kSaved0 = 0x1111AAAAu, kSaved1 = 0x2222BBBBu, kState = 0x33330007u;
constexpr uint32_t kSlotCanary = 0xC0C0C0C0u;

enum class Form { kWithMatrix, kDrawBlock };

struct Draw {
    PPCContext ctx;                  // as the fake received it
    uint32_t engine0, engine1;       // the engine state words during the draw
    std::array<uint32_t, 16> view;   // the 64 bytes at r4
};

struct Fixture {
    explicit Fixture(ConstantSet set) : world(set) {
        GuestImage& image = world.image;
        image.Write<uint32_t>(kSceneGlobal, kScene);
        image.Write<uint32_t>(kScene + 5088, kSecondPass);
        image.Write<uint32_t>(kScene + 5128, kState);
        image.Write<uint32_t>(kScene + 5132, 0x100u | 0x4u);
        image.Write<uint32_t>(kScene + 5148, kSlotCanary);
        image.Write<uint32_t>(kScene + 5152, kSlotCanary + 1);
        image.Write<uint32_t>(kEngine0, kSaved0);
        image.Write<uint32_t>(kEngine1, kSaved1);
        // Matrices of words no identity or copy would give: the second view,
        // the second pass's and the first pass's.
        for (uint32_t k = 0; k < 16; ++k) {
            image.Write<float>(kScene + 5184 + 4 * k, 0.5f + 0.37f * static_cast<float>(k) - (k % 3 ? 2.0f : 0.0f));
            image.Write<float>(Pass(kSecondPass) + 144 + 4 * k, 1.25f - 0.19f * static_cast<float>(k * k % 7));
            image.Write<float>(Pass(kFirstPass) + 144 + 4 * k, 3.0f + static_cast<float>(k));
        }
        image.Write<uint32_t>(Pass(kSecondPass) + 588, 1);
        image.Write<uint32_t>(Pass(kFirstPass) + 588, 1);
        world.fakes.BindBody(kModelPartDraw, [this](PPCContext& ctx, uint8_t*) {
            Draw d{ctx, world.image.Read<uint32_t>(kEngine0), world.image.Read<uint32_t>(kEngine1), {}};
            for (uint32_t k = 0; k < 16; ++k)
                d.view[k] = world.image.Read<uint32_t>(static_cast<uint32_t>(ctx.r4) + 4 * k);
            draws.push_back(d);
        });
    }
    static uint32_t Pass(uint32_t n) { return kPasses + kPassSize * n; }

    PPCContext Run(Form form, uint32_t pass, uint32_t block = kWorld - 16) {
        if (form == Form::kWithMatrix) return world.Call(&sub_820E1138, {kPart, 0xDEADBEEFu, pass, kWorld});
        return world.Call(&sub_820E1260, {kPart, block, pass});
    }

    // The title's product of the scene's second-view matrix and the second
    // pass's matrix, run by the translated Matrix::Multiply on a copy of the
    // image, its rows' w set to the one first.
    std::array<uint32_t, 16> ExpectedView() const {
        GuestImage copy = world.image.Clone();
        constexpr uint32_t kOut = test_support::kScratch + 0x400000u, kRight = kOut + 64;
        for (uint32_t k = 0; k < 16; ++k)
            copy.Write<uint32_t>(kRight + 4 * k, copy.Read<uint32_t>(Pass(kSecondPass) + 144 + 4 * k));
        for (uint32_t row = 0; row < 4; ++row)
            copy.Write<uint32_t>(kOut + 16 * row + 12, copy.Read<uint32_t>(0x82000A30u));
        test_support::race::Call(copy, &__imp__sub_8209BD50, {kOut, kScene + 5184, kRight});
        std::array<uint32_t, 16> out{};
        for (uint32_t k = 0; k < 16; ++k) out[k] = copy.Read<uint32_t>(kOut + 4 * k);
        return out;
    }

    World world;
    std::vector<Draw> draws;
};

struct FormCase {
    const char* name;
    Form form;
    uint32_t begin, end;  // the function's guest range
};
const FormCase kForms[] = {
    {"with matrix", Form::kWithMatrix, 0x820E1138u, 0x820E1260u},
    {"draw block", Form::kDrawBlock, 0x820E1260u, 0x820E1388u},
};

TEST(ModelPartsTwice, BothDrawsWithTheSecondViewAndTheEngineWordsSwitchedForTheSecondOnly) {
    for (const ConstantSet set : kSets) {
        for (const FormCase& form : kForms) {
            SCOPED_TRACE(form.name);
            Fixture f(set);
            const uint32_t pass = Fixture::Pass(kFirstPass);
            const PPCContext out = f.Run(form.form, pass);
            ASSERT_EQ(f.draws.size(), 2u);
            const Draw& first = f.draws[0];
            const Draw& second = f.draws[1];
            EXPECT_EQ(first.ctx.r3, kPart);
            EXPECT_EQ(first.ctx.r4, pass + 144);
            EXPECT_EQ(first.ctx.r5, kWorld);
            EXPECT_EQ(first.ctx.r6, 0u);
            EXPECT_EQ(first.ctx.r7, 0u);
            EXPECT_EQ(first.engine0, kSaved0);
            EXPECT_EQ(first.engine1, kSaved1);

            EXPECT_EQ(second.ctx.r3, kPart);
            EXPECT_EQ(second.ctx.r5, kWorld);
            EXPECT_EQ(second.ctx.r6, 0u);
            EXPECT_EQ(second.ctx.r7, 1u);
            EXPECT_EQ(second.engine0, kState);
            EXPECT_EQ(second.engine1, kState);
            // L lies in the function's own frame, below the caller's stack.
            EXPECT_LT(second.ctx.r4, out.r1);
            EXPECT_GE(second.ctx.r4, second.ctx.r1);
            EXPECT_EQ(second.view, f.ExpectedView());
            EXPECT_GT(first.ctx.lr, form.begin);
            EXPECT_LT(first.ctx.lr, second.ctx.lr);
            EXPECT_LT(second.ctx.lr, form.end);

            // Saved crosswise into the scene's slots, restored after.
            EXPECT_EQ(f.world.Word(kScene + 5148), kSaved1);
            EXPECT_EQ(f.world.Word(kScene + 5152), kSaved0);
            EXPECT_EQ(f.world.Word(kEngine0), kSaved0);
            EXPECT_EQ(f.world.Word(kEngine1), kSaved1);
        }
    }
}

TEST(ModelPartsTwice, TheProductAndItsCopyGoThroughTheMatrixCallsAtSitesOfTheirOwn) {
    std::set<uint32_t> sites;
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.name);
        Fixture f(ConstantSet::kScrambled);
        test_support::MatrixHookCalls hooks;
        f.Run(form.form, Fixture::Pass(kFirstPass));
        ASSERT_EQ(f.draws.size(), 2u);
        const uint32_t l = static_cast<uint32_t>(f.draws[1].ctx.r4);
        const auto multiplies = hooks.Multiplies();
        const auto copies = hooks.Copies();
        ASSERT_EQ(multiplies.size(), 1u);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(multiplies[0].a, kScene + 5184);
        EXPECT_EQ(multiplies[0].b, l);
        EXPECT_NE(multiplies[0].out, l);
        EXPECT_EQ(copies[0].out, l);
        EXPECT_EQ(copies[0].b, multiplies[0].out);
        for (const uint32_t site : {multiplies[0].caller, copies[0].caller}) {
            EXPECT_GT(site, form.begin);
            EXPECT_LT(site, form.end);
            EXPECT_TRUE(sites.insert(site).second) << std::hex << site;
        }
        EXPECT_LT(f.draws[0].ctx.lr, multiplies[0].caller);
        EXPECT_LT(multiplies[0].caller, copies[0].caller);
        EXPECT_LT(copies[0].caller, f.draws[1].ctx.lr);
    }
}

// Only the first draw, nothing saved, switched or multiplied.
TEST(ModelPartsTwice, TheSecondViewOffDrawsOnce) {
    struct Case {
        const char* name;
        uint32_t enabled;   // the second pass's +588
        uint32_t switches;  // the scene's +5132
    };
    const Case cases[] = {
        {"pass disabled", 0, 0x100u},
        {"switch clear", 1, 0xFFFFFEFFu},
        {"both", 0, 0},
    };
    for (const ConstantSet set : kSets) {
        for (const FormCase& form : kForms) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << form.name << ", " << c.name);
                Fixture f(set);
                f.world.image.Write<uint32_t>(Fixture::Pass(kSecondPass) + 588, c.enabled);
                f.world.image.Write<uint32_t>(kScene + 5132, c.switches);
                test_support::MatrixHookCalls hooks;
                f.Run(form.form, Fixture::Pass(kFirstPass));
                ASSERT_EQ(f.draws.size(), 1u);
                EXPECT_EQ(f.draws[0].ctx.r4, Fixture::Pass(kFirstPass) + 144);
                EXPECT_EQ(f.draws[0].ctx.r7, 0u);
                EXPECT_TRUE(hooks.Multiplies().empty());
                EXPECT_TRUE(hooks.Copies().empty());
                EXPECT_EQ(f.world.Word(kScene + 5148), kSlotCanary);
                EXPECT_EQ(f.world.Word(kScene + 5152), kSlotCanary + 1);
                EXPECT_EQ(f.world.Word(kEngine0), kSaved0);
                EXPECT_EQ(f.world.Word(kEngine1), kSaved1);
            }
        }
    }
}

// An absent camera pass draws nothing at all, the second view on or not.
TEST(ModelPartsTwice, AnAbsentPassDrawsNothing) {
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.name);
        Fixture f(ConstantSet::kPlausible);
        f.Run(form.form, 0);
        EXPECT_TRUE(f.draws.empty());
        EXPECT_EQ(f.world.Word(kScene + 5148), kSlotCanary);
        EXPECT_EQ(f.world.Word(kEngine0), kSaved0);
        EXPECT_EQ(f.world.Word(kEngine1), kSaved1);
    }
}

// A draw block whose last word ends at 2^32 and a second pass number whose
// record lies where the guest's 32-bit product and sum put it: the world
// matrix at the block's +16, the pass's words read from the wrapped address.
TEST(ModelPartsTwice, AddressesWrapAsTheGuestsDo) {
    constexpr uint32_t kTopBlock = 0xFFFFFD20u;       // 736 bytes to 2^32
    constexpr uint32_t kWrappedNumber = 0x05828C40u;  // 0x826BAC00 + 592 n = 0x40500000 mod 2^32
    constexpr uint32_t kWrappedPass = 0x40500000u;
    Fixture f(ConstantSet::kScrambled);
    GuestImage& image = f.world.image;
    image.Write<uint32_t>(kScene + 5088, kWrappedNumber);
    for (uint32_t k = 0; k < 16; ++k)
        image.Write<uint32_t>(kWrappedPass + 144 + 4 * k, image.Read<uint32_t>(Fixture::Pass(kSecondPass) + 144 + 4 * k));
    image.Write<uint32_t>(kWrappedPass + 588, 1);
    f.Run(Form::kDrawBlock, Fixture::Pass(kFirstPass), kTopBlock);
    ASSERT_EQ(f.draws.size(), 2u);
    for (const Draw& d : f.draws) EXPECT_EQ(d.ctx.r5, kTopBlock + 16);
    EXPECT_EQ(f.draws[1].view, f.ExpectedView());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
