// The concrete application's hooks that tie the frame to the native layer.
#include <gtest/gtest.h>

#include "game_data/root.h"
#include "kivo/filesystem.h"
#include "kivo/ui/windowed_app_context.h"
#include "native_audio/configure.h"
#include "native_audio/flags.h"
#include "ui/qel_app.h"

namespace {
namespace QEL_TEST_UNIT {

// Calls the application's hooks directly, with no window. Each case builds a new app over an
// uninitialised context, hands a hook a config or path object made in the test and reads back what
// the hook left there. The native audio flag and the game data root live outside the fixture, so a
// value set in one case outlasts it.
class QelAppHooks : public testing::Test {
protected:
    qel::QelApp& app() { return *static_cast<qel::QelApp*>(app_.get()); }
    kivo::ui::SDLWindowedAppContext context_;  // not initialised: the hooks need no display
    // Declared after context_ because members are destroyed in reverse order: the app is created
    // from a live context and goes before it.
    std::unique_ptr<kivo::ui::WindowedApp> app_ = qel::QelApp::Create(context_);
};

TEST_F(QelAppHooks, TheApplicationIsNamedQelAndTakesNoPositionalOptions) {
    EXPECT_EQ(app_->name(), "qel");
    EXPECT_TRUE(app_->option_names().empty());
}

TEST_F(QelAppHooks, NativeAudioReplacesTheAudioFactoryAndTheInputFactoryGoes) {
    for (bool native_audio : {true, false}) {
        FLAGS_native_audio_storage_().set(native_audio);
        kivo::RuntimeConfig config;
        bool default_factory_ran = false;
        config.audio_system_factory = [&](kivo::runtime::FunctionDispatcher*) {
            default_factory_ran = true;
            return std::unique_ptr<kivo::system::IAudioSystem>();
        };
        // Must start non-empty, or the check that the hook clears it would pass without the hook
        // doing anything.
        config.input_system_factory = [](bool) { return std::unique_ptr<kivo::system::IInputSystem>(); };
        app().OnPreSetup(config);

        EXPECT_FALSE(config.input_system_factory) << native_audio;
        ASSERT_TRUE(config.audio_system_factory);
        // With the flag off the test's own factory returns null, so the cast gives null too;
        // default_factory_ran is what proves the call was passed on to it.
        auto audio = config.audio_system_factory(nullptr);
        EXPECT_EQ(dynamic_cast<native_audio::QelAudioSystem*>(audio.get()) != nullptr, native_audio);
        EXPECT_EQ(default_factory_ran, !native_audio);
    }
    FLAGS_native_audio_storage_().set(true);
}

TEST_F(QelAppHooks, AnEmptyGameDataRootBecomesTheExecutablesFolder) {
    kivo::PathConfig paths;
    app().OnConfigurePaths(paths);
    EXPECT_EQ(paths.game_data_root, kivo::filesystem::GetExecutableFolder());
    EXPECT_EQ(game_data::Root(), paths.game_data_root);

    // A root that is already set must survive the hook, and game_data::Root() must follow it
    // instead of keeping the folder from the first call.
    paths.game_data_root = "/somewhere/else";
    app().OnConfigurePaths(paths);
    EXPECT_EQ(paths.game_data_root, "/somewhere/else");
    EXPECT_EQ(game_data::Root(), "/somewhere/else");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
