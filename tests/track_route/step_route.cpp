/*
 * Sets up guest memory for a step call and wraps each function in two callables of one shape, so
 * that the same entry context can go through the translated code and the native and the results be
 * compared. A test loads a route, writes the position and whatever count, path or mask the
 * function reads, and takes the registers from StepCall. The native wrappers turn those registers
 * and guest words into plain arguments and put the answer back in r3, where the translated code
 * leaves its own. ExpectSameForms then runs the pair and reports the differences.
 */
#include "step_route.h"

#include <gtest/gtest.h>

#include "guest/register_words.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/route_load.h"
#include "support/title_constants.h"
#include "track_route/branch_mask.h"
#include "track_route/route_index.h"
#include "track_route/stepping.h"

namespace track_route_test {

using guest::Low;
using test_support::GuestImage;

void LoadStepRoute(const GuestImage& image, const RouteBuilder& route) {
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
    test_support::course::LoadRoute(image, route.Build(), test_support::course::Form::kNative);
}

// Takes three loads: the word at kRoute gives the file, its word at +12 the table of records, and
// entry 2, say, is read at table + 8. The route must be loaded first, and the number is not
// checked against the section count.
uint32_t SectionRecord(const GuestImage& image, uint32_t number) {
    const uint32_t file = image.Read<uint32_t>(kRoute);
    return image.Read<uint32_t>(image.Read<uint32_t>(file + 12) + 4 * number);
}

void WritePosition(const GuestImage& image, int16_t section, int16_t offset, uint32_t at) {
    image.Write<int16_t>(at, section);
    image.Write<int16_t>(at + 2, offset);
}

Position ReadPosition(const GuestImage& image, uint32_t at) {
    return {image.Read<int16_t>(at), image.Read<int16_t>(at + 2)};
}

void WritePath(const GuestImage& image, const std::vector<int16_t>& entries, uint32_t at) {
    for (size_t k = 0; k < entries.size(); ++k) image.Write<int16_t>(at + 2 * static_cast<uint32_t>(k), entries[k]);
}

PPCContext StepCall(uint32_t position) {
    PPCContext ctx = test_support::MakeContext(kStepEntryR1);
    ctx.r3 = kRoute;
    ctx.r4 = position;
    ctx.r5 = kCountWord;
    ctx.r6 = kPath;
    ctx.fp_control = test_support::kDefaultFpControl | 0x8040u;
    return ctx;
}

TwoForms StepBackForms() {
    return {[](PPCContext& ctx, uint8_t* base) { sub_820F8A58(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) {
                // The bool becomes 1 or 0 because r3 is compared with the translated form's.
                ctx.r3 = track_route::StepBack(base, Low(ctx.r3), Low(ctx.r4)) ? 1 : 0;
            }};
}

TwoForms StepForwardForms() {
    return {[](PPCContext& ctx, uint8_t* base) { sub_820F8B48(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) {
                // The native takes the count by value, so the word that r5 points to is loaded
                // here first.
                const auto count = static_cast<int32_t>(guest::load_be<uint32_t>(base, Low(ctx.r5)));
                ctx.r3 = track_route::StepForward(base, Low(ctx.r3), Low(ctx.r4), count) ? 1 : 0;
            }};
}

TwoForms StepAlongPathForms() {
    return {[](PPCContext& ctx, uint8_t* base) { sub_820F8C58(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) {
                const auto count = static_cast<int32_t>(guest::load_be<uint32_t>(base, Low(ctx.r5)));
                ctx.r3 = track_route::StepAlongPath(base, Low(ctx.r3), Low(ctx.r4), count, Low(ctx.r6)) ? 1 : 0;
            }};
}

TwoForms BranchesMatchingForms() {
    // Both leave the count in r3 and the first entry at r4; the translated
    // form's later entries are written over with what the native leaves there.
    return {[](PPCContext& ctx, uint8_t* base) {
                // Kept before the call, which may change r4.
                const uint32_t out = Low(ctx.r4);
                sub_820F8BD0(ctx, base);
                for (uint32_t at = out + 4; at < out + 12; at += 4) guest::store_be<uint32_t>(base, at, kPlaceCanary);
            },
            [](PPCContext& ctx, uint8_t* base) {
                const uint32_t out = Low(ctx.r4);
                const uint32_t mask = guest::load_be<uint32_t>(base, Low(ctx.r6));
                const track_route::BranchMatch match =
                    track_route::FirstBranchMatching(base, Low(ctx.r3), Low(ctx.r5), mask);
                // With no match the first entry is not touched, so the forms agree only if the
                // translated one leaves it alone too.
                if (match.count != 0) {
                    guest::store_be<uint16_t>(base, out, match.section);
                    guest::store_be<uint16_t>(base, out + 2, static_cast<uint16_t>(match.link));
                }
                for (uint32_t at = out + 4; at < out + 12; at += 4) guest::store_be<uint32_t>(base, at, kPlaceCanary);
                ctx.r3 = match.count;
            }};
}

TwoForms ToIndexForms() {
    return {[](PPCContext& ctx, uint8_t* base) { sub_820AB408(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) {
                // Widened through int64_t so that a negative index fills all of r3: -1 becomes 64
                // one bits, not 32.
                ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(track_route::ToIndex(base, Low(ctx.r3))));
            }};
}

TwoForms FromIndexForms() {
    return {[](PPCContext& ctx, uint8_t* base) { sub_820AB498(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) { ctx.r3 = track_route::FromIndex(base, Low(ctx.r3)); }};
}

// Failures are added without stopping, so one call shows each reported difference and the test
// goes on to its next case.
PPCContext ExpectSameForms(const GuestImage& image, const PPCContext& ctx, const TwoForms& forms,
                           const test_support::ScratchMask& mask) {
    auto outcome = test_support::RunTwoForms(image, ctx, forms.translated, forms.native, mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    return outcome.translated;
}

}  // namespace track_route_test
