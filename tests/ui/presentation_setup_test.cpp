// The frame's second start-up step with a graphics object of the test's own:
// which set-up statuses end start-up, and the fullscreen flag's change
// callback on the window that step opens.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kivo/cvar.h"
#include "kivo/runtime_flags.h"
#include "kivo/system/subsystems.h"
#include "kivo/ui/windowed_app_context.h"
#include "qel_pch.h"
#include "support/temp_folder.h"
#include "ui/flags.h"
#include "ui/kivo_app.h"

namespace {
namespace QEL_TEST_UNIT {

// A graphics object whose set-up answers a fixed status and that presents nothing.
class FixedStatusGraphics final : public kivo::system::IGraphicsSystem {
public:
    // The count is kept in the caller's variable because the object itself is moved into the
    // application. That variable must outlive the application.
    explicit FixedStatusGraphics(uint32_t status, int& setups) : status_(status), setups_(setups) {}
    uint32_t Setup(kivo::ui::WindowedAppContext&) override {
        ++setups_;
        return status_;
    }
    // Null here and for the provider, so the window has to open without anything to present.
    kivo::ui::Presenter* presenter() override { return nullptr; }
    kivo::system::GraphicsProvider* provider() override { return nullptr; }
    void InitializeShaderStorage(const std::filesystem::path&, uint32_t, bool) override {}

private:
    uint32_t status_;
    int& setups_;
};

// The frame with the graphics object handed in by its configuration hook.
class GraphicsApp final : public kivo::KivoApp {
public:
    GraphicsApp(kivo::ui::WindowedAppContext& context, std::unique_ptr<kivo::system::IGraphicsSystem> graphics)
        : kivo::KivoApp(context, "presentcheck", qel::kImageInfo), graphics_(std::move(graphics)) {}
    void OnPreSetup(kivo::RuntimeConfig& config) override {
        // Moved on, so the object is handed over once. When none was given the configuration is
        // left as it came.
        if (graphics_) config.graphics_system = std::move(graphics_);
    }

private:
    std::unique_ptr<kivo::system::IGraphicsSystem> graphics_;
};

// Each test builds an application with Make, which performs the first start-up step, and then
// calls SetupPresentation itself. The context is a member, so it outlives the applications made in
// the test bodies.
class PresentationSetup : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run the tests under xvfb-run";
        setenv("CI", "true", 1);  // a message box would go to stderr
        FLAGS_log_file_storage_().set(logs_.File("present.log"));
        FLAGS_log_level_storage_().set("info");
        FLAGS_gpu_plugin_storage_().set("");
        // Several tests here leave the process-wide flag true, and the next window would then open
        // in full screen.
        FLAGS_fullscreen_storage_().set(false);
        ASSERT_TRUE(context_.Initialize());
    }

    std::unique_ptr<GraphicsApp> Make(std::unique_ptr<kivo::system::IGraphicsSystem> graphics = nullptr) {
        auto app = std::make_unique<GraphicsApp>(context_, std::move(graphics));
        app->SetupEnvironment();  // the log lines then reach the capture sink
        return app;
    }

    // Finds only lines that passed the log level, so a line looked for here must be written at
    // info level or above.
    static bool Captured(const kivo::KivoApp& app, const std::string& piece) {
        for (const auto& entry : app.log_capture_sink()->Copy().entries) {
            if (entry.text.find(piece) != std::string::npos) return true;
        }
        return false;
    }

    test_support::TempFolder logs_{"qel_present_log"};
    kivo::ui::SDLWindowedAppContext context_;
};

struct StatusCase {
    const char* name;
    uint32_t status;
    bool starts;
};

class SetupStatus : public PresentationSetup, public testing::WithParamInterface<StatusCase> {};

// Covers both outcomes with one body: each check compares with c.starts, so a failed set-up must
// give false, no window and the log line, and a good one the opposite.
TEST_P(SetupStatus, AStatusFromForty000000OnEndsStartUpWithoutAMessageBox) {
    const StatusCase& c = GetParam();
    // Declared before the application, so the reference held by the graphics object stays valid
    // until the application is destroyed.
    int setups = 0;
    auto app = Make(std::make_unique<FixedStatusGraphics>(c.status, setups));
    // The capture covers just this one call, so output from building the application cannot reach
    // the check for "Error:".
    testing::internal::CaptureStderr();
    const bool started = app->SetupPresentation();
    const std::string stderr_text = testing::internal::GetCapturedStderr();

    // A failing status is not tried again.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(started, c.starts);
    EXPECT_EQ(app->window() != nullptr, c.starts) << "the window opens only after a good set-up";
    // Eight hexadecimal digits in capitals, padded with zeros: 0x80000005 is looked for as
    // "80000005".
    const std::string line = fmt::format("Graphics presentation setup failed: {:08X}", c.status);
    EXPECT_EQ(Captured(*app, line), !c.starts);
    EXPECT_EQ(stderr_text.find("Error:"), std::string::npos) << stderr_text;
}

