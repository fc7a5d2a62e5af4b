// The scene's draw step (Scene::Draw through its entry sub_820C5DE8) against
// the host model of scene_draw_world.h: the calls in order with their
// arguments and return addresses, what each car model's draw sees (keys,
// flag word, view, pass 0's matrix, the visibility words) and the words left
// after the step, on both title-word sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/scene.h"
#include "scene/scene_draw_world.h"
#include "support/matrix_hook_calls.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace scene_draw_test {
namespace {

namespace sd = scene_core::scene_draw;

// The two title-word sets a test can run on. Tests that loop over this list must pass on both; a
// test that calls DefaultSetup() without an argument runs on the default set alone.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// Eight digits and the terminator fit the 16-byte buffer. The checks below often compare Hex
// strings rather than numbers, so that a failure prints both words in hexadecimal.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

std::string Describe(const Call& c) {
    return Hex(c.callee) + "(" + Hex(c.r3) + ", " + Hex(c.r4) + ", " + Hex(c.r5) + ") lr " + Hex(c.lr);
}

// Compares call by call and stops at the first difference, since one missing or extra call shifts
// everything after it and would report each later call as wrong too. The lengths are compared only
// when the shorter list matches the start of the longer one.
void ExpectCalls(const std::vector<Call>& got, const std::vector<Call>& want) {
    const size_t n = std::min(got.size(), want.size());
    for (size_t k = 0; k < n; ++k)
        if (!(got[k] == want[k])) {
            ADD_FAILURE() << "call " << k << ": got " << Describe(got[k]) << ", want " << Describe(want[k]);
            return;
        }
    // The message is evaluated only when the lengths differ. Then n, the shorter length, is a
    // valid index into the longer list and names its first surplus call: with 5 calls got and 6
    // wanted, want[5] is printed as missing.
    EXPECT_EQ(got.size(), want.size()) << (got.size() > n ? "extra " + Describe(got[n]) : "missing " + Describe(want[n]));
}

// Runs the world once and checks it against the model. The model is taken before Run, while the
// world still holds the words the step starts from; taken afterwards it would be built on the
// step's own results. The ASSERTs leave this function only, so a caller looping over cases goes on
// with the next one.
void ExpectModel(DrawWorld& world) {
    const Expected want = Model(world);
    world.Run();
    ExpectCalls(world.Calls(), want.calls);
    // The counts must agree before the loop below indexes both lists by the same k.
    ASSERT_EQ(world.draws.size(), want.draws.size());
    for (size_t k = 0; k < want.draws.size(); ++k) {
        SCOPED_TRACE("draw " + std::to_string(k));
        const Draw& g = world.draws[k];
        const Draw& w = want.draws[k];
        EXPECT_EQ(g.car, w.car);
        EXPECT_EQ(g.keys, w.keys);
        EXPECT_EQ(Hex(g.flags), Hex(w.flags));
        EXPECT_EQ(g.view_pass, w.view_pass);
        EXPECT_EQ(g.pass0, w.pass0);
        EXPECT_EQ(g.visible, w.visible);
    }
    ASSERT_EQ(world.directions.size(), 1u);
    EXPECT_EQ(world.directions[0], want.direction);
    EXPECT_EQ(world.passes_pass0[0], want.pass0_during);
    // Only the addresses the model lists are compared. A stray write elsewhere is not noticed
    // here; the tests that expect no write at all compare whole images instead.
    for (const auto& [address, value] : want.words)
        EXPECT_EQ(Hex(world.Word(address)), Hex(value)) << "at " << Hex(address);
    // A call's way back: r1 and the saved registers as the caller had them.
    EXPECT_EQ(world.after.r1, world.EntryR1());
}

// One variation of the default setup. The change works on the DrawSetup before the DrawWorld is
// built from it, so it can alter the car count or the scene's address as well as single words.
struct Case {
    const char* name;
    std::function<void(DrawSetup&)> change;
};

// The default setup is a race, as the first case shows by changing nothing; the front-end cases
// switch over with mode = 0. A new case needs only a name and the fields that differ from the
// default.
const Case kCases[] = {
    {"race, four enabled views", [](DrawSetup&) {}},
    {"race, every view's pass disabled: the car passes still prepared",
     [](DrawSetup& s) {
         // Race views use passes 1 to 4, while the front end's view uses pass 0, as its
         // disabled-pass case below shows. Disabling 1 to 4 therefore leaves the race step no view
         // to draw.
         for (uint32_t p = 1; p <= 4; ++p) s.passes[p].enabled = 0;
     }},
    {"race, two views disabled", [](DrawSetup& s) { s.passes[2].enabled = s.passes[4].enabled = 0; }},
    {"race, others light the scene", [](DrawSetup& s) { s.lighting = 1; }},
    {"race, the scene texture from the package", [](DrawSetup& s) { s.set_up_word = 1; }},
    {"race, a caller's matrix", [](DrawSetup& s) { s.matrix = true; }},
    {"race, view kinds above 3", [](DrawSetup& s) { s.passes[3].kind = 4, s.passes[4].kind = 16; }},
    {"race, unclaimed cars and cars without a kind-0 record skipped",
     [](DrawSetup& s) {
         // Cars 1, 4 and 6 are each ruled out in a different way, with drawable cars between them,
         // so a loop that stopped at the first skipped car would miss draws. Index 6 needs the
         // default setup to have at least seven cars.
         s.cars[1].state = 0;
         s.cars[4].kind0 = 0;
         s.cars[6].state = 4;
     }},
    {"race, online two players with the online word 0: car 1 the player's",
     [](DrawSetup& s) { s.race_mode = 6, s.players = 2, s.online = 0; }},
    {"race, online two players with the online word set: car 0",
     [](DrawSetup& s) { s.race_mode = 6, s.players = 2, s.online = 1; }},
    {"race, online race whose stage is not type 1", [](DrawSetup& s) { s.race_mode = 6, s.stage_type = 2; }},
    {"race, a negative gate word", [](DrawSetup& s) { s.gate = -1; }},
    {"race, viewports with camera mode 2", [](DrawSetup& s) { s.viewport1_mode = s.viewport2_mode = 2; }},
    {"race, no viewport table", [](DrawSetup& s) { s.viewports = false, s.viewport1_mode = 2; }},
    {"race, no race data: car 0 and no visibility word", [](DrawSetup& s) { s.race_data = false; }},
    {"race, a list that answers no car model", [](DrawSetup& s) { s.empty_list = true; }},
    {"race, one car: car 1's visibility lands on car 0", [](DrawSetup& s) { s.cars.resize(1); }},
    {"race, no car", [](DrawSetup& s) { s.cars.clear(); }},
    {"race, the scene at the top of the window", [](DrawSetup& s) { s.scene = kTopScene; }},
    {"front end, the package loaded", [](DrawSetup& s) { s.mode = 0; }},
    {"front end, the load slot not loaded: texture 0", [](DrawSetup& s) { s.mode = 0, s.load_slot = 2; }},
    {"front end, the second view record", [](DrawSetup& s) { s.mode = 0, s.front_word = 8; }},
    {"front end, a caller's matrix", [](DrawSetup& s) { s.mode = 0, s.matrix = true; }},
    {"front end, the lighting word set", [](DrawSetup& s) { s.mode = 0, s.lighting = 1; }},
    {"front end, its view's pass disabled", [](DrawSetup& s) { s.mode = 0, s.passes[0].enabled = 0; }},
    {"front end, the scene at the top of the window", [](DrawSetup& s) { s.mode = 0, s.scene = kTopScene; }},
};

TEST(SceneDraw, EachCaseMatchesTheModelOnBothSets) {
    for (ConstantSet set : kSets)
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (set == ConstantSet::kPlausible ? " (plausible)" : " (scrambled)"));
            // Setup and world are made afresh for each case, so neither a change nor a word
            // written by the step carries over to the next one.
            DrawSetup s = DefaultSetup(set);
            c.change(s);
            DrawWorld world(s);
            ExpectModel(world);
        }
}

