// ReplayControl::ToggleFlag as the program runs it: the translation's toggle
// with the menu-selection watch around it, which logs every watched word the
// toggle changed, with the pass it happened in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "debug/flags.h"
#include "frame_pacing/pass_facts.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace menu_selection_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

constexpr uint32_t kRecord = kScratch + 0x100;
constexpr uint32_t kFlag = kScratch + 0x200;       // the word the record's +4 points at
constexpr uint32_t kOtherWord = kScratch + 0x300;  // watched, not toggled

using test_support::Occurrences;

class ToggleFlagWatch : public testing::Test {
protected:
    ToggleFlagWatch() {
        frame_pacing::ResetPassFactsForTesting();
        image_.Write<uint32_t>(kRecord + 4, kFlag);
        image_.Write<uint32_t>(kOtherWord, 0x55);
    }
    ~ToggleFlagWatch() override {
        FLAGS_menu_watch_storage_().set("");
        frame_pacing::ResetPassFactsForTesting();
    }
    void Toggle() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kRecord;
        sub_8258E5E0(ctx, image_.base());
    }
    uint32_t Flag() const { return image_.Read<uint32_t>(kFlag); }

    test_support::LogFileCapture log_;
    test_support::GuestImage image_;
};

TEST_F(ToggleFlagWatch, LogsTheToggledWordWithThePassItChangedIn) {
    FLAGS_menu_watch_storage_().set("0x40000300, 40000200");
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    image_.Write<uint32_t>(kFlag, 7);
    Toggle();
    EXPECT_EQ(Flag(), 0u);
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    Toggle();
    EXPECT_EQ(Flag(), 1u);
    const std::string text = log_.Text();
    EXPECT_EQ(Occurrences(text, "menu selection: pass 2 render-only call 8258E5E0 changed 40000200: 7 -> 0"), 1u)
        << text;
    EXPECT_EQ(Occurrences(text, "menu selection: pass 3 logic call 8258E5E0 changed 40000200: 0 -> 1"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "40000300"), 0u) << "an unchanged word is not logged";
}

TEST_F(ToggleFlagWatch, WithNothingWatchedOnlyToggles) {
    Toggle();
    EXPECT_EQ(Flag(), 1u);
    Toggle();
    EXPECT_EQ(Flag(), 0u);
    EXPECT_EQ(Occurrences(log_.Text(), "menu selection"), 0u) << log_.Text();
}

// Entries that are not guest word addresses are named once and left out;
// the good ones are still watched.
TEST_F(ToggleFlagWatch, BadEntriesAreNamedAndLeftOut) {
    FLAGS_menu_watch_storage_().set("zz, FFFFFFFE, 123456789, 40000200,");
    Toggle();
    Toggle();
    const std::string text = log_.Text();
    for (const char* entry : {"\"zz\"", "\"FFFFFFFE\"", "\"123456789\""}) {
        EXPECT_EQ(Occurrences(text, std::string("--menu_watch entry ") + entry + " is not a guest word address"), 1u)
            << entry << "\n"
            << text;
    }
    EXPECT_EQ(Occurrences(text, "changed 40000200: 0 -> 1"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "changed 40000200: 1 -> 0"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menu_selection_test
