/*
 * Builds a guest image holding one driver, its path ring and one corner, and runs a corner
 * steering function on it in translated or native form. The constructor scrambles the driver and
 * the stack first and then lays known values over them, so a stray read meets an odd word. Tests
 * adjust the image through the Set calls and SetEntry; Compare then runs both forms from one
 * Context and leaves out the frame words that Mask lists. After and AfterAccumulating work on
 * clones, so the fixture's own image keeps the state from before the call.
 */
#include "cornering_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ai_corner_steer_guest.h"
#include "ai_drivers/corner_steer.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "ai_drivers/steering.h"
#include "guest/fp_mode.h"
#include "support/ai_route.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace cornering_test {
namespace {

namespace csf = ai_drivers::corner_steer_frames;
namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace en = ai_drivers::entry;
namespace co = ai_drivers::corner;
using test_support::physics::AddFrameWords;
using test_support::physics::GuestFrame;

// 768 bytes reach below the deepest word the header names, kRoomFromPoint at S - 352.
constexpr uint32_t kStackFill = 0x300u;  // bytes below S the image scrambles
// Fills the upper half of the 64-bit argument registers. Guest addresses are 32 bits wide, so a
// form that used the whole register would go astray.
constexpr uint64_t kUpperGarbage = 0xA5A5A5A500000000ull;
constexpr uint32_t kStartIndex = co::kCornerId + 2;
constexpr uint32_t kProfileEntryPoint = 50, kProfileApexPoint = 52;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Steps a 32-bit generator that wraps on overflow, then lets the top four bits pick the kind of
// word. The XOR touches only the low byte, so 0x7FA00001 keeps its all-ones exponent, clear quiet
// bit and non-zero mantissa; the denormals run from 3 to 18. The state goes back by reference, so
// successive calls continue one repeatable sequence.
uint32_t Scrambled(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    switch (state >> 28) {
        case 0:
            return 0x7FA00001u ^ (state & 0xFF);  // signalling NaN
        case 1:
            return 0x00000003u + (state & 0xF);  // denormal
        default:
            return state;
    }
}

void RunTranslated(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    const uint64_t r3 = ctx.r3;
    const double f1 = ctx.f1;
    switch (call) {
        case Call::kSteerIntoCorner:
            ai_guest::AiDriver_SteerIntoCorner(ctx, base);
            break;
        case Call::kSteerAtCornerPoint:
            ai_guest::AiDriver_SteerAtCornerPoint(ctx, base);
            break;
        case Call::kLimitSlide:
            ai_guest::AiDriver_LimitSlide(ctx, base);
            break;
        case Call::kSteerOutOfCorner:
            ai_guest::AiDriver_SteerOutOfCorner(ctx, base);
            break;
        case Call::kSteerByRoom:
            ai_guest::AiDriver_SteerByRoom(ctx, base);
            // r3 carries this function's answer, so the case returns before the shared restore of
            // r3 below.
            ctx.f1 = f1;
            return;
    }
    ctx.r3 = r3;
    ctx.f1 = f1;
}

// As the steering's native reaches them: the flush bits clear, the frames
// below the caller's r1.
void RunNative(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    guest::ClearFlushMode(ctx);
    const uint32_t r3 = Low(ctx.r3), r4 = Low(ctx.r4), r5 = Low(ctx.r5), r1 = Low(ctx.r1);
    switch (call) {
        case Call::kSteerIntoCorner:
            // A native takes the address its frame would have, the caller's r1 less the frame
            // size, so words passed on by address land where the translated form puts them. From
            // r1 = S - 112 a 96-byte frame starts at S - 208, and the index word 80 bytes into it
            // is S - 128.
            ai_drivers::SteerIntoCorner(base, r3, r4, r1 - csf::kSteerIntoCorner);
            return;
        case Call::kSteerAtCornerPoint:
            ai_drivers::SteerAtCornerPoint(base, r3, r4, r5, r1 - csf::kSteerAtCornerPoint);
            return;
        case Call::kLimitSlide:
            // LimitSlide opens no frame, so it gets no frame address.
            ai_drivers::LimitSlide(base, r3, r4, r5);
            return;
        case Call::kSteerOutOfCorner:
            ai_drivers::SteerOutOfCorner(base, r3, r4, r1 - csf::kSteerOutOfCorner);
            return;
        case Call::kSteerByRoom:
            // The only case that changes ctx.r3; the others leave the caller's value, upper
            // garbage included, just as RunTranslated restores it.
            ctx.r3 = ai_drivers::SteerByRoom(base, r3, r4, r5, r1 - csf::kSteerByRoom);
            return;
    }
}

// The frames' words the natives do not keep, by the depth of the caller's r1
// below the hand-over r1: back chains, return addresses, saved registers.
void IntoFrame(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrameWords(mask, kHandOverR1, GuestFrame{.depth = depth, .size = csf::kSteerIntoCorner, .saved_bytes = 0});
}
void ByRoomFrame(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrameWords(mask, kHandOverR1, GuestFrame{.depth = depth, .size = csf::kSteerByRoom, .saved_bytes = 0});
}
// SteerOutOfCorner saves below its room word; SteerByRoom below it.
void OutFrames(test_support::ScratchMask& mask, uint32_t depth) {
    // Three ranges for this frame: the back chain at its bottom, the return address 8 bytes below
    // the caller's r1, and the saved registers, which start further down and so need a range of
    // their own. The room word is meant to stay compared. SteerByRoom's frame follows, deeper by
    // this frame's size.
    const uint32_t caller = kHandOverR1 - depth;
    mask.ranges.push_back({caller - csf::kSteerOutOfCorner, 4});
    mask.ranges.push_back({caller - 8, 4});
    mask.ranges.push_back({caller - csf::kSteerOutOfCornerSavesBelow - 8, csf::kSteerOutOfCornerSaved});
    ByRoomFrame(mask, depth + csf::kSteerOutOfCorner);
}
void PointFrames(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrameWords(mask, kHandOverR1,
                  GuestFrame{.depth = depth, .size = csf::kSteerAtCornerPoint, .saved_bytes = csf::kSteerAtCornerPointSaved});
    // Steering at the corner point can go on to steer out, so the frames of that call are masked
    // as well, whether or not the case gets there.
    OutFrames(mask, depth + csf::kSteerAtCornerPoint);
}

}  // namespace

