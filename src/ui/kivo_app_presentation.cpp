// The second start-up step: runtime configuration defaults, the GPU plugin,
// the window, and the drawers and overlays when a plugin presents.
#include "kivo/cvar.h"
#include "kivo/runtime_flags.h"
#include "kivo/ui/key_binds.h"
#include "kivo/ui/message_box.h"
#include "ui/frame_log.h"
#include "ui/flags.h"
#include "ui/kivo_app.h"

namespace kivo {

// The runtime's build banner in the window title.
inline constexpr const char* kBuildBanner = "[kivoglue-v0.5.0-Release]";

bool KivoApp::SetupPresentation() {
    // These are defaults: OnPreSetup runs after them, so an application can replace any of them,
    // as QelApp does when it clears the input factory.
    runtime_config_.gpu_plugin_name = FLAGS_gpu_plugin_storage_().get();
    runtime_config_.audio_system_factory = [](runtime::FunctionDispatcher* dispatcher) {
        return audio::sdl::SDLAudioSystem::Create(dispatcher);
    };
    runtime_config_.input_system_factory = [](bool with_keyboard) {
        return input::CreateDefaultInputSystem(with_keyboard);
    };
    runtime_config_.kernel_initializer = &kernel::InitializeKernel;
    OnPreSetup(runtime_config_);

    // A graphics system supplied by the hook takes precedence over the plugin. With neither,
    // graphics stays null and start-up continues without one; only a named plugin that fails to
    // load is an error.
    if (!runtime_config_.graphics_system && !runtime_config_.gpu_plugin_name.empty()) {
        runtime_config_.graphics_system = system::LoadGpuPlugin(runtime_config_.gpu_plugin_name, "any");
        if (!runtime_config_.graphics_system) {
            ReportStartupFailure(fmt::format("Failed to load GPU plugin '{}'. See log for details.",
                                             runtime_config_.gpu_plugin_name));
            return false;
        }
    }
    // A borrowed pointer: runtime_config_ keeps ownership until ConstructRuntime moves it into the
    // runtime, so the pointer serves this step only.
    system::IGraphicsSystem* graphics = runtime_config_.graphics_system.get();
    if (graphics) {
        const uint32_t status = graphics->Setup(app_context());
        if (StatusFailed(status)) {
            QEL_FRAME_LOG(spdlog::level::err, "Graphics presentation setup failed: {:08X}", status);
            return false;
        }
    }

    window_ = ui::Window::Create(app_context(), name(), 1280, 720);
    if (!window_) {
        QEL_FRAME_LOG(spdlog::level::err, "Failed to create window");
        return false;
    }
    window_->SetTitle(name() + " " + kBuildBanner);
    // Both registrations come before Open, so events raised while the window opens already reach
    // this object. OnDestroy removes them before it releases the window.
    window_->AddListener(this);
    window_->AddInputListener(this, 0);
    if (FLAGS_fullscreen_storage_().get()) window_->SetFullscreen(true);
    // qel-fix: the flag registry keeps its callbacks for the whole process, so the
    // callback holds only a weak token of the application and does nothing once
    // the application is gone (as it does without a window).
    cvar::RegisterChangeCallback("fullscreen", [this, alive = std::weak_ptr<void>(alive_)](std::string_view,
                                                                                          std::string_view value) {
        if (!alive.expired() && window_) window_->SetFullscreen(cvar::ParseBoolText(value));
    });
    window_->Open();

    if (graphics) {
        ui::Presenter* presenter = graphics->presenter();
        // A graphics system without a presenter is accepted: the window stays open, but there are
        // no drawers, overlays or key binds.
        if (!presenter) return true;
        if (system::GraphicsProvider* provider = graphics->provider()) {
            immediate_drawer_ = provider->CreateImmediateDrawer();
            if (immediate_drawer_) {
                // The drawer is tied to the presenter before the overlays are built on it. If the
                // provider makes no drawer, the presenter is still attached to the window below,
                // just without overlays.
                immediate_drawer_->SetPresenter(presenter);
                SetupOverlays(presenter, immediate_drawer_.get());
            }
        }
        window_->SetPresenter(presenter);
        return true;
    }
    // Without a graphics system the application may bring its own drawer. The default hook returns
    // null, in which case no overlays are set up; otherwise they run with a null presenter.
    immediate_drawer_ = OnCreateImmediateDrawer();
    if (immediate_drawer_) SetupOverlays(nullptr, immediate_drawer_.get());
    return true;
}

// Needs the window and a live immediate drawer. The key binds capture this object, and OnDestroy
// unregisters them by name, so a bind added here must also be added to the list there.
void KivoApp::SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* drawer) {
    imgui_drawer_ = std::make_unique<ui::ImGuiDrawer>(
        window_.get(), 64, [this](ImFontAtlas* atlas) { OnConfigureFonts(atlas); },
        [this](ImGuiStyle& style, ui::Style& kivo_style) { OnConfigureStyle(style, kivo_style); });
    imgui_drawer_->SetPresenter(presenter);
    imgui_drawer_->SetImmediateDrawer(drawer);

    // The dialog is built when the key is pressed, not now, so it picks up the
    // frame_stats_provider_ set at that moment.
    ui::RegisterBind("bind_debug_overlay", "F3", "Toggle debug overlay", [this] {
        ToggleOverlay(debug_overlay_, [this] {
            return std::make_unique<ui::DebugOverlayDialog>(imgui_drawer_.get(), frame_stats_provider_);
        });
    });
    ui::RegisterBind("bind_console", "Backtick", "Toggle console overlay", [this] {
        ToggleOverlay(console_overlay_, [this] {
            return std::make_unique<ui::ConsoleDialog>(imgui_drawer_.get(), log_capture_sink_);
        });
    });
    ui::RegisterBind("bind_settings", "F4", "Toggle settings overlay", [this] {
        ToggleOverlay(settings_overlay_, [this] {
            return std::make_unique<ui::SettingsDialog>(imgui_drawer_.get(), config_path_.string());
        });
    });
    ui::RegisterBind("bind_achievements", "F7", "Toggle achievements overlay",
                     [this] { ToggleOverlay(achievements_overlay_, [this] { return CreateAchievementsOverlay(); }); });
    OnCreateDialogs(imgui_drawer_.get());
}

// The pointer itself is the open state: non-null means shown, and InputActive reads it that way.
// If make returns null the overlay stays closed, and the next press tries again.
void KivoApp::ToggleOverlay(std::unique_ptr<ui::ImGuiDialog>& overlay,
                            const std::function<std::unique_ptr<ui::ImGuiDialog>()>& make) {
    if (overlay) {
        overlay.reset();
    } else {
        overlay = make();
    }
}

std::unique_ptr<ui::ImGuiDialog> KivoApp::CreateAchievementsOverlay() {
    // The bind exists before ConstructRuntime has run, so the key can arrive while there is no
    // runtime or kernel state; the press then has no effect.
    if (!imgui_drawer_ || !immediate_drawer_ || !runtime_ || !runtime_->kernel_state()) return nullptr;
    return std::make_unique<ui::AchievementsOverlayDialog>(imgui_drawer_.get(), immediate_drawer_.get(),
                                                           runtime_.get(),
                                                           runtime_->kernel_state()->achievement_manager());
}

}  // namespace kivo
