// CameraPass::SetUpSurfaces, translated against native on copies of one
// camera image with the device fakes: every pass kind, the modes of the
// cube passes, the EDRAM placement of the depth surface, the lock around
// exactly the device's creations and queries, and a whole set-up in order.
#include <gtest/gtest.h>

#include "records/camera_pass.h"
#include "records/camera_surfaces.h"
#include "qel_pch.h"
#include "surfaces_forms.h"

namespace surfaces_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cs = camera_surfaces;
namespace tc = test_support::camera;
namespace dfn = test_support::camera::device_fn;

using test_support::camera::ConstantSet;

// The guest stack grows down, so the set-up's frame lies directly below the r1 it is entered with.
// The mask and the checks on frame words (back chain, device word, depth parameters) are all
// counted from here.
constexpr uint32_t kSetUpR1 = kEntryR1 - cs::kSetUpFrame;

// The set-up's own frame and those of ReleaseSurfaces and MakeRenderTarget
// below it: their saved LR and registers are the translated form's alone.
const ScratchMask kSetUpMask{{SavedSlots(kEntryR1, 6), SavedSlots(kSetUpR1, 2)}};

// A camera image whose pass n carries its number, a viewport of its own
// size (not square, so that width and height cannot be swapped unseen) and
// surface words of 0, as CameraPass::Init leaves them.
GuestImage Image(uint32_t mode, ConstantSet constants = ConstantSet::kScrambled) {
    GuestImage image = tc::MakeCameraImage({.constants = constants, .mode = mode});
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        image.Write<uint32_t>(cp::Pass(n) + cp::kNumber, n);
        // Each width is twice its height and no two passes share a size: pass 4 gets 320 by 160,
        // pass 19 gets 560 by 280. A surface sized from another pass's record would therefore fail
        // as well.
        image.Write<uint32_t>(cp::Pass(n) + cp::kViewportWidth, 256 + 16 * n);
        image.Write<uint32_t>(cp::Pass(n) + cp::kViewportHeight, 128 + 8 * n);
        // With both words 0 the set-up has no old surface to release, which the checks for an
        // empty call log depend on.
        image.Write<uint32_t>(cp::Pass(n) + cp::kColourSurface, 0);
        image.Write<uint32_t>(cp::Pass(n) + cp::kDepthSurface, 0);
    }
    return image;
}

// The record of pass n, or for n of 21 and above one past the array with
// that number.
uint32_t PassRecord(const GuestImage& image, uint32_t n) {
    // Only numbers past the array get a record in the scratch area. The image is const here but
    // its guest memory is still written, so this has to run before the image is handed to
    // RunForms.
    if (n < cp::kCount) return cp::Pass(n);
    const uint32_t record = test_support::kScratch;
    image.Write<uint32_t>(record + cp::kNumber, n);
    // Neither word is 0, so the 0 expected in them after the call must have been written by it. As
    // the log must also stay empty for such a number, they are cleared without a release call.
    image.Write<uint32_t>(record + cp::kColourSurface, 0x11111111u);
    image.Write<uint32_t>(record + cp::kDepthSurface, 0x22222222u);
    return record;
}

void CallSetUp(PPCContext& ctx, uint8_t* base) { sub_820A2F40(ctx, base); }

// The lock is held around exactly the device's creations, its queries and
// the release of an old render target: no surface release, level fetch or
// cube face is made under it, and every lock is given back.
void ExpectLockAroundDeviceCalls(const std::vector<LoggedCall>& log) {
    // Counts the locks held at each point of the log: 0 outside, 1 inside. Any other value means
    // that locks are nested or unpaired.
    int depth = 0;
    for (const LoggedCall& call : log) {
        switch (call.callee) {
        case dfn::kLockDevice:
            // The value compared is the one before the increment, so a lock taken while another is
            // held compares 1 with 0 and fails.
            EXPECT_EQ(depth++, 0) << "a second lock";
            break;
        case dfn::kUnlockDevice:
            // Here the value after the decrement is compared: a paired unlock brings 1 to 0, while
            // one without a lock gives -1.
            EXPECT_EQ(--depth, 0) << "an unlock without its lock";
            break;
        case dfn::kCreateTexture:
        case dfn::kCreateSurface:
        case dfn::kGetRenderTarget:
        case dfn::kGetDepthStencil:
            EXPECT_EQ(depth, 1) << call;
            break;
        case dfn::kRelease:
            // Releases come from several call sites, and the return address in lr tells them
            // apart. The one that returns to kReleaseOld must run under the lock; every other
            // release must run outside it.
            EXPECT_EQ(depth, call.lr == cs::make_returns::kReleaseOld ? 1 : 0) << call;
            break;
        case dfn::kGetSurfaceLevel:
        case dfn::kGetCubeMapSurface:
            EXPECT_EQ(depth, 0) << call;
            break;
        default:
            break;
        }
    }
    // Catches a lock that is still held when the log ends, which no single entry would show.
    EXPECT_EQ(depth, 0);
}

