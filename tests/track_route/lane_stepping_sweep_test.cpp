// A seeded sweep of the lane normalisers over routes whose slice counts (0
// and negative among them), kinds, groups, links (some outside the route),
// lane counts and lane maps (-1, 0xFF and lanes at or above the count among
// them) are drawn at random: positions in and just outside the route with
// offsets in [-3n, 3n], lanes from -2 to 17, a zero-only list and two-mask
// lists. Both forms run on copies of each image, entering with the flush bits
// set, and every word written, r3 and the kept registers must agree. Last,
// each native's labels logged once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "lane_step_route.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {

using test_support::GuestImage;

constexpr int kSections = 10;
constexpr uint32_t kZeroOnly = kMasks;         // {0}
constexpr uint32_t kTwoMasks = kMasks + 0x10;  // {a, b, 0}

RouteBuilder RandomLaneRoute(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(-3, 8), any(0, 255), pick(0, 9), lanes(0, 15), lane_value(-1, 16);
    RouteBuilder route;
    for (int s = 0; s < kSections; ++s) {
        auto& section = route.Add();
        const int n = pick(rng) < 3 ? 0 : count(rng);
        section.slice_count = static_cast<int16_t>(n);
        if (n > 0) section.slices.resize(static_cast<size_t>(n));
        const auto lane_count = static_cast<uint8_t>(pick(rng) < 2 ? 0 : lanes(rng) | (any(rng) & 0xF0));
        for (auto& slice : section.slices) slice.lanes = lane_count;
        section.kind = static_cast<uint8_t>(any(rng));
        section.group = static_cast<uint8_t>(any(rng) % 40);
        for (auto& link : section.links) {
            const int draw = pick(rng);
            link.section = draw < 3 ? int16_t{-1}
                           : draw < 9 ? static_cast<int16_t>(any(rng) % kSections)
                                      : static_cast<int16_t>(kSections + any(rng) % 4);
        }
        for (auto& map : section.lane_maps)
            for (auto& lane : map) lane = static_cast<int8_t>(pick(rng) == 0 ? -1 : lane_value(rng));
    }
    return route;
}

TEST(LaneSteppingSweep, SeededRoutesAgreeInBothForms) {
    std::mt19937 rng(0x1A4Eu);
    std::uniform_int_distribution<int> section_of(-1, kSections), pick(0, 3), lane_of(-2, 17);
    std::uniform_int_distribution<uint32_t> word;
    int entered = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        GuestImage image;
        LoadStepRoute(image, RandomLaneRoute(rng));
        for (int trial = 0; trial < 40; ++trial) {
            const auto s = static_cast<int16_t>(section_of(rng));
            int n = 4;
            if (s >= 0 && s < kSections) n = std::abs(image.Read<int16_t>(SectionRecord(image, static_cast<uint32_t>(s))));
            std::uniform_int_distribution<int> offset(-3 * n, 3 * n);
            const Position from{s, static_cast<int16_t>(offset(rng))};
            const auto lane = static_cast<int16_t>(lane_of(rng));
            WriteMasks(image, {0, 0, 0, 0, word(rng) & word(rng), word(rng), 0});
            const uint32_t masks = pick(rng) == 0 ? kZeroOnly : kTwoMasks;
            SCOPED_TRACE(testing::Message() << "from " << from.section << "," << from.offset << " lane " << lane
                                            << " masks 0x" << std::hex << masks);
            const LaneOutcome plain = LaneBothWays(image, sub_820FA210, from, lane);
            LaneBothWays(image, sub_820FA350, from, lane, masks);
            if (plain.r3 == 1 && plain.at.section != from.section) ++entered;
        }
    }
    EXPECT_GT(entered, 100);  // the draw steps into other sections, not only stays
}

TEST(LaneSteppingSweep, EachNativeLogsItsLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_LANE_STEPPING_ONCE_LOG", "lane-stepping-once", [] {
        GuestImage image;
        LoadStepRoute(image, LaneFork({Branch{.group = 1}, Branch{}, Branch{}}));
        WriteMasks(image, {2, 0});
        test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
        for (int twice = 0; twice < 2; ++twice) {
            for (PPCFunc* function : {sub_820FA210, sub_820FA350}) {
                WritePosition(image, 0, 5);
                WriteLane(image, 0);
                PPCContext ctx = LaneCall(kMasks);
                function(ctx, image.base());
            }
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FA210 TrackRoute::NormalizeLane", "sub_820FA350 TrackRoute::NormalizeLaneMasked",
                              "sub_820F9448 TrackRoute::StepForwardLane",
                              "sub_820F9600 TrackRoute::StepForwardLaneMasked", "sub_820F8CE8 TrackRoute::LinkLane",
                              "sub_820F8BD0 TrackRoute::BranchesMatching"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace
}  // namespace track_route_test
