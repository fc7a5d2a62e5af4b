/*
 * Prepares a guest image for the range functions and runs each of them translated or native.
 * LoadSideRoute puts a fixed graph of 14 sections in the image, and LayOutRange writes one range
 * record with two ends and two empty lists. RangeContext then builds the registers for RunRange,
 * which runs one form, or ExpectSameRangeForms, which compares both. Two of the natives are plain
 * functions, so adapters unpack their arguments from the registers and put the answer back in r3.
 */
#include "range_ends_route.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "qel_pch.h"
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

constexpr uint64_t kUpper = 0x9E3700AB00000000ull;
constexpr uint32_t kFlushing = 0x9FC0u;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

track_zones::Position PositionAt(const uint8_t* base, uint32_t address) {
    return track_route::ZoneWord(track_route::ReadPosition(base, address));
}

FormCall SwitchedOn(PPCFunc* override_call) {
    return [override_call](PPCContext& ctx, uint8_t* base) {
        test_support::ScopedSwitch on(FLAGS_native_track_zones_storage_(), true);
        override_call(ctx, base);
    };
}

// A native caller holds ToNeighbor's result itself; the adapter stores it
// where the guest function writes it, so that the two can be compared.
void ToNeighborAdapter(PPCContext& ctx, uint8_t* base) {
    track_zones::Position result = 0;
    const uint32_t answer =
        track_zones::RangeToNeighbor(base, &result, static_cast<uint16_t>(ctx.r4), PositionAt(base, Low(ctx.r5)));
    // The result is stored whatever the answer was. r3 is still the destination address here, so
    // the answer may replace it only afterwards.
    track_route::WritePosition(base, Low(ctx.r3), track_route::FromZoneWord(result));
    ctx.r3 = answer;
}

void WithinEndsAdapter(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = track_zones::RangeWithinEnds(base, Low(ctx.r3), PositionAt(base, Low(ctx.r4)));
}

}  // namespace

// Section i gets kCounts[i] slices, and all sections must be added before link() indexes them.
// Some paths part and meet again: section 0 leads to 1 directly, and also through 3, 4 or 9. No
// link set here leads to 0, 11 or 12, and 5, 7, 8, 10 and 13 are given none of their own.
RouteBuilder SideRoute() {
    constexpr int16_t kCounts[] = {10, 10, 10, 12, 10, 6, 7, 4, 4, 6, 5, 9, 8, 3};
    RouteBuilder route;
    for (int16_t count : kCounts) route.Add().slices.resize(static_cast<size_t>(count));
    auto link = [&](int section, int index, int16_t to) { route.sections[section].links[index].section = to; };
    link(0, 0, 1);
    link(1, 0, 2);
    link(2, 0, 7);
    link(3, 0, 1);
    link(4, 0, 1);
    link(6, 0, 8);
    link(6, 1, 7);
    link(9, 0, 1);
    link(11, 1, 1);
    link(12, 0, 13);
    link(12, 1, 2);
    link(0, 6, 3);
    link(0, 7, 9);
    link(0, 8, 4);
    link(0, 9, 5);
    link(2, 6, 6);
    link(2, 7, 10);
    return route;
}

void LoadSideRoute(const GuestImage& image) {
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
    test_support::course::LoadRoute(image, SideRoute().Build(), test_support::course::Form::kNative);
}

void WritePosition(const GuestImage& image, uint32_t at, int16_t section, int16_t offset) {
    image.Write<int16_t>(at, section);
    image.Write<int16_t>(at + 2, offset);
}

// Depends on the address alone, so an expected byte can be computed again later. The shifted term
// keeps the pattern from repeating every 256 bytes: address 0 gives 0x5B, address 256 gives 0x53.
uint8_t PatternByte(uint32_t address) { return static_cast<uint8_t>(0x5B ^ (address * 37u) ^ (address >> 5)); }

void FillRange(const GuestImage& image) {
    for (uint32_t at = kRangeAt - 4; at < kRangeAt + kRangeBytes + 4; ++at) image.Write<uint8_t>(at, PatternByte(at));
}

