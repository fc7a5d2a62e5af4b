// Each render-state native writes its first-call line once, labelled with
// its guest address and the guest setter's name.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/log.h"
#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/render_states_adapters.h"
#include "support/device_forms.h"
#include "support/once_log_child.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace ds = graphics::device_state;

struct Native {
    uint32_t address;
    const char* name;
    ds::StateSetter setter;
};
#define QEL_NATIVE_ROW(address, name, kind) Native{0x##address##u, #name, &ds::Set##name},
const Native kNatives[] = {QEL_RENDER_STATE_SETTERS(QEL_NATIVE_ROW) QEL_BLEND_STATE_SETTERS(QEL_NATIVE_ROW)};
#undef QEL_NATIVE_ROW

// The once-flags belong to the process: the calls run in a freshly started
// child, which takes the parent's file name from the environment.
TEST(RenderStateOnceLog, EachNativeLogsItsLabelOnceOverTwoRounds) {
    const std::string text = test_support::LogOfAChild("QEL_RENDER_STATE_ONCE_LOG_FILE", "qel-render-state-once", [] {
        test_support::GuestImage image;
        for (int round = 0; round < 2; ++round) {
            for (const Native& native : kNatives) native.setter(image.base(), test_support::kDevice, 1);
        }
    });
    const auto lines = test_support::NativeLabelCounts(text);
    for (const Native& native : kNatives) {
        const std::string label = fmt::format("sub_{:08X} Device::SetRenderState_{}", native.address, native.name);
        const auto found = lines.find(label);
        EXPECT_TRUE(found != lines.end() && found->second == 1) << label;
    }
    EXPECT_EQ(lines.size(), std::size(kNatives));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
