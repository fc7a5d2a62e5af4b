/*
 * Builds a guest memory image with a driver, its car, a route and a path, and runs the speed
 * functions on it in translated or native form. The constructor fills in default values, and tests
 * then reshape the path through SetPath, SetEntry and SetCorner, which write straight into the
 * image. Entry makes the register context, with the driver in r3. Compare hands both forms to the
 * differential runner along with the stack words that Frames lists for masking, while the
 * RunTranslated and RunNative members run one form on a clone. ExpectSame turns the remaining
 * differences into test failures.
 */
#include "speed_fixture.h"

#include <bit>

#include <gtest/gtest.h>

#include "ai_drivers/flags.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/pace.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "ai_drivers/speed.h"
#include "ai_speed_guest.h"
#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace speed_test {
namespace {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace en = ai_drivers::entry;
namespace co = ai_drivers::corner;
namespace sf = ai_drivers::speed_frames;
namespace pf = ai_drivers::pace_frames;
using test_support::physics::GuestFrame;

// Guest addresses and word arguments are 32 bits, so the upper half of a register is dropped:
// 0xFFFFFFFF00001000 gives 0x00001000.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
// Floating-point registers hold doubles, so a native float result is widened from its bit pattern
// before it goes into f1.
double AsRegister(float value) { return ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(value)); }

}  // namespace

std::string Name(Fn fn) {
    switch (fn) {
        case Fn::kUpdateSpeed: return "UpdateSpeed";
        case Fn::kUpdateTargetSpeed: return "UpdateTargetSpeed";
        case Fn::kLimitForCorner: return "LimitForCorner";
        case Fn::kLimitByCurve: return "LimitByCurve";
        case Fn::kLimitSpeedBlend: return "LimitSpeedBlend";
        case Fn::kLimitSpeed: return "LimitSpeed";
        case Fn::kCornerFactor: return "CornerFactor";
        case Fn::kSpeedOverDistance: return "SpeedOverDistance";
    }
    // Reached only by a value outside the enumerators above; the switch has no default.
    return "?";
}

SpeedImage::SpeedImage(ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot)
        image().Write<uint32_t>(ai_.Driver(slot) + dr::kSlot, slot);
    // The driver's vehicle word, set next, ties the driver to this car.
    ai_.PlaceCar(kSlot);
    SetWord(dr::kVehicle, Vehicle());
    image().Write<float>(kRoute + ai_drivers::kRouteStep, 2.5f);
    image().Write<uint32_t>(ai_drivers::kRouteWord, kRoute);
    // Plausible car values, each distinct.
    Set(dr::kSpeedKmh, 142.0f);
    Set(dr::kReach, 2.75f);
    Set(dr::kCarFactor132, 1.125f);
    Set(dr::kCarFactor136, 0.6875f);
    Set(dr::kCarFactor140, 0.9375f);
    Set(dr::kLateralOffset, 0.25f);
    Set(dr::kTargetSpeed, 333.0f);
    // The values are halfwords, so 2 * 3 is the byte offset of the one at index 3.
    SetHalf(dr::kSkill + ai_drivers::skill::kValues + 2 * 3, 17);
    SetPath(12);
}

void SpeedImage::SetPath(int16_t count, int16_t head, int16_t target, Limits limits) const {
    const uint32_t p = Driver() + dr::kPath;
    image().Write<int16_t>(p + pa::kEntryCount, count);
    image().Write<int16_t>(p + pa::kHeadIndex, head);
    image().Write<int16_t>(p + pa::kTargetEntry, target);
    for (int32_t i = 0; i < count; ++i) {
        const float shift = 0.125f * static_cast<float>(i);
        SetEntry(i, {limits.low_limit - shift, limits.high_limit + shift, limits.low_bound - shift,
                     limits.high_bound + shift});
    }
}

// Entry i counts from the head, not from the start of the ring, and wraps after 80 slots: with the
// head at 78, entry 5 is slot 83 % 80 = 3. The head is read afresh on each call, so moving it
// later makes the same i name another slot. The sum head + i must not be negative, since % would
// then give a negative slot.
uint32_t SpeedImage::EntryAt(int32_t i) const {
    const uint32_t p = Driver() + dr::kPath;
    const int32_t head = image().Read<int16_t>(p + pa::kHeadIndex);
    return p + pa::kRing + en::kSize * static_cast<uint32_t>((head + i) % 80);
}

void SpeedImage::SetEntry(int32_t i, Limits limits) const {
    const uint32_t e = EntryAt(i);
    image().Write<float>(e + en::kLowLimit, limits.low_limit);
    image().Write<float>(e + en::kHighLimit, limits.high_limit);
    image().Write<float>(e + en::kLowBound, limits.low_bound);
    image().Write<float>(e + en::kHighBound, limits.high_bound);
}

