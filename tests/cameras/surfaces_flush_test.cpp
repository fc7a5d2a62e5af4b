// The surface, render-target and release adapters compute nothing in
// floating point and leave the flush-to-zero and denormals-are-zero mode as
// the caller had it, in the context's image of it and in the host's mode,
// whether they run the native or decline.
#include <xmmintrin.h>

#include <gtest/gtest.h>

#include "cameras/surfaces.h"
#include "guest/fp_mode.h"
#include "memory/flags.h"
#include "records/camera_pass.h"
#include "support/scoped_switch.h"
#include "qel_pch.h"
#include "surfaces_forms.h"

namespace surfaces_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace tc = test_support::camera;

struct AdapterRow {
    const char* name;
    bool (*adapter)(PPCContext&, uint8_t*);
    uint64_t r3;
    bool heap_on;      // native_heap; off makes the two device adapters decline
    bool accepts;      // what the adapter answers
};

// The release adapter completes every call and answers nothing.
bool ReleaseAdapter(PPCContext& ctx, uint8_t* base) {
    hooks::CameraPassReleaseSurfaces(ctx, base);
    return true;
}

class AdaptersKeepTheFlushMode : public testing::TestWithParam<std::tuple<AdapterRow, uint32_t>> {};

TEST_P(AdaptersKeepTheFlushMode, AsTheyCame) {
    const auto& [row, flush] = GetParam();
    const test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), row.heap_on);
    GuestImage image = tc::MakeCameraImage();
    image.Write<uint32_t>(cp::Pass(11) + cp::kNumber, 11);
    image.Write<uint32_t>(cp::Pass(11) + cp::kColourSurface, tc::ObjectAt(tc::kSurfaces, 20));
    image.Write<uint32_t>(cp::Pass(11) + cp::kDepthSurface, tc::ObjectAt(tc::kSurfaces, 21));
    test_support::FakeCallees fakes(image);
    tc::BindVideoOutputChain(fakes);
    CameraDevices devices(fakes);

    PPCContext ctx = CallContext(row.r3);
    const unsigned host = _mm_getcsr();
    ctx.fp_control = (host & ~guest::kFlushBits) | flush;
    const uint32_t entry = ctx.fp_control;
    _mm_setcsr(entry);
    const bool accepted = row.adapter(ctx, image.base());
    const unsigned after = _mm_getcsr();
    _mm_setcsr(host);

    EXPECT_EQ(accepted, row.accepts);
    EXPECT_EQ(ctx.fp_control, entry);
    EXPECT_EQ(after & guest::kFlushBits, flush) << "the host's mode";
    if (row.accepts) {
        EXPECT_FALSE(fakes.Calls().empty()) << "the native ran";
    } else {
        EXPECT_TRUE(fakes.Calls().empty()) << "declined before any call";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, AdaptersKeepTheFlushMode,
    testing::Combine(
        testing::Values(
            AdapterRow{"MakeRenderTarget", &hooks::CameraPassesMakeRenderTarget, 3, true, true},
            AdapterRow{"MakeRenderTargetDeclining", &hooks::CameraPassesMakeRenderTarget, 3, false, false},
            AdapterRow{"SetUpSurfaces", &hooks::CameraPassSetUpSurfaces, cp::Pass(11), true, true},
            AdapterRow{"SetUpSurfacesDeclining", &hooks::CameraPassSetUpSurfaces, cp::Pass(11), false, false},
            AdapterRow{"ReleaseSurfaces", &ReleaseAdapter, cp::Pass(11), true, true}),
        testing::Values(guest::kFlushBits, 0u)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) != 0 ? "_EnteredFlushing" : "_EnteredNotFlushing");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace surfaces_test
