/*
 * Builds the route, the registers and the stack contents for a call of a locating function, then
 * runs it translated and native and compares what the two leave. A caller loads a route with
 * LoadLocating, writes a position and a point, and only then takes its registers from LocateCall,
 * which reads that position to find the slice. NeighbourAddress is the shared key: CalleeFrames
 * leaves its four bytes open to comparison, and LocateBothForms reads the neighbouring position
 * back from there.
 */
#include "locating_route.h"

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"
#include "track_route/locating.h"

namespace track_route_test::locating {

using guest::Low;
using test_support::GuestImage;
using test_support::course::RouteBuilder;
using test_support::course::RouteSection;
using test_support::course::RouteSlice;

namespace {

// The low half is zero, so or-ing in a 32-bit address keeps the address whole and dirties just the
// upper half.
constexpr uint64_t kGarbage = 0x5A5A5A5A00000000ull;
constexpr uint32_t kStackFill = 0x800;  // below kStepEntryR1: every frame the calls open

RouteSlice RoadSlice(float x, float shoulder_neg, float shoulder_pos) {
    RouteSlice slice;
    slice.centre = {x, kRoadY, kRoadZ};
    slice.width = 8;
    slice.shoulder_neg = shoulder_neg;
    slice.shoulder_pos = shoulder_pos;
    slice.side_x = 0;
    slice.side_z = -1;
    slice.ahead_x = 1;
    slice.ahead_z = 0;
    return slice;
}

void WideBox(RouteSection& section) {
    section.min = {-1000, -1000, -1000};
    section.max = {1000, 1000, 1000};
}

}  // namespace

const char* Name(Locator locator) {
    switch (locator) {
        case Locator::kAlongSlice: return "AlongSlice";
        case Locator::kLocateShoulder: return "LocateShoulder";
        case Locator::kLocateAt: return "LocateAt";
        case Locator::kOnSlice: return "OnSlice";
    }
    return "?";
}

// The position sits 80 bytes above AlongSlice's own r1, so each caller on the way down lowers it
// by its frame: 48 below kStepEntryR1 for AlongSlice itself (-128 + 80), 160 through a Locate
// frame, 288 from OnSlice. A changed frame size has to be changed here too.
uint32_t NeighbourAddress(Locator locator) {
    switch (locator) {
        case Locator::kAlongSlice: return kStepEntryR1 - kAlongFrame + kNeighbourWord;
        case Locator::kLocateShoulder:
        case Locator::kLocateAt: return kStepEntryR1 - kLocateFrame - kAlongFrame + kNeighbourWord;
        case Locator::kOnSlice: return kStepEntryR1 - kOnSliceFrame - kLocateFrame - kAlongFrame + kNeighbourWord;
    }
    return 0;
}

RouteBuilder LocatingRoute(float slice_length) {
    RouteBuilder route;
    route.slice_length = slice_length;
    // x runs on through the three sections without a gap: 16, 18.5, 21, then 23.5, 26, then 28.5,
    // 31. It steps by kSliceLength whatever slice_length is, so another length changes the route's
    // field but leaves the slices in place.
    float x = kFirstX;
    const struct {
        int slices;
        uint8_t kind;
        float shoulder_neg, shoulder_pos;
    } runs[] = {{3, 0x30, 1.5f, 2.25f}, {2, 0x32, 1.5f, 2.25f}, {2, 0x05, 0.25f, 0.4375f}};
    for (const auto& run : runs) {
        RouteSection& section = route.Add();
        section.kind = run.kind;
        for (int k = 0; k < run.slices; ++k, x += kSliceLength)
            section.slices.push_back(RoadSlice(x, run.shoulder_neg, run.shoulder_pos));
        WideBox(section);
    }
    test_support::course::LinkAhead(route, 0, 1);
    test_support::course::LinkAhead(route, 1, 2);
    RouteSection& apart = route.Add();
    apart.slices.push_back(RoadSlice(kApartX, 1.5f, 2.25f));
    apart.min = {kApartX - 0.5f, kRoadY - 0.5f, kRoadZ - 0.5f};
    apart.max = {kApartX + 0.5f, kRoadY + 0.5f, kRoadZ + 0.5f};
    return route;
}

void LoadLocating(const GuestImage& image, const RouteBuilder& route) {
    LoadStepRoute(image, route);
    // The fill reaches 2048 bytes down, past the 368 of the deepest chain of frames, so a
    // neighbour word that was not written still reads as the canary.
    for (uint32_t at = kStepEntryR1 - kStackFill; at < kStepEntryR1; at += 4) image.Write<uint32_t>(at, kStackCanary);
    // Three words: the score and one on each side. The lower one starts right after the point's z,
    // so WritePoint leaves it intact.
    for (uint32_t at = kScore - 4; at <= kScore + 4; at += 4) image.Write<uint32_t>(at, kScoreCanary);
}

void WritePoint(const GuestImage& image, float x, float y, float z) {
    image.Write<float>(kPoint + 0, x);
    image.Write<float>(kPoint + 4, y);
    image.Write<float>(kPoint + 8, z);
}

uint32_t SliceAddress(const GuestImage& image, int16_t section, int16_t offset) {
    return SectionRecord(image, static_cast<uint16_t>(section)) + 124 + 84 * static_cast<uint32_t>(offset);
}

PPCContext LocateCall(const GuestImage& image, Locator locator, uint32_t score, uint32_t fp_control) {
    PPCContext ctx = test_support::MakeContext(kStepEntryR1);
    // Read at the time of the call, so a position written later leaves r6 on the old slice.
    const Position at = ReadPosition(image);
    ctx.r3 = kGarbage | kRoute;
    ctx.r4 = kGarbage | kPoint;
    ctx.r5 = kGarbage | kPosition;
    ctx.r6 = kGarbage | (locator == Locator::kOnSlice ? score : SliceAddress(image, at.section, at.offset));
    ctx.f1 = -3.75;
    ctx.fp_control = fp_control;
    return ctx;
}

// Two ranges of start and length round the neighbour word. For OnSlice they are 1760 bytes from
// the bottom of the fill and 284 up to kStepEntryR1, which with the 4 left out make the 2048.
test_support::ScratchMask CalleeFrames(Locator locator) {
    const uint32_t words = NeighbourAddress(locator);
    const uint32_t low = kStepEntryR1 - kStackFill;
    return {{{low, words - low}, {words + 4, kStepEntryR1 - (words + 4)}}};
}

namespace {

// A native caller's call: the flush bits clear, the frame its own less the
// callee's.
TwoForms NativeOnlyForms(Locator locator) {
    if (locator == Locator::kAlongSlice) {
        return {[](PPCContext& ctx, uint8_t* base) { sub_820FAE78(ctx, base); },
                [](PPCContext& ctx, uint8_t* base) {
                    guest::ClearFlushMode(ctx);
                    // The native takes the callee's frame address as an argument, where the
                    // translated form lowers r1 itself; passing r1 less the frame makes both put
                    // the neighbour at the same address.
                    ctx.r3 = track_route::AlongSlice(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6),
                                                     Low(ctx.r1) - kAlongFrame);
                }};
    }
    return {[](PPCContext& ctx, uint8_t* base) { sub_820FB030(ctx, base); },
            [](PPCContext& ctx, uint8_t* base) {
                guest::ClearFlushMode(ctx);
                ctx.r3 = track_route::LocateShoulder(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6),
                                                     Low(ctx.r1) - kLocateFrame);
            }};
}

}  // namespace

Located LocateBothForms(const GuestImage& image, Locator locator, const PPCContext& ctx) {
    // The comparison takes ctx as it came; this copy is for the last run, whose r3 is answered.
    PPCContext run = ctx;
    if (locator == Locator::kAlongSlice || locator == Locator::kLocateShoulder) {
        const TwoForms forms = NativeOnlyForms(locator);
        ExpectSameForms(image, ctx, forms, CalleeFrames(locator));
        forms.native(run, image.base());
    } else {
        PPCFunc* override = locator == Locator::kLocateAt ? sub_820FB888 : sub_820FB1B8;
        const auto outcome = test_support::RunBothForms(image, ctx, override, FLAGS_native_track_route_storage_(),
                                                        CalleeFrames(locator));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        // On for the direct call below until the end of this block, so that the override takes its
        // native path on the image itself. The image stays changed, and a later call on it starts
        // from the neighbour and score left here.
        test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
        override(run, image.base());
    }
    return {Low(run.r3), ReadPosition(image, NeighbourAddress(locator)), image.Read<uint32_t>(kScore)};
}

}  // namespace track_route_test::locating
