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
#include "support/temp_folder.h"

namespace {

namespace ds = graphics::device_state;

struct Native {
    uint32_t address;
    const char* name;
    ds::StateSetter setter;
};
#define QEL_NATIVE_ROW(address, name, kind) Native{0x##address##u, #name, &ds::Set##name},
const Native kNatives[] = {QEL_RENDER_STATE_SETTERS(QEL_NATIVE_ROW) QEL_BLEND_STATE_SETTERS(QEL_NATIVE_ROW)};
#undef QEL_NATIVE_ROW

// The text after "native running (game): " of every such line, with its count.
std::map<std::string, int> NativeLines(const std::string& text) {
    constexpr std::string_view kPrefix = "native running (game): ";
    std::map<std::string, int> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(kPrefix);
        if (at != std::string::npos) ++lines[line.substr(at + kPrefix.size())];
    }
    return lines;
}

// The once-flags belong to the process: the calls run in a freshly started
// child, which takes the parent's file name from the environment.
TEST(RenderStateOnceLog, EachNativeLogsItsLabelOnceOverTwoRounds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kVariable = "QEL_RENDER_STATE_ONCE_LOG_FILE";
    if (std::getenv(kVariable) == nullptr) {
        const auto chosen =
            std::filesystem::temp_directory_path() / ("qel-render-state-once-" + std::to_string(getpid()) + ".log");
        setenv(kVariable, chosen.c_str(), 1);
    }
    const std::filesystem::path path = std::getenv(kVariable);
    EXPECT_EXIT(
        {
            base::StartLogFile(path.string(), "info");
            test_support::GuestImage image;
            for (int round = 0; round < 2; ++round) {
                for (const Native& native : kNatives) native.setter(image.base(), test_support::kDevice, 1);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::string text = test_support::ReadAll(path);
    std::filesystem::remove(path);
    unsetenv(kVariable);
    const auto lines = NativeLines(text);
    for (const Native& native : kNatives) {
        const std::string label = fmt::format("sub_{:08X} Device::SetRenderState_{}", native.address, native.name);
        const auto found = lines.find(label);
        EXPECT_TRUE(found != lines.end() && found->second == 1) << label;
    }
    EXPECT_EQ(lines.size(), std::size(kNatives));
}

}  // namespace
