// The start-up sequence, the orderly teardown and the window's events.
#include "ui/kivo_app.h"

#include <unistd.h>

#include <cmath>

#include "kivo/ui/key_binds.h"
#include "kivo/ui/message_box.h"
#include "ui/frame_log.h"

namespace kivo {

KivoApp::KivoApp(ui::WindowedAppContext& context, std::string name, const PPCImageInfo& image_info,
                 std::string second_text)
    : ui::WindowedApp(context, std::move(name), std::move(second_text)), image_info_(image_info) {}

KivoApp::~KivoApp() = default;

// Each step relies on the one before: SetupEnvironment loads the configuration file whose flags
// SetupPresentation reads, and ConstructRuntime hands the runtime the window and drawer made
// there. A false return means that start-up failed; true can also mean that it is merely
// suspended, with no runtime yet.
bool KivoApp::OnInitialize() {
    if (!SetupEnvironment()) return false;
    if (!SetupPresentation()) return false;
    std::optional<PathConfig> paths = OnFinalizePaths(path_config_, MakeResumeCallback());
    if (!paths) return true;  // start-up goes on when the hook's owner calls the resume callback
    if (!ConstructRuntime(*paths)) return false;
    LaunchModule();
    return true;
}

// Releases in reverse order of dependency: overlays before the ImGui drawer they were built with,
// drawers before the window, and the runtime last. OnShutdown runs first, while the objects still
// exist.
void KivoApp::OnDestroy() {
    OnShutdown();
    for (const char* bind : {"bind_debug_overlay", "bind_console", "bind_settings", "bind_achievements"}) {
        ui::UnregisterBind(bind);
    }
    // An id of 0 means that nothing was registered. The achievement manager is reached through the
    // runtime, so this has to come before runtime_ is reset.
    if (achievement_callback_id_ != 0) {
        if (runtime_ && runtime_->kernel_state()) {
            runtime_->kernel_state()->achievement_manager()->UnregisterCallback(achievement_callback_id_);
        }
        achievement_callback_id_ = 0;
    }
    achievement_notification_.reset();
    achievements_overlay_.reset();
    settings_overlay_.reset();
    console_overlay_.reset();
    debug_overlay_.reset();
    if (imgui_drawer_) {
        imgui_drawer_->SetPresenter(nullptr);
        imgui_drawer_->SetImmediateDrawer(nullptr);
        imgui_drawer_.reset();
    }
    if (immediate_drawer_) {
        immediate_drawer_->SetPresenter(nullptr);
        immediate_drawer_.reset();
    }
    // The runtime holds plain pointers to the window and drawer, which this class owns, and it
    // outlives both here.
    if (runtime_) {
        runtime_->display_window = nullptr;
        runtime_->imgui_drawer = nullptr;
    }
    if (window_) window_->SetPresenter(nullptr);
    // The watcher uses this object and its guest thread, so it must end before the runtime goes.
    // Destroying a thread that is still joinable would also call std::terminate.
    if (module_thread_.joinable()) module_thread_.join();
    if (window_) {
        window_->RemoveInputListener(this);
        window_->RemoveListener(this);
        window_.reset();
    }
    runtime_.reset();
}

void KivoApp::ReportStartupFailure(const std::string& message) {
    QEL_FRAME_LOG(spdlog::level::err, "{}", message);
    ShowSimpleMessageBox(SimpleMessageBoxType::kError, message);
}

// Rounds up, so a partly covered logical pixel counts: 1000 physical at DPI 144 with reference 96
// gives (96000 + 143) / 144 = 667. The product is 64-bit because two 32-bit factors can overflow.
// A DPI of 0 is taken as the reference, which leaves the size unchanged.
uint32_t KivoApp::LogicalSize(uint32_t physical, uint32_t reference_dpi, uint32_t dpi) {
    if (dpi == 0) dpi = reference_dpi;
    const uint64_t scaled = uint64_t{physical} * reference_dpi;
    return static_cast<uint32_t>((scaled + dpi - 1) / dpi);
}

void KivoApp::OnClosing(ui::UIEvent&) {
    QEL_FRAME_LOG(spdlog::level::info, "Window closing, shutting down...");
    // Set before the title is terminated, so that the watcher, woken by the ending guest thread,
    // finds it true and posts no quit.
    shutting_down_ = true;
    if (runtime_ && runtime_->kernel_state()) runtime_->kernel_state()->TerminateTitle();
    QEL_FRAME_LOG(spdlog::level::info, "Title terminated; hard-exiting process.");
    // _exit runs no destructors or atexit handlers, so buffered log lines have to be written out
    // here.
    FlushLogging();
    _exit(0);
}

void KivoApp::OnCloseRequested(ui::UIEvent&) { OnWindowCloseRequested(); }

void KivoApp::OnResize(ui::UISetupEvent&) {
    if (!window_) return;
    const bool open = window_->IsOpen();
    // A window that is not open reports 0 x 0 to both size hooks.
    const uint32_t width = open ? window_->GetActualPhysicalWidth() : 0;
    const uint32_t height = open ? window_->GetActualPhysicalHeight() : 0;
    OnWindowPixelSizeChanged(width, height);
    const uint32_t reference = window_->GetReferenceDpi();
    const uint32_t dpi = window_->GetDpi();
    OnWindowResized(LogicalSize(width, reference, dpi), LogicalSize(height, reference, dpi));
}

void KivoApp::OnDpiChanged(ui::UISetupEvent&) {
    if (!window_) return;
    const float reference = static_cast<float>(window_->GetReferenceDpi());
    // An unknown DPI of 0 gives scale 1; 144 against a reference of 96 gives 1.5.
    const float dpi = window_->GetDpi() == 0 ? reference : static_cast<float>(window_->GetDpi());
    OnDpiScaleChanged(dpi / reference);
}

void KivoApp::OnGotFocus(ui::UISetupEvent&) { OnWindowFocusChanged(true); }
void KivoApp::OnLostFocus(ui::UISetupEvent&) { OnWindowFocusChanged(false); }
void KivoApp::OnMinimized(ui::UIEvent&) { OnWindowMinimized(); }
void KivoApp::OnRestored(ui::UIEvent&) { OnWindowRestored(); }
void KivoApp::OnKeyDown(ui::KeyEvent& event) { ui::ProcessKeyEvent(event); }

}  // namespace kivo