// The fill must come first, as the fields are written over it; whatever is not set below keeps its
// pattern byte.
void LayOutRange(const GuestImage& image, int16_t s0, int16_t o0, int16_t s1, int16_t o1, uint32_t neighbours) {
    FillRange(image);
    namespace rr = track_zones::route_range;
    image.Write<uint32_t>(kRangeAt + rr::kState, rr::kStateOutside);
    WritePosition(image, kRangeAt + rr::kStart, s0, o0);
    WritePosition(image, kRangeAt + rr::kEnd, s1, o1);
    for (uint32_t list : {rr::kBranches, rr::kExcluded}) {
        for (uint32_t i = 0; i < 64; ++i) {
            image.Write<int16_t>(kRangeAt + list + 4 * i, i < 63 ? static_cast<int16_t>(i + 1) : int16_t{-1});
            image.Write<int16_t>(kRangeAt + list + 4 * i + 2, static_cast<int16_t>(i));
        }
        // Two halfwords in one store: the free chain starts at slot 0, followed by -1. The next
        // word makes the used chain empty, and the count is 0, the same state ResetList gives a
        // 64-slot list.
        image.Write<uint32_t>(kRangeAt + list + 256, 0x0000FFFFu);
        image.Write<uint32_t>(kRangeAt + list + 260, 0xFFFFFFFFu);
        image.Write<uint16_t>(kRangeAt + list + 264, 0);
    }
    image.Write<uint32_t>(kRangeAt + rr::kNeighbours, neighbours);
}

FormCall TranslatedRange(RangeCall call) {
    switch (call) {
        case RangeCall::kInit:
            return &__imp__sub_820FE058;
        case RangeCall::kAddBranch:
            return &__imp__sub_820FE8C8;
        case RangeCall::kToNeighbor:
            return &__imp__sub_820FDF98;
        default:
            return &__imp__sub_820FE120;
    }
}

FormCall NativeRange(RangeCall call) {
    switch (call) {
        case RangeCall::kInit:
            return SwitchedOn(&sub_820FE058);
        case RangeCall::kAddBranch:
            return SwitchedOn(&sub_820FE8C8);
        case RangeCall::kToNeighbor:
            return &ToNeighborAdapter;
        default:
            return &WithinEndsAdapter;
    }
}

// r14 to r31 each get a different value (r14 ends in EEEE), so registers given back in the wrong
// order show as well.
PPCContext RangeContext(uint32_t r3, uint32_t r4, uint32_t r5) {
    PPCContext ctx = test_support::MakeContext(kRangeCallR1);
    ctx.r3 = kUpper | r3;
    ctx.r4 = kUpper | r4;
    ctx.r5 = kUpper | r5;
    // A caller's registers, which the translated frames save and give back.
    for (unsigned r = 14; r < 32; ++r) ctx.gpr(r) = 0xCA11E4000000000ull + 0x1111u * r;
    ctx.fp_control = kFlushing;
    return ctx;
}

namespace {

FormCall Entered(FormCall form) {
    return [form](PPCContext& c, uint8_t* base) {
        // Sets the host's MXCSR to what fp_control claims, so that a form starts in the flush mode
        // its context describes.
        _mm_setcsr(c.fp_control);
        form(c, base);
    };
}

}  // namespace

// Unlike RunListForm this does not compare r3, where ToNeighbor and WithinEnds leave their answer;
// the caller reads it from the returned context.
PPCContext RunRange(const GuestImage& image, const PPCContext& ctx, RangeCall call, bool native) {
    PPCContext run = ctx;
    Entered(native ? NativeRange(call) : TranslatedRange(call))(run, image.base());
    EXPECT_EQ(run.fp_control, ctx.fp_control) << "the flush bits are left as they came";
    EXPECT_EQ(run.r1, ctx.r1);
    return run;
}

void ExpectSameRangeForms(const GuestImage& image, const PPCContext& ctx, RangeCall call) {
    test_support::ScratchMask frames;
    // The mask is 208 bytes ending at the call's r1: 96, and below them the same 112 that
    // ExpectSameListForms masks for Insert. Init and ToNeighbor get no mask, so a stack difference
    // there is reported.
    if (call == RangeCall::kAddBranch) frames.ranges.push_back({kRangeCallR1 - 96 - 112, 96 + 112});
    if (call == RangeCall::kWithinEnds) frames.ranges.push_back({kRangeCallR1 - 160, 160});
    const auto outcome =
        test_support::RunTwoForms(image, ctx, Entered(TranslatedRange(call)), Entered(NativeRange(call)), frames);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace track_zones_test
