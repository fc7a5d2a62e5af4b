// Which destruction the native Release picks at zero, and the one warning of
// a release from a count of 0.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "refcount_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace refcount_test;

struct DestroyChoice {
    const char* name;
    bool resources_native;
    bool native_heap;
    uint32_t common;
    bool native_destroy;  // expected: the native one, else the title's
};
void PrintTo(const DestroyChoice& c, std::ostream* out) { *out << c.name; }

class ReleaseDestroyChoiceTest : public RefcountTest, public testing::WithParamInterface<DestroyChoice> {};

TEST_P(ReleaseDestroyChoiceTest, TheLastReleaseDestroysThroughTheFormTheSwitchesName) {
    const DestroyChoice& c = GetParam();
    // With the global lock switch clear, Release runs in its native form in all cases; the second
    // switch is the one under test here.
    ScopedForm form(false, c.resources_native);
    test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), c.native_heap);
    // The count of 1 makes this release the last, so the choice of destruction is reached.
    WriteHeader(image_, Resource(0), c.common, 1, Resource(1));
    WriteHeader(image_, Resource(1), kTexture, 5);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = Resource(0);
    sub_822A67B0(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    // Both recorders are checked in either branch, so a resource destroyed twice, once by each
    // form, would fail as well.
    if (c.native_destroy) {
        EXPECT_EQ(NativeDestroys::count.load(), 1u);
        EXPECT_EQ(NativeDestroys::last.load(), Resource(0));
        EXPECT_TRUE(DestroyLog(image_).empty());
    } else {
        EXPECT_EQ(NativeDestroys::count.load(), 0u);
        // The log keeps LR beside the resource, so the native Release must also enter the title's
        // destroy with the link register at 0x822A6818.
        EXPECT_EQ(DestroyLog(image_), (std::vector<Destroyed>{{Resource(0), 0x822A6818u}}));
    }
}

// The native destruction needs both switches on and a kind other than 9. The word 0x80F00009
// shares its low bits with kKind9 but not its high ones, so comparing the whole word would miss
// it.
const DestroyChoice kChoices[] = {
    {"native_resources_and_heap_destroy_a_texture_natively", true, true, kTexture, true},
    {"native_resources_and_heap_destroy_a_surface_natively", true, true, kSurface, true},
    {"kind_9_always_goes_to_the_titles_destroy", true, true, kKind9, false},
    {"kind_9_with_other_bits_goes_to_the_titles_destroy", true, true, 0x80F00009u, false},
    {"the_titles_heap_keeps_the_titles_destroy", true, false, kTexture, false},
    {"the_translated_resources_keep_the_titles_destroy", false, true, kTexture, false},
};

INSTANTIATE_TEST_SUITE_P(Switches, ReleaseDestroyChoiceTest, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefcountTest, AReleaseFromZeroWrapsAndIsNamedOnceOnTheLog) {
    ScopedForm form(false);
    // The warning is given once for the run, so an earlier test may have used it up; forgetting it
    // makes this test independent of their order.
    refcount::testing::ForgetWrapWarning();
    WriteHeader(image_, Resource(0), kTexture, 0);
    WriteHeader(image_, Resource(2), kTexture, 0);
    test_support::LogFileCapture log;
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = Resource(0);
    sub_822A67B0(ctx, image_.base());
    // 0 - 1 wraps to 0xFFFFFFFF, which is not 0, so neither destruction may run.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu);
    ctx.r3 = Resource(2);
    sub_822A67B0(ctx, image_.base());
    EXPECT_EQ(Count(image_, Resource(0)), 0xFFFFFFFFu) << "the arithmetic is kept";
    EXPECT_EQ(Count(image_, Resource(2)), 0xFFFFFFFFu);
    EXPECT_TRUE(DestroyLog(image_).empty());
    EXPECT_EQ(NativeDestroys::count.load(), 0u);
    const std::string text = log.Text();
    const std::string line = "refcount: Release of resource 0x40000000 with a count of 0";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The second search begins one character after the first match, so it finds just a repeated
    // line.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "once";
    // Resource(2) lies 2 * 64 = 0x80 bytes after Resource(0); its wrap must go unnamed.
    EXPECT_EQ(text.find("refcount: Release of resource 0x40000080"), std::string::npos) << "once for the run";
    EXPECT_NE(text.find("[warning]"), std::string::npos) << text;
}

TEST_F(RefcountTest, WithNothingLinkedANativeDestructionEndsTheProgramByName) {
    ScopedForm form(false, true);
    test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), true);
    // SetUp linked the recorder, which would let the release succeed. TearDown puts back the link
    // from before SetUp, so the null does not reach later tests.
    refcount::UseNativeDestroy(nullptr);
    WriteHeader(image_, Resource(0), kTexture, 1);
    // The statement runs in a child process, which leaves this one's image and counts untouched.
    // The text is a regular expression matched against the child's error output, hence the escaped
    // parentheses.
    EXPECT_DEATH(
        {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = Resource(0);
            sub_822A67B0(ctx, image_.base());
        },
        "Unbuilt native: graphics::DestroyResource \\(in place of sub_822A6210\\)");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