std::string Name(Call call) {
    switch (call) {
        case Call::kSteerIntoCorner:
            return "SteerIntoCorner";
        case Call::kSteerAtCornerPoint:
            return "SteerAtCornerPoint";
        case Call::kLimitSlide:
            return "LimitSlide";
        case Call::kSteerOutOfCorner:
            return "SteerOutOfCorner";
        case Call::kSteerByRoom:
            return "SteerByRoom";
    }
    return "?";
}

CornerImage::CornerImage(ConstantSet set) : ai_(set) {
    std::vector<std::optional<ai::CornerProfile>> profiles = {ai::CornerProfile{}};
    const ai::PlacedRoute route = ai::PlaceRoute(image(), test_support::course::StraightChain(2, 8), profiles);
    profile_ = route.profiles.at(0);
    slice_ = ai::SliceAddress(image(), 1, 3);
    ai_.PlaceDriverTable();
    driver_ = ai_.Driver(kSlot);

    // The fixed seed gives every image the same words. This fill has to come before the ring and
    // the Set calls, which it would otherwise overwrite. Fields that nothing sets later, such as
    // the position's middle coordinate, stay scrambled.
    uint32_t state = 0xC0FFEEu;
    for (uint32_t at = 0; at < ai_drivers::kDriverSize; at += 4) image().Write<uint32_t>(driver_ + at, Scrambled(state));
    // Setting bit 0x100 keeps every stack word from being zero, so a slide flag written as 0 can
    // be told from one left alone; a denormal 3, for instance, becomes 0x103.
    for (uint32_t at = kDriveStack - kStackFill; at < kDriveStack; at += 4)
        image().Write<uint32_t>(at, Scrambled(state) | 0x100u);
    image().Write<uint32_t>(kArgumentWord, 0x13572468u);
    // Every ring slot a point, bounds and a slice of its own.
    for (uint32_t slot = 0; slot < pa::kRingEntries; ++slot) {
        // All slots refer to the same slice record. The steps are binary fractions, so the values
        // are exact, and low stays below high up to the last slot. With the head at 77, path index
        // 1 is slot 78: x = 0.5 + 0.25 * 3 = 1.25, z = 162, bounds -1.890625 and 1.53125.
        const uint32_t e = driver_ + dr::kPath + pa::kRing + en::kSize * slot;
        const float k = static_cast<float>(slot);
        image().Write<float>(e + en::kPoint + 0, 0.5f + 0.25f * static_cast<float>(slot % 5));
        image().Write<float>(e + en::kPoint + 4, 0.125f);
        image().Write<float>(e + en::kPoint + 8, 6.0f + 2.0f * k);
        image().Write<float>(e + en::kLowBound, -2.5f + 0.0078125f * k);
        image().Write<float>(e + en::kHighBound, 2.75f - 0.015625f * k);
        image().Write<uint32_t>(e + en::kSliceRecord, slice_);
    }
    Set(Driver{});
    Set(Corner{});
}

