/*
 * Builds the route and the ranges for the range walk tests and runs each walk operation in its
 * translated or native form. A test loads the route, lays a range out on it with SetUpRange, then
 * hands a context to RunPath or ExpectSamePathForms. Both take a callable from TranslatedPath or
 * NativePath and wrap it in Entered, which loads the context's floating-point control. One shared
 * storage switch, set around the call, selects the form, except for the native OnPath, which an
 * adapter calls directly.
 */
#include "range_path_route.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "qel_pch.h"
#include "range_ends_route.h"
#include "support/differential.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "track_route/route_position.h"
#include "track_zones/flags.h"
#include "track_zones/route_ranges.h"

namespace track_zones_test {

using test_support::GuestImage;
using test_support::course::RouteBuilder;

namespace {

namespace rr = track_zones::route_range;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Below the caller's r1: the deepest translated chain is Update's frame
// (112), Test's (144), OnPath's (144) and WithinEnds' (160).
constexpr uint32_t kFramesBelow = 0x400;

// The switch also decides which form the callees take, so it has to be held for the whole call and
// not just at its entry. The form is captured by value because the returned callable outlives this
// function.
FormCall SwitchedTo(bool on, FormCall form) {
    return [on, form](PPCContext& ctx, uint8_t* base) {
        test_support::ScopedSwitch flag(FLAGS_native_track_zones_storage_(), on);
        form(ctx, base);
    };
}

// A native caller's OnPath: the position by value, the answer in r3.
void OnPathAdapter(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = track_zones::RangeOnPath(base, Low(ctx.r3),
                                      track_route::ZoneWord(track_route::ReadPosition(base, Low(ctx.r4))));
}

FormCall Translated(PathCall call) {
    switch (call) {
        case PathCall::kOnPath:
            return &__imp__sub_820FE398;
        case PathCall::kTest:
            return &__imp__sub_820FE6F8;
        case PathCall::kUpdate:
            return &__imp__sub_820FE878;
        case PathCall::kDistanceOf:
            return &__imp__sub_820FE830;
        default:
            return &__imp__sub_820FE598;
    }
}

FormCall Entered(FormCall form) {
    return [form](PPCContext& c, uint8_t* base) {
        // Host SSE arithmetic follows MXCSR, not the context, so the bits the context carries are
        // loaded before the form runs.
        _mm_setcsr(c.fp_control);
        form(c, base);
    };
}

}  // namespace

RouteBuilder PathRoute(int sections) {
    constexpr int16_t kCounts[kPathSections] = {5, 7, 6, 8, 9, 4, 10, 7, 3, 4, 6, 5, 0, 0, 0, 2, 3, 5, 4, 6, 2, 12};
    RouteBuilder route;
    for (int k = 0; k < sections; ++k) {
        const int16_t count = k < kPathSections ? kCounts[k] : 1;
        auto& section = route.Add();
        section.slices.resize(static_cast<size_t>(count));
        section.slice_count = count;
    }
    // Sections have to exist before they are linked, and the calls below reach section 21, hence
    // the minimum of 22. A link not set here keeps the builder's default.
    auto link = [&](int section, int index, int16_t to) { route.sections[section].links[index].section = to; };
    link(0, 0, 1);
    link(1, 0, 2);
    link(1, 6, 7);
    link(2, 0, 3);
    link(2, 1, 4);
    link(3, 0, 5);
    link(4, 0, 5);
    link(5, 0, 6);
    link(7, 8, 1);
    link(8, 0, 9);
    link(8, 1, 8);
    link(9, 0, 10);
    link(10, 0, 11);
    link(11, 0, 9);
    link(12, 0, 13);
    link(13, 0, 12);
    link(15, 2, 3);
    link(16, 0, 16);
    link(16, 1, 17);
    link(17, 0, 18);
    link(18, 0, 19);
    link(20, 0, 3);
    link(20, 1, 20);
    link(20, 2, 17);
    link(21, 0, 5);
    link(21, 6, 3);
    return route;
}

void LoadPathRoute(const GuestImage& image, int sections) {
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
    test_support::course::LoadRoute(image, PathRoute(sections).Build(), test_support::course::Form::kNative);
}

void SetUpRange(const GuestImage& image, const RangePlan& range) {
    // Laying out comes first because it rewrites the range, its lists and its state; branches
    // added before it would be lost.
    LayOutRange(image, range.s0, range.o0, range.s1, range.o1, range.neighbours);
    for (int16_t section : range.branches)
        track_zones::RangeAddBranch(image.base(), kRangeAt, static_cast<uint32_t>(int32_t{section}));
    for (int16_t section : range.excluded) {
        const uint32_t list = kRangeAt + rr::kExcluded;
        // Passing the current count as the place appends, so the list keeps the plan's order: the
        // first section goes in at 0, the next at 1.
        track_zones::List64Insert(image.base(), list, static_cast<uint32_t>(int32_t{section}),
                                  image.Read<uint16_t>(list + track_zones::link_list::Count(64)));
    }
    image.Write<uint32_t>(kRangeAt + rr::kState, range.state);
    image.Write<uint32_t>(kRangeDistanceAt, kDistanceCanary);
}

FormCall TranslatedPath(PathCall call) { return SwitchedTo(false, Translated(call)); }

FormCall NativePath(PathCall call) {
    switch (call) {
        case PathCall::kOnPath:
            return &OnPathAdapter;
        case PathCall::kTest:
            // Test and Update enter by their sub_ names, which follow the switch; the __imp__
            // bodies that Translated returns stay translated whatever it says.
            return SwitchedTo(true, &sub_820FE6F8);
        case PathCall::kUpdate:
            return SwitchedTo(true, &sub_820FE878);
        default:
            return SwitchedTo(true, Translated(call));
    }
}

PPCContext RunPath(const GuestImage& image, const PPCContext& ctx, PathCall call, bool native) {
    PPCContext run = ctx;
    Entered(native ? NativePath(call) : TranslatedPath(call))(run, image.base());
    EXPECT_EQ(run.fp_control, ctx.fp_control) << "the flush bits are left as they came";
    EXPECT_EQ(run.r1, ctx.r1);
    return run;
}

void ExpectSamePathForms(const GuestImage& image, const PPCContext& ctx, PathCall call) {
    // The four chained frames take 112 + 144 + 144 + 160 = 560 bytes, which the 1024 masked below
    // r1 cover. A difference at r1 or above is still reported.
    const test_support::ScratchMask frames{{{Low(ctx.r1) - kFramesBelow, kFramesBelow}}};
    const auto outcome =
        test_support::RunTwoForms(image, ctx, Entered(TranslatedPath(call)), Entered(NativePath(call)), frames);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace track_zones_test