// The pair 0x3FFFFFFF and 0x40000000 fixes the bound exactly. The two rows with the top bit set
// would be negative as signed numbers, so they also show that the comparison is unsigned.
INSTANTIATE_TEST_SUITE_P(
    Statuses, SetupStatus,
    testing::Values(StatusCase{"SuccessStarts", 0x00000000u, true},
                    StatusCase{"TheLastStatusBelowTheBoundStarts", 0x3FFFFFFFu, true},
                    StatusCase{"TheBoundItselfFails", 0x40000000u, false},
                    StatusCase{"AWarningFails", 0x80000005u, false},
                    StatusCase{"AnErrorFails", 0xC0000001u, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentationSetup, WithoutAGraphicsObjectTheWindowOpensWithTheTitleAndBanner) {
    auto app = Make();
    ASSERT_TRUE(app->SetupPresentation());
    ASSERT_NE(app->window(), nullptr);
    // The whole title is compared, so a change to the banner's text needs a change here too.
    EXPECT_EQ(app->window()->title(), "presentcheck [kivoglue-v0.5.0-Release]");
}

struct FullscreenCase {
    const char* name;
    const char* text;
    bool fullscreen;
};

class FullscreenChange : public PresentationSetup, public testing::WithParamInterface<FullscreenCase> {};

TEST_P(FullscreenChange, OnlyOneYesAndTrueMakeTheWindowFullScreen) {
    const FullscreenCase& c = GetParam();
    auto app = Make();
    ASSERT_TRUE(app->SetupPresentation());
    // Confirms that the window starts out of full screen, so that the next step shows the callback
    // entering it.
    ASSERT_FALSE(app->window()->IsFullscreen());

    // From full screen, so that a text that counts as false shows as leaving it.
    ASSERT_TRUE(kivo::cvar::SetFlag("fullscreen", "true", kivo::cvar::Source::kCommandLine));
    ASSERT_TRUE(app->window()->IsFullscreen());
    // The result of SetFlag is not checked: the case is about what the window does with the text.
    kivo::cvar::SetFlag("fullscreen", c.text, kivo::cvar::Source::kCommandLine);
    EXPECT_EQ(app->window()->IsFullscreen(), c.fullscreen);
}

// The texts are compared exactly, with case: "true" and "yes" count, while "TRUE" and "Yes" take
// the window out of full screen like any other text.
INSTANTIATE_TEST_SUITE_P(
    Texts, FullscreenChange,
    testing::Values(FullscreenCase{"One", "1", true}, FullscreenCase{"Yes", "yes", true},
                    FullscreenCase{"True", "true", true}, FullscreenCase{"TrueInCapitals", "TRUE", false},
                    FullscreenCase{"YesInCapitals", "Yes", false}, FullscreenCase{"On", "on", false},
                    FullscreenCase{"Zero", "0", false}, FullscreenCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentationSetup, AChangeAfterTheApplicationIsGoneReachesNoWindow) {
    {
        // The inner scope destroys the application and its window while the flag's registry lives
        // on.
        auto app = Make();
        ASSERT_TRUE(app->SetupPresentation());
    }
    // The callback the application registered is still in the registry.
    EXPECT_TRUE(kivo::cvar::SetFlag("fullscreen", "true", kivo::cvar::Source::kCommandLine));
    auto next = Make();
    // Set before the window opens, so it starts out of full screen and the last check can pass
    // only if the new application's own callback is reached.
    FLAGS_fullscreen_storage_().set(false);
    ASSERT_TRUE(next->SetupPresentation());
    EXPECT_TRUE(kivo::cvar::SetFlag("fullscreen", "true", kivo::cvar::Source::kCommandLine));
    EXPECT_TRUE(next->window()->IsFullscreen());
}

TEST_F(PresentationSetup, TheFullscreenFlagAtStartOpensTheWindowFullScreen) {
    // Must come before SetupPresentation, which reads the flag as it opens the window. No change
    // callback is involved in this case.
    FLAGS_fullscreen_storage_().set(true);
    auto app = Make();
    ASSERT_TRUE(app->SetupPresentation());
    EXPECT_TRUE(app->window()->IsFullscreen());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
