// Program entry: flags, the UI thread's context, the application, its loop.
#include "kivo/cvar.h"
#include "kivo/logging.h"
#include "kivo/ui/windowed_app_context.h"
#include "ui/qel_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> positional = kivo::cvar::Init(argc, argv);
    kivo::cvar::ApplyEnvironment();
    kivo::InitLoggingEarly();

    auto context = std::make_unique<kivo::ui::SDLWindowedAppContext>();
    if (!context->Initialize()) return 1;

    std::unique_ptr<kivo::ui::WindowedApp> app = qel::QelApp::Create(*context);
    app->set_options(kivo::ui::MapPositionalOptions(app->option_names(), positional));

    // Stays 1 when OnInitialize fails: the loop is skipped, but the teardown below still runs.
    int exit_code = 1;
    if (app->OnInitialize()) exit_code = context->RunMainMessageLoop();

    // Runs what is still queued while both the app and the context exist, so it must come before
    // OnDestroy and the resets.
    context->ExecutePendingFunctionsFromUIThread(false);
    app->OnDestroy();
    // The app was created on *context, so it goes first.
    app.reset();
    context.reset();
    return exit_code;
}