// --- one pass at a time ------------------------------------------------------

struct PassCase {
    uint32_t n;
    uint32_t mode;
};

std::string PassCaseName(const PassCase& c) {
    return "Pass" + std::to_string(c.n) + "InMode" + std::to_string(c.mode);
}

class SetUpOnePass : public testing::TestWithParam<std::tuple<PassCase, ConstantSet>> {};

TEST_P(SetUpOnePass, BothFormsTakeTheSameSurfacesWithTheSameCalls) {
    const auto& [c, constants] = GetParam();
    const GuestImage image = Image(c.mode, constants);
    // The record is filled in before the forms run, since both must start from the same finished
    // image.
    const uint32_t pass = PassRecord(image, c.n);
    // Surface sizes one byte short of whole tiles: the division rounds down.
    const auto sizes = [](CameraDevices& d) { d.SetSurfaceSizes({5120 * 7 + 5119, 5120 * 3}); };
    // The first size belongs to the colour surface: 5120 * 7 + 5119 = 40959, and 40959 / 5120
    // gives 7 whole tiles, the base expected of the depth surface below. Rounding up would give 8.
    const Forms forms = RunForms(image, CallContext(pass), CallSetUp, kSetUpMask, sizes);
    // The two forms are compared first. After that it is enough to read the native form's words in
    // the checks below.
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    ExpectLockAroundDeviceCalls(forms.native_log);

    const uint32_t colour = NativeWord(forms, pass + cp::kColourSurface);
    const uint32_t depth = NativeWord(forms, pass + cp::kDepthSurface);
    const uint32_t n = c.n;
    // The pass number alone picks the kind of surfaces expected; the mode matters only within the
    // cube face branch and for pass 4's fetch.
    if (cs::IsBackBufferPass(n)) {
        EXPECT_EQ(colour, tc::ObjectAt(tc::kBackBuffers, 0));
        EXPECT_EQ(NativeWord(forms, colour + tc::kObjectArg1), 0u) << "render target 0 of the device";
        EXPECT_EQ(depth, tc::ObjectAt(tc::kDepthStencils, 0));
        // The depth stencil query must have been given the locked device as its first argument.
        EXPECT_EQ(NativeWord(forms, depth + tc::kObjectArg0), tc::kLockedDevice);
    } else if (cs::IsCubeFacePass(n)) {
        if (c.mode == cs::kModeCube) {
            const uint32_t face = tc::ObjectAt(tc::kCubeFaces, 0);
            EXPECT_EQ(NativeWord(forms, face + tc::kObjectArg0), image.Read<uint32_t>(cps::kTarget1Cube));
            // Pass 5 asks for face 1 and pass 9 for face 5. This is checked for pass 5 too,
            // although that pass does not keep the face as its colour surface.
            EXPECT_EQ(NativeWord(forms, face + tc::kObjectArg1), n - 4) << "face n - 4";
            // Pass 5 fetches its face like the others but then takes pass 4's colour word. That
            // word is read from the starting image, because pass 4 is not set up in this run.
            EXPECT_EQ(colour, n == 5 ? image.Read<uint32_t>(cs::kPass4Colour) : face);
            EXPECT_EQ(depth, image.Read<uint32_t>(cs::kPass4Depth));
        } else {
            EXPECT_EQ(colour, 0u);
            EXPECT_EQ(depth, 0u);
            EXPECT_TRUE(forms.native_log.empty()) << "no device call for a cube face outside mode 1";
        }
        // Cube face passes never take the device lock, whether the mode gives them surfaces or
        // not.
        EXPECT_EQ(tc::CameraDevices::Calls(forms.native_image, dfn::kLockDevice), 0u);
    } else if (cs::OwnsSurfaces(n)) {
        // Objects are numbered in the order they are made, so this also fixes the order: colour
        // first, then depth. The depth surface's EDRAM base is worked out from the colour
        // surface's size, so the order cannot be turned round.
        EXPECT_EQ(colour, tc::ObjectAt(tc::kSurfaces, 0));
        EXPECT_EQ(depth, tc::ObjectAt(tc::kSurfaces, 1));
        const uint32_t width = 256 + 16 * n, height = 128 + 8 * n;
        for (const uint32_t surface : {colour, depth}) {
            EXPECT_EQ(NativeWord(forms, surface + tc::kObjectArg0), width);
            EXPECT_EQ(NativeWord(forms, surface + tc::kObjectArg1), height);
            // Passes 3, 4 and 19 make both of their surfaces with multisample value 2, the other
            // passes in this branch with 0.
            EXPECT_EQ(NativeWord(forms, surface + tc::kSurfaceMultisample), n == 3 || n == 4 || n == 19 ? 2u : 0u);
        }
        // Pass 4 alone has a colour format of its own; the depth format is the same for every pass
        // in this branch.
        EXPECT_EQ(NativeWord(forms, colour + tc::kObjectArg2), n == 4 ? 0x1A2201BFu : 0x18280186u);
        EXPECT_EQ(NativeWord(forms, depth + tc::kObjectArg2), 0x1A220197u);
        for (uint32_t i = 0; i < 12; i += 4)
            EXPECT_EQ(NativeWord(forms, colour + tc::kSurfaceParameters + i), 0u) << "colour parameter " << i;
        // These four passes still make a colour surface, but their depth surface starts at EDRAM
        // base 0 instead of behind it, and its second parameter word is all ones instead of 0.
        const bool depth_only = n == 10 || n == 13 || n == 16 || n == 20;
        EXPECT_EQ(NativeWord(forms, depth + tc::kSurfaceParameters), depth_only ? 0u : 7u)
            << "the depth surface's EDRAM base: the colour surface's 7 whole tiles";
        EXPECT_EQ(NativeWord(forms, depth + tc::kSurfaceParameters + 4), depth_only ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(NativeWord(forms, depth + tc::kSurfaceParameters + 8), 0u);
        // The level-0 fetch of the target, whose surface nothing releases.
        const uint32_t fetches = tc::CameraDevices::Calls(forms.native_image, dfn::kGetSurfaceLevel) +
                                 tc::CameraDevices::Calls(forms.native_image, dfn::kGetCubeMapSurface);
        // Either kind of fetch counts, so the two are added up. Among the cases here only pass 4
        // in mode 2 expects none.
        EXPECT_EQ(fetches, n == 4 && c.mode > 1 ? 0u : 1u);
    } else {
        EXPECT_EQ(colour, 0u);
        EXPECT_EQ(depth, 0u);
        EXPECT_TRUE(forms.native_log.empty());
    }
    // The first word of a frame holds the caller's r1, which shows that the frame had the expected
    // size and place.
    EXPECT_EQ(NativeWord(forms, kSetUpR1), kEntryR1) << "the frame's back chain";
    EXPECT_EQ(NativeWord(forms, kSetUpR1 + cs::kDeviceWord), 0u) << "cleared first, and by the unlock";
}

std::vector<PassCase> PassCases() {
    std::vector<PassCase> cases;
    // Numbers 0 to 20 are the passes of the array; 21 and 22 lie past its end and must be left
    // without surfaces.
    for (uint32_t n = 0; n <= 22; ++n) cases.push_back({n, 0});
    // The expectations depend on the mode only for passes 4 to 9, so only these are repeated in
    // modes 1 and 2. That makes 23 + 12 = 35 cases, each run with both constant sets.
    for (uint32_t n = 4; n <= 9; ++n) {
        cases.push_back({n, 1});
        cases.push_back({n, 2});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Passes, SetUpOnePass,
                         testing::Combine(testing::ValuesIn(PassCases()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return PassCaseName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// --- the depth surface's EDRAM base ------------------------------------------

struct EdramCase {
    const char* name;
    uint32_t colour_size;  // the colour surface's +44
    // Equals colour_size / 5120 as an unsigned division that drops the remainder.
    uint32_t tiles;        // the depth surface's EDRAM base
};

class DepthPlacement : public testing::TestWithParam<EdramCase> {};

TEST_P(DepthPlacement, TheDepthSurfaceStartsAtTheColourSurfacesWholeTiles) {
    const EdramCase& c = GetParam();
    const GuestImage image = Image(0);
    // Pass 11 is one of the passes whose depth surface is placed behind the colour surface, so its
    // base follows the size given here.
    const Forms forms = RunForms(image, CallContext(cp::Pass(11)), CallSetUp, kSetUpMask,
                                 [&](CameraDevices& d) { d.SetSurfaceSizes({c.colour_size}); });
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    EXPECT_EQ(NativeWord(forms, tc::ObjectAt(tc::kSurfaces, 1) + tc::kSurfaceParameters), c.tiles);
    // The frame's words stay in the image after the set-up returns, so the parameter record it
    // built there can still be compared with what the created surface got.
    EXPECT_EQ(NativeWord(forms, kSetUpR1 + cs::kDepthParams), c.tiles) << "the frame's record";
}

// The cases sit on both sides of a tile boundary: 5119 gives 0, 5120 and 5121 give 1. The last two
// need an unsigned division: 0x80000000 gives 419430 and 0xFFFFFFFF gives 838860, where a signed
// one would give -419430 and 0.
INSTANTIATE_TEST_SUITE_P(Sizes, DepthPlacement,
                         testing::Values(EdramCase{"Empty", 0, 0}, EdramCase{"OneByteShortOfATile", 5119, 0},
                                         EdramCase{"OneTile", 5120, 1}, EdramCase{"OneTileAndAByte", 5121, 1},
                                         EdramCase{"TwoHundredTilesLessAByte", 5120 * 200 - 1, 199},
                                         EdramCase{"TopBitSet", 0x80000000u, 0x80000000u / 5120},
                                         EdramCase{"AllOnes", 0xFFFFFFFFu, 0xFFFFFFFFu / 5120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetUpEdges, AFailedColourSurfaceIsReadAtAddress44ForTheDepthBase) {
    // No result is checked: the depth surface's base comes from guest word 44.
    const GuestImage image = Image(0);
    // The failed creation gives surface 0, so its size field at +44 is read from guest address 44.
    // The value put there is 15377, and 15377 / 5120 gives 3 tiles.
    image.Write<uint32_t>(cs::kSurfaceEdramSize, 5120 * 3 + 17);
    const Forms forms = RunForms(image, CallContext(cp::Pass(14)), CallSetUp, kSetUpMask,
                                 [](CameraDevices& d) { d.Fail(dfn::kCreateSurface, 0); });
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    EXPECT_EQ(NativeWord(forms, cp::Pass(14) + cp::kColourSurface), 0u);
    const uint32_t depth = NativeWord(forms, cp::Pass(14) + cp::kDepthSurface);
    // The failed first creation still uses up number 0, so the depth surface is object 1 as in a
    // run without failure.
    EXPECT_EQ(depth, tc::ObjectAt(tc::kSurfaces, 1));
    EXPECT_EQ(NativeWord(forms, depth + tc::kSurfaceParameters), 3u);
}

TEST(SetUpEdges, AnOwnPassReleasesItsOldSurfacesBeforeMakingNewOnes) {
    const GuestImage image = Image(0);
    // Numbers 40 and 41 are far from 0 and 1, the ones new surfaces get, so an old surface in the
    // log cannot be mistaken for a new one.
    image.Write<uint32_t>(cp::Pass(17) + cp::kColourSurface, tc::ObjectAt(tc::kSurfaces, 40));
    image.Write<uint32_t>(cp::Pass(17) + cp::kDepthSurface, tc::ObjectAt(tc::kSurfaces, 41));
    const Forms forms = RunForms(image, CallContext(cp::Pass(17)), CallSetUp, kSetUpMask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    // Stops the test when the log is too short, as the checks below index its first two entries.
    ASSERT_GE(forms.native_log.size(), 2u);
    EXPECT_EQ(forms.native_log[0].callee, dfn::kRelease);
    EXPECT_EQ(forms.native_log[0].r3, tc::ObjectAt(tc::kSurfaces, 40));
    EXPECT_EQ(forms.native_log[0].lr, cs::kReleaseColourReturn);
    EXPECT_EQ(forms.native_log[1].r3, tc::ObjectAt(tc::kSurfaces, 41));
    EXPECT_EQ(forms.native_log[1].lr, cs::kReleaseDepthReturn);
    // The releases are entered two frames down: the entry r1 less the set-up's frame, less that of
    // ReleaseSurfaces.
    EXPECT_EQ(forms.native_log[0].r1, kSetUpR1 - cs::kReleaseFrame) << "ReleaseSurfaces' frame under the set-up's";
}

TEST(SetUpEdges, TheAdapterLeavesR3AsTheLastCallLeftItAndGivesBackR1AndLr) {
    // One number for each way out: 0 takes the back buffer, 12 makes its own surfaces and 21 ends
    // after the release.
    for (const uint32_t n : {0u, 12u, 21u}) {
        const GuestImage image = Image(0);
        const uint32_t pass = PassRecord(image, n);
        const PPCContext ctx = CallContext(pass);
        const Forms forms = RunForms(image, ctx, CallSetUp, kSetUpMask);
        for (const std::string& d : Differences(forms)) ADD_FAILURE() << "pass " << n << ": " << d;
        EXPECT_EQ(forms.outcome.native.r3, n == 21 ? uint64_t{pass} : uint64_t{tc::kVideoOutput})
            << "pass " << n << ": the unlock's r3, or for a pass without surfaces the release's";
        EXPECT_EQ(forms.outcome.native.r1, ctx.r1);
        EXPECT_EQ(forms.outcome.native.lr, ctx.lr);
    }
}

// --- the whole set-up in order ------------------------------------------------

class SetUpAllPasses : public testing::TestWithParam<uint32_t> {};

TEST_P(SetUpAllPasses, BothFormsAgreeOverThe21PassesInOrder) {
    const uint32_t mode = GetParam();
    const GuestImage image = Image(mode, ConstantSet::kPlausible);
    const auto all = [](PPCContext& ctx, uint8_t* base) {
        for (uint32_t n = 0; n < cp::kCount; ++n) {
            // r3 is loaded anew for each pass because a call leaves another value in it. Rising
            // order matters too: passes 5 to 9 take words that pass 4's set-up has stored.
            ctx.r3 = cp::Pass(n);
            sub_820A2F40(ctx, base);
        }
    };
    const Forms forms = RunForms(image, CallContext(0), all, kSetUpMask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    ExpectLockAroundDeviceCalls(forms.native_log);

    const uint32_t pass4_colour = NativeWord(forms, cs::kPass4Colour);
    const uint32_t pass4_depth = NativeWord(forms, cs::kPass4Depth);
    // Without this, the comparisons of pass 5 with pass 4 would also hold if both words were 0.
    EXPECT_NE(pass4_colour, 0u);
    for (uint32_t n = 5; n <= 9; ++n) {
        const uint32_t colour = NativeWord(forms, cp::Pass(n) + cp::kColourSurface);
        const uint32_t depth = NativeWord(forms, cp::Pass(n) + cp::kDepthSurface);
        if (mode != cs::kModeCube) {
            EXPECT_EQ(colour, 0u) << n;
            EXPECT_EQ(depth, 0u) << n;
            continue;
        }
        EXPECT_EQ(depth, pass4_depth) << n;
        if (n == 5) {
            EXPECT_EQ(colour, pass4_colour);
        } else {
            EXPECT_EQ(NativeWord(forms, colour + tc::kObjectArg1), n - 4) << n;
        }
    }
    const uint32_t cube = NativeWord(forms, cps::kTarget1Cube), flat = NativeWord(forms, cps::kTarget1Flat);
    // Compares two truths, so it checks both directions: the word must change in mode 1 and must
    // keep its old value in modes 0 and 2. In mode 2 neither the cube nor the flat target is
    // replaced.
    EXPECT_EQ(cube == image.Read<uint32_t>(cps::kTarget1Cube), mode != cs::kModeCube) << "the cube made in mode 1";
    EXPECT_EQ(flat == image.Read<uint32_t>(cps::kTarget1Flat), mode != cs::kModeFlat) << "the flat one in mode 0";
}

INSTANTIATE_TEST_SUITE_P(Modes, SetUpAllPasses, testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace surfaces_test