uint32_t SpeedImage::Corner(uint32_t k) const { return Driver() + dr::kPath + pa::kCorners + co::kSize * k; }

// Writes profile k and points corner record k at it, then returns the record's address. The corner
// count becomes k + 1, so add corners in ascending order: setting corner 0 after corner 2 would
// leave a count of 1.
uint32_t SpeedImage::SetCorner(uint32_t k, const CornerProfile& profile, int16_t start, float turn) const {
    image().WriteBytes(Profile(k), test_support::ai::CornerProfileBytes(profile));
    const uint32_t a = Corner(k);
    image().Write<uint32_t>(a + co::kProfile, Profile(k));
    image().Write<uint32_t>(a + co::kPoints, Profile(k) + test_support::ai::corner_profile::kPoints);
    image().Write<int16_t>(a + 10, start);
    image().Write<float>(a + co::kTurnSign, turn);
    image().Write<float>(a + co::kCornerRoom, 99.0f);  // rewritten on every call
    image().Write<uint32_t>(a + co::kCornerKind, 3);   // cleared on every call
    image().Write<int16_t>(Driver() + dr::kPath + pa::kCornerCount, static_cast<int16_t>(k + 1));
    return a;
}

// The arguments fill the registers from r4 upwards, so args[0] is r4 and args[3] is r7.
PPCContext SpeedImage::Entry(std::vector<uint32_t> args) const {
    PPCContext ctx = AiImage::Context();
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = Driver();
    for (size_t k = 0; k < args.size(); ++k) ctx.gpr(4 + static_cast<int>(k)) = args[k];
    return ctx;
}

test_support::DifferentialOutcome SpeedImage::Compare(Fn fn, const PPCContext& ctx,
                                                     std::optional<int32_t> pace_state) const {
    return test_support::RunTwoForms(
        image(), ctx, [fn](PPCContext& c, uint8_t* base) { speed_test::RunTranslated(fn, c, base); },
        [fn](PPCContext& c, uint8_t* base) { speed_test::RunNative(fn, c, base); }, Frames(fn, pace_state));
}

// Runs on a clone and a copy of the context, so the fixture stays as it was and one setup can
// serve several runs.
SpeedImage::Run SpeedImage::RunTranslated(Fn fn, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    speed_test::RunTranslated(fn, run.ctx, run.image.base());
    return run;
}

SpeedImage::Run SpeedImage::RunNative(Fn fn, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    speed_test::RunNative(fn, run.ctx, run.image.base());
    return run;
}

// The switch stays off for the whole call, not only for the outermost function.
void RunTranslated(Fn fn, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    switch (fn) {
        case Fn::kUpdateSpeed: ai_guest::AiDriver_UpdateSpeed(ctx, base); return;
        case Fn::kUpdateTargetSpeed: ai_guest::AiDriver_UpdateTargetSpeed(ctx, base); return;
        case Fn::kLimitForCorner: ai_guest::AiDriver_LimitForCorner(ctx, base); return;
        case Fn::kLimitByCurve: ai_guest::AiDriver_LimitByCurve(ctx, base); return;
        case Fn::kLimitSpeedBlend: ai_guest::AiDriver_LimitSpeedBlend(ctx, base); return;
        case Fn::kLimitSpeed: ai_guest::AiDriver_LimitSpeed(ctx, base); return;
        case Fn::kCornerFactor: ai_guest::AiDriver_CornerFactor(ctx, base); return;
        case Fn::kSpeedOverDistance: ai_guest::AiDriver_SpeedOverDistance(ctx, base); return;
    }
}

