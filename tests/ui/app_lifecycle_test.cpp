// The frame's whole life in one process: start-up over a game folder holding
// a minimal title image, the title's entry over fakes of the title functions
// it calls, "Execution complete", the orderly end; and the window closed
// while the title runs. Each case runs in a child process, since logging and
// SDL are set up once per process.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

#include "hooks/heap_setup.h"
#include "kivo/cvar.h"
#include "kivo/guest_execution.h"
#include "kivo/ui/windowed_app_context.h"
#include "qel_pch.h"
#include "ui/kivo_app.h"

namespace {
namespace QEL_TEST_UNIT {

namespace fs = std::filesystem;

using test_support::ReadAll;

// An image with the magic, an empty optional-header table and nothing to load.
void WriteMinimalImage(const fs::path& path) {
    const uint8_t header[24] = {'X', 'E', 'X', '2', 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof(header));
}

// The title functions the entry calls, none of them translated yet.
std::atomic<bool> g_main_blocks{false};
// Set in the test body before EXPECT_EXIT, so the child process starts with the value. SetUp puts
// it back to zero for the next test.
std::atomic<uint32_t> g_main_result{0};  // non-zero: a title whose start-up failed
void Nothing(PPCContext&, uint8_t*) {}
// The value goes into r3, the PowerPC return register, so the caller gets a fixed non-zero result.
// No heap is created.
void HeapCreator(PPCContext& ctx, uint8_t*) { ctx.r3 = 0x00A00000; }
// Stands in for the title's main. With g_main_blocks false it returns at once with g_main_result.
// With it true nothing here clears the flag, so the thread stays in the loop until the process
// ends.
void TitleMain(PPCContext& ctx, uint8_t*) {
    while (g_main_blocks.load()) usleep(1000);  // a title that runs until the window closes
    ctx.r3 = g_main_result.load();
}
// Must run before OnInitialize, since the launched title calls these addresses. RunFrame calls it
// in the child process, so the bindings end with that child.
void BindTitleFakes() {
    for (uint32_t address : {0x82297B38u, 0x825AA708u, 0x82297AC0u, 0x822979E0u, 0x825AA388u})
        kivo::runtime::BindFunction(address, &Nothing);
    kivo::runtime::BindFunction(hooks::kHeapCreator, &HeapCreator);
    kivo::runtime::BindFunction(0x82090108, &TitleMain);
}

// The frame with every hook recording its turn.
class RecordingApp final : public kivo::KivoApp {
public:
    // The vector is kept by reference because the hooks go on adding to it until the application
    // is destroyed, and RunFrame reads it only after that. It must outlive the application.
    RecordingApp(kivo::ui::WindowedAppContext& context, std::vector<std::string>& order, fs::path game)
        : kivo::KivoApp(context, "qel", qel::kImageInfo), order_(order), game_(std::move(game)) {}

    // The game folder is handed over in this hook rather than through a flag, so the image under
    // test is the one SetUp wrote.
    void OnConfigurePaths(kivo::PathConfig& paths) override {
        order_.push_back("OnConfigurePaths");
        paths.game_data_root = game_;
    }
    void OnPostInitLogging() override { order_.push_back("OnPostInitLogging"); }
    void OnPreSetup(kivo::RuntimeConfig& config) override {
        order_.push_back("OnPreSetup");
        // Without a factory the runtime is given no input system to build, so the run does not
        // depend on the machine's input devices.
        config.input_system_factory = nullptr;
    }
    void OnPostLoadXexImage() override { order_.push_back("OnPostLoadXexImage"); }
    void OnPostSetup() override { order_.push_back("OnPostSetup"); }
    void OnPreLaunchModule() override { order_.push_back("OnPreLaunchModule"); }
    void OnPostLaunchModule(kivo::system::XThread*) override {
        order_.push_back("OnPostLaunchModule");
        // Stays empty in the cases that let the title finish. Calling an empty std::function
        // throws std::bad_function_call, hence the check.
        if (on_launched) on_launched();
    }
    void OnGuestThreadExit(kivo::system::XThread*) override { order_.push_back("OnGuestThreadExit"); }
    void OnShutdown() override { order_.push_back("OnShutdown"); }

