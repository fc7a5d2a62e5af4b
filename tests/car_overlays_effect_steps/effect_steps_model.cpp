/*
 * Replays the car overlays' trail, smoke, light-sprite and particle steps in host arithmetic on a
 * guest image, giving a second result to compare a translated run with. A step subtracts its frame
 * size from the caller's r1, finds the vehicle through the object's own view, writes its
 * temporaries at that frame's offsets and returns the operations it would have called. The callees
 * are not run: their results come from the shared Answers, and a logged call copies the memory
 * behind its pointer at that moment. The order of writes, logged calls and random draws is
 * therefore part of the result, since later steps read the same record and random state.
 */
#include "effect_steps_model.h"

#include <xmmintrin.h>

#include <bit>
#include <cmath>

#include "guest/truncate_to_integer.h"
#include "hooks/vehicle_speed.h"
#include "matrix_math/transforms.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/car_overlays_light_step.h"
#include "support/title_random.h"
#include "records/overlay_views.h"

namespace car_overlays_effect_model {
namespace {

namespace co = ::car_overlays;
namespace es = ::car_overlays::effect_steps;
namespace ov = ::overlay_views;
namespace fr = es::frames;

uint64_t D(float value) { return std::bit_cast<uint64_t>(static_cast<double>(value)); }

// Host arithmetic as the scalar unit gives it: no flushing.
struct ScalarMode {
    // 0x1F80 is the SSE control word's default: round to nearest, exceptions masked, denormals
    // neither flushed nor read as zero. The destructor puts the thread's earlier mode back on
    // every way out of a step.
    ScalarMode() : saved(_mm_getcsr()) { _mm_setcsr(0x1F80u); }
    ~ScalarMode() { _mm_setcsr(saved); }
    unsigned saved;
};

// The vector unit's add of one lane: denormal inputs and results flushed to
// a zero of their sign.
float FlushDenormal(float x) {
    // A denormal of -1e-40 becomes -0, not +0; the sign stays visible where the words are compared
    // as bits.
    return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x;
}
// Inputs are flushed before the sum and the sum after it, so two denormals that would add up to a
// normal number still give zero. ScalarMode keeps denormals, which is why the vector adds need
// this by hand.
float FlushAdd(float a, float b) { return FlushDenormal(FlushDenormal(a) + FlushDenormal(b)); }

}  // namespace

// Everything up to the closing brace prints in hex, the data words without a 0x prefix; the stream
// is left in decimal afterwards.
std::ostream& operator<<(std::ostream& out, const OpCall& call) {
    out << std::hex << "{0x" << call.callee << " r3 0x" << call.r3 << " r4 0x" << call.r4 << " r5 0x" << call.r5
        << " r6 0x" << call.r6 << " r7 0x" << call.r7 << " r8 0x" << call.r8 << " f1 0x" << call.f1 << " f2 0x"
        << call.f2 << " f3 0x" << call.f3 << " lr 0x" << call.lr << " r1 0x" << call.r1 << " data";
    for (const uint32_t w : call.data) out << " " << w;
    return out << std::dec << "}";
}

// The count must stay within what the caller has laid out at r4, because Logged reads that many
// words from there whatever the operation.
uint32_t LoggedWords(uint32_t callee) {
    switch (callee) {
        case es::fn::kSmokeSetFrame:
        case es::fn::kSmokeEmit: return 24;    // the 96-byte frame
        case es::fn::kSmokeSetVelocity: return 6;  // the position, the spread and the axle value
        default: return 4;
    }
}

// Moves raw words rather than floats, so NaN payloads and signed zeros pass through unchanged.
Words4 EffectStepsModel::Read4(uint32_t address) const {
    return {W(address), W(address + 4), W(address + 8), W(address + 12)};
}

void EffectStepsModel::Put4(uint32_t address, const Words4& words) const {
    for (uint32_t k = 0; k < 4; ++k) PutW(address + 4 * k, words[k]);
}

// Copies the words at r4 now, so call it after the frame is filled and before the slot is reused
// for the next wheel or point. Registers beyond r3 and r4 stay 0 until the caller sets them.
OpCall EffectStepsModel::Logged(uint32_t callee, uint64_t r3, uint64_t r4, uint32_t lr, uint32_t r1) const {
    OpCall call;
    call.callee = callee;
    call.r3 = r3;
    call.r4 = r4;
    call.lr = lr;
    call.r1 = r1;
    for (uint32_t k = 0; k < LoggedWords(callee); ++k) call.data.push_back(W(static_cast<uint32_t>(r4) + 4 * k));
    return call;
}

// Advances the random state held in the image. One draw too many or too few shifts every later
// result, so draws must keep both their number and their order.
uint32_t EffectStepsModel::Rand() const { return test_support::title_random::Rand(image_); }

float EffectStepsModel::RandomRange(float lo, float hi) const {
    return test_support::title_random::RandomRange(image_, lo, hi);
}

// Two lookups: the object's own-view word picks an entry of the view table, and that entry holds
// the view's address.
uint32_t EffectStepsModel::View(uint32_t object) const {
    return W(object + ov::view_table::Word(W(object + co::kOwnView)));
}

uint32_t EffectStepsModel::Vehicle(uint32_t object) const { return W(View(object) + ov::view::kVehicle); }

// Gives the address of the point inside the wheel's contact record, not of the record; subtract
// kContactPoint to get back to the record's start.
uint32_t EffectStepsModel::Contact(uint32_t vehicle, uint32_t wheel) const {
    return vehicle + ov::vehicle::kContacts + ov::vehicle::kContactSize * wheel + ov::vehicle::kContactPoint;
}

float EffectStepsModel::Speed(uint32_t vehicle) const { return hooks::Vehicle_GetSpeedKmh(image_.base(), vehicle); }

// ---------------------------------------------------------------------------
// The trails.

std::vector<OpCall> EffectStepsModel::UpdateTrails(uint32_t object, uint32_t caller_r1) const {
    ScalarMode mode;
    std::vector<OpCall> calls;
    const uint32_t r1 = caller_r1 - fr::kTrails;
    // One point slot in the frame serves all the wheels in turn; after the loop it holds the last
    // wheel that has a trail.
    const uint32_t p = r1 + fr::kTrailPoint;
    const uint32_t vehicle = Vehicle(object), params = W(object + co::kParameters);
    const float one = F(es::words::kOne), zero = F(es::words::kZero);
    const uint32_t camera = es::ShownAtOnce(W(object + co::kCameraMode)) ? 1 : 0;
    for (uint32_t i = 0; i < es::kWheels; ++i) {
        const uint32_t trail = W(object + es::Trail(i));
        // A wheel without a trail keeps its tick count and its added flag as they were.
        if (trail == 0) continue;
        const float axle = F(vehicle + (i < 2 ? ov::vehicle::kAxle3384Front : ov::vehicle::kAxle3384Rear));
        const float width_base = axle * F(ov::kAxle3384Scale);
        const uint32_t block = vehicle + ov::vehicle::kWheelStride * i;
        const uint32_t kind = image_.Read<uint16_t>(vehicle + ov::vehicle::kContacts + ov::vehicle::kContactSize * i +
                                                    ov::vehicle::kSurfaceKind);
        // Kinds 0, 3 to 7 and 9 upwards take marks; 1, 2 and 8 do not. The slip is asked for only
        // when the wheel is on the ground on such a kind.
        bool marks = image_.Read<uint8_t>(block + ov::vehicle::kOnGround) != 0 &&
                     (kind == 0 || (kind > 2 && kind != 8));
        if (marks) marks = !(answers_.slip(vehicle, i, F(params + es::params::kTrailSlip)) == zero);
        const uint32_t ticks = object + es::WheelWord(i, es::kSlipTicks);
        const uint32_t added = object + es::WheelWord(i, es::kAddedLast);
        bool add = false;
        if (marks) {
            const uint32_t n = W(ticks), first = W(params + es::params::kFirstMarkTick),
                           last = W(params + es::params::kLastMarkTick);
            // The window is tested on the count before it is raised. With first 2 and last 5,
            // counts 0 and 1 add nothing, 2 to 5 add points, and the count then climbs to 10 and
            // stays there, past the window, until the marks stop.
            add = n >= first && n <= last;
            const uint32_t cap = 2 * last;
            PutW(ticks, n + 1 >= cap ? cap : n + 1);
        } else {
            // A break in the slip restarts the count, so the next slide has to wait for the first
            // tick again.
            PutW(ticks, 0);
        }
        const uint32_t c = Contact(vehicle, i);
        for (uint32_t k = 0; k < 3; ++k) PutF(p + 4 * k, F(c + 4 * k) + F(es::words::kWorldOffset + 4 * k));
        // w is set before the vector add, so the trail offset's fourth word is added to it as
        // well.
        PutF(p + 12, one);
        // Kept apart from the world offset's add: this one flushes denormals and rounds a second
        // time, so merging the two offsets could change the low bits.
        for (uint32_t k = 0; k < 4; ++k) PutF(p + 4 * k, FlushAdd(F(p + 4 * k), F(es::words::kTrailOffset + 4 * k)));
        if (add) {
            const float speed = Speed(vehicle);
            OpCall call = Logged(es::fn::kTrailAddPoint, trail, p, es::sites::Trail(i, es::sites::kTrailAdd), r1);
            // One 64-bit register carrying two words, kLiteralZero in the high half and
            // kLiteralOne in the low half.
            call.r5 = uint64_t{es::kLiteralZero} << 32 | es::kLiteralOne;
            call.r6 = 0;
            // The flag still holds the previous step's outcome here: a point added then continues
            // the mark, otherwise a new one starts. It must be read before the store below
            // replaces it.
            call.r7 = W(added) != 0 ? es::kContinuesMark : es::kStartsMark;
            // Only the front wheels, 0 and 1, depend on the camera mode; the rear ones pass 1 in
            // any mode.
            call.r8 = i >= 2 ? 1 : camera;
            call.f1 = D(speed);
            call.f2 = D(width_base * F(es::words::kWidthFactor));
            calls.push_back(call);
            // A refused point counts as not added, so the next one starts a new mark.
            PutW(added, answers_.add_point(trail, Read4(p)) != 0 ? 1 : 0);
        } else {
            PutW(added, 0);
        }
        // Logged whether or not a point was added, so the trail's last position follows the wheel
        // between marks too.
        calls.push_back(Logged(es::fn::kTrailSetLastPosition, trail, p, es::sites::Trail(i, es::sites::kTrailLast), r1));
    }
    return calls;
}

// ---------------------------------------------------------------------------
// The smoke.

float EffectStepsModel::Spread(uint32_t params, uint32_t bound, float k) const {
    // Draws once between b * k and k. If the draw exceeds b, a second draw is returned without
    // being compared again; otherwise b itself is. With b 0.5 and k 0.8 the range is 0.4 to 0.8: a
    // first draw of 0.45 returns 0.5, while 0.6 returns the second draw, which may lie below 0.5.
    // The number of draws therefore varies between one and two.
    const float b = F(params + bound);
    const float x = RandomRange(b * k, k);
    return b < x ? RandomRange(b * k, k) : b;
}

void EffectStepsModel::EmitSmoke(std::vector<OpCall>& calls, uint32_t object, uint32_t frame, uint32_t wheel,
                                 uint32_t shown, float amount, float speed, uint32_t r1) const {
    // A zero amount leaves the accumulator alone, so a fraction saved earlier waits for the next
    // smoke.
    if (static_cast<double>(amount) == static_cast<double>(F(es::words::kZero))) return;
    const uint32_t at = object + es::Accumulator(wheel);
    const float sum = F(at) + amount;
    // Stored before the test against one, so that amounts too small for a whole puff add up over
    // several steps.
    PutF(at, sum);
    if (sum < F(es::words::kOne)) return;
    // Only whole puffs are emitted and the fraction is kept: a sum of 2.75 emits 2 and leaves
    // 0.75.
    const float n = static_cast<float>(::guest::TruncateToLowWord(sum));
    // The emit is made from a nested frame, hence r1 lower by kEmit, while r4 still points at the
    // smoke step's frame.
    OpCall call = Logged(es::fn::kSmokeEmit, W(object + es::Smoke(wheel)), frame, es::sites::kEmitSmokeEmit,
                         r1 - fr::kEmit);
    call.r5 = wheel;
    call.r6 = wheel > 3 ? 1 : 0;
    call.r7 = shown;
    call.f1 = D(n);
    call.f2 = D(speed);
    calls.push_back(call);
    // Stands for the draws made inside Smoke::Emit: a fixed number for each call, not for each of
    // the n puffs.
    for (uint32_t k = 0; k < answers_.rands_per_puff; ++k) Rand();
    PutF(at, F(at) - n);
}

std::vector<OpCall> EffectStepsModel::UpdateSmoke(uint32_t object, uint32_t caller_r1) const {
    ScalarMode mode;
    std::vector<OpCall> calls;
    const uint32_t r1 = caller_r1 - fr::kSmoke;
    const auto at = [r1](uint32_t offset) { return r1 + offset; };
    const uint32_t vehicle = Vehicle(object), params = W(object + co::kParameters);
    const float one = F(es::words::kOne), zero = F(es::words::kZero);
    // Must come before the identity matrix is written below, which replaces the w of the first
    // four rows.
    for (uint32_t row = 0; row < 5; ++row) PutF(at(fr::kFrameMatrix + 16 * row + 12), one);
    // The region ends.
    const float factor = F(es::words::kRegionFactor);
    // Together with add_contact this gives b + (a - b) * factor, a point on the line through two
    // contacts; a factor of 0.5 would give their midpoint. Region A uses wheels 2 and 3, region B
    // wheels 0 and 1.
    const auto end = [&](uint32_t offset, uint32_t a, uint32_t b) {
        const uint32_t ca = Contact(vehicle, a), cb = Contact(vehicle, b);
        for (uint32_t k = 0; k < 3; ++k) PutF(at(offset + 4 * k), (F(ca + 4 * k) - F(cb + 4 * k)) * factor);
        PutF(at(offset + 12), one);
    };
    end(fr::kRegionA, 2, 3);
    end(fr::kRegionB, 0, 1);
    const auto add_contact = [&](uint32_t offset, uint32_t wheel) {
        // Vector loads ignore the low four address bits, so an address ending in 8 is read from
        // the one ending in 0. All four words are added, w included.
        const uint32_t c = Contact(vehicle, wheel) & ~15u;
        for (uint32_t k = 0; k < 4; ++k) PutF(at(offset + 4 * k), FlushAdd(F(at(offset + 4 * k)), F(c + 4 * k)));
    };
    add_contact(fr::kRegionA, 3);
    add_contact(fr::kRegionB, 1);
    const uint32_t mode_word = W(object + co::kCameraMode);
    const uint32_t shown = es::ShownAtOnce(mode_word) ? 1 : 0;
    for (uint32_t k = 0; k < 3; ++k) PutF(at(fr::kFramePosition + 4 * k), zero);
    PutF(at(fr::kFramePosition + 12), one);
    // A starting value only. A wheel in the air with no dust left writes no spread, so it keeps
    // the one the wheel before it left here.
    PutF(at(fr::kFrameSpread), one);
    PutF(at(fr::kWheelPosition + 12), one);
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t k = 0; k < 4; ++k) PutW(at(fr::kFrameMatrix + 16 * row + 4 * k), row == k ? 0x3F800000u : 0u);

