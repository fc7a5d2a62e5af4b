// A seeded sweep of the lane normalisers over routes whose slice counts (0
// and negative among them), kinds, groups, links (some outside the route),
// lane counts and lane maps (-1, 0xFF and lanes at or above the count among
// them) are drawn at random: positions in and just outside the route with
// offsets in [-3n, 3n], lanes from -2 to 17, a zero-only list and two-mask
// lists. Both forms run on copies of each image, entering with the flush bits
// set, and every word written, r3 and the kept registers must agree. Then on
// the same kind of routes the guarded loops against plain ones without a
// guard, on every draw the plain loop ends. Last, each native's labels logged
// once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "guest/register_words.h"
#include "lane_step_route.h"
#include "qel_pch.h"
#include "support/course_placement.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"
#include "track_route/lane_stepping.h"
#include "track_route/normalising.h"
#include "track_route/route_position.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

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

// One draw on a loaded route: a position in or just outside it with an
// offset in [-3n, 3n], a lane, the two masks written at kMasks + 0x10 and
// which list the masked normaliser reads.
struct Draw {
    Position from;
    int16_t lane;
    uint32_t masks;
};

Draw DrawCase(std::mt19937& rng, const GuestImage& image) {
    std::uniform_int_distribution<int> section_of(-1, kSections), pick(0, 3), lane_of(-2, 17);
    std::uniform_int_distribution<uint32_t> word;
    const auto s = static_cast<int16_t>(section_of(rng));
    int n = 4;
    if (s >= 0 && s < kSections) n = std::abs(image.Read<int16_t>(SectionRecord(image, static_cast<uint32_t>(s))));
    std::uniform_int_distribution<int> offset(-3 * n, 3 * n);
    const Position from{s, static_cast<int16_t>(offset(rng))};
    const auto lane = static_cast<int16_t>(lane_of(rng));
    WriteMasks(image, {0, 0, 0, 0, word(rng) & word(rng), word(rng), 0});
    return {from, lane, pick(rng) == 0 ? kZeroOnly : kTwoMasks};
}

TEST(LaneSteppingSweep, SeededRoutesAgreeInBothForms) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        std::mt19937 rng(0x1A4Eu);
        int entered = 0;
        for (int round = 0; round < 24; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            GuestImage image;
            LoadStepRoute(image, RandomLaneRoute(rng));
            for (int trial = 0; trial < 40; ++trial) {
                const Draw d = DrawCase(rng, image);
                SCOPED_TRACE(testing::Message() << "from " << d.from.section << "," << d.from.offset << " lane " << d.lane
                                                << " masks 0x" << std::hex << d.masks);
                const LaneOutcome plain = LaneBothWays(image, sub_820FA210, d.from, d.lane);
                LaneBothWays(image, sub_820FA350, d.from, d.lane, d.masks);
                if (plain.r3 == 1 && plain.at.section != d.from.section) ++entered;
            }
        }
        EXPECT_GT(entered, 100);  // the draw steps into other sections, not only stays
    }
}

// NormalizeLane and NormalizeLaneMasked as loops without a guard: while the
// offset is at or past the section's slice count, the count stored at
// kCountWord and the translated single step (sub_820F9448, or sub_820F9600
// with the mask list) called with r6 at it; when the step enters no section,
// Normalize, or the plain NormalizeLane for the masked loop. A negative offset
// goes to NormalizeBack, the position reset unless left normal; a section
// outside the route resets and answers 0. Normalize and NormalizeBack are
// weighed against plain loops of their own in the normalising sweep. After
// kCap steps the walk is taken as one that does not end (nullopt).
struct PlainLane {
    static constexpr int kCap = 10000;
    const GuestImage& image;
    int steps = 0;

    uint8_t* base() const { return image.base(); }
    int16_t Section() const { return image.Read<int16_t>(kPosition); }
    int16_t Offset() const { return image.Read<int16_t>(kPosition + 2); }
    int32_t Count() const {
        return track_route::SliceCountOf(base(), track_route::PositionSection(base(), kRoute, kPosition));
    }
    bool InRoute() const { return Section() >= 0 && Section() < track_route::SectionCountOf(base(), kRoute); }
    bool Normal() const { return InRoute() && Offset() >= 0 && Offset() < Count(); }
    void Reset() const { image.Write<uint32_t>(kPosition, 0); }

    bool Step(int32_t n, uint32_t masks) {
        ++steps;
        image.Write<int32_t>(kCountWord, n);
        PPCContext ctx = LaneCall();
        ctx.r6 = kCountWord;
        ctx.r7 = masks;
        if (masks == 0)
            sub_820F9448(ctx, base());
        else
            sub_820F9600(ctx, base());
        return guest::Low(ctx.r3) != 0;
    }

    // Answers whether the position is normal, or nullopt at the cap; with
    // `masks` 0 as NormalizeLane, else as NormalizeLaneMasked.
    std::optional<uint32_t> Normalize(uint32_t masks) {
        if (Normal()) return 1;
        if (!InRoute()) {
            Reset();
            return 0;
        }
        if (Offset() < 0) {
            if (track_route::NormalizeBack(base(), kRoute, kPosition) != 0) return 1;
            if (!Normal()) Reset();
            return 0;
        }
        for (;;) {
            const int32_t n = Count();
            if (Offset() < n) return 1;
            if (steps >= kCap) return std::nullopt;
            if (!Step(n, masks)) break;
        }
        if (masks != 0) return Normalize(0);
        return track_route::Normalize(base(), kRoute, kPosition, 0);
    }
};

TEST(LaneSteppingSweep, GuardedLoopsAnswerAsThePlainOnesThatEnd) {
    std::mt19937 rng(0x1A4Fu);
    int compared = 0, stepped = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        GuestImage image;
        LoadStepRoute(image, RandomLaneRoute(rng));
        for (int trial = 0; trial < 40; ++trial) {
            const Draw d = DrawCase(rng, image);
            for (uint32_t masks : {0u, d.masks}) {
                SCOPED_TRACE(testing::Message() << "from " << d.from.section << "," << d.from.offset << " lane "
                                                << d.lane << " masks 0x" << std::hex << masks);
                WritePosition(image, d.from.section, d.from.offset);
                WriteLane(image, d.lane);
                PlainLane plain{image};
                const auto expected = plain.Normalize(masks);
                if (!expected) continue;  // a ring the plain loop never leaves
                const LaneOutcome plain_end{*expected, ReadPosition(image), ReadLane(image)};
                WritePosition(image, d.from.section, d.from.offset);
                WriteLane(image, d.lane);
                const uint32_t got =
                    masks == 0 ? track_route::NormalizeLane(image.base(), kRoute, kPosition, kLane)
                               : track_route::NormalizeLaneMasked(image.base(), kRoute, kPosition, kLane, masks);
                EXPECT_EQ((LaneOutcome{got, ReadPosition(image), ReadLane(image)}), plain_end);
                ++compared;
                if (plain.steps > 0) ++stepped;
            }
        }
    }
    EXPECT_GT(compared, 1500);  // the draw reaches terminating inputs
    EXPECT_GT(stepped, 500);    // and among them walks the loops step through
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
    for (const char* label :
         {"sub_820FA210 TrackRoute::NormalizeLane", "sub_820FA350 TrackRoute::NormalizeLaneMasked",
          "sub_820F9448 TrackRoute::StepForwardLane", "sub_820F9600 TrackRoute::StepForwardLaneMasked",
          "sub_820F8CE8 TrackRoute::LinkLane", "sub_820F8BD0 TrackRoute::BranchesMatching"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
