// The application frame: owns the start-up sequence (environment, presentation,
// runtime construction, module launch), the objects made on the way, and their
// orderly release. A concrete application customises it through the hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "kivo/log_capture_sink.h"
#include "kivo/ppc_context.h"
#include "kivo/runtime.h"
#include "kivo/ui/drawers.h"
#include "kivo/ui/window.h"
#include "ui/windowed_app.h"

namespace kivo {

class KivoApp : public ui::WindowedApp, public ui::WindowListener, public ui::WindowInputListener {
public:
    using ResumeCallback = std::function<void(PathConfig)>;

    KivoApp(ui::WindowedAppContext& context, std::string name, const PPCImageInfo& image_info,
            std::string second_text = {});
    ~KivoApp() override;

    bool OnInitialize() override;
    void OnDestroy() override;

    // Customisation hooks.
    virtual void OnPreSetup(RuntimeConfig&) {}
    virtual void OnLoadXexImage(std::string&) {}
    virtual void OnPostSetup() {}
    virtual void OnCreateDialogs(ui::ImGuiDrawer*) {}
    virtual void OnShutdown() {}
    virtual void OnConfigurePaths(PathConfig&) {}
    virtual std::optional<PathConfig> OnFinalizePaths(const PathConfig& paths, ResumeCallback) { return paths; }
    virtual void OnConfigureFonts(ImFontAtlas*) {}
    virtual void OnConfigureStyle(ImGuiStyle&, ui::Style&) {}
    virtual void OnPostInitLogging() {}
    virtual void OnPostLoadXexImage() {}
    virtual void OnPreLaunchModule() {}
    virtual void OnPostLaunchModule(system::XThread*) {}
    virtual void OnGuestThreadExit(system::XThread*) {}
    virtual std::unique_ptr<ui::ImmediateDrawer> OnCreateImmediateDrawer() { return nullptr; }
    virtual void OnWindowResized(uint32_t, uint32_t) {}
    virtual void OnWindowPixelSizeChanged(uint32_t, uint32_t) {}
    virtual bool OnWindowCloseRequested() { return true; }
    virtual void OnWindowFocusChanged(bool) {}
    virtual void OnDpiScaleChanged(float) {}
    virtual void OnWindowMinimized() {}
    virtual void OnWindowRestored() {}
    virtual std::unique_ptr<ui::ImGuiDialog> CreateAchievementsOverlay();
    virtual std::unique_ptr<ui::AchievementNotificationDialog> CreateAchievementNotificationDialog();

    // Start-up steps.
    virtual bool SetupEnvironment();
    virtual bool ConstructRuntime(const PathConfig& paths);
    virtual bool SetupPresentation();
    virtual void LaunchModule();

    // Window events.
    void OnClosing(ui::UIEvent& event) override;
    void OnCloseRequested(ui::UIEvent& event) override;
    void OnResize(ui::UISetupEvent& event) override;
    void OnDpiChanged(ui::UISetupEvent& event) override;
    void OnGotFocus(ui::UISetupEvent& event) override;
    void OnLostFocus(ui::UISetupEvent& event) override;
    void OnMinimized(ui::UIEvent& event) override;
    void OnRestored(ui::UIEvent& event) override;
    void OnKeyDown(ui::KeyEvent& event) override;

    // State the frame and its tests read.
    const PathConfig& path_config() const { return path_config_; }
    const std::filesystem::path& game_data_root() const { return game_data_root_; }
    const std::filesystem::path& config_path() const { return config_path_; }
    Runtime* runtime() const { return runtime_.get(); }
    ui::Window* window() const { return window_.get(); }
    const RuntimeConfig& runtime_config() const { return runtime_config_; }
    const std::shared_ptr<LogCaptureSink>& log_capture_sink() const { return log_capture_sink_; }
    bool shutting_down() const { return shutting_down_.load(); }
    const PPCImageInfo& image_info() const { return image_info_; }

    // The logical size of a physical size at a DPI: ceil(physical x reference / dpi).
    static uint32_t LogicalSize(uint32_t physical, uint32_t reference_dpi, uint32_t dpi);
    // The host path of a title image path under a game data root, or none
    // when the path is refused; the runtime's resolution of title paths.
    static std::optional<std::filesystem::path> ResolveImagePath(const std::filesystem::path& game_data_root,
                                                                 const std::string& path);

protected:
    void SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* drawer);
    ResumeCallback MakeResumeCallback();
    bool InputActive() const;
    void ReportStartupFailure(const std::string& message);

    PPCImageInfo image_info_;
    PathConfig path_config_;
    RuntimeConfig runtime_config_;
    std::filesystem::path game_data_root_, user_data_root_, update_data_root_, cache_root_, metadata_root_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<ui::Window> window_;
    std::thread module_thread_;
    std::atomic<bool> shutting_down_{false};  // set once by OnClosing, read by the watcher
    std::unique_ptr<ui::ImmediateDrawer> immediate_drawer_;
    std::unique_ptr<ui::ImGuiDrawer> imgui_drawer_;
    std::shared_ptr<LogCaptureSink> log_capture_sink_;
    std::unique_ptr<ui::ImGuiDialog> debug_overlay_, console_overlay_, settings_overlay_, achievements_overlay_;
    std::shared_ptr<ui::AchievementNotificationDialog> achievement_notification_;
    uint64_t achievement_callback_id_ = 0;
    std::function<ui::FrameStats()> frame_stats_provider_;
    std::filesystem::path config_path_;
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);  // expires with the application, for callbacks that outlive it

private:
    void ToggleOverlay(std::unique_ptr<ui::ImGuiDialog>& overlay, const std::function<std::unique_ptr<ui::ImGuiDialog>()>& make);
};

}  // namespace kivo
