#include "ui/qel_app.h"

#include "base/log.h"
#include "debug/thread_cpu.h"
#include "game_data/root.h"
#include "graphics/renderer/entry_points.h"
#include "input/gamepads.h"
#include "kivo/filesystem.h"
#include "native/app_window.h"
#include "native_audio/configure.h"
#include "qel_pch.h"

namespace qel {

std::unique_ptr<kivo::ui::WindowedApp> QelApp::Create(kivo::ui::WindowedAppContext& context) {
    return std::unique_ptr<kivo::ui::WindowedApp>(new QelApp(context, "qel", qel::kImageInfo, ""));
}

void QelApp::OnPreSetup(kivo::RuntimeConfig& config) {
    native_audio::Configure(config);
    // The title's pads are fed by the native gamepad reader, not the runtime's input system.
    config.input_system_factory = nullptr;
}

void QelApp::OnPostSetup() { debug::ThreadCpu_Start(); }

void QelApp::OnShutdown() {
    debug::ThreadCpu_Stop();
    input::Gamepads_Stop();
}

void QelApp::OnConfigurePaths(kivo::PathConfig& paths) {
    if (paths.game_data_root.empty()) paths.game_data_root = kivo::filesystem::GetExecutableFolder();
    game_data::SetRoot(paths.game_data_root);
}

void QelApp::OnPostInitLogging() { base::TakeOverSdkLogFile(); }

bool QelApp::SetupPresentation() {
    if (!kivo::KivoApp::SetupPresentation()) return false;
    native::AppWindow_SetSdkWindow(window());
    // The replayed commands reach the renderer from now on; it starts with the
    // first of them.
    native::Renderer_InstallWhenSwitchedOn();
    input::Gamepads_Start([this](std::function<void()> work) { app_context().CallInUIThreadDeferred(std::move(work)); });
    return true;
}

}  // namespace qel

namespace kivo::ui {
WindowedAppCreator GetWindowedAppCreator() { return &qel::QelApp::Create; }
}  // namespace kivo::ui
