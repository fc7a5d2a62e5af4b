// The concrete application's orderly end and its audio choice over the real
// presentation step. The suite links with the sampler's and the gamepad
// reader's stop calls wrapped (see CMakeLists.txt), so the order of the two
// is recorded as the application makes them.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/gamepads.h"
#include "kivo/runtime_flags.h"
#include "kivo/system/subsystems.h"
#include "kivo/ui/windowed_app_context.h"
#include "native_audio/configure.h"
#include "native_audio/flags.h"
#include "support/temp_folder.h"
#include "ui/qel_app.h"

namespace {
namespace QEL_TEST_UNIT {
std::vector<std::string> g_stops;
}  // namespace QEL_TEST_UNIT
}  // namespace

extern "C" void __real__ZN5debug14ThreadCpu_StopEv();
extern "C" void __wrap__ZN5debug14ThreadCpu_StopEv() {
    QEL_TEST_UNIT::g_stops.push_back("ThreadCpu_Stop");
    __real__ZN5debug14ThreadCpu_StopEv();
}
extern "C" void __real__ZN5input13Gamepads_StopEv();
extern "C" void __wrap__ZN5input13Gamepads_StopEv() {
    QEL_TEST_UNIT::g_stops.push_back("Gamepads_Stop");
    __real__ZN5input13Gamepads_StopEv();
}

namespace {
namespace QEL_TEST_UNIT {

class QelAppShutdown : public testing::Test {
protected:
    qel::QelApp& app() { return *static_cast<qel::QelApp*>(app_.get()); }
    kivo::ui::SDLWindowedAppContext context_;
    std::unique_ptr<kivo::ui::WindowedApp> app_ = qel::QelApp::Create(context_);
};

TEST_F(QelAppShutdown, TheSamplerStopsBeforeTheGamepadReader) {
    g_stops.clear();
    app().OnShutdown();
    EXPECT_EQ(g_stops, (std::vector<std::string>{"ThreadCpu_Stop", "Gamepads_Stop"}));
}

// Over the real presentation step, where the runtime's default audio factory
// is the SDL audio system's.
class QelAppPresentation : public QelAppShutdown, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run the tests under xvfb-run";
        setenv("CI", "true", 1);
        FLAGS_log_file_storage_().set(logs_.File("qel.log"));
        ASSERT_TRUE(context_.Initialize());
    }
    void TearDown() override {
        if (app_) app().OnShutdown();
        FLAGS_native_audio_storage_().set(true);
    }
    test_support::TempFolder logs_{"qel_app_present"};
};

TEST_P(QelAppPresentation, NativeAudioChoosesTheAudioSystemAndTheInputFactoryIsAlwaysEmpty) {
    const bool native_audio = GetParam();
    FLAGS_native_audio_storage_().set(native_audio);
    ASSERT_TRUE(app().SetupPresentation());

    const kivo::RuntimeConfig& config = app().runtime_config();
    EXPECT_FALSE(config.input_system_factory);
    ASSERT_TRUE(config.audio_system_factory);
    auto audio = config.audio_system_factory(nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(dynamic_cast<native_audio::QelAudioSystem*>(audio.get()) != nullptr, native_audio);
    EXPECT_EQ(dynamic_cast<kivo::audio::sdl::SDLAudioSystem*>(audio.get()) != nullptr, !native_audio);
}

INSTANTIATE_TEST_SUITE_P(Switch, QelAppPresentation, testing::Bool(),
                         [](const auto& info) { return info.param ? "NativeAudio" : "RuntimeAudio"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