uint32_t CornerImage::corner() const { return driver_ + dr::kPath + pa::kCorners; }

// Reads the head from the image at each call, so set the driver before placing entries; a later
// change of head makes the same index mean another slot. head + i must not be negative, since the
// remainder would be negative too.
uint32_t CornerImage::Entry(int i) const {
    const int32_t head = image().Read<int16_t>(driver_ + dr::kPath + pa::kHeadIndex);
    const int32_t slot = (head + i) % kRing;
    return driver_ + dr::kPath + pa::kRing + en::kSize * static_cast<uint32_t>(slot);
}

// Writes every field of d, so a second call with only some fields named puts the others back to
// their defaults, head and entry count included.
void CornerImage::Set(const Driver& d) const {
    const auto put = [&](uint32_t at, float value) { image().Write<float>(driver_ + at, value); };
    put(dr::kPosition + 0, d.x);
    put(dr::kPosition + 8, d.z);
    put(dr::kHeading, d.heading);
    put(dr::kSpeedKmh, d.speed);
    put(dr::kYawTerm, d.yaw);
    put(dr::kCarValue320, d.range320);
    put(dr::kCarValue316, d.range316);
    put(dr::kCrossHalfWidth, d.cross_half_width);
    put(dr::kReach, d.reach);
    put(dr::kLateralOffset, d.lateral);
    put(dr::kSteeringDemand, d.steering_demand);
    put(dr::kTargetSpeed, d.target_speed);
    put(dr::kCourseError, d.course_error);
    put(dr::kTargetAngle, d.target_angle);
    put(dr::kSteerAccumulator, d.accumulator);
    put(dr::kThrottleDemand, d.throttle_demand);
    image().Write<int16_t>(driver_ + dr::kPath + pa::kEntryCount, d.entry_count);
    image().Write<int16_t>(driver_ + dr::kPath + pa::kHeadIndex, d.head);
    image().Write<int16_t>(driver_ + dr::kPath + pa::kTargetEntry, d.target_entry);
}