TEST(SceneDraw, ASharedSceneWritesNothingAndCallsNothing) {
    for (uint32_t mode : {0u, 1u}) {
        DrawSetup s = DefaultSetup();
        s.state = scene_core::record::kShared;
        s.mode = mode;
        // A caller's matrix is given on purpose: it would lead an ordinary step to write pass 0's
        // matrix, which the image comparison would then show.
        s.matrix = true;
        DrawWorld world(s);
        const GuestImage before = world.image.Clone();
        world.Run();
        EXPECT_TRUE(world.Calls().empty());
        // The stack is left out of the comparison, because running the entry may use it even when
        // the step does nothing. Everything else must be unchanged.
        EXPECT_TRUE(test_support::race::ChangedOffStack(before, world.image).empty()) << "mode " << mode;
    }
}

TEST(SceneDraw, HiddenItRunsNothing) {
    // The text is the address of the draw step's own entry, so the whole step is hidden, not one
    // of its callees. The object must live until after Run, hence its place at the top of the
    // test.
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820C5DE8");
    for (uint32_t mode : {0u, 1u}) {
        DrawSetup s = DefaultSetup();
        s.mode = mode;
        DrawWorld world(s);
        const GuestImage before = world.image.Clone();
        world.Run();
        EXPECT_TRUE(world.Calls().empty());
        EXPECT_TRUE(test_support::race::ChangedOffStack(before, world.image).empty()) << "mode " << mode;
    }
}

