/*
 * Builds the calls that run Point and Follow in guest and native form, and the stack masks under
 * which their memory is compared. A call builder sets the argument registers, and both lambdas of
 * a TwoForms read their arguments from that context, so either form starts from the same state.
 * The masks cover the stack below the entry r1 except the words both forms must agree on. The
 * remaining helpers write a call's input and read its output in guest memory.
 */
#include "following_forms.h"

#include <algorithm>

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "track_route/following.h"

namespace track_route_test {

using guest::Low;
using test_support::GuestImage;
using test_support::ScratchMask;

// The output address goes in r4 and the position in r5, whereas FollowCall takes its position in
// r4.
PPCContext PointCall(uint32_t position, uint32_t out) {
    PPCContext ctx = StepCall(position);
    ctx.r3 = kRoute;
    ctx.r4 = out;
    ctx.r5 = position;
    return ctx;
}

PPCContext FollowCall(uint32_t position, uint32_t point, uint32_t previous) {
    PPCContext ctx = StepCall(position);
    ctx.r3 = kRoute;
    ctx.r4 = position;
    ctx.r5 = point;
    ctx.r6 = previous;
    return ctx;
}

TwoForms PointForms() {
    // Point answers nothing: the r3 its guest body leaves (Normalize's) is
    // no result, and each side clears it so that the comparison passes over it.
    return {[](PPCContext& ctx, uint8_t* base) {
                sub_820FA860(ctx, base);
                ctx.r3 = 0;
            },
            [](PPCContext& ctx, uint8_t* base) {
                // The native is handed its frame address, entry r1 - 112, so its copy at +80 lands
                // on r1 - 32, the word PointFrames leaves open.
                track_route::Point(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r1) - kPointFrame);
                ctx.r3 = 0;
            }};
}

TwoForms FollowForms() {
    // Follow answers nothing either: r3 and f1 hold whatever its callees left.
    return {[](PPCContext& ctx, uint8_t* base) {
                sub_820FB680(ctx, base);
                ctx.r3 = 0;
                ctx.f1 = 0;
            },
            [](PPCContext& ctx, uint8_t* base) {
                // The native track position runs as scalar code does: the
                // flush bits clear.
                guest::ClearFlushMode(ctx);
                track_route::Follow(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6),
                                    Low(ctx.r1) - kFollowFrame);
                ctx.r3 = 0;
                ctx.f1 = 0;
            }};
}

ScratchMask FramesExcept(uint32_t r1, const std::vector<ScratchMask::Range>& holes) {
    // FollowFrames lists its holes out of address order, and the sweep below needs them ascending.
    std::vector<ScratchMask::Range> sorted = holes;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    ScratchMask mask;
    uint32_t from = r1 - 0x1000;
    for (const auto& hole : sorted) {
        if (hole.address > from) mask.ranges.push_back({from, hole.address - from});
        // Taking the larger end keeps an overlapping or nested hole from moving the sweep back and
        // masking words already left open.
        from = std::max(from, hole.address + hole.length);
    }
    if (r1 > from) mask.ranges.push_back({from, r1 - from});
    return mask;
}

ScratchMask PointFrames(uint32_t r1) { return FramesExcept(r1, {{r1 - kPointFrame + 80, 4}}); }

ScratchMask FollowFrames(uint32_t r1, bool full_search_ran) {
    namespace w = follow_words;
    const uint32_t frame = r1 - kFollowFrame;
    const uint32_t shoulder_along = frame - w::kLocateShoulderBelow - w::kAlongBelowLocating;
    const uint32_t search = frame - w::kFullSearchBelow;
    const uint32_t search_along = search - w::kOnSliceBelowSearch - w::kAlongBelowOnSlice;
    // Measured from Follow's frame, the open words start at +80 and -288, and after a full search
    // also at -112 and -480.
    std::vector<ScratchMask::Range> compared = {{frame + w::kCurrent, 16}, {shoulder_along + 80, 4}};
    if (full_search_ran) {
        compared.push_back({search + 80, 12});
        compared.push_back({search_along + 80, 4});
    }
    return FramesExcept(r1, compared);
}

// Six words are filled: one guard before the 16 output bytes, the four output words, and one guard
// after.
void FillPointOut(const GuestImage& image) {
    for (uint32_t at = kPointOut - 4; at < kPointOut + 20; at += 4) image.Write<uint32_t>(at, kPointOutCanary);
}

std::vector<uint32_t> PointOutWords(const GuestImage& image) {
    std::vector<uint32_t> words;
    for (uint32_t at = kPointOut - 4; at < kPointOut + 20; at += 4) words.push_back(image.Read<uint32_t>(at));
    return words;
}

void WriteFollowPoint(const GuestImage& image, float x, float y, float z) {
    image.Write<float>(kFollowPoint + 0, x);
    image.Write<float>(kFollowPoint + 4, y);
    image.Write<float>(kFollowPoint + 8, z);
}

}  // namespace track_route_test
