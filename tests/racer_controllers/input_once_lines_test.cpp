// The pad reads' once-lines, in a freshly started child: each native names
// its guest function once however often it runs, and a control names the
// read it makes.
#include "input_fixture.h"
#include "support/once_log_child.h"

namespace input_test {
namespace {
namespace QEL_TEST_UNIT {

TEST(InputOnceLines, ReadAndControlEachNameTheirFunctionOnce) {
    const std::string text = test_support::LogOfAChild("QEL_INPUT_ONCE_LOG", "qel-input-once", [] {
        const GuestImage image = MakeImage(ConstantSet::kPlausible);
        test_support::FakeCallees fakes(image);
        FakePads pads(fakes, image, Words());
        for (const uint32_t control : {1u, 3u, 0u, 18u}) {
            PPCContext ctx = CallContext(kPlayer, control, rf::read_kind::kHeld, kOut);
            NativeControl(ctx, image.base());
        }
        PPCContext ctx = CallContext(kPlayer, 160, rf::read_kind::kAnalogRaw, kOut);
        NativeRead(ctx, image.base());
    });
    auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels["sub_82102350 PlayerInput::Read"], 1) << text;
    EXPECT_EQ(labels["sub_82102488 PlayerInput::Control"], 1) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_test
