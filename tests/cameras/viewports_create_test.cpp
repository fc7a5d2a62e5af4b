// Viewports::Create as the title runs it: the table and both viewports from
// VirtualAlloc (faked: two page-aligned blocks and the table), each zeroed
// and initialised, the video output chain answering Viewport::Init.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cameras/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/exit_list.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "viewports_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace viewports_test;

constexpr uint32_t kVirtualAlloc = 0x82295398u;
constexpr uint32_t kXMemSet = 0x822962B0u;
constexpr uint32_t kTable = 0x40300000u;
constexpr uint32_t kViewports[2] = {0x40310000u, 0x40320000u};

// The parameter is the state of the native_cameras switch, so every test here runs once with it
// off and once with it on and must find the same result.
class ViewportsCreate : public testing::TestWithParam<bool> {
protected:
    void Run(GuestImage& image, std::vector<uint32_t> blocks) {
        test_support::camera::BindVideoOutputChain(fakes_);
        // Blocks go out in call order: the table first, then viewport 0, then viewport 1. Once the
        // list is used up the answer is 0, which is how the tests below stage a failed allocation.
        // The counter lives in the lambda and starts at zero with each Run.
        fakes_.BindBody(kVirtualAlloc, [blocks, n = size_t{0}](PPCContext& ctx, uint8_t*) mutable {
            ctx.r3 = n < blocks.size() ? blocks[n] : 0;
            ++n;
        });
        // The fill has to happen for real, because the test below dirties the blocks beforehand
        // and then expects zero words in them.
        fakes_.Bind(kXMemSet, [](PPCContext& ctx, uint8_t* base) {
            std::memset(base + static_cast<uint32_t>(ctx.r3), static_cast<int>(ctx.r4 & 0xFF),
                        static_cast<uint32_t>(ctx.r5));
        });
        // The exit list outlives a single test, so without this reset the count of three
        // registrations would include those of an earlier run.
        exit_list::ResetForTesting();
        PPCContext ctx = MakeContext();
        sub_820AB358(ctx, image.base());
    }

    // Members are built in the order they are declared, so the image must stay above the fakes,
    // which take it in their constructor.
    GuestImage image_ = MakeViewportImage(ConstantSet::kScrambled, 0, 1, 21);
    test_support::FakeCallees fakes_{image_};
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::ScopedSwitch cameras_{FLAGS_native_cameras_storage_(), GetParam()};
};

TEST_P(ViewportsCreate, FillsTheTableWithTwoInitialisedViewportsAndAZeroThirdEntry) {
    // The blocks start out dirty, so a zero read afterwards proves that Create cleared the word,
    // not that the image happened to hold zero.
    for (uint32_t v : kViewports)
        for (uint32_t at = 0; at < vp::kRecordSize; at += 4) image_.Write<uint32_t>(v + at, 0xA5A5A5A5u);
    image_.Write<uint32_t>(kTable + 8, 0xA5A5A5A5u);
    image_.Write<float>(vp::kPass0Near, 123.0f);
    // The low three bits mark the statics as set up; with the word at zero, all three are set up
    // and registered during this run.
    image_.Write<uint32_t>(vp::kInitStatics, 0);
    Run(image_, {kTable, kViewports[0], kViewports[1]});
    EXPECT_EQ(image_.Read<uint32_t>(vp::kTableWord), kTable);
    EXPECT_EQ(image_.Read<uint32_t>(kTable + 0), kViewports[0]);
    EXPECT_EQ(image_.Read<uint32_t>(kTable + 4), kViewports[1]);
    EXPECT_EQ(image_.Read<uint32_t>(kTable + 8), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(vp::kPass0Near), image_.Read<uint32_t>(vp::kOne));
    for (uint32_t v : kViewports) {
        SCOPED_TRACE(testing::Message() << std::hex << v);
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::kViewKind), 0u);
        for (uint32_t k = 0; k < vp::kEntryCount; ++k) {
            EXPECT_EQ(image_.Read<uint32_t>(v + vp::Entry(k)), 0u) << "entry " << k;
            EXPECT_EQ(image_.Read<uint32_t>(v + vp::Entry(k) + vp::kEntryEye), 0u) << "entry " << k;
        }
        // Entry 18's zoom and far plane are the title's words, not SetZoom's
        // quotient by the still-zero overhead scale.
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::Entry(18) + vp::kEntryZoom), image_.Read<uint32_t>(vp::kOverheadZoom));
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::Entry(18) + vp::kEntryFar),
                  image_.Read<uint32_t>(vp::kOverheadScaleInit));
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::kOverheadScale), image_.Read<uint32_t>(vp::kOverheadScaleInit));
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::Entry(0) + vp::kEntryFar),
                  image_.Read<uint32_t>(camera_pass::Pass(0) + camera_pass::kFar));
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::Entry(5) + vp::kEntryFar),
                  image_.Read<uint32_t>(camera_pass::Pass(7) + camera_pass::kFar));
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::Entry(17) + vp::kEntryFar), image_.Read<uint32_t>(vp::kEntry17Far));
        EXPECT_EQ(image_.Read<uint32_t>(v + vp::kInitialZoom), image_.Read<uint32_t>(v + vp::Entry(0) + vp::kEntryZoom));
    }
    // The three statics are set up, and registered for exit, once.
    EXPECT_EQ(exit_list::Registered().size(), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(vp::kInitStatics) & 7u, 7u);
}

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program.
// The empty list answers the very first request with 0; 12 bytes are the table's three words of 4
// bytes, at +0, +4 and +8.
TEST_P(ViewportsCreate, EndsTheProgramWithAClearLineWhenNoTableCanBeHad) {
    EXPECT_EXIT(Run(image_, {}), testing::ExitedWithCode(1), "VirtualAlloc\\(12\\) gave no viewport table");
}

// The table and the first viewport are granted here, and the third request finds the list used up
// and gets 0.
TEST_P(ViewportsCreate, EndsTheProgramWithAClearLineWhenNoSecondViewportCanBeHad) {
    EXPECT_EXIT(Run(image_, {kTable, kViewports[0]}), testing::ExitedWithCode(1),
                "VirtualAlloc\\(1872\\) gave no viewport record");
}

INSTANTIATE_TEST_SUITE_P(Viewports, ViewportsCreate, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithNativeCameras") : std::string("Translated");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