// A hidden step leaves r3 as the caller set it: render target 1's index, the
// package holder's address.
TEST(SceneDraw, AHiddenTextureStepLeavesItsArgumentAsTheTexture) {
    {
        // Each hide lives until the end of its block, so the two steps are hidden one at a time.
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "8209F7A8");
        DrawWorld world(DefaultSetup());
        world.Run();
        EXPECT_EQ(world.Word(sd::global::kSceneTexture), 1u);
        // No render target call was recorded, so the 1 checked above can only be the argument left
        // in r3 and not an answer from the fake.
        EXPECT_TRUE(world.fakes.CallsTo(kRenderTarget).empty());
    }
    {
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "82597118");
        DrawSetup s = DefaultSetup();
        s.mode = 0;
        DrawWorld world(s);
        world.Run();
        EXPECT_EQ(world.Word(sd::global::kSceneTexture), kScene + sd::kPackage);
    }
}

TEST(SceneDraw, AHiddenCarDrawStillPutsKeysAndFlagsBack) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820DAC68");
    DrawSetup s = DefaultSetup();
    DrawWorld world(s);
    // The model describes a step that is not hidden. Its draws are ignored here; only its final
    // words are used, since hiding the car draw must not change what the step leaves behind.
    Expected want = Model(world);
    world.Run();
    EXPECT_TRUE(world.draws.empty());
    // Four enabled views times seven cars: 28 light-slot calls. The loop over views and cars still
    // runs in full although no car is drawn.
    EXPECT_EQ(world.fakes.CallsTo(kLightSlotsMark).size(), 4u * 7u);
    for (const auto& [address, value] : want.words) EXPECT_EQ(Hex(world.Word(address)), Hex(value)) << Hex(address);
}

// The flag word a car is drawn with, by the view's kind, the player's car
// and the lighting word: the bits cleared from F.
TEST(SceneDraw, TheFlagWordByViewKindPlayerAndLighting) {
    struct Row {
        uint32_t kind;
        uint32_t player;    // 0, or 1 through a two-player online race
        uint32_t lighting;
        uint32_t cleared[3];  // cars 0, 1, 2
    };
    // Kind 0 clears 0x4 for the player's car and, with the lighting word set, 0xE8 for every car.
    // Kind 1 clears 0x4 for the player's car and kind 2 for car 1, whatever the lighting; kinds 3
    // and 4 clear nothing. Example: kind 0, player 1, lighting 1 leaves cars 0 and 2 with
    // 0xFFFFFF17 and car 1 with 0xFFFFFF13.
    const Row rows[] = {
        {0, 0, 0, {0x4, 0, 0}},      {0, 1, 0, {0, 0x4, 0}},       {0, 0, 1, {0xEC, 0xE8, 0xE8}},
        {0, 1, 1, {0xE8, 0xEC, 0xE8}}, {1, 0, 0, {0x4, 0, 0}},     {1, 1, 1, {0, 0x4, 0}},
        {2, 0, 0, {0, 0x4, 0}},      {2, 1, 1, {0, 0x4, 0}},       {3, 0, 1, {0, 0, 0}},
        {4, 1, 0, {0, 0, 0}},
    };
    for (ConstantSet set : kSets)
        for (const Row& row : rows) {
            SCOPED_TRACE("kind " + std::to_string(row.kind) + " player " + std::to_string(row.player) + " lighting " +
                         std::to_string(row.lighting));
            DrawSetup s = DefaultSetup(set);
            s.cars.resize(3);
            s.lighting = row.lighting;
            if (row.player == 1) s.race_mode = 6, s.players = 2, s.online = 0;
            // Only pass 1 is enabled, so one view is drawn and the three draws are cars 0, 1 and 2
            // in order. With more views the index into draws would no longer be the car number.
            for (uint32_t p = 1; p <= 4; ++p) s.passes[p] = {p == 1 ? 1u : 0u, row.kind};
            const uint32_t f = 0xFFFFFFFFu;
            // All bits start set, so each bit the step clears shows in the result.
            for (ViewPlan& v : s.race_views) v.flags = f;
            DrawWorld world(s);
            world.Run();
            ASSERT_EQ(world.draws.size(), 3u);
            for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Hex(world.draws[i].flags), Hex(f & ~row.cleared[i])) << "car " << i;
            EXPECT_EQ(world.Word(kScene + sd::kViewFlagsWord), f);  // put back
        }
}

