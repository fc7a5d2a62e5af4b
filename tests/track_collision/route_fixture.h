// What the route file's tests share: a guest image with the read table and
// the title's ending made safe for a test, the route record's words, and a
// run of the completion in both forms on copies of one image compared word
// for word (the translated frame's saves masked).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/route_load.h"
#include "support/title_end_catcher.h"
#include "track_collision/course_reads.h"

namespace route_test {

using test_support::GuestImage;
using test_support::course::CourseFile;
using test_support::course::Form;
using test_support::course::kRouteBuffer;
using test_support::course::kRouteRecord;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;

// The route record's words.
struct RouteRecordWords {
    uint32_t file = 0;
    int32_t slice_total = 0;
    uint32_t state = 0;
};

class RouteTest : public testing::Test {
protected:
    void SetUp() override { track_collision::ForgetCourseReads(); }
    void TearDown() override { track_collision::ForgetCourseReads(); }

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float F(uint32_t address) const { return image_.Read<float>(address); }
    int16_t H(uint32_t address) const { return image_.Read<int16_t>(address); }
    RouteRecordWords Record() const {
        return {W(kRouteRecord + 0), static_cast<int32_t>(W(kRouteRecord + 4)), W(kRouteRecord + 8)};
    }

    // The translated frame's back chain, LR word and saved registers.
    static test_support::ScratchMask CompletionFrame() {
        return test_support::physics::FrameWords(
            kEntryR1, {{0, test_support::course::kCompletionFrame, test_support::course::kCompletionSaves}});
    }

    // The file loaded through the completion in each form, each on its own
    // copy of the image as it stands: every difference, r3 12 in both.
    void ExpectSameForms(const CourseFile& file, uint32_t options = 0,
                         uint32_t fp_control = test_support::kDefaultFpControl) {
        const auto run = [&](Form form) {
            return [&, form](PPCContext& ctx, uint8_t* base) {
                track_collision::ForgetCourseReads();
                test_support::course::LoadRouteInto(ctx, base, file, form, options);
            };
        };
        PPCContext entry = test_support::MakeContext(kEntryR1);
        entry.fp_control = fp_control;
        const auto outcome = test_support::RunTwoForms(image_, entry,
                                                       run(Form::kTranslated), run(Form::kNative), CompletionFrame());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.translated.r3, 12u);
        EXPECT_EQ(outcome.native.r3, 12u);
    }

    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::TitleEndCatcher ending_;
};

}  // namespace route_test