    // Takes the size of v, limits it to the cap, then scales it. With a cap of 10 and a scale of
    // 0.1, -12 becomes 12, then 10, then 1.
    const auto intensity = [&](float v, uint32_t cap, uint32_t scale) {
        float x = std::fabs(v);
        if (F(cap) < x) x = F(cap);
        x = x * F(scale);
        return x < zero ? zero : x;
    };
    const auto spread_word = [&](float v) { PutF(at(fr::kFrameSpread), v); };
    for (uint32_t i = 0; i < es::kWheels; ++i) {
        const uint32_t smoke = W(object + es::Smoke(i));
        // Skipping here also skips the wheel's random draws and leaves its accumulator and dust
        // count unchanged.
        if (smoke == 0) continue;
        const uint32_t block = vehicle + ov::vehicle::kWheelStride * i;
        const float a0 = intensity(answers_.slip(vehicle, i, F(params + es::params::kSmokeSlip)),
                                   es::words::kSlipCap, es::words::kSlipScale);
        const float a1 = intensity(F(block + ov::vehicle::kSpin), es::words::kSpinCap, es::words::kSpinScale);
        // The larger of slip and spin drives the smoke of kinds 8, 1 and 2 and the dust; smoke on
        // marking surfaces uses the slip alone.
        const float amt = a1 > a0 ? a1 : a0;
        const float axle = F(vehicle + (i < 2 ? ov::vehicle::kAxle3764Front : ov::vehicle::kAxle3764Rear));
        const uint32_t c = Contact(vehicle, i);
        for (uint32_t k = 0; k < 3; ++k)
            PutF(at(fr::kWheelPosition + 4 * k), F(c + 4 * k) + F(es::words::kWorldOffset + 4 * k));
        Put4(at(fr::kFramePosition), Read4(at(fr::kWheelPosition)));
        PutF(at(fr::kFrameAxle), axle);
        // Raises only the frame's copy; the wheel position slot keeps the unraised point.
        PutF(at(fr::kFramePosition + 4), F(at(fr::kFramePosition + 4)) + F(block + ov::vehicle::kValue512));
        calls.push_back(Logged(es::fn::kSmokeSetFrame, smoke, at(fr::kFrame), es::sites::Smoke(i, es::sites::kSmokeFrame), r1));
        OpCall region = Logged(es::fn::kSmokeSetRegion, smoke, at(fr::kRegionA),
                               es::sites::Smoke(i, es::sites::kSmokeRegionCall), r1);
        // The second pointer's four words are appended to those of r4, so data holds region A and
        // then region B. r6 is the raw camera mode, not the shown flag.
        region.r5 = at(fr::kRegionB);
        region.r6 = mode_word;
        for (uint32_t k = 0; k < 4; ++k) region.data.push_back(W(at(fr::kRegionB) + 4 * k));
        calls.push_back(region);

        const uint32_t kind = image_.Read<uint16_t>(c - ov::vehicle::kContactPoint + ov::vehicle::kSurfaceKind);
        const bool marks = kind == 0 || (kind > 2 && kind != 8);
        const bool ground = image_.Read<uint8_t>(block + ov::vehicle::kOnGround) != 0;
        const uint32_t dust = object + es::WheelWord(i, es::kDustCount);
        const auto emit = [&](float amount) {
            EmitSmoke(calls, object, at(fr::kFrame), i, shown, amount, Speed(vehicle), r1);
        };
        if (ground) {
            if (marks) {
                // Drawn before the slip is tested and before the emit's own draws, so the random
                // state moves even when no smoke comes out.
                const float v = Spread(params, es::params::kMarkSpread, a0);
                // Without slip the base amount is not emitted either, so a wheel that merely rolls
                // gives no smoke here.
                if (!(a0 == zero)) emit(F(params + es::params::kMarkBase) + a0 * F(params + es::params::kMarkFactor));
                // Stored after the emit, whose logged frame was read before this wheel's new
                // spread; SetVelocity at the end of the loop sees it. The other branches keep the
                // same order.
                spread_word(v);
            } else if (kind == 8) {
                const float amount = (F(params + es::params::kKind8Factor) * amt) * one;
                const float v = Spread(params, es::params::kKind8Spread, amt);
                emit(amount);
                // Each step on kind 8 saves one unit of dust, up to kMostDust, to be spent once
                // the wheel leaves that surface.
                if (static_cast<int32_t>(W(dust)) < es::kMostDust) PutW(dust, W(dust) + 1);
                spread_word(v);
            } else if (static_cast<int16_t>(kind) == 1 || static_cast<int16_t>(kind) == 2) {
                const float amount = (F(params + es::params::kKind12Factor) * amt) * one;
                const float v = Spread(params, es::params::kKind12Spread, amt);
                emit(amount);
                spread_word(v);
            } else {
                spread_word(zero);
            }
        }
        // Spends one unit a step in the air or on a marking surface: a count of 3 lasts three such
        // steps, even if the amount is zero. Kinds 1 and 2 neither add nor spend. On a marking
        // surface this can be the wheel's second emit of the step, and its spread replaces the
        // first.
        if (static_cast<int32_t>(W(dust)) > 0 && (marks || !ground)) {
            const float v = Spread(params, es::params::kKind8Spread, amt);
            emit((F(params + es::params::kDustFactor) * amt) * one);
            spread_word(v);
            PutW(dust, W(dust) - 1);
        }
        OpCall velocity = Logged(es::fn::kSmokeSetVelocity, smoke, at(fr::kFramePosition),
                                 es::sites::Smoke(i, es::sites::kSmokeVelocity), r1);
        calls.push_back(velocity);
    }
    return calls;
}

