// The abstract windowed application: a name, positional option names and the
// options main maps onto them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kivo/ui/windowed_app_context.h"

namespace kivo::ui {

class WindowedApp {
public:
    WindowedApp(WindowedAppContext& app_context, std::string name, std::string second_text = {})
        : app_context_(app_context), name_(std::move(name)), second_text_(std::move(second_text)) {}
    virtual ~WindowedApp() = default;

    virtual bool OnInitialize() = 0;
    virtual void OnDestroy() {}

    WindowedAppContext& app_context() const { return app_context_; }
    const std::string& name() const { return name_; }
    const std::vector<std::string>& option_names() const { return option_names_; }
    const std::map<std::string, std::string>& options() const { return options_; }
    void set_options(std::map<std::string, std::string> options) { options_ = std::move(options); }

protected:
    std::vector<std::string> option_names_;

private:
    WindowedAppContext& app_context_;
    std::string name_;
    std::string second_text_;
    std::map<std::string, std::string> options_;
};

// Maps positional arguments onto option names in order: surplus arguments are
// ignored, surplus names get no entry, a repeated name keeps the later value.
std::map<std::string, std::string> MapPositionalOptions(const std::vector<std::string>& option_names,
                                                        const std::vector<std::string>& positional);

}  // namespace kivo::ui
