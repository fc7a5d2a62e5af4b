// Frame pacing's camera substitution around the billboard build: the build
// sees the blended view matrix, the pass gets its own matrices back, and the
// blend is asked once a pass or on every build by cache_billboard_cameras.
#include <string>

#include "billboard_world.h"
#include "frame_pacing/billboard_override.h"
#include "frame_pacing/pass_facts.h"
#include "interpolation/flags.h"
#include "sprites/flags.h"
#include "support/scoped_switch.h"

namespace light_billboards_test {
namespace {
namespace QEL_TEST_UNIT {

// The blended camera: the view matrix's first column doubled.
constexpr float kBlendedRows[4][4] = {
    {1.0f, 0.25f, 2.0f, 0.0f}, {-2.0f, 3.0f, 0.125f, 0.0f}, {8.0f, -0.5f, 1.5f, 0.0f}, {7.0f, 8.0f, 9.0f, 1.0f}};
// Word i of the blended third matrix is this plus i. The pattern differs from the 0x3A000000 words
// the fixture puts in the pass, so a word the substitution left behind shows in the comparison.
constexpr uint32_t kThirdWord = 0x7AB1E000u;

int g_blends = 0;
uint32_t g_blended_pass = 0;

bool BlendCamera(uint8_t*, uint32_t pass, frame_pacing::BlendedCameraWords& out) {
    ++g_blends;
    g_blended_pass = pass;
    for (uint32_t i = 0; i < 16; ++i) {
        // The index runs row by row: i = 6 is row 1, column 2, which holds 0.125.
        out.view[i] = Bits(kBlendedRows[i / 4][i % 4]);
        out.third[i] = kThirdWord + i;
    }
    return true;
}

// Counts the question but leaves the output unwritten; the answer false means there is no blended
// camera to substitute.
bool NotBlending(uint8_t*, uint32_t, frame_pacing::BlendedCameraWords&) {
    ++g_blends;
    return false;
}

class CameraBlend : public BillboardWorld, public testing::WithParamInterface<bool> {
protected:
    CameraBlend() {
        // The counter is global to the file, so every test has to start it again at 0.
        g_blends = 0;
        frame_pacing::ResetPassFactsForTesting();
        frame_pacing::SetBillboardCameraBlend(&BlendCamera);
        WriteLights({kNearLight});
        SetMaterial(32, 2, 0, 1);
        for (uint32_t i = 0; i < 16; ++i) image_.Write<uint32_t>(kPass + lb::kThirdMatrix + 4 * i, 0x3A000000u + i);
    }
    // The callback is global too, and would otherwise stay installed for tests that run after this
    // one.
    ~CameraBlend() override { frame_pacing::SetBillboardCameraBlend(nullptr); }
    void Build() {
        PPCContext ctx = BuilderContext();
        sub_8209C6E0(ctx, image_.base());
        ASSERT_EQ(ctx.r3, 4u);
    }
    test_support::ScopedSwitch native_{FLAGS_native_billboards_storage_(), GetParam()};
};

TEST_P(CameraBlend, TheBuildFacesTheBlendedCameraAndThePassGetsItsOwnBack) {
    std::vector<uint32_t> before;
    // The span runs from the view matrix through the last word of the third matrix, so whatever
    // lies between the two is compared as well.
    for (uint32_t at = lb::kViewMatrix; at < lb::kThirdMatrix + lb::kMatrixBytes; at += 4) {
        before.push_back(image_.Read<uint32_t>(kPass + at));
    }
    Build();
    EXPECT_EQ(g_blended_pass, kPass);
    // r = column 0 x a, doubled: vertex 0's x is 2 + 3 + 1.5 - 0.5.
    EXPECT_EQ(image_.Read<float>(RingVertex(0, 0) + lb::kVertexX), 6.0f);
    // The light's y is 4. Doubled column 0 gives -2 x 3 = -6, column 1 gives 3 x 6 = 18 and column
    // 2 gives 0.125 x -0.25 = -0.03125.
    EXPECT_EQ(image_.Read<float>(RingVertex(0, 0) + lb::kVertexY), 4.0f - 6.0f + 18.0f - 0.03125f);
    size_t k = 0;
    for (uint32_t at = lb::kViewMatrix; at < lb::kThirdMatrix + lb::kMatrixBytes; at += 4, ++k) {
        EXPECT_EQ(image_.Read<uint32_t>(kPass + at), before[k]) << "pass +" << at;
    }
}

TEST_P(CameraBlend, IsAskedOnceAPassWithTheCacheAndOnEveryBuildWithout) {
    {
        test_support::ScopedSwitch cache(FLAGS_cache_billboard_cameras_storage_(), true);
        Build();
        Build();
        EXPECT_EQ(g_blends, 1);
        frame_pacing::GameMessages_SetRenderOnlyPass(true);
        Build();
        EXPECT_EQ(g_blends, 2) << "a new pass blends again";
    }
    // The count goes on from 2: two builds without the cache ask twice more, hence 4.
    test_support::ScopedSwitch cache(FLAGS_cache_billboard_cameras_storage_(), false);
    Build();
    Build();
    EXPECT_EQ(g_blends, 4);
}

TEST_P(CameraBlend, ACameraNotBlendedIsLeftAsItIs) {
    frame_pacing::SetBillboardCameraBlend(&NotBlending);
    Build();
    EXPECT_EQ(g_blends, 1);
    // Column 0 is not doubled here, so x is 2 + 1.5 + 1.5 - 0.5.
    EXPECT_EQ(image_.Read<float>(RingVertex(0, 0) + lb::kVertexX), 4.5f) << "the pass's own view matrix";
}

INSTANTIATE_TEST_SUITE_P(BuilderSwitch, CameraBlend, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace light_billboards_test