// The visibility words of cars 0 and 1 after one view of each kind, with the
// viewports' camera modes 2 and other (player's car 0).
TEST(SceneDraw, TheVisibilityWordsByViewKindAndCameraMode) {
    constexpr uint32_t u = kUnwritten;
    struct Row {
        uint32_t kind, vp1, vp2;
        uint32_t car0, car1;
    };
    // Kind 0 looks at viewport 1 only: car 0 gets 0 in camera mode 2, otherwise 1. Kind 1 gives
    // car 1 a 1, and car 0 a 0 only when viewport 1 is in mode 2. Kind 2 gives car 0 a 1, and car
    // 1 a 0 only when viewport 2 is in mode 2. Kind 3 gives car 0 a 0 with both modes 2. Kinds 4
    // and 13 write neither word, so the u filler must survive.
    const Row rows[] = {
        {0, 0, 0, 1, u}, {0, 2, 0, 0, u}, {0, 0, 2, 1, u},
        {1, 0, 0, u, 1}, {1, 2, 0, 0, 1}, {1, 0, 2, u, 1},
        {2, 0, 0, 1, u}, {2, 0, 2, 1, 0}, {2, 2, 0, 1, u},
        {3, 2, 2, 0, u}, {4, 2, 2, u, u}, {13, 0, 0, u, u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " modes " + std::to_string(row.vp1) + "," +
                     std::to_string(row.vp2));
        DrawSetup s = DefaultSetup();
        for (uint32_t p = 1; p <= 4; ++p) s.passes[p] = {p == 1 ? 1u : 0u, row.kind};
        s.viewport1_mode = row.vp1;
        s.viewport2_mode = row.vp2;
        DrawWorld world(s);
        world.Run();
        EXPECT_EQ(Hex(world.Word(DrawWorld::Car(0) + sd::car::kVisible)), Hex(row.car0));
        EXPECT_EQ(Hex(world.Word(DrawWorld::Car(1) + sd::car::kVisible)), Hex(row.car1));
        // Set before the view's cars are drawn.
        ASSERT_FALSE(world.draws.empty());
        EXPECT_EQ(Hex(world.draws[0].visible[0]), Hex(row.car0));
    }
}

// In a two-player online race with the online word 0 the player's car is
// car 1, so views of kinds 1 and 2 both act on car 1.
TEST(SceneDraw, TheOnlinePlayerIsCarOneForKindsOneAndTwo) {
    for (uint32_t kind : {1u, 2u}) {
        DrawSetup s = DefaultSetup();
        s.race_mode = 6, s.players = 2, s.online = 0;
        for (uint32_t p = 1; p <= 4; ++p) s.passes[p] = {p == 1 ? 1u : 0u, kind};
        // Kind 1 depends on viewport 1's mode and kind 2 on viewport 2's, so both are set to 2 and
        // one setup serves both kinds. The 1 and the 0 that the table above spreads over cars 0
        // and 1 now meet on car 1, and the 0 must be what remains.
        s.viewport1_mode = s.viewport2_mode = 2;
        DrawWorld world(s);
        world.Run();
        EXPECT_EQ(world.Word(DrawWorld::Car(0) + sd::car::kVisible), kUnwritten) << "kind " << kind;
        EXPECT_EQ(world.Word(DrawWorld::Car(1) + sd::car::kVisible), 0u) << "kind " << kind;
    }
}

// Pass 0's camera matrix is saved and put back even without a caller's
// matrix: what the step's callees leave there does not outlast it.
TEST(SceneDraw, PassZeroIsPutBackEvenWithoutACallersMatrix) {
    for (uint32_t mode : {0u, 1u}) {
        DrawSetup s = DefaultSetup();
        s.mode = mode;
        // Makes the fakes overwrite pass 0 during the step. Without that, pass 0 would hold the
        // right words at the end even if nothing were put back.
        s.scribble_pass0 = true;
        DrawWorld world(s);
        const Expected want = Model(world);
        test_support::MatrixHookCalls hooks;
        world.Run();
        ASSERT_FALSE(world.draws.empty());
        EXPECT_EQ(world.draws[0].pass0[0], 0x5CB1B000u);  // the cars saw what the passes left
        for (uint32_t k = 0; k < 16; ++k)
            EXPECT_EQ(world.Word(sd::global::kCameraPass0View + 4 * k), want.pass0_during[k]) << "mode " << mode;
        // Without a caller's matrix there is no product to form, yet the last copy must still go
        // to pass 0 from the copy-back site.
        EXPECT_TRUE(hooks.Multiplies().empty());
        const auto copies = hooks.Copies();
        ASSERT_FALSE(copies.empty());
        EXPECT_EQ(copies.back().out, sd::global::kCameraPass0View);
        EXPECT_EQ(copies.back().caller, sd::sites::kCopyBack);
    }
}

