// The surfaces' once-lines: each native writes its line on its first call in
// the process and never again; with native_cameras off none is written, and
// an adapter that declines writes none for its function.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cameras/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "surfaces_forms.h"

namespace surfaces_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace tc = test_support::camera;

constexpr const char* kRenderTarget = "sub_8209F7A8 CameraPasses::RenderTarget";
constexpr const char* kMakeRenderTarget = "sub_8209FBF0 CameraPasses::MakeRenderTarget";
constexpr const char* kSetUpSurfaces = "sub_820A2F40 CameraPass::SetUpSurfaces";
constexpr const char* kReleaseSurfaces = "sub_820A0C40 CameraPass::ReleaseSurfaces";

// The labels of the surfaces' natives a child's log holds, with counts,
// after `runs` set-ups of pass 11 (which reach all four) and ReleaseAlls.
std::map<std::string, int> SurfaceLines(bool native, bool heap, int runs) {
    const std::string text = test_support::LogOfAChild("QEL_SURFACES_ONCE_LOG", "surfaces-once", [&] {
        const test_support::ScopedSwitch cameras(FLAGS_native_cameras_storage_(), native);
        const test_support::ScopedSwitch native_heap(FLAGS_native_heap_storage_(), heap);
        GuestImage image = tc::MakeCameraImage();
        image.Write<uint32_t>(cp::Pass(11) + cp::kNumber, 11);
        test_support::FakeCallees fakes(image);
        tc::BindVideoOutputChain(fakes);
        CameraDevices devices(fakes);
        for (int k = 0; k < runs; ++k) {
            PPCContext ctx = CallContext(cp::Pass(11));
            sub_820A2F40(ctx, image.base());
            ctx = CallContext(0);
            sub_8209FBC8(ctx, image.base());
        }
    });
    std::map<std::string, int> lines;
    for (const auto& [label, count] : test_support::NativeLabelCounts(text))
        for (const char* ours : {kRenderTarget, kMakeRenderTarget, kSetUpSurfaces, kReleaseSurfaces})
            if (label == ours) lines[label] = count;
    return lines;
}

TEST(SurfaceOnceLines, EachNativeWritesItsLineOnceHoweverOftenItRuns) {
    const std::map<std::string, int> expected = {
        {kRenderTarget, 1}, {kMakeRenderTarget, 1}, {kSetUpSurfaces, 1}, {kReleaseSurfaces, 1}};
    EXPECT_EQ(SurfaceLines(true, true, 3), expected);
}

TEST(SurfaceOnceLines, NoneIsWrittenWithTheSwitchOff) { EXPECT_TRUE(SurfaceLines(false, true, 2).empty()); }

TEST(SurfaceOnceLines, TheDecliningAdaptersWriteNoLinesOfTheirOwn) {
    // With native_heap off the set-up and the target run translated; the
    // lookup and the release are still native.
    const std::map<std::string, int> expected = {{kRenderTarget, 1}, {kReleaseSurfaces, 1}};
    EXPECT_EQ(SurfaceLines(true, false, 2), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace surfaces_test
