// The readers of slices on a section without slices (a count of 0, its
// header alone, or a negative count, whose edge points would lie before it):
// LanePoint and SlicePoint (every kind of type, the declined direction types
// through the translation too) write nothing, LaneAt answers lane 0, each
// with one error line, in both forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "support/still_limiter_clock.h"
#include "support/text_count.h"
#include "support/title_constants.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::RouteBuilder;

constexpr uint32_t kRoute = test_support::course::kRouteRecord;
constexpr uint32_t kPositionAt = test_support::kScratch + 0x100;
constexpr uint32_t kPointAt = test_support::kScratch + 0x200;  // LaneAt's point
constexpr uint32_t kOutAt = test_support::kScratch + 0x300;    // 16 bytes, a canary word on each side
constexpr uint32_t kOutCanary = 0x6B1D0C5Au;

// Section 1, between sections of 2 and 3 slices, has `slices` slices; the
// sections around it have lanes and points a stray read would use.
void LoadRouteWithout(const GuestImage& image, int16_t slices) {
    RouteBuilder route;
    route.Add().slices.resize(2);
    auto& empty = route.Add();
    empty.slice_count = slices;
    route.Add().slices.resize(3);
    for (auto& section : route.sections)
        for (auto& slice : section.slices) slice.lanes = 4;
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    test_support::course::LoadRoute(image, route.Build(), test_support::course::Form::kNative);
    image.Write<uint32_t>(kPositionAt, 0x00010000u);  // section 1, offset 0
    image.Write<float>(kPointAt + 0, 3.0f);
    image.Write<float>(kPointAt + 8, 3.0f);
    for (uint32_t at = kOutAt - 4; at < kOutAt + 20; at += 4) image.Write<uint32_t>(at, kOutCanary);
}

struct ReaderCase {
    const char* name;
    uint32_t function;  // the override's address
    uint64_t r3, r4, r5, r6;
    const char* line;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

const ReaderCase kReaders[] = {
    {"LanePointWritesNothing", 0x820F8668u, kRoute, kOutAt, kPositionAt, 1, "TrackRoute::LanePoint: section 1 has"},
    {"LaneAtAnswersLaneZero", 0x820F8920u, kRoute, kPointAt, kPositionAt, 0, "TrackRoute::LaneAt: section 1 has"},
    {"SlicePointCentreCopyWritesNothing", 0x820F9768u, kOutAt, 0, 1, 0, "TrackRoute::SlicePoint: section 1 has"},
    {"SlicePointEdgeWritesNothing", 0x820F9768u, kOutAt, 2, 1, 0, "TrackRoute::SlicePoint: section 1 has"},
    {"SlicePointScaledCentreWritesNothing", 0x820F9768u, kOutAt, 4, 1, 0, "TrackRoute::SlicePoint: section 1 has"},
    {"SlicePointDirectionWritesNothing", 0x820F9768u, kOutAt, 7, 1, 0, "TrackRoute::SlicePoint: section 1 has"},
    {"SlicePointLastDirectionWritesNothing", 0x820F9768u, kOutAt, 16, 1, 0, "TrackRoute::SlicePoint: section 1 has"},
};

PPCFunc* Override(uint32_t address) {
    if (address == 0x820F8668u) return &sub_820F8668;
    if (address == 0x820F8920u) return &sub_820F8920;
    return &sub_820F9768;
}

class NoSlices : public testing::TestWithParam<ReaderCase> {};

TEST_P(NoSlices, ReadsNoSliceAndWritesOneLine) {
    const ReaderCase& c = GetParam();
    for (int16_t slices : {int16_t{0}, int16_t{-2}}) {
        for (bool native : {false, true}) {
            SCOPED_TRACE(testing::Message() << slices << " slices, " << (native ? "native" : "translated"));
            GuestImage image;
            LoadRouteWithout(image, slices);
            const test_support::StillLimiterClock clock;
            test_support::LogFileCapture log;
            test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), native);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = c.r3;
            ctx.r4 = c.r4;
            ctx.r5 = c.r5;
            ctx.r6 = c.r6;
            Override(c.function)(ctx, image.base());
            if (c.function == 0x820F8920u) {
                EXPECT_EQ(ctx.r3, 0u);
            } else {
                EXPECT_EQ(ctx.r3, c.r3) << "r3 left as it came";
            }
            for (uint32_t at = kOutAt - 4; at < kOutAt + 20; at += 4)
                EXPECT_EQ(image.Read<uint32_t>(at), kOutCanary) << "at +" << (at - kOutAt);
            EXPECT_EQ(test_support::Occurrences(log.Text(), std::string(c.line) + " " + std::to_string(slices) +
                                                                " slices; " +
                                                                (c.function == 0x820F8920u ? "lane 0" : "no point written")),
                      1u)
                << log.Text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, NoSlices, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