// With a caller's matrix: one product into a local of the frame whose rows'
// w are the title's one, copied into pass 0 at a site of its own; each
// enabled view's matrix copy and the copy back at theirs.
TEST(SceneDraw, TheMatrixCallsEachHaveASiteOfTheirOwn) {
    for (ConstantSet set : kSets) {
        DrawSetup s = DefaultSetup(set);
        s.matrix = true;
        DrawWorld world(s);
        test_support::MatrixHookCalls hooks;
        world.Run();
        const auto multiplies = hooks.Multiplies();
        ASSERT_EQ(multiplies.size(), 1u);
        const auto& m = multiplies[0];
        EXPECT_EQ(m.caller, sd::sites::kMultiply);
        // The step's frame lies kSize bytes below the caller's r1, so its locals are addressed as
        // entry r1 - kSize + offset. The product must land in that local first and reach pass 0
        // only through the copy checked below.
        EXPECT_EQ(m.out, world.EntryR1() - sd::frame::kSize + sd::frame::kProduct);
        EXPECT_EQ(m.a, kCallerMatrix);
        EXPECT_EQ(m.b, sd::global::kCameraPass0View);
        const auto copies = hooks.Copies();
        // One copy in, one for each of the four enabled views, one copy back. Asserting six keeps
        // the indices up to 5 below valid and fixes the order: the copy back comes last.
        ASSERT_EQ(copies.size(), 1u + 4u + 1u);
        EXPECT_EQ(copies[0].caller, sd::sites::kCopyIn);
        EXPECT_EQ(copies[0].b, m.out);
        for (uint32_t k = 1; k <= 4; ++k) {
            EXPECT_EQ(copies[k].caller, sd::sites::kViewMatrix);
            EXPECT_EQ(copies[k].out, sd::global::kViewMatrix);
            // View k takes its matrix from pass k's record: records are 592 bytes apart and the
            // matrix is 16 bytes in. For k = 1 that is 0x826BAE60, for k = 4 0x826BB550.
            EXPECT_EQ(copies[k].b, 0x826BAC00u + 592u * k + 16u);
        }
        EXPECT_EQ(copies[5].caller, sd::sites::kCopyBack);
        // The source is the frame's saved copy, not the product local, so pass 0 gets back its
        // words from before the caller's matrix was applied.
        EXPECT_EQ(copies[5].b, world.EntryR1() - sd::frame::kSize + sd::frame::kSavedView);
    }
}

TEST(SceneDraw, ItsCallsReturnInsideItsRangeAndDInAnAlignedSlotOfItsFrame) {
    // A set, so calls repeated in the view and car loops count once for each return address. Both
    // modes feed the same set, because the front end and the race fetch the package texture from
    // different sites.
    std::set<uint32_t> sites;
    for (uint32_t mode : {0u, 1u}) {
        DrawSetup s = DefaultSetup();
        s.mode = mode;
        s.set_up_word = 1;  // the race's package call too
        DrawWorld world(s);
        world.Run();
        for (const Call& c : world.Calls()) {
            // The two marks stand for host steps, so their return addresses are not checked
            // against the title's range. For the car passes r5 is checked instead: it must be
            // 16-byte aligned and lie between the frame's bottom and the caller's r1.
            if (c.callee == kCarPassesMark) {
                EXPECT_EQ(c.r5 % 16, 0u);
                EXPECT_LT(c.r5, world.EntryR1());
                EXPECT_GE(c.r5, world.EntryR1() - sd::frame::kSize);
                continue;
            }
            if (c.callee == kLightSlotsMark) continue;
            // The bound is strict because a return address follows its call instruction and so can
            // never equal the step's first address.
            EXPECT_GT(c.lr, sd::kDraw) << Hex(c.callee);
            EXPECT_LT(c.lr, 0x820C7000u) << Hex(c.callee);
            sites.insert(c.lr);
        }
    }
    // ResourceAt twice (front end, race), Disable, Enable, Begins, Ends,
    // RenderTarget is not reached with the package word set, Stages::Copy,
    // CarModel::Draw.
    EXPECT_EQ(sites.size(), 8u);
}

}  // namespace
}  // namespace scene_draw_test
