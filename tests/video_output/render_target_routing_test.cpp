// Where the device set-up and the teardown bind and unbind their colour
// targets: with native_device_state set, the native SetRenderTarget; with it
// clear, the translated body. Both are counted through their symbols, and the
// device's target words show that the one reached did the work.
#include <atomic>
#include <future>

#include "graphics/device_state/register_shadow.h"
#include "graphics/video_output/device_setup.h"
#include "support/scoped_switch.h"
#include "video_output_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

// Counts which form of SetRenderTarget the set-up and the teardown reach, and lets that form run
// so that its effect can be read back. The linker's wrap option sends references to the two
// symbols to the __wrap_ functions below, which add to a counter and pass on to the __real_
// originals. Each test runs once for each value of the switch and checks both the counters and the
// device's target words. The counters are atomic because the teardown runs on another thread.
std::atomic<int> native_targets{0};
std::atomic<int> translated_targets{0};

}  // namespace QEL_TEST_UNIT
}  // namespace

extern "C" void __real__ZN8graphics12device_state15SetRenderTargetEPhjjj(uint8_t* base, uint32_t device,
                                                                         uint32_t index, uint32_t surface);
// The name is __wrap_ followed by the mangled name of
// graphics::device_state::SetRenderTarget(uint8_t*, uint32_t, uint32_t, uint32_t). A change to
// that signature changes the symbol, and both declarations here must follow it.
extern "C" void __wrap__ZN8graphics12device_state15SetRenderTargetEPhjjj(uint8_t* base, uint32_t device,
                                                                         uint32_t index, uint32_t surface) {
    QEL_TEST_UNIT::native_targets.fetch_add(1);
    __real__ZN8graphics12device_state15SetRenderTargetEPhjjj(base, device, index, surface);
}
extern "C" void __real___imp__sub_822A3D30(PPCContext& ctx, uint8_t* base);
extern "C" void __wrap___imp__sub_822A3D30(PPCContext& ctx, uint8_t* base) {
    QEL_TEST_UNIT::translated_targets.fetch_add(1);
    __real___imp__sub_822A3D30(ctx, base);
}

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pp = gvo::presentation;
namespace setup = gvo::setup;
namespace ds = graphics::device_state;
using test_support::ScopedSwitch;

constexpr uint32_t kCreateTexture = 0x822A5D08, kCreateSurface = 0x822A5E28, kSetDepthStencil = 0x822A4060;
constexpr uint32_t kCopySetUp = 0x822B42D0;
constexpr uint32_t kParams = kScratch + 0x2000;
constexpr uint32_t kTexture = kScratch + 0x60000, kBackBuffer = kScratch + 0x61000;
constexpr uint32_t kStaleTarget = 0x0BADF00Du;

class RenderTargetRouting : public VideoOutputWorld, public testing::WithParamInterface<bool> {
protected:
    // The counters outlive a test, so they are reset for each one. The leading :: is needed
    // because the QEL_TEST_UNIT inside video_output_test hides the global one that holds them.
    RenderTargetRouting() : native_(FLAGS_native_device_state_storage_(), GetParam()) {
        ::QEL_TEST_UNIT::native_targets = 0;
        ::QEL_TEST_UNIT::translated_targets = 0;
    }
    // The form that should have bound n targets, and the other none.
    void ExpectReached(int n) const {
        EXPECT_EQ(::QEL_TEST_UNIT::native_targets.load(), GetParam() ? n : 0) << "native SetRenderTarget";
        EXPECT_EQ(::QEL_TEST_UNIT::translated_targets.load(), GetParam() ? 0 : n) << "translated SetRenderTarget";
    }
    uint32_t Target(uint32_t index) const { return Read<uint32_t>(kDevice + ds::kRenderTargets + 4 * index); }

    ScopedSwitch native_;
};

TEST_P(RenderTargetRouting, TheFrameBuffersBindTheBackBufferThroughTheSwitch) {
    fakes_.Bind(kCreateTexture, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTexture; });
    fakes_.Bind(kCreateSurface, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kBackBuffer; });
    fakes_.Bind(kCopySetUp);
    Write<uint32_t>(kParams + pp::kWidth, 1280);
    Write<uint32_t>(kParams + pp::kHeight, 720);
    // A stale value in the target word shows that the word was written, not merely left as it was.
    Write<uint32_t>(kDevice + ds::kRenderTargets, kStaleTarget);
    PPCContext ctx = Context();
    ctx.r3 = kDevice;
    ctx.r4 = kParams;
    sub_822ACE00(ctx, base());
    ASSERT_EQ(Low(ctx.r3), 1u);
    ExpectReached(1);
    EXPECT_EQ(Target(0), kBackBuffer);
}

TEST_P(RenderTargetRouting, TheTeardownUnbindsTheFourTargetsThroughTheSwitch) {
    BuildVideoOutput();
    // The other unbinding calls are replaced by fakes. 0x822A3D30, the render target's own
    // function, is left out so that the real work reaches the target words.
    Record({0x822A6008, 0x822A3758, 0x822A3908, 0x822A8618, 0x822A8958, kSetDepthStencil, 0x8229D978});
    fakes_.Bind(0x822A67B0);
    for (uint32_t i = 0; i < 4; ++i) Write<uint32_t>(kDevice + ds::kRenderTargets + 4 * i, kStaleTarget + i);
    // Run on a second thread so that a teardown that blocks is reported after ten seconds. Its
    // context still uses the fixture's thread block, which holds the id of the thread that built
    // the fixture.
    auto teardown = std::async(std::launch::async, [this] { Call(&sub_8258DBA8, {kVideoOutput}); });
    ASSERT_EQ(teardown.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the teardown did not end";
    teardown.get();
    ExpectReached(4);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Target(i), 0u) << "target " << i;
}

INSTANTIATE_TEST_SUITE_P(Switch, RenderTargetRouting, testing::Bool(),
                         [](const auto& info) { return info.param ? "NativeDeviceState" : "TranslatedDeviceState"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
