// Runtime construction and the launch of the title's main guest thread.
#include <optional>
#include <system_error>

#include "kivo/filesystem.h"
#include "kivo/runtime_flags.h"
#include "kivo/ui/message_box.h"
#include "ui/frame_log.h"
#include "ui/kivo_app.h"

namespace kivo {

std::optional<std::filesystem::path> KivoApp::ResolveImagePath(const std::filesystem::path& game_data_root,
                                                               const std::string& path) {
    // qel-fix: the runtime's own resolution, so that the frame checks the very
    // file the runtime then loads, and no image path leaves the game data root.
    return filesystem::ResolveTitlePath(game_data_root, path);
}

// Runs from OnInitialize or later from the resume callback, with the paths that OnFinalizePaths
// settled on. A false return may leave runtime_ already set; OnDestroy releases it.
bool KivoApp::ConstructRuntime(const PathConfig& paths) {
    std::error_code error;
    if (paths.game_data_root.empty()) {
        ReportStartupFailure("--game_data_root was not provided.");
        return false;
    }
    // A path that names a regular file is refused as well, with the same message.
    if (!std::filesystem::is_directory(std::filesystem::status(paths.game_data_root, error))) {
        ReportStartupFailure(fmt::format("--game_data_root does not exist: {}", paths.game_data_root.string()));
        return false;
    }

    // The final paths can differ from those SetupEnvironment stored, so the members are written
    // again before the runtime is built from them.
    game_data_root_ = paths.game_data_root;
    user_data_root_ = paths.user_data_root;
    update_data_root_ = paths.update_data_root;
    cache_root_ = paths.cache_root;
    metadata_root_ = paths.metadata_root;

    runtime_ = std::make_unique<Runtime>(game_data_root_, user_data_root_, update_data_root_, cache_root_,
                                         metadata_root_);
    runtime_->app_context = &app_context();
    if (window_) runtime_->display_window = window_.get();
    if (imgui_drawer_) runtime_->imgui_drawer = imgui_drawer_.get();

    // The configuration, with the graphics system it owns, passes to the runtime. The member is
    // reset because a moved-from object has no dependable content, and final_flag is copied back
    // so that runtime_config() still reports it.
    RuntimeConfig config = std::move(runtime_config_);
    runtime_config_ = RuntimeConfig{};
    runtime_config_.final_flag = config.final_flag;
    const uint32_t status = runtime_->Setup(image_info_, std::move(config));
    if (StatusFailed(status)) {
        QEL_FRAME_LOG(spdlog::level::err, "Runtime setup failed: {:08X}", status);
        return false;
    }

    input::InputSystem* input = runtime_->input_system();
    if (window_ && input) input->AttachWindow(window_.get());
    // The image stores this function without its type, hence the cast. It takes the kernel state,
    // so it is called only after Setup has succeeded.
    if (image_info_.post_setup_function) {
        reinterpret_cast<void (*)(system::KernelState*)>(image_info_.post_setup_function)(runtime_->kernel_state());
    }
    // InputActive reads the drawer once an overlay is open, and overlays need that drawer, so the
    // callback is installed only when there is one.
    if (imgui_drawer_ && input) input->SetActiveCallback([this] { return InputActive(); });

    std::string image_path = "game:\\default.xex";
    OnLoadXexImage(image_path);
    const std::optional<std::filesystem::path> host_path = ResolveImagePath(game_data_root_, image_path);
    // Checked before loading so that the user gets a clear message. It shows the host path if the
    // image path resolved, and the title's own path if it was refused.
    if (!host_path || !std::filesystem::is_regular_file(std::filesystem::status(*host_path, error))) {
        ReportStartupFailure(
            fmt::format("Entrypoint XEX not found: {}", host_path ? host_path->string() : image_path));
        return false;
    }
    const uint32_t load_status = runtime_->LoadXexImage(image_path);
    if (StatusFailed(load_status)) {
        ReportStartupFailure(fmt::format("Failed to load XEX ({}): {:08X}", image_path, load_status));
        return false;
    }
    OnPostLoadXexImage();

    // Only the low byte counts as the switch: 0x0100 leaves the heap off, 0x0101 turns it on.
    if (static_cast<uint8_t>(image_info_.heap_switch & 0xFF) != 0) {
        const auto size_mb = static_cast<uint32_t>(FLAGS_kivocrt_heap_size_mb_storage_().get());
        if (!kernel::crt::InitHeap(size_mb, runtime_->memory())) {
            if (auto* logger = GetLoggerRaw(log::core())) logger->error("Failed to initialize kivocrt heap");
            return false;
        }
    }
    OnPostSetup();
    return true;
}

// Only queues the work, so the caller returns before the title starts. A failed launch therefore
// cannot be returned and ends the program through QuitFromUIThread.
void KivoApp::LaunchModule() {
    app_context().CallInUIThreadDeferred([this] {
        if (!achievement_notification_) achievement_notification_ = CreateAchievementNotificationDialog();
        if (achievement_notification_ && achievement_callback_id_ == 0 && runtime_ && runtime_->kernel_state()) {
            // The callback holds a weak reference, so it does not keep the dialog alive after
            // OnDestroy drops it; the lock keeps it alive for the length of one Notify.
            std::weak_ptr<ui::AchievementNotificationDialog> dialog = achievement_notification_;
            achievement_callback_id_ =
                runtime_->kernel_state()->achievement_manager()->RegisterNotificationCallback(
                    [dialog](const system::AchievementEvent& event) {
                        if (auto strong = dialog.lock()) strong->Notify(event);
                    });
        }
        OnPreLaunchModule();

        // The guest thread is resumed only further down, after shader storage and
        // OnPostLaunchModule, so both are finished before this call's thread is let go.
        system::object_ref<system::XThread> thread = runtime_->PrepareModuleLaunch();
        if (!thread) {
            QEL_FRAME_LOG(spdlog::level::err, "Failed to launch module");
            // qel-fix: a launch that fails ends the program with a failure code, not 0.
            app_context().QuitFromUIThread(1);
            return;
        }
        // Shader storage needs a place and a key: it is skipped when the cache root is empty or
        // the title id is 0.
        if (system::IGraphicsSystem* graphics = runtime_->graphics_system();
            graphics && !runtime_->cache_root().empty()) {
            const uint32_t title_id = runtime_->kernel_state()->title_id();
            if (title_id != 0) {
                QEL_FRAME_LOG(spdlog::level::info, "Initializing shader storage for title {:08X}...", title_id);
                graphics->InitializeShaderStorage(runtime_->cache_root(), title_id, true);
            }
        }
        OnPostLaunchModule(thread.get());
        thread->Resume(nullptr);

        // The watcher takes over the thread reference, which keeps the guest thread object valid
        // for its exit code. OnDestroy joins this thread.
        module_thread_ = std::thread([this, thread = std::move(thread)]() {
            thread->Wait(0, 0, 0, nullptr);
            // This hook runs on the watcher thread, not the UI thread, and also when the window
            // closed first.
            OnGuestThreadExit(thread.get());
            // qel-fix: when the window closed first, the title's threads end
            // because the close stopped them; the process is already on its way
            // out, so the watcher neither reports a completed run nor posts a quit.
            if (shutting_down_) return;
            QEL_FRAME_LOG(spdlog::level::info, "Execution complete");
            // qel-fix: a title whose main thread ends with a non-zero code (its
            // start-up failed) ends the program with a failure code, not 0.
            const uint32_t title_code = thread->exit_code();
            if (title_code != 0) {
                QEL_FRAME_LOG(spdlog::level::err, "The title ended with code {}; the program ends with code 1",
                              title_code);
            }
            // Each non-zero code becomes 1. Passed on as it is, a code like 256 would be cut to 0
            // by a POSIX exit status and look like success.
            const int exit_code = title_code == 0 ? 0 : 1;
            app_context().CallInUIThread([this, exit_code] { app_context().QuitFromUIThread(exit_code); });
        });
    });
}

// For an OnFinalizePaths that returns no paths and finishes later. It should be called once, on
// the UI thread and while the application exists; a hook that returns paths must not call it too,
// or the runtime would be built twice. OnInitialize has returned by then, so failure is signalled
// by quitting with code 1.
KivoApp::ResumeCallback KivoApp::MakeResumeCallback() {
    return [this](PathConfig paths) {
        if (shutting_down_) return;
        if (ConstructRuntime(paths)) {
            LaunchModule();
        } else {
            app_context().QuitFromUIThread(1);
        }
    };
}

std::unique_ptr<ui::AchievementNotificationDialog> KivoApp::CreateAchievementNotificationDialog() {
    // A null result is valid: LaunchModule then registers no achievement callback.
    if (!imgui_drawer_ || !immediate_drawer_ || !runtime_) return nullptr;
    return std::make_unique<ui::AchievementToastDialog>(imgui_drawer_.get(), immediate_drawer_.get(), runtime_.get());
}

// With no overlay open the title gets the input. With one open, it gets it only while ImGui does
// not want the keyboard. The first test also keeps the drawer from being read when there is none.
bool KivoApp::InputActive() const {
    if (!debug_overlay_ && !console_overlay_ && !settings_overlay_ && !achievements_overlay_) return true;
    return !imgui_drawer_->GetIO().WantCaptureKeyboard;
}

}  // namespace kivo