// ---------------------------------------------------------------------------
// The particle sets.

bool EffectStepsModel::TakePoint(uint32_t object, uint32_t point, uint32_t frame, bool shift) const {
    const uint32_t view = View(object);
    const uint32_t model = W(view + ov::view::kModel);
    // Leaves before any write, so a missing point keeps the frame words of the last point taken.
    if (!answers_.has_point(model, point)) return false;
    const uint32_t body = W(W(view + ov::view::kVehicle) + ov::vehicle::kBody) + ov::rigid_body::kMatrix;
    for (uint32_t k = 0; k < 64; k += 4) PutW(frame + fr::kBodyMatrix + k, W(body + k));
    Put4(frame + fr::kModelPoint, answers_.point(model, point));
    Put4(frame + fr::kWorldPoint, Read4(frame + fr::kModelPoint));
    // Shifts x in model space, before the body matrix is applied, so the offset turns with the
    // car. The model point slot keeps the unshifted value.
    if (shift) PutF(frame + fr::kWorldPoint, F(frame + fr::kWorldPoint) - F(es::words::kPointOffset));
    matrix_math::Vec4Transform(image_.base(), frame + fr::kWorldPoint, frame + fr::kBodyMatrix, frame + fr::kWorldPoint);
    // Restores the scalar mode after the transform, so that the step's later arithmetic does not
    // depend on the mode it leaves.
    _mm_setcsr(0x1F80u);
    return true;
}

