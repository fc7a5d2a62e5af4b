// The concrete application: the frame's hooks tied to the native layer.
#pragma once

#include <memory>

#include "ui/kivo_app.h"

namespace qel {

class QelApp final : public kivo::KivoApp {
public:
    static std::unique_ptr<kivo::ui::WindowedApp> Create(kivo::ui::WindowedAppContext& context);

    void OnPreSetup(kivo::RuntimeConfig& config) override;
    void OnPostSetup() override;
    void OnShutdown() override;
    void OnConfigurePaths(kivo::PathConfig& paths) override;
    void OnPostInitLogging() override;
    bool SetupPresentation() override;

private:
    using kivo::KivoApp::KivoApp;
};

}  // namespace qel

namespace kivo::ui {
using WindowedAppCreator = std::unique_ptr<WindowedApp> (*)(WindowedAppContext&);
// The program's application factory.
WindowedAppCreator GetWindowedAppCreator();
}  // namespace kivo::ui