// As the native drive reaches them: the flush bits clear, the registers' low
// words in, each frame r1 less the translated frame's size, the r3 (and f1)
// the native answers written back.
void RunNative(Fn fn, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    guest::ClearFlushMode(ctx);
    // Both words are taken before the call because several cases below overwrite r3, and two of
    // them write the driver address back into it.
    const uint32_t d = Low(ctx.r3), r1 = Low(ctx.r1);
    switch (fn) {
        case Fn::kUpdateSpeed: ctx.r3 = ai_drivers::UpdateSpeed(base, d, r1 - sf::kUpdateSpeed); return;
        case Fn::kUpdateTargetSpeed:
            ctx.r3 = ai_drivers::UpdateTargetSpeed(base, d, Low(ctx.r4), r1 - sf::kUpdateTargetSpeed);
            return;
        case Fn::kLimitForCorner:
            ctx.r3 = ai_drivers::LimitForCorner(base, d, Low(ctx.r4), Low(ctx.r5), r1 - sf::kLimitForCorner);
            return;
        // Takes no frame address and leaves r3 as it came in.
        case Fn::kLimitByCurve:
            ai_drivers::LimitByCurve(base, d, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7));
            return;
        case Fn::kLimitSpeedBlend:
            ai_drivers::LimitSpeedBlend(base, d, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7), Low(ctx.r8),
                                        r1 - sf::kLimitSpeedBlend);
            ctx.r3 = d;
            return;
        case Fn::kLimitSpeed:
            ai_drivers::LimitSpeed(base, d, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7), r1 - sf::kLimitSpeed);
            ctx.r3 = d;
            return;
        case Fn::kCornerFactor:
            ctx.f1 = AsRegister(ai_drivers::CornerFactor(base, d, Low(ctx.r4), Low(ctx.r5)));
            return;
        case Fn::kSpeedOverDistance:
            ctx.f1 = AsRegister(ai_drivers::SpeedOverDistance(base, d, Low(ctx.r4)));
            return;
    }
}

// Depths count down from the entry r1. Each helper adds its function's frame, then those of its
// callees, deeper by that frame's size, so under UpdateSpeed the LimitSpeed frame lies below the
// sizes of UpdateSpeed, UpdateTargetSpeed, LimitForCorner and LimitSpeedBlend together.
test_support::ScratchMask Frames(Fn fn, std::optional<int32_t> pace_state) {
    test_support::ScratchMask mask;
    auto add = [&](uint32_t depth, uint32_t size, uint32_t saved) {
        test_support::physics::AddFrameWords(mask, kEntryR1, GuestFrame{.depth = depth, .size = size, .saved_bytes = saved});
    };
    auto limit_speed = [&](uint32_t depth) { add(depth, sf::kLimitSpeed, sf::kLimitSpeedSaved); };
    auto blend = [&](uint32_t depth) {
        add(depth, sf::kLimitSpeedBlend, sf::kLimitSpeedBlendSaved);
        limit_speed(depth + sf::kLimitSpeedBlend);
    };
    auto corner = [&](uint32_t depth) {
        add(depth, sf::kLimitForCorner, sf::kLimitForCornerSaved);
        blend(depth + sf::kLimitForCorner);
    };
    auto target = [&](uint32_t depth) {
        add(depth, sf::kUpdateTargetSpeed, sf::kUpdateTargetSpeedSaved);
        // The pace state's frames and the corner limit's start at this same depth, because both
        // are entered directly from UpdateTargetSpeed's frame.
        const uint32_t below = depth + sf::kUpdateTargetSpeed;
        // The pace state's frames: UpdateState, then its state's step (state
        // 3's saves one register more than the others').
        add(below, pf::kUpdateState, pf::kUpdateStateSaved);
        // Without a given state both step frames are masked. State 2 masks only the common step,
        // state 3 only its own, and state 0 neither, which keeps the comparison as strict as the
        // known state allows.
        const bool step = !pace_state || (*pace_state >= 2 && *pace_state <= 6 && *pace_state != 3);
        if (step) add(below + pf::kUpdateState, pf::kStateStep, pf::kStateStepSaved);
        if (!pace_state || *pace_state == 3) add(below + pf::kUpdateState, pf::kUpdateState3, pf::kUpdateState3Saved);
        corner(below);
    };
    switch (fn) {
        case Fn::kUpdateSpeed:
            add(0, sf::kUpdateSpeed, sf::kUpdateSpeedSaved);
            target(sf::kUpdateSpeed);
            break;
        case Fn::kUpdateTargetSpeed: target(0); break;
        case Fn::kLimitForCorner: corner(0); break;
        case Fn::kLimitSpeedBlend: blend(0); break;
        case Fn::kLimitSpeed: limit_speed(0); break;
        // These three add no frame, so their mask stays empty.
        case Fn::kLimitByCurve:
        case Fn::kCornerFactor:
        case Fn::kSpeedOverDistance: break;
    }
    return mask;
}

// A difference in f1 counts only for the two functions that return their result there; for the
// others it is skipped. The colon in the prefix matters: without it, differences in f10 to f13
// would be dropped as well.
void ExpectSame(Fn fn, const test_support::DifferentialOutcome& outcome) {
    const bool f1_counts = fn == Fn::kCornerFactor || fn == Fn::kSpeedOverDistance;
    for (const auto& difference : outcome.differences) {
        if (!f1_counts && difference.rfind("f1:", 0) == 0) continue;
        ADD_FAILURE() << Name(fn) << ": " << difference;
    }
}

}  // namespace speed_test