void EffectStepsModel::EachPoint(uint32_t object, uint32_t r1, bool b_sets,
                                 const std::function<void(uint32_t j, uint32_t set, uint32_t point)>& body) const {
    // Written once, ahead of the loop; a point that is taken replaces it with its own w, so the 1
    // remains only when none is.
    PutF(r1 + fr::kPointW, F(es::words::kOne));
    for (uint32_t j = 0; j < es::kPoints; ++j) {
        const uint32_t set = W(object + (b_sets ? es::SetB(j) : es::SetC(j)));
        const uint32_t number = (b_sets ? es::kFirstPointB : es::kFirstPointC) + j;
        // An empty set is rejected before the model is asked, so it leaves the frame untouched.
        // Index 1 asks for point 5 in the B sets and point 15 in the C sets.
        if (set != 0 && TakePoint(object, number, r1, b_sets)) body(j, set, r1 + fr::kWorldPoint);
    }
}

std::vector<OpCall> EffectStepsModel::UpdateParticlesB(uint32_t object, uint32_t caller_r1) const {
    ScalarMode mode;
    std::vector<OpCall> calls;
    const uint32_t r1 = caller_r1 - fr::kParticlesB;
    const uint32_t vehicle = Vehicle(object);
    namespace s = es::sites;
    EachPoint(object, r1, true, [&](uint32_t j, uint32_t set, uint32_t point) {
        OpCall emit = Logged(es::fn::kParticlesBEmit, set, point, s::Point(s::kBPoint, j, s::kBEmit), r1);
        emit.f1 = D(F(vehicle + ov::vehicle::kFloat6256));
        emit.f2 = D(F(vehicle + ov::vehicle::kFloat6252));
        emit.f3 = D(Speed(vehicle));
        calls.push_back(emit);
        calls.push_back(Logged(es::fn::kParticlesBSetPosition, set, point, s::Point(s::kBPoint, j, s::kBSetPosition), r1));
    });
    return calls;
}

