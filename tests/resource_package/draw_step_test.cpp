// ResourceAt as a draw step of the debugging aids: listed in --debug_hide it
// answers at once with r3 as the caller set it; otherwise the lookup runs in
// one "draw step part" bracket, which here a bound body that writes a
// watched word makes visible.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "package_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

// The translated body behind the suite's stand-in.
extern "C" void __real___imp__sub_82597118(PPCContext& ctx, uint8_t* base);

namespace resource_package_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kResourceAt = 0x82597118u;
constexpr uint32_t kLights = test_support::kScratch + 0x8000;  // a watched range

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ResourceAtStep : public PackageTest {
protected:
    ResourceAtStep() {
        file_ = test_support::WritePackageFile(image_, kFile, test_support::LookupEntries(), 0x40);
        EXPECT_EQ(Load(), 0u);
        debug::ResetDrawStepsForTesting();
    }
    ~ResourceAtStep() override { debug::ResetDrawStepsForTesting(); }

    // The lookup with a body bound that also writes a watched word.
    void BindWritingBody() {
        debug::WatchLights(kLights, 1);
        fakes_.BindBody(kResourceAt, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, kLights + 4, guest::load_be<uint32_t>(base, kLights + 4) + 1);
            __real___imp__sub_82597118(ctx, base);
        });
    }

    test_support::PackageFile file_;
    test_support::ScopedSwitch find_{FLAGS_find_per_frame_state_storage_(), true};
};

TEST_F(ResourceAtStep, HiddenItAnswersTheHolderAndRunsNothing) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "82597118");
    BindWritingBody();
    test_support::LogFileCapture log;
    EXPECT_EQ(ResourceAt(2), kHolder) << "r3 as the caller set it";
    EXPECT_EQ(fakes_.CallCount(kResourceAt), 0u);
    EXPECT_EQ(log.Text().find("per-frame state"), std::string::npos) << log.Text();
}

TEST_F(ResourceAtStep, NotHiddenItRunsInOneBracketLabelledAsADrawStep) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "82597148, 0x8209CC38");
    BindWritingBody();
    test_support::LogFileCapture log;
    EXPECT_EQ(ResourceAt(2), kHeaderArena + file_.descriptor_offsets[2]);
    EXPECT_EQ(fakes_.CallCount(kResourceAt), 1u);
    const std::string text = log.Text();
    EXPECT_EQ(Occurrences(text, "per-frame state: pass"), 1u) << text;
    EXPECT_NE(text.find("draw step part 82597118 wrote 40008004"), std::string::npos) << text;
}

TEST_F(ResourceAtStep, ThePackageListsLookupReachesTheStep) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "82597118");
    fakes_.BindBody(kResourceAt);
    // Slot 3 answers the package; the step, hidden, leaves r3 the package.
    constexpr uint32_t kTable = test_support::kScratch + 0x680, kList = test_support::kScratch + 0x600;
    constexpr uint32_t kGet = 0x82000040u;
    image_.Write<uint32_t>(kList, kTable);
    image_.Write<uint32_t>(kTable + 12, kGet);
    fakes_.Bind(kGet, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kHolder; });
    EXPECT_EQ(Run(&sub_825941D0, kList, 0, 1), kHolder);
    EXPECT_EQ(fakes_.CallCount(kResourceAt), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resource_package_test
