// The boot-modes line: logged when the boot's state objects change.
#include <gtest/gtest.h>

#include <string>

#include "hooks/boot_hooks.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "../helpers/child_log.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kState = kScratch + 0x100;
// The render list component the title's update flips: its command list at +8
// and its command buffers at +64, whose slots 6 and 2 are fakes.
constexpr uint32_t kComponent = kScratch + 0x400;
constexpr uint32_t kBuffersTable = kScratch + 0x600;
constexpr uint32_t kBuffersSlot6 = 0x825FFF00, kBuffersSlot2 = 0x825FFF10;
constexpr uint32_t kToggleFrame = 0x82591838;

class BootModesTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();

    void SetUp() override {
        hooks::ResetBootStateForTesting();
        image_.Write<uint32_t>(kComponent + 64, kBuffersTable);
        image_.Write<uint32_t>(kBuffersTable + 4 * 6, kBuffersSlot6);
        image_.Write<uint32_t>(kBuffersTable + 4 * 2, kBuffersSlot2);
        fakes_.Bind(kBuffersSlot6);
        fakes_.Bind(kBuffersSlot2);
        fakes_.Bind(kToggleFrame);
        ctx_.r3 = kComponent;
        image_.Write<uint32_t>(hooks::kFrontEndStateB, kState);
        const int32_t words[] = {1, -2, 3, 4, 5};
        for (uint32_t i = 0; i < 5; ++i) image_.Write<uint32_t>(kState + 4 * i, static_cast<uint32_t>(words[i]));
    }
    void TearDown() override { FLAGS_log_boot_modes_storage_().set(false); }
    void Update() {
        PPCContext ctx = ctx_;
        sub_820988C8(ctx, image_.base());
    }
};

TEST_F(BootModesTest, TheLineIsLoggedOnceWhileTheStateStays) {
    const std::string text = test_support::LinesLoggedBy([&] {
        FLAGS_log_boot_modes_storage_().set(true);
        Update();
        Update();
        Update();
    });
    EXPECT_EQ(test_support::CountOf(text, "boot modes:"), 1u) << text;
    EXPECT_EQ(test_support::CountOf(text, "boot modes: [82814E2C]=00000000: [82814E30]=40000100: 1 -2 3 4 5 "
                                          "[82814E34]=00000000:"),
              1u)
        << text;
}

TEST_F(BootModesTest, AChangedWordLogsAgain) {
    const std::string text = test_support::LinesLoggedBy([&] {
        FLAGS_log_boot_modes_storage_().set(true);
        Update();
        image_.Write<uint32_t>(kState + 16, 6);
        Update();
        Update();
    });
    EXPECT_EQ(test_support::CountOf(text, "boot modes:"), 2u) << text;
    EXPECT_EQ(test_support::CountOf(text, "1 -2 3 4 6 [82814E34]"), 1u) << text;
}

TEST_F(BootModesTest, TheTitlesUpdateRunsEveryTimeWithOrWithoutTheFlag) {
    // Quiet here: lines this process logs would wait for a later case's file.
    const base::LogLevel level = base::MinimumLevel();
    base::g_minimum_level.store(base::LogLevel::kError);
    Update();
    FLAGS_log_boot_modes_storage_().set(true);
    Update();
    Update();
    base::g_minimum_level.store(level);
    EXPECT_EQ(fakes_.CallsTo(kBuffersSlot6).size(), 3u) << "the title's update ran each time";
    EXPECT_EQ(fakes_.CallsTo(kToggleFrame).size(), 3u);
}

TEST_F(BootModesTest, WithoutTheFlagNothingIsLogged) {
    const std::string text = test_support::LinesLoggedBy([&] { Update(); });
    EXPECT_EQ(text.find("boot modes"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