// The light-sprite step takes its points as the B sets do, on the same
// frame layout, but for every light word (a 0 one included); the vehicle's
// word +2252 is read first and written to +720 last.
std::vector<LightPlacement> EffectStepsModel::UpdateLightSprites(uint32_t object, uint32_t caller_r1) const {
    namespace ls = ::car_overlays::light_step;
    // TakePoint writes at the particle step's offsets, so sharing it is valid only while both
    // frame layouts agree.
    static_assert(ls::kFrame == fr::kParticlesB && ls::kWorldPoint == fr::kWorldPoint && ls::kWorldW == fr::kPointW &&
                  ls::kModelPoint == fr::kModelPoint && ls::kBodyMatrix == fr::kBodyMatrix);
    ScalarMode mode;
    std::vector<LightPlacement> placed;
    const uint32_t r1 = caller_r1 - ls::kFrame;
    const uint32_t vehicle = Vehicle(object);
    const uint32_t kept = W(vehicle + ov::vehicle::kWord2252);
    PutF(r1 + fr::kPointW, F(es::words::kOne));
    for (uint32_t n = ls::kFirstPoint; n < ls::kFirstPoint + ls::kPoints; ++n) {
        if (!TakePoint(object, n, r1, true)) continue;
        const bool show = image_.Read<uint8_t>(vehicle + ov::vehicle::kByte2504) != 0;
        // Only a shown light draws from the random state; a hidden one is still placed.
        if (show) Rand();
        placed.push_back({W(object + ls::LightWord(n)), show, Read4(r1 + fr::kWorldPoint)});
    }
    PutW(object + ls::kKept, kept);
    return placed;
}

