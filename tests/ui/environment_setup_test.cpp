// The frame's first start-up step over the real runtime: the five path roots
// and their defaults, the log_verbose rule, what the runtime's logging is set
// up with, the configuration file read before the logging flags, and the
// debug lines that name the roots. The application here is not named "qel",
// so a name written into the frame in place of the application's shows.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "kivo/filesystem.h"
#include "kivo/logging.h"
#include "kivo/runtime_flags.h"
#include "kivo/ui/windowed_app_context.h"
#include "qel_pch.h"
#include "support/temp_folder.h"
#include "ui/kivo_app.h"

namespace {
namespace QEL_TEST_UNIT {

namespace fs = std::filesystem;

constexpr const char* kAppName = "envcheck";

// The frame with its base hooks: nothing changes the paths, nothing takes the
// runtime's log file over.
class PlainApp final : public kivo::KivoApp {
public:
    PlainApp(kivo::ui::WindowedAppContext& context, std::string name)
        : kivo::KivoApp(context, std::move(name), qel::kImageInfo) {}
};

// Looks the logger up anew on each call. The exception makes a missing logger a reported test
// failure instead of a null dereference.
spdlog::logger& CoreLogger() {
    spdlog::logger* logger = kivo::GetLoggerRaw(kivo::RegisterLogCategory("core"));
    if (!logger) throw std::runtime_error("no core logger");
    return *logger;
}

// The file the runtime's logging writes: its rotating file sink on "core".
std::string RuntimeLogFile() {
    // Stays empty when no sink matches, which then fails the comparison in the caller. With
    // several rotating sinks the last one would win.
    std::string file;
    for (const auto& sink : CoreLogger().sinks()) {
        // The cast matches only the sink type built on std::mutex, the thread-safe one. The
        // single-threaded variant is a different type and would be passed over.
        if (auto* rotating = dynamic_cast<spdlog::sinks::rotating_file_sink<std::mutex>*>(sink.get()))
            file = rotating->filename();
    }
    return file;
}

// Flags and loggers belong to the process, not to a test, so SetUp gives every flag used here a
// known value. A test changes what it needs afterwards and then calls Run, which performs the
// step.
class EnvironmentSetup : public testing::Test {
protected:
    void SetUp() override {
        // The user folder comes from XDG_DATA_HOME when it is absolute.
        setenv("XDG_DATA_HOME", user_folder_.path().c_str(), 1);
        // The braced list compiles only while the five storages have the same type. A root flag
        // missing from it would carry a value from one case into the next.
        for (auto* flag : {&FLAGS_game_data_root_storage_(), &FLAGS_user_data_root_storage_(),
                           &FLAGS_update_data_root_storage_(), &FLAGS_cache_root_storage_(),
                           &FLAGS_metadata_root_storage_()})
            flag->set("");
        FLAGS_log_file_storage_().set(log_folder_.File("env.log"));
        FLAGS_log_level_storage_().set("info");
        FLAGS_log_verbose_storage_().set(false);
    }

    // Returns the application so that its paths and captured log lines can be examined. Some tests
    // drop the result and look only at the core logger, which is still there after the application
    // is destroyed.
    std::unique_ptr<PlainApp> Run(std::string name = kAppName) {
        auto app = std::make_unique<PlainApp>(context_, std::move(name));
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. A failed
        // step is therefore reported and the test goes on.
        EXPECT_TRUE(app->SetupEnvironment());
        return app;
    }

