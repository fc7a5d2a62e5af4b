// The device set-up's callbacks into translated code: each reaches its guest
// function with r3 the device, its own registers, its return address and the
// context's r1 as it stands; the texture callback reaches the translated
// SetTexture even with the switch on.
#include <functional>

#include <gtest/gtest.h>

#include "graphics/flags.h"
#include "hooks/device_state_calls.h"
#include "support/device_forms.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

constexpr uint32_t kGuestSetter = 0x825E0400u;

struct CallbackCase {
    const char* name;
    uint32_t reached;  // the guest function the fake stands at
    bool as_body;      // bound as its translated body
    std::function<void(const hooks::DeviceStateCalls&)> call;
    uint64_t r4;
    uint32_t r5, r6, lr;
};

void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }

const CallbackCase kCallbacks[] = {
    {"Register2203Writer", 0x822ADC08u, true,
     [](const hooks::DeviceStateCalls& c) { EXPECT_EQ(c.write_register_2203(0x8000000000000100ull, 0x55), 0x77u); },
     0x8000000000000100ull, 0x55, 0, 0x8229F6B8u},
    {"RegisterBlockWriter", 0x822ADE30u, true,
     [](const hooks::DeviceStateCalls& c) { c.write_register_block(0xF800000000000001ull, 0x2180, kDevice + 0x28A0); },
     0xF800000000000001ull, 0x2180, kDevice + 0x28A0, 0x8229F6E8u},
    {"GuestSetter", kGuestSetter, false,
     [](const hooks::DeviceStateCalls& c) { c.call_guest_setter(kGuestSetter, 5, 0xE0000006u); }, 5, 0xE0000006u, 0,
     0x822ACBF0u},
    {"TranslatedSetTexture", 0x822A6008u, true,
     [](const hooks::DeviceStateCalls& c) { c.guest_set_texture(9, 0, 0x0000000400000000ull); }, 9, 0,
     0x00000004u, 0x822ACC8Cu},
};

class DeviceCallbacksTest : public testing::TestWithParam<CallbackCase> {};

TEST_P(DeviceCallbacksTest, EachReachesItsFunctionWithItsRegisters) {
    const CallbackCase& c = GetParam();
    GuestImage image;
    FakeCallees fakes(image);
    auto answer = [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x77; };
    if (c.as_body) {
        fakes.BindBody(c.reached, answer);
    } else {
        fakes.Bind(c.reached, answer);
    }
    ScopedSwitch on(FLAGS_native_device_state_storage_(), true);
    PPCContext ctx = DeviceContext();
    ctx.r1 = 0x7000F000u;
    {
        const hooks::DeviceStateCalls calls(ctx, image.base(), kDevice);
        c.call(calls);
    }
    const auto recorded = fakes.CallsTo(c.reached);
    ASSERT_EQ(recorded.size(), 1u);
    const PPCContext& at = recorded[0].at_entry;
    EXPECT_EQ(at.r3, kDevice);
    EXPECT_EQ(at.r4, c.r4);
    EXPECT_EQ(static_cast<uint32_t>(at.r5), c.r5);
    if (c.reached == 0x822A6008u) {
        EXPECT_EQ(at.r6, 0x0000000400000000ull) << "the 64-bit mask";
    } else {
        EXPECT_EQ(static_cast<uint32_t>(at.r6), c.r6);
    }
    EXPECT_EQ(static_cast<uint32_t>(at.lr), c.lr);
    EXPECT_EQ(static_cast<uint32_t>(at.r1), 0x7000F000u);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, DeviceCallbacksTest, testing::ValuesIn(kCallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
