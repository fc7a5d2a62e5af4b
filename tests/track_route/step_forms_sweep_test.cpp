// A seeded sweep of routes whose kinds, groups, links (missing, inside and
// outside the route) and slice counts (0 and negative among them) are drawn
// at random: every step, the branch masks, the route index and the clamping
// run translated and native on copies of each image, entering with the flush
// bits set, every word written and r3 compared. And each native's label
// logged once.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "step_route.h"
#include "support/course_placement.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_route/branch_mask.h"
#include "track_route/flags.h"
#include "track_route/route_index.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr int kSections = 12;

// Takes its draws from the caller's generator, so one draw more or fewer here changes all the
// routes and trials that follow.
RouteBuilder RandomRoute(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(-3, 9), any(0, 255), pick(0, 9);
    RouteBuilder route;
    for (int s = 0; s < kSections; ++s) {
        auto& section = route.Add();
        const int n = count(rng);
        // The record keeps the drawn count even when it is 0 or below, with no slices behind it; a
        // negative count cast to size_t would ask resize for an enormous vector.
        section.slice_count = static_cast<int16_t>(n);
        if (n > 0) section.slices.resize(static_cast<size_t>(n));
        section.kind = static_cast<uint8_t>(any(rng));
        // Three draws in ten give one of the groups 7, 13 and 29 (13 + 16), which the back step
        // refuses on links 5 and 4; random bytes alone would seldom hit them.
        section.group = static_cast<uint8_t>(pick(rng) < 3 ? (pick(rng) < 5 ? 7 : 13 + 16 * (pick(rng) % 2)) : any(rng));
        for (auto& link : section.links) {
            const int draw = pick(rng);
            // Draws 0 to 2 give no link, 3 to 7 a section of the route, 8 a number from 12 to 267
            // and 9 one from -288 to -33, so links miss the route on both sides.
            link.section = draw < 3 ? int16_t{-1}
                           : draw < 8 ? static_cast<int16_t>(any(rng) % kSections)
                                      : static_cast<int16_t>(kSections + any(rng) - (draw == 9 ? 300 : 0));
        }
    }
    return route;
}

TEST(StepFormsSweep, SeededRoutesAgreeInBothForms) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        // Seeded anew for each placement, so both run the same routes and trials.
        std::mt19937 rng(0x5EED5u);
        std::uniform_int_distribution<int> section_of(0, kSections - 1), offset(-30, 30), count(-12, 12);
        std::uniform_int_distribution<uint32_t> word;
        for (int round = 0; round < 16; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            GuestImage image;
            LoadStepRoute(image, RandomRoute(rng));
            for (int trial = 0; trial < 40; ++trial) {
                const auto s = static_cast<int16_t>(section_of(rng));
                const auto o = static_cast<int16_t>(offset(rng));
                WritePosition(image, s, o);
                image.Write<int32_t>(kCountWord, count(rng));
                std::vector<int16_t> path;
                for (int k = 0; k < 4; ++k) path.push_back(static_cast<int16_t>(section_of(rng)));
                path.push_back(-1);
                WritePath(image, path);
                ExpectSameForms(image, StepCall(), StepBackForms());
                ExpectSameForms(image, StepCall(), StepForwardForms());
                ExpectSameForms(image, StepCall(), StepAlongPathForms());

                // All the draws are made in every trial, whichever mask is used, so the sequence
                // does not hang on the trial number.
                const uint32_t masks[] = {word(rng), word(rng) & word(rng), 0xFFFFFFFFu, 0};
                image.Write<uint32_t>(kMaskWord, masks[trial % 4]);
                PPCContext branches = StepCall();
                branches.r4 = kBranches;
                branches.r5 = SectionRecord(image, static_cast<uint32_t>(s));
                branches.r6 = kMaskWord;
                ExpectSameForms(image, branches, BranchesMatchingForms());

                PPCContext index = StepCall();
                // The section goes in the upper half and the offset in the lower. The casts to
                // uint16_t keep a negative offset from filling the section's half with ones:
                // section 1 with offset -2 is 0x0001FFFE. The section runs from -7 to 18, past
                // both ends of the route.
                index.r3 = (static_cast<uint32_t>(static_cast<uint16_t>(s + offset(rng) / 4)) << 16) |
                           static_cast<uint16_t>(o);
                ExpectSameForms(image, index, ToIndexForms());
                // From -120 to 120: below zero, and above the 108 slices that twelve sections of
                // at most nine can hold.
                index.r3 = static_cast<uint32_t>(offset(rng) * 4);
                ExpectSameForms(image, index, FromIndexForms());

                PPCContext clamp = StepCall();
                clamp.r3 = kPosition;
                // The mask leaves each half its sign bit and a few low bits: 0 to 15 above and 0
                // to 31 below, or the same added to -32768.
                clamp.r4 = word(rng) & 0x800F801Fu;
                auto outcome = test_support::RunBothForms(image, clamp, sub_820F8420, FLAGS_native_track_route_storage_(),
                                                          {{{kStepEntryR1 - 112, 112}}});
                for (const auto& d : outcome.differences) ADD_FAILURE() << d;
            }
        }
    }
}

TEST(StepFormsSweep, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_ROUTE_STEPS_ONCE_LOG", "route-steps-once", [] {
        GuestImage image;
        LoadStepRoute(image, test_support::course::StraightChain(3, 4));
        test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
        // Two passes, so that a label logged on each call would be counted twice. ToIndex and
        // FromIndex are not called by name here, so their labels must come from within the calls
        // that are.
        for (int twice = 0; twice < 2; ++twice) {
            PPCContext ctx = StepCall();
            ctx.r3 = kPosition;
            ctx.r4 = 0x00010002u;
            sub_820F8420(ctx, image.base());
            track_route::FirstBranchMatching(image.base(), kRoute, SectionRecord(image, 0), 1);
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820F8420 TrackRoute::ClampPosition", "sub_820AB408 TrackRoute::ToIndex",
                              "sub_820AB498 TrackRoute::FromIndex", "sub_820F8BD0 TrackRoute::BranchesMatching"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
