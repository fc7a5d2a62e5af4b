/*
 * Runs a track-route function, chosen by its guest address, as translated code and as native code
 * from the same registers and memory, and turns each difference into a test failure. A test loads
 * a route, writes the position and point into guest memory, builds the registers with Call and
 * hands them to ExpectSameForms, or to RunForm for one form alone. The route and arguments must be
 * in the image before either call, because the registers mostly carry addresses.
 */
#include "lane_route.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"
#include "track_route/links.h"
#include "track_route/section_tests.h"

namespace track_route_test {

using test_support::GuestImage;

void LoadLaneRoute(const GuestImage& image, test_support::physics::ConstantSet set,
                   const test_support::course::RouteBuilder& route) {
    test_support::physics::WriteTitleConstants(image, set);
    test_support::course::LoadRoute(image, route.Build(), test_support::course::Form::kNative);
}

// The coordinates travel as integers, so no float operation can quiet a NaN or flush a denormal on
// the way.
void WritePointBits(const GuestImage& image, uint32_t x, uint32_t y, uint32_t z) {
    image.Write<uint32_t>(kPointAt + 0, x);
    image.Write<uint32_t>(kPointAt + 4, y);
    image.Write<uint32_t>(kPointAt + 8, z);
}

void WritePoint(const GuestImage& image, float x, float y, float z) {
    WritePointBits(image, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z));
}

// Writes six words, from one before kOutAt to kOutAt + 16, so that a stray write on either side of
// the point, or a word left unwritten, can be told apart.
void FillOut(const GuestImage& image) {
    for (uint32_t at = kOutAt - 4; at < kOutAt + 20; at += 4) image.Write<uint32_t>(at, kOutCanary);
}

PPCContext Call(uint64_t r4, uint64_t r5, uint64_t r6, uint32_t fp_control) {
    PPCContext ctx = test_support::MakeContext(kCallR1);
    ctx.r3 = kRoute;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.fp_control = fp_control;
    return ctx;
}

namespace {

// -1 becomes 0xFFFFFFFFFFFFFFFF, filling the whole 64-bit register.
uint64_t SignExtended(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

// What a native caller does: the link index read by value, the lane by
// address, the answer sign-extended as the guest function leaves it.
void LinkLaneAdapter(PPCContext& ctx, uint8_t* base) {
    // The halfword is loaded unsigned and then made signed, so 0xFFFF becomes -1.
    const auto link = static_cast<int16_t>(guest::load_be<uint16_t>(base, static_cast<uint32_t>(ctx.r5)));
    ctx.r3 = SignExtended(track_route::LinkLaneWith(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                                    link, static_cast<uint32_t>(ctx.r6)));
}
void IsMainRoadAdapter(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = track_route::IsMainRoad(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}
// Native callers run scalar code with the flush bits clear.
void SectionOutcodeAdapter(PPCContext& ctx, uint8_t* base) {
    // ExpectSameForms may just have set the flush bits from fp_control, so they are cleared before
    // the native call; otherwise it would start with denormals read as zero.
    guest::ClearFlushMode(ctx);
    ctx.r3 = track_route::SectionOutcode(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                         static_cast<uint32_t>(ctx.r5));
}

// Answers null for a function without an override. NativeForm sends LinkLane, IsMainRoad and
// SectionOutcode to their adapters first, so the other five known addresses all find an entry
// here.
PPCFunc* Override(uint32_t address) {
    switch (address) {
        case kLanePoint: return &sub_820F8668;
        case kLaneAt: return &sub_820F8920;
        case kLink: return &sub_820F89F0;
        case kSpecialSection: return &sub_820F8D38;
        case kSliceTest: return &sub_820F8DE8;
        default: return nullptr;
    }
}

}  // namespace

FormCall TranslatedForm(uint32_t address) {
    switch (address) {
        case kLanePoint: return &__imp__sub_820F8668;
        case kLaneAt: return &__imp__sub_820F8920;
        case kLink: return &__imp__sub_820F89F0;
        case kLinkLane: return &__imp__sub_820F8CE8;
        case kSpecialSection: return &__imp__sub_820F8D38;
        case kSliceTest: return &__imp__sub_820F8DE8;
        case kIsMainRoad: return &__imp__sub_820F8E98;
        // Any address not listed lands here, kSectionOutcode among them, so a newly tested
        // function needs its own case or it is compared with this one.
        default: return &__imp__sub_820F8EF0;
    }
}

FormCall NativeForm(uint32_t address) {
    switch (address) {
        case kLinkLane: return &LinkLaneAdapter;
        case kIsMainRoad: return &IsMainRoadAdapter;
        case kSectionOutcode: return &SectionOutcodeAdapter;
        default: {
            PPCFunc* override_call = Override(address);
            return [override_call](PPCContext& ctx, uint8_t* base) {
                // The switch object lives for this one call, so the override is entered with the
                // native flag on.
                test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), true);
                override_call(ctx, base);
            };
        }
    }
}

PPCContext RunForm(const GuestImage& image, const PPCContext& ctx, uint32_t address, bool native) {
    // Works on a copy, so the caller can run the same context again; memory writes still land in
    // the image. The host's float mode is not set from fp_control here, unlike in ExpectSameForms.
    PPCContext run = ctx;
    (native ? NativeForm(address) : TranslatedForm(address))(run, image.base());
    return run;
}

void ExpectSameForms(const GuestImage& image, const PPCContext& ctx, uint32_t address) {
    // Start and length: the two doublewords just below r1, masked for every function.
    const test_support::ScratchMask conversions{{{kCallR1 - 16, 16}}};
    // Each form starts with the host in the mode the context names, as guest
    // code entering with the flush bits set runs.
    auto entered = [](FormCall form) {
        // form is captured by value, because the returned lambda outlives this parameter.
        return [form](PPCContext& c, uint8_t* base) {
            // The control register outlasts a call, so without this the second form would inherit
            // whatever mode the first one left.
            _mm_setcsr(c.fp_control);
            form(c, base);
        };
    };
    const auto outcome = test_support::RunTwoForms(image, ctx, entered(TranslatedForm(address)),
                                                   entered(NativeForm(address)), conversions);
    // ADD_FAILURE does not stop the test, so all differences are reported and the caller's loop
    // goes on.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

test_support::course::RouteSlice LaneSlice(uint8_t lanes, test_support::course::Point3 centre, float width,
                                           float side_x, float side_z) {
    test_support::course::RouteSlice slice;
    slice.centre = centre;
    slice.width = width;
    slice.side_x = side_x;
    slice.side_z = side_z;
    // The ahead vector is the side vector turned by a quarter: side (0.6, 0.8) gives ahead (-0.8,
    // 0.6), of the same length and with a dot product of zero.
    slice.ahead_x = -side_z;
    slice.ahead_z = side_x;
    slice.lanes = lanes;
    return slice;
}

}  // namespace track_route_test
