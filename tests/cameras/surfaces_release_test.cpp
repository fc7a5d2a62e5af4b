// CameraPass::ReleaseSurfaces, CameraPass::Release and
// CameraPasses::ReleaseAll, translated against native on copies of one
// camera image, with the device fakes counting each object's releases.
#include <gtest/gtest.h>

#include "records/camera_pass.h"
#include "records/camera_surfaces.h"
#include "qel_pch.h"
#include "surfaces_forms.h"

namespace surfaces_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace cs = camera_surfaces;
namespace tc = test_support::camera;
namespace dfn = test_support::camera::device_fn;

// Only the saved LR and two saved registers of the translated frame are exempt; the rest of the
// frame is still compared byte for byte.
const ScratchMask kReleaseMask{{SavedSlots(kEntryR1, 2)}};

// Pass n's surfaces as fake objects of their own (2n and 2n + 1), or 0.
uint32_t ColourOf(uint32_t n) { return tc::ObjectAt(tc::kSurfaces, 2 * n); }
// Pass 7, for example, gets objects 14 and 15. No two passes share an object, so a release count
// points to one pass and one surface.
uint32_t DepthOf(uint32_t n) { return tc::ObjectAt(tc::kSurfaces, 2 * n + 1); }

// Every pass gets both words, also those that own nothing, so that a release too many shows as
// well as one left out.
GuestImage Image() {
    GuestImage image = tc::MakeCameraImage();
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        image.Write<uint32_t>(cp::Pass(n) + cp::kNumber, n);
        image.Write<uint32_t>(cp::Pass(n) + cp::kColourSurface, ColourOf(n));
        image.Write<uint32_t>(cp::Pass(n) + cp::kDepthSurface, DepthOf(n));
    }
    return image;
}

void CallReleaseSurfaces(PPCContext& ctx, uint8_t* base) { sub_820A0C40(ctx, base); }

struct ReleaseCase {
    const char* name;
    uint32_t number;
    bool colour, depth;  // the words are set (else 0)
};

class ReleaseSurfaces : public testing::TestWithParam<ReleaseCase> {};