std::vector<OpCall> EffectStepsModel::UpdateParticlesC(uint32_t object, uint32_t caller_r1) const {
    ScalarMode mode;
    std::vector<OpCall> calls;
    const uint32_t r1 = caller_r1 - fr::kParticlesC;
    const uint32_t vehicle = Vehicle(object);
    namespace s = es::sites;
    EachPoint(object, r1, false, [&](uint32_t j, uint32_t set, uint32_t point) {
        calls.push_back(Logged(es::fn::kIsBehindCamera, object, point, s::Point(s::kCPoint, j, s::kCBehind), r1));
        // Behind the camera only the emit is dropped; the position call is still logged, so the
        // set keeps following the car.
        if (answers_.behind_camera(Read4(point)) == 0) {
            OpCall emit = Logged(es::fn::kParticlesCEmit, set, point, s::Point(s::kCPoint, j, s::kCEmit), r1);
            emit.f1 = D(F(es::words::kZero));
            calls.push_back(emit);
        }
        OpCall position = Logged(es::fn::kParticlesCSetPosition, set, point, s::Point(s::kCPoint, j, s::kCSetPosition), r1);
        position.f1 = D(Speed(vehicle));
        calls.push_back(position);
    });
    return calls;
}

}  // namespace car_overlays_effect_model
