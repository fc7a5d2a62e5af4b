// The first start-up step: path roots, the configuration file, logging.
#include <system_error>

#include "kivo/cvar.h"
#include "kivo/filesystem.h"
#include "kivo/runtime_flags.h"
#include "ui/frame_log.h"
#include "ui/kivo_app.h"

namespace kivo {
namespace {

std::filesystem::path FlagPath(const cvar::TextValue& flag) { return std::filesystem::path(flag.get()); }

// The error_code overload makes a missing path yield false instead of an exception. A directory
// counts as existing too.
bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::status(path, error));
}

}  // namespace

bool KivoApp::SetupEnvironment() {
    const std::filesystem::path exe_folder = filesystem::GetExecutableFolder();

    PathConfig paths;
    paths.game_data_root = FlagPath(FLAGS_game_data_root_storage_());
    paths.user_data_root = FlagPath(FLAGS_user_data_root_storage_());
    // The user root gets its default first because the default cache root is built on it. The
    // game, update and metadata roots have no default and may stay empty.
    if (paths.user_data_root.empty()) paths.user_data_root = filesystem::GetUserFolder() / name();
    paths.update_data_root = FlagPath(FLAGS_update_data_root_storage_());
    paths.cache_root = FlagPath(FLAGS_cache_root_storage_());
    if (paths.cache_root.empty()) paths.cache_root = paths.user_data_root / "cache";
    paths.metadata_root = FlagPath(FLAGS_metadata_root_storage_());
    paths.config_path = exe_folder / (name() + ".toml");

    // The hook sees the defaults already filled in and can replace any path, including the
    // configuration file's. The cache root was derived before this call, so a hook that moves the
    // user root must move the cache root as well if it should follow.
    OnConfigurePaths(paths);

    game_data_root_ = paths.game_data_root;
    user_data_root_ = paths.user_data_root;
    update_data_root_ = paths.update_data_root;
    cache_root_ = paths.cache_root;
    metadata_root_ = paths.metadata_root;
    config_path_ = paths.config_path;
    path_config_ = std::move(paths);

    // The file is read before the logging flags, so it can set them.
    if (FileExists(config_path_)) cvar::LoadConfig(config_path_);

    const std::string log_file = FLAGS_log_file_storage_().get();
    std::string level = FLAGS_log_level_storage_().get();
    // The verbose flag only lifts the level "info" to "trace"; a level such as "warn" that was
    // chosen explicitly stays as it is.
    if (FLAGS_log_verbose_storage_().get() && level == "info") level = "trace";

    auto category_levels = ParseCategoryLevelsFromConfig(config_path_);
    LogConfig config = BuildLogConfig(log_file.empty() ? nullptr : log_file.c_str(), level, std::move(category_levels));
    // Without an explicit log file, the log is described by the application's name and a logs
    // folder beside the executable.
    if (log_file.empty()) {
        config.name = name();
        config.log_folder = (exe_folder / "logs").string();
    }
    InitLogging(config);
    RegisterLogLevelCallback();

    // Shared ownership: the logger feeds this sink, and the console overlay is later given the
    // same one to show.
    log_capture_sink_ = std::make_shared<LogCaptureSink>();
    AddSink(log_capture_sink_);

    OnPostInitLogging();

    // Reported only now because logging was not yet set up when the file was loaded.
    if (FileExists(config_path_)) {
        QEL_FRAME_LOG(spdlog::level::debug, "Loaded config: {}", config_path_.filename().string());
    }
    QEL_FRAME_LOG(spdlog::level::debug, "{} starting", name());
    const std::pair<const char*, const std::filesystem::path*> roots[] = {
        {"  Game directory: {}", &game_data_root_}, {"  User data:      {}", &user_data_root_},
        {"  Update data:    {}", &update_data_root_}, {"  Cache root:     {}", &cache_root_},
        {"  Metadata root:  {}", &metadata_root_},
    };
    for (const auto& [text, root] : roots) {
        // fmt::runtime is needed since the format text comes from the table and is no compile-time
        // constant. Roots left empty are not listed.
        if (!root->empty()) QEL_FRAME_LOG(spdlog::level::debug, fmt::runtime(text), root->string());
    }
    return true;
}

}  // namespace kivo
