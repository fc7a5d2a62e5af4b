// The surface and render-target adapters leave the work to the translated
// functions unless the graphics layer's device calls are native: with
// native_video_output, native_graphics_resources or native_heap off, or on a
// thread that keeps the title's own heap, they decline before touching a
// register or a guest byte, and the override then runs the translated form.
#include <optional>

#include <gtest/gtest.h>

#include "cameras/flags.h"
#include "cameras/surfaces.h"
#include "graphics/flags.h"
#include "guest/thread_switch.h"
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

struct DeclineCase {
    const char* name;
    kivo::cvar::BoolValue& (*flag)();  // the switch turned off, or none: the keep-heap mark
};

class AdaptersDecline : public testing::TestWithParam<DeclineCase> {};

// The thread's keep-the-title's-heap mark for the span of a test.
class KeepOwnHeap {
public:
    KeepOwnHeap() { guest::t_native_switch |= guest::kKeepOwnHeap; }
    ~KeepOwnHeap() { guest::t_native_switch &= static_cast<uint8_t>(~guest::kKeepOwnHeap); }
};

TEST_P(AdaptersDecline, BeforeTouchingAnything) {
    const DeclineCase& c = GetParam();
    std::optional<test_support::ScopedSwitch> off;
    std::optional<KeepOwnHeap> keep;
    if (c.flag) off.emplace(c.flag(), false);
    else keep.emplace();

    GuestImage image = tc::MakeCameraImage();
    image.Write<uint32_t>(cp::Pass(11) + cp::kNumber, 11);
    const GuestImage before = image.Clone();
    test_support::FakeCallees fakes(image);
    tc::BindVideoOutputChain(fakes);
    CameraDevices devices(fakes);

    for (const auto& [adapter, r3] : {std::pair{&hooks::CameraPassesMakeRenderTarget, uint64_t{3}},
                                      std::pair{&hooks::CameraPassSetUpSurfaces, uint64_t{cp::Pass(11)}}}) {
        PPCContext ctx = CallContext(r3);
        const PPCContext entry = ctx;
        EXPECT_FALSE(adapter(ctx, image.base()));
        EXPECT_EQ(ctx.r1, entry.r1);
        EXPECT_EQ(ctx.lr, entry.lr);
        EXPECT_EQ(ctx.r3, entry.r3);
    }
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
    EXPECT_TRUE(fakes.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, AdaptersDecline,
    testing::Values(DeclineCase{"NativeVideoOutputOff", &FLAGS_native_video_output_storage_},
                    DeclineCase{"NativeGraphicsResourcesOff", &FLAGS_native_graphics_resources_storage_},
                    DeclineCase{"NativeHeapOff", &FLAGS_native_heap_storage_},
                    DeclineCase{"TheThreadKeepsTheTitlesHeap", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdaptersDecline, WithNativeHeapOffTheOverridesRunTheTranslatedFunctions) {
    // Both runs take the translated path, so they agree whatever the switch.
    const test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), false);
    GuestImage image = tc::MakeCameraImage();
    image.Write<uint32_t>(cp::Pass(13) + cp::kNumber, 13);
    const ScratchMask mask{{SavedSlots(kEntryR1, 6), SavedSlots(kEntryR1 - 544, 2)}};
    const Forms forms = RunForms(image, CallContext(cp::Pass(13)),
                                 [](PPCContext& ctx, uint8_t* base) { sub_820A2F40(ctx, base); }, mask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    // The translated frames' saved LR slots are written only by the
    // translated form: seen in both runs here.
    EXPECT_EQ(forms.native_image.Read<uint32_t>(kEntryR1 - 8), 0x82123450u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace surfaces_test