// RunForms compares the two forms with each other; the checks after it hold the native run to
// stated results, so that two forms wrong in the same way would still fail.
TEST_P(ReleaseSurfaces, BothFormsReleaseTheSurfacesAPassOwns) {
    const ReleaseCase& c = GetParam();
    const GuestImage image = Image();
    const uint32_t pass = cp::Pass(7);  // any record: the number decides
    image.Write<uint32_t>(pass + cp::kNumber, c.number);
    image.Write<uint32_t>(pass + cp::kColourSurface, c.colour ? ColourOf(7) : 0);
    image.Write<uint32_t>(pass + cp::kDepthSurface, c.depth ? DepthOf(7) : 0);
    const Forms forms = RunForms(image, CallContext(pass), CallReleaseSurfaces, kReleaseMask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;

    const bool owns = cs::OwnsSurfaces(c.number);
    std::vector<LoggedCall> expected;
    if (owns && c.colour) expected.push_back({dfn::kRelease, ColourOf(7), 0, 0, 0, 0, 0, cs::kReleaseColourReturn, 0});
    if (owns && c.depth) expected.push_back({dfn::kRelease, DepthOf(7), 0, 0, 0, 0, 0, cs::kReleaseDepthReturn, 0});
    ASSERT_EQ(forms.native_log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(forms.native_log[i].r3, expected[i].r3);
        EXPECT_EQ(forms.native_log[i].lr, expected[i].lr);
        // The release is called from inside ReleaseSurfaces' own frame, so r1 must be the entry
        // value less that frame.
        EXPECT_EQ(forms.native_log[i].r1, kEntryR1 - cs::kReleaseFrame);
    }
    // A word ends at 0 if it was released or was empty before. With number 5 and both words set,
    // record 7 keeps objects 14 and 15.
    EXPECT_EQ(NativeWord(forms, pass + cp::kColourSurface), owns || !c.colour ? 0u : ColourOf(7));
    EXPECT_EQ(NativeWord(forms, pass + cp::kDepthSurface), owns || !c.depth ? 0u : DepthOf(7));
    // r3: the pass when it owns nothing; else what the depth surface's
    // release left (the fakes' release count), or 0.
    const uint64_t r3 = !owns ? pass : c.depth ? expected.size() : 0;
    // With both surfaces set the depth release is the second and leaves 2; with the depth surface
    // alone it leaves 1. The colour surface alone gives 0 although one release was made.
    EXPECT_EQ(forms.outcome.native.r3, r3);
}

// The numbers sit on both sides of each edge: 2 and 3, 4 and 5, 9 and 10, 20 and 21. All ones
// would be -1 as a signed number and must still fall outside.
INSTANTIATE_TEST_SUITE_P(
    Passes, ReleaseSurfaces,
    testing::Values(ReleaseCase{"Pass0OwnsNothing", 0, true, true}, ReleaseCase{"Pass2OwnsNothing", 2, true, true},
                    ReleaseCase{"Pass3ReleasesBoth", 3, true, true}, ReleaseCase{"Pass4ReleasesBoth", 4, true, true},
                    ReleaseCase{"Pass5OwnsNothing", 5, true, true}, ReleaseCase{"Pass9OwnsNothing", 9, true, true},
                    ReleaseCase{"Pass10ReleasesBoth", 10, true, true}, ReleaseCase{"Pass20ReleasesBoth", 20, true, true},
                    ReleaseCase{"Pass21OwnsNothing", 21, true, true},
                    ReleaseCase{"AllOnesOwnsNothing", 0xFFFFFFFFu, true, true},
                    ReleaseCase{"OnlyTheColourSurfaceLeavesZero", 12, true, false},
                    ReleaseCase{"OnlyTheDepthSurface", 12, false, true},
                    ReleaseCase{"NoSurfacesReleasesNothing", 12, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The translated calls nest, with one frame opened at the entry r1 and another below ReleaseAll's,
// so the mask exempts the saved slots of both.
TEST(ReleaseAll, EveryOwnSurfaceIsReleasedOnceAndTheOthersKept) {
    const GuestImage image = Image();
    const ScratchMask mask{{SavedSlots(kEntryR1, 2), SavedSlots(kEntryR1 - cs::kReleaseAllFrame, 2)}};
    const Forms forms = RunForms(image, CallContext(0), [](PPCContext& ctx, uint8_t* base) { sub_8209FBC8(ctx, base); },
                                 mask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;

    std::vector<uint32_t> released;
    for (const LoggedCall& call : forms.native_log) {
        EXPECT_EQ(call.callee, dfn::kRelease);
        released.push_back(call.r3);
    }
    std::vector<uint32_t> expected;
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        const bool owns = cs::OwnsSurfaces(n);
        if (owns) {
            expected.push_back(ColourOf(n));
            expected.push_back(DepthOf(n));
        }
        // The count lives in the object's own guest memory, so a 1 rules out both a missed and a
        // repeated release.
        EXPECT_EQ(NativeWord(forms, ColourOf(n) + tc::kReleasedTimes), owns ? 1u : 0u) << "pass " << n;
        EXPECT_EQ(NativeWord(forms, DepthOf(n) + tc::kReleasedTimes), owns ? 1u : 0u) << "pass " << n;
        EXPECT_EQ(NativeWord(forms, cp::Pass(n) + cp::kColourSurface), owns ? 0u : ColourOf(n)) << "pass " << n;
        EXPECT_EQ(NativeWord(forms, cp::Pass(n) + cp::kDepthSurface), owns ? 0u : DepthOf(n)) << "pass " << n;
    }
    // Thirteen passes own surfaces, which makes 26 releases. Comparing the lists also pins the
    // order of the passes, which the counts cannot show.
    EXPECT_EQ(released, expected) << "passes 3, 4 and 10 to 20 in order, colour before depth";
}

TEST(ReleaseAll, TheRenderTargetsAreNotReleased) {
    GuestImage image = Image();
    // Each target word gets a texture object whose release count can be read afterwards.
    for (uint32_t i = 0; i < cs::kTargetCount; ++i)
        image.Write<uint32_t>(camera_passes::kTargetWords[i], tc::ObjectAt(tc::kTextures, i));
    const ScratchMask mask{{SavedSlots(kEntryR1, 2), SavedSlots(kEntryR1 - cs::kReleaseAllFrame, 2)}};
    const Forms forms = RunForms(image, CallContext(0), [](PPCContext& ctx, uint8_t* base) { sub_8209FBC8(ctx, base); },
                                 mask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    for (uint32_t i = 0; i < cs::kTargetCount; ++i) {
        // Word and count are both checked, since a release could leave the word standing and a
        // word could be cleared without a release.
        EXPECT_EQ(NativeWord(forms, camera_passes::kTargetWords[i]), tc::ObjectAt(tc::kTextures, i));
        EXPECT_EQ(NativeWord(forms, tc::ObjectAt(tc::kTextures, i) + tc::kReleasedTimes), 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace surfaces_test