    test_support::TempFolder user_folder_{"qel_env_user"}, log_folder_{"qel_env_log"};
    kivo::ui::SDLWindowedAppContext context_;  // not initialised: this step needs no display
};

// One row holds the five flag values followed by the five expected roots, both in the order game,
// user, update, cache, metadata.
struct RootCase {
    const char* name;
    const char* game, *user, *update, *cache, *metadata;  // flag values; "" = not given
    // Expected roots; "<user>" stands for the user folder joined with the application's name.
    const char* want_game, *want_user, *want_update, *want_cache, *want_metadata;
};

// WithParamInterface adds only the parameter. TestWithParam would bring a second testing::Test
// base beside the fixture's.
class RootDefaults : public EnvironmentSetup, public testing::WithParamInterface<RootCase> {};

// Turns a table text into a path at run time, because the user folder's name is not known when the
// table is built. "<user>" alone gives user_default, and "<user>/cache" gives user_default/cache.
fs::path Expected(const char* text, const fs::path& user_default) {
    const std::string value = text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (value.rfind("<user>", 0) == 0) {
        fs::path path = user_default;
        // "<user>" is 6 characters long, and substr(7) also skips the slash. With the slash kept,
        // "/cache" would be an absolute path, and appending it would replace the user folder.
        if (value.size() > 6) path /= value.substr(7);
        return path;
    }
    return value;
}

TEST_P(RootDefaults, EachRootIsItsFlagOrItsDefault) {
    const RootCase& c = GetParam();
    // Runs after SetUp has cleared the flags, and must come before Run, which reads them.
    FLAGS_game_data_root_storage_().set(c.game);
    FLAGS_user_data_root_storage_().set(c.user);
    FLAGS_update_data_root_storage_().set(c.update);
    FLAGS_cache_root_storage_().set(c.cache);
    FLAGS_metadata_root_storage_().set(c.metadata);

    auto app = Run();
    // Joined with kAppName because Run is called with its default name here. A run under another
    // name would have another default.
    const fs::path user_default = user_folder_.path() / kAppName;
    const kivo::PathConfig& paths = app->path_config();
    EXPECT_EQ(paths.game_data_root, Expected(c.want_game, user_default));
    EXPECT_EQ(paths.user_data_root, Expected(c.want_user, user_default));
    EXPECT_EQ(paths.update_data_root, Expected(c.want_update, user_default));
    EXPECT_EQ(paths.cache_root, Expected(c.want_cache, user_default));
    EXPECT_EQ(paths.metadata_root, Expected(c.want_metadata, user_default));
    // The configuration file stays beside the executable, whatever the roots say.
    EXPECT_EQ(paths.config_path, kivo::filesystem::GetExecutableFolder() / (std::string(kAppName) + ".toml"));
    // The accessors must give the same values as the configuration they are read from.
    EXPECT_EQ(app->config_path(), paths.config_path);
    EXPECT_EQ(app->game_data_root(), paths.game_data_root);
}

// The cache default follows the user root in use: with user "/u" and no cache flag it is
// "/u/cache", while a cache flag of "/c" leaves the user default alone. Game, update and metadata
// have no default and stay empty. The names must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Flags, RootDefaults,
    testing::Values(
        RootCase{"NoFlagsGiveTheUserFolderDefaults", "", "", "", "", "", "", "<user>", "", "<user>/cache", ""},
        RootCase{"ACacheRootAloneLeavesTheUserDefault", "", "", "", "/c", "", "", "<user>", "", "/c", ""},
        RootCase{"AUserRootMovesTheCacheDefault", "", "/u", "", "", "", "", "/u", "", "/u/cache", ""},
        RootCase{"EveryFlagIsTakenUnchanged", "/g", "/u", "/up", "/c", "/m", "/g", "/u", "/up", "/c", "/m"},
        RootCase{"RelativeValuesStayRelative", "game", "", "", "", "meta", "game", "<user>", "", "<user>/cache",
                 "meta"}),
    [](const auto& info) { return std::string(info.param.name); });

struct VerboseCase {
    const char* name;
    const char* level;
    bool verbose;
    // The level expected on the core logger, which may differ from the flag's text in `level`.
    spdlog::level::level_enum runtime_level;
};

class VerboseRule : public EnvironmentSetup, public testing::WithParamInterface<VerboseCase> {};

TEST_P(VerboseRule, OnlyInfoIsRaisedToTraceAndTheFlagKeepsItsValue) {
    const VerboseCase& c = GetParam();
    FLAGS_log_level_storage_().set(c.level);
    FLAGS_log_verbose_storage_().set(c.verbose);
    // The application is destroyed at the end of this statement. The level checked next is the one
    // left on the logger.
    Run();
    EXPECT_EQ(CoreLogger().level(), c.runtime_level);
    // The raise applies to the logger only: with "info" and verbose the logger is at trace while
    // the flag still reads "info".
    EXPECT_EQ(FLAGS_log_level_storage_().get(), c.level);
}

// "info" with verbose becomes trace, but "Info" with verbose ends at info, so the raise depends on
// the flag's exact text. The other levels are kept even when verbose is set.
INSTANTIATE_TEST_SUITE_P(
    Levels, VerboseRule,
    testing::Values(VerboseCase{"InfoVerboseIsTrace", "info", true, spdlog::level::trace},
                    VerboseCase{"InfoQuietIsInfo", "info", false, spdlog::level::info},
                    VerboseCase{"InfoInCapitalsIsNotRaised", "Info", true, spdlog::level::info},
                    VerboseCase{"DebugVerboseStaysDebug", "debug", true, spdlog::level::debug},
                    VerboseCase{"WarnVerboseStaysWarn", "warn", true, spdlog::level::warn},
                    VerboseCase{"ErrorQuietStaysError", "error", false, spdlog::level::err}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnvironmentSetup, AGivenLogFileIsTheRuntimesFile) {
    Run();
    EXPECT_EQ(RuntimeLogFile(), log_folder_.File("env.log"));
}

TEST_F(EnvironmentSetup, WithoutALogFileTheRuntimeWritesItsNamedFileInLogsBesideTheExecutable) {
    // Undoes the file SetUp gave, so that the default is used.
    FLAGS_log_file_storage_().set("");
    Run();
    const fs::path expected = kivo::filesystem::GetExecutableFolder() / "logs" / (std::string(kAppName) + ".log");
    EXPECT_EQ(fs::path(RuntimeLogFile()), expected);
}

// The capture sink's texts that hold the piece of text.
std::vector<std::string> CapturedWith(const kivo::KivoApp& app, const std::string& piece) {
    // The texts are copied out, so the result stays valid however the sink changes later.
    std::vector<std::string> found;
    for (const auto& entry : app.log_capture_sink()->Copy().entries) {
        if (entry.text.find(piece) != std::string::npos) found.push_back(entry.text);
    }
    return found;
}

TEST_F(EnvironmentSetup, OnlyTheRootsThatAreSetAreLoggedAtDebugLevel) {
    // The root lines are debug lines. At SetUp's "info" the checks for absent lines would pass for
    // the wrong reason.
    FLAGS_log_level_storage_().set("debug");
    FLAGS_user_data_root_storage_().set("/data/u");
    FLAGS_metadata_root_storage_().set("/data/m");
    auto app = Run();

    EXPECT_EQ(CapturedWith(*app, std::string(kAppName) + " starting").size(), 1u);
    EXPECT_EQ(CapturedWith(*app, "  User data:      /data/u").size(), 1u);
    // No cache flag is given here. The line appears because the root was filled in from the user
    // root, so the log shows the roots in use and not the flags.
    EXPECT_EQ(CapturedWith(*app, "  Cache root:     /data/u/cache").size(), 1u);
    EXPECT_EQ(CapturedWith(*app, "  Metadata root:  /data/m").size(), 1u);
    // The piece ends at the colon, so the check fails for a line with any value, an empty one
    // included.
    EXPECT_TRUE(CapturedWith(*app, "  Game directory:").empty());
    EXPECT_TRUE(CapturedWith(*app, "  Update data:").empty());
    EXPECT_TRUE(CapturedWith(*app, "Loaded config:").empty()) << "there is no configuration file";
}

TEST_F(EnvironmentSetup, AtInfoLevelTheRootLinesAreNotWritten) {
    // With this root set, the level is the only reason left for the line to be missing.
    FLAGS_user_data_root_storage_().set("/data/u");
    auto app = Run();
    EXPECT_TRUE(CapturedWith(*app, "  User data:").empty());
}

TEST_F(EnvironmentSetup, TheConfigurationFileIsReadBeforeTheLoggingFlags) {
    // A name of this test's own, so that no other case finds the file.
    const std::string name = "envcheck-config-" + std::to_string(getpid());
    const fs::path config = kivo::filesystem::GetExecutableFolder() / (name + ".toml");
    // The stream is a temporary, destroyed at the end of the statement, so the text is written and
    // the file closed before Run reads it.
    std::ofstream(config) << "log_level = \"debug\"\n";
    auto app = Run(name);
    // Removed before the first check, because the ASSERT below may leave the test early and the
    // file lies beside the executable, outside the temporary folders.
    fs::remove(config);

    // SetUp put "info" into the flag, so "debug" can come only from the file. The logger's level
    // on the next line shows that the file was read before logging was set up.
    EXPECT_EQ(FLAGS_log_level_storage_().get(), "debug");
    EXPECT_EQ(CoreLogger().level(), spdlog::level::debug);
    const auto loaded = CapturedWith(*app, "Loaded config: ");
    // ASSERT, since the lines after it index the first element.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NE(loaded[0].find("Loaded config: " + name + ".toml"), std::string::npos) << loaded[0];
    EXPECT_EQ(loaded[0].find(config.parent_path().string()), std::string::npos) << "only the file's name";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
