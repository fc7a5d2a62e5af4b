/*
 * Runs a normaliser in its translated and native forms, reports differences as test failures, then
 * runs the native form once more on the caller's image to return r3's low word and the position
 * left there. Routines with an override go through the switch; the others are passed as a pair of
 * callables.
 */
#include "normalise_forms.h"

#include <gtest/gtest.h>

#include "guest/register_words.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"
#include "track_route/normalising.h"

namespace track_route_test {

using guest::Low;
using test_support::GuestImage;

// Masks the 0x400 bytes just below the entry r1, where the two forms' stack frames may differ; the
// word at r1 itself is still compared.
test_support::ScratchMask NormaliserFrames() { return {{{kStepEntryR1 - 0x400, 0x400}}}; }

void WriteMasks(const GuestImage& image, const std::vector<uint32_t>& masks) {
    for (size_t k = 0; k < masks.size(); ++k) image.Write<uint32_t>(kMasks + 4 * static_cast<uint32_t>(k), masks[k]);
}

PPCContext NormaliseCall(uint32_t r5, uint32_t r6) {
    PPCContext ctx = StepCall();
    ctx.r5 = r5;
    ctx.r6 = r6;
    return ctx;
}

TwoForms NormalizeBackForms() {
    return {[](PPCContext& ctx, uint8_t* base) { sub_820F9320(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) { ctx.r3 = track_route::NormalizeBack(base, Low(ctx.r3), Low(ctx.r4)); }};
}

TwoForms NormalizeForwardForms() {
    return {[](PPCContext& ctx, uint8_t* base) { sub_820F9EA8(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) {
                ctx.r3 = track_route::NormalizeForward(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
            }};
}

Normalised NormaliseBothWays(const GuestImage& image, const PPCContext& ctx, PPCFunc* override) {
    const auto outcome =
        test_support::RunBothForms(image, ctx, override, FLAGS_native_track_route_storage_(), NormaliserFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // This run changes the image itself, so a caller must write the position again before the next
    // case. The switch returns to its earlier value on leaving.
    test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
    PPCContext run = ctx;
    override(run, image.base());
    return {Low(run.r3), ReadPosition(image)};
}

Normalised NormaliseTwoForms(const GuestImage& image, const PPCContext& ctx, const TwoForms& forms) {
    ExpectSameForms(image, ctx, forms, NormaliserFrames());
    PPCContext run = ctx;
    forms.native(run, image.base());
    return {Low(run.r3), ReadPosition(image)};
}

}  // namespace track_route_test