// The start index goes into the corner, but the entry and apex points go into the profile it
// refers to. A function adds them to the start: start -3 with apex 2 gives path index -1, behind
// the first entry.
void CornerImage::Set(const Corner& c) const {
    image().Write<uint32_t>(corner() + co::kProfile, profile_);
    image().Write<int16_t>(corner() + kStartIndex, c.start);
    image().Write<float>(corner() + co::kTurnSign, c.turn_sign);
    image().Write<uint32_t>(corner() + co::kCornerKind, c.kind);
    image().Write<int16_t>(profile_ + kProfileEntryPoint, c.entry_point);
    image().Write<int16_t>(profile_ + kProfileApexPoint, c.apex_point);
}

// Leaves the point's middle coordinate as it was. Without a slice the record word is 0, which the
// steering takes as no room.
void CornerImage::SetEntry(int i, float x, float z, float low, float high, bool slice) const {
    const uint32_t e = Entry(i);
    image().Write<float>(e + en::kPoint + 0, x);
    image().Write<float>(e + en::kPoint + 8, z);
    image().Write<float>(e + en::kLowBound, low);
    image().Write<float>(e + en::kHighBound, high);
    image().Write<uint32_t>(e + en::kSliceRecord, slice ? slice_ : 0u);
}

PPCContext CornerImage::Context() const {
    PPCContext ctx = ai::AiImage::Context();
    ctx.r1 = kHandOverR1;
    ctx.r3 = kUpperGarbage | driver_;
    ctx.r4 = kUpperGarbage | corner();
    ctx.r5 = kUpperGarbage | kArgumentWord;
    ctx.r30 = 0x3030303012345678ull;
    ctx.r31 = 0x3131313187654321ull;
    // f31 is a saved register like r30 and r31, so it too holds a recognisable value.
    ctx.f31 = -1.0e-3;
    ctx.f1 = -0.0;
    guest::SetFlushMode(ctx);
    return ctx;
}

test_support::ScratchMask CornerImage::Mask(Call call) const {
    test_support::ScratchMask mask;
    switch (call) {
        case Call::kSteerIntoCorner: {
            IntoFrame(mask, 0);
            const int32_t start = image().Read<int16_t>(corner() + kStartIndex);
            const int32_t apex = image().Read<int16_t>(profile_ + kProfileApexPoint);
            // Predicts from the image, before the run, which function SteerIntoCorner will call,
            // so that only that branch's frames are masked. Start -3 and apex 2 give -1 and steer
            // out directly; start -2 and apex 2 give 0 and go to the corner point.
            if (start + apex < 0)
                OutFrames(mask, csf::kSteerIntoCorner);
            else
                PointFrames(mask, csf::kSteerIntoCorner);
            break;
        }
        case Call::kSteerAtCornerPoint:
            PointFrames(mask, 0);
            break;
        case Call::kSteerOutOfCorner:
            OutFrames(mask, 0);
            break;
        case Call::kSteerByRoom:
            ByRoomFrame(mask, 0);
            break;
        case Call::kLimitSlide:
            break;  // a leaf
    }
    return mask;
}

test_support::DifferentialOutcome CornerImage::Compare(Call call) const {
    // The mask is worked out before either form runs, so it reflects the prepared case and not
    // what a run leaves.
    return test_support::RunTwoForms(
        image(), Context(), [call](PPCContext& c, uint8_t* base) { RunTranslated(call, c, base); },
        [call](PPCContext& c, uint8_t* base) { RunNative(call, c, base); }, Mask(call));
}

test_support::GuestImage CornerImage::After(Call call, bool native) const {
    // No mask applies here: the caller gets the whole image, frame words included, and can compare
    // it with the untouched original.
    test_support::GuestImage copy = image().Clone();
    PPCContext ctx = Context();
    if (native)
        RunNative(call, ctx, copy.base());
    else
        RunTranslated(call, ctx, copy.base());
    return copy;
}

test_support::GuestImage CornerImage::AfterAccumulating() const {
    test_support::GuestImage copy = image().Clone();
    ai_drivers::AccumulateSteer(copy.base(), driver_);
    return copy;
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    // ADD_FAILURE does not stop the test, so every difference is reported; an empty list passes.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace cornering_test