    // Must be set before OnInitialize, because the launch hook reads it once and a later
    // assignment would have no effect.
    std::function<void()> on_launched;

private:
    std::vector<std::string>& order_;
    fs::path game_;
};

// A frame whose runtime loads no image, so the launch finds no main thread.
class NoImageApp final : public kivo::KivoApp {
public:
    using kivo::KivoApp::KivoApp;
    // Takes the place of the frame's own construction and stops after the runtime's set-up, with
    // no image load. It still returns true when the set-up status is good, so start-up goes on and
    // the failure shows only at the launch.
    bool ConstructRuntime(const kivo::PathConfig& paths) override {
        runtime_ = std::make_unique<kivo::Runtime>(paths.game_data_root, paths.user_data_root,
                                                   paths.update_data_root, paths.cache_root, paths.metadata_root);
        runtime_->app_context = &app_context();
        // The configuration is moved out, so runtime_config_ must not be relied on after this
        // call.
        kivo::RuntimeConfig config = std::move(runtime_config_);
        config.input_system_factory = nullptr;
        return !kivo::StatusFailed(runtime_->Setup(image_info_, std::move(config)));
    }
};

// The fixture's paths are made in the parent and used on both sides: the child writes the log and
// the order file, the parent reads them after the child has ended. Files are needed because
// nothing the child changes in memory reaches the parent.
class AppLifecycle : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so folder_ stays empty. TearDown still runs, which
        // is why it tests for that.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run the tests under xvfb-run";
        g_main_result = 0;
        // The process id keeps parallel runs apart and the test's name keeps the cases apart, so a
        // case never reads another's log.
        folder_ = fs::temp_directory_path() / ("qel-lifecycle-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same id would bring a stale order file, and the
        // window-closing case depends on that file being absent.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "game");
        WriteMinimalImage(folder_ / "game" / "default.xex");
        log_ = folder_ / "qel.log";
        order_file_ = folder_ / "order.txt";
    }
    void TearDown() override {
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // Runs main's sequence in this (child) process and leaves the hook order in a file.
    int RunFrame(bool close_window_after_launch) {
        setenv("CI", "true", 1);
        // The log goes to a path the parent knows, since its text is the main evidence the cases
        // check.
        kivo::cvar::SetFlag("log_file", log_.string(), kivo::cvar::Source::kCommandLine);
        BindTitleFakes();
        g_main_blocks = close_window_after_launch;
        std::vector<std::string> order;
        // Stays 1 when OnInitialize returns false, so a start-up that fails cannot pass for a run
        // that ended with 0.
        int exit_code = 1;
        {
            // The inner scope ends before the order is written out. The application is declared
            // after the context and so is destroyed first, while the context it refers to still
            // exists.
            kivo::ui::SDLWindowedAppContext context;
            // 99 is a code no case expects, so a window system that does not start is told apart
            // from the frame's own 0 and 1.
            if (!context.Initialize()) return 99;
            auto app = std::make_unique<RecordingApp>(context, order, folder_ / "game");
            RecordingApp* raw = app.get();
            if (close_window_after_launch) {
                // The request is handed to the context as deferred work instead of being delivered
                // inside the launch hook, so the hook itself does not close the window while
                // start-up is still on the stack.
                raw->on_launched = [raw, &context] {
                    context.CallInUIThreadDeferred([raw] { raw->window()->DeliverCloseRequest(); });
                };
            }
            if (app->OnInitialize()) exit_code = context.RunMainMessageLoop();
            // Work still queued may refer to the application, so it is run before OnDestroy and
            // before the application goes away.
            context.ExecutePendingFunctionsFromUIThread(false);
            app->OnDestroy();
        }
        // Reached only when the loop returns and the application has been torn down. The file
        // therefore includes the last hooks, and its absence shows that the process ended earlier.
        std::ofstream out(order_file_);
        for (const auto& step : order) out << step << "\n";
        return exit_code;
    }

    fs::path folder_, log_, order_file_;
};

TEST_F(AppLifecycle, TheTitleRunsThroughToExecutionCompleteAndTheFrameEndsInOrder) {
    // RunFrame's result becomes the child's exit code through std::exit. ExitedWithCode also fails
    // when a signal ended the child, so a crash does not count as an end.
    EXPECT_EXIT(std::exit(RunFrame(false)), testing::ExitedWithCode(0), "");
    // Comparing the whole text checks the order and also that no hook ran twice or was left out.
    EXPECT_EQ(ReadAll(order_file_),
              "OnConfigurePaths\nOnPostInitLogging\nOnPreSetup\nOnPostLoadXexImage\nOnPostSetup\n"
              "OnPreLaunchModule\nOnPostLaunchModule\nOnGuestThreadExit\nOnShutdown\n");
    const std::string log = ReadAll(log_);
    EXPECT_NE(log.find("Execution complete"), std::string::npos) << log;
}

TEST_F(AppLifecycle, ATitleWhoseStartUpFailedEndsTheProcessWithAFailureCode) {
    // TitleMain returns this 1 in r3, and the same 1 is expected as the process's exit code and in
    // the log line.
    g_main_result = 1;
    EXPECT_EXIT(std::exit(RunFrame(false)), testing::ExitedWithCode(1), "");
    const std::string log = ReadAll(log_);
    EXPECT_NE(log.find("The title ended with code 1; the program ends with code 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("Title terminated by the guest"), std::string::npos)
        << "the entry ends its thread with main's result instead\n" << log;
}

TEST_F(AppLifecycle, ClosingTheWindowEndsTheProcessAtOnceWithZero) {
    EXPECT_EXIT(std::exit(RunFrame(true)), testing::ExitedWithCode(0), "");
    const std::string log = ReadAll(log_);
    const size_t closing = log.find("Window closing, shutting down...");
    const size_t terminated = log.find("Title terminated; hard-exiting process.");
    // Both searches are checked before the order is compared. npos is the largest size_t, so with
    // the second line missing, closing < terminated would still hold.
    EXPECT_NE(closing, std::string::npos) << log;
    EXPECT_NE(terminated, std::string::npos) << log;
    EXPECT_LT(closing, terminated);
    EXPECT_EQ(log.find("Execution complete"), std::string::npos);
    EXPECT_FALSE(fs::exists(order_file_)) << "no destructor and no OnShutdown ran";
}

TEST_F(AppLifecycle, ALaunchThatFindsNoMainThreadEndsWithAFailureCode) {
    // Repeats RunFrame's sequence with NoImageApp. The title fakes are not bound, since no title
    // code is started.
    auto run = [this] {
        setenv("CI", "true", 1);
        kivo::cvar::SetFlag("log_file", log_.string(), kivo::cvar::Source::kCommandLine);
        kivo::ui::SDLWindowedAppContext context;
        if (!context.Initialize()) return 99;
        NoImageApp app(context, "qel", qel::kImageInfo);
        // 98 marks a refused start-up and 99 a context that did not start. The expected 1 can then
        // come only from the message loop, which shows that the failed launch is reported through
        // the loop's exit code.
        int exit_code = app.OnInitialize() ? context.RunMainMessageLoop() : 98;
        context.ExecutePendingFunctionsFromUIThread(false);
        app.OnDestroy();
        return exit_code;
    };
    EXPECT_EXIT(std::exit(run()), testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadAll(log_).find("Failed to launch module"), std::string::npos) << ReadAll(log_);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
