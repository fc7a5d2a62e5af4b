/*
 * Runs a lane normaliser twice from the same start, first comparing its two forms, then letting
 * the native change the image so its answer, position and lane can be read back. The fork builder
 * supplies the route, which must be loaded into the image before either run.
 */
#include "lane_step_route.h"

#include <gtest/gtest.h>

#include "guest/register_words.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test {

using guest::Low;
using test_support::GuestImage;
using test_support::course::LinkAhead;

PPCContext LaneCall(uint32_t masks) { return NormaliseCall(kLane, masks); }

void WriteLane(const GuestImage& image, int16_t lane) { image.Write<int16_t>(kLane, lane); }
int16_t ReadLane(const GuestImage& image) { return image.Read<int16_t>(kLane); }

LaneOutcome LaneBothWays(const GuestImage& image, PPCFunc* override, Position from, int16_t lane, uint32_t masks) {
    WritePosition(image, from.section, from.offset);
    WriteLane(image, lane);
    const auto outcome = test_support::RunBothForms(image, LaneCall(masks), override,
                                                    FLAGS_native_track_route_storage_(), NormaliserFrames());
    // Non-fatal, so every difference is reported and the native run below still happens.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // The comparison worked on copies, so the image still holds the starting position and lane.
    test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
    PPCContext run = LaneCall(masks);
    override(run, image.base());
    return {Low(run.r3), ReadPosition(image), ReadLane(image)};
}

RouteBuilder LaneFork(const std::array<Branch, 3>& branches) {
    RouteBuilder route;
    auto add = [&](uint8_t lanes, uint8_t kind, uint8_t group) {
        auto& section = route.Add();
        section.slices.resize(4);
        for (auto& slice : section.slices) slice.lanes = lanes;
        section.kind = kind;
        section.group = group;
    };
    // The order of adding fixes the section numbers; an unlinked branch is still added, so the
    // merge stays section 4.
    add(3, 0, 0);
    for (const Branch& b : branches) add(b.lanes, b.kind, b.group);
    add(2, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const Branch& b = branches[static_cast<size_t>(k)];
        if (b.linked) LinkAhead(route, 0, 1 + k, k, 3 + k);
        auto& section = route.sections[static_cast<size_t>(1 + k)];
        if (b.own_links)
            for (int own = 0; own < 3; ++own) section.links[static_cast<size_t>(own)] = {4, 0};
        // Every map gets the same bytes, whichever link is crossed: map 1 turns lane 2 into 1, and
        // -1 is stored as 0xFF.
        for (auto& map : section.lane_maps)
            for (int lane = 0; lane < 8; ++lane)
                map[static_cast<size_t>(lane)] = static_cast<int8_t>(b.map == kKeep ? lane : b.map);
    }
    return route;
}

}  // namespace track_route_test
