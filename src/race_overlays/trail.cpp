/*
 * Keeps a ring of laid points per wheel in guest memory, as the words of a trail record. Points go
 * in at the tail and expire at the head; the live count tells an empty ring from a full one, since
 * head equals tail in both. AdaptUpdateTrails, bound by the override at the foot, runs
 * UpdateTrails, which for each wheel lays a point through TrailAddPoint and then moves the last
 * position, the order the next point's direction depends on. TrailUpdate ages and fades the
 * points. Steps that need flushed denormals sit in small out-of-line helpers; the rest runs with
 * flushing off.
 */
#include "race_overlays/trail.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "overlay_sprite_steps.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/accessors.h"
#include "race_overlays/car_overlays_lines.h"
#include "race_overlays/flags.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/overlay_views.h"
#include "records/trail_marker.h"
#include "vector_library/float_rules.h"

namespace race_overlays {
namespace {

namespace tmr = ::trail_marker;
namespace tr = ::trail_marker::trail;
namespace pt = ::trail_marker::point;
namespace ts = ::trail_marker::trail_settings;
namespace co = ::car_overlays;
namespace es = ::car_overlays::effect_steps;
namespace veh = ::overlay_views::vehicle;
using vector_library::FlushZone;
using vector_library::Pin;

// UpdateTrails passes the es marks and TrailAddPoint compares against the tmr ones, so the two
// definitions must agree or a continued mark would be laid as a new run.
static_assert(es::kStartsMark == tmr::kStartsMark && es::kContinuesMark == tmr::kContinuesMark);

// A single's word as the double lfs makes of it, and the word stfs stores.
double LoadF(const uint8_t* base, uint32_t at) { return ppc_ops::SingleBitsToDouble(Word(base, at)); }
void StoreF(uint8_t* base, uint32_t at, double value) { SetWord(base, at, ppc_ops::DoubleToSingleBits(value)); }

// The index is not checked here: it has to be a head, a tail or a counter already kept below the
// capacity.
uint32_t SlotAt(uint32_t trail, uint32_t index) { return trail + tr::kSlots + tr::kSlotSize * index; }

// a mod n through the guest's signed division (n neither 0 nor -1 here).
uint32_t Wrap(uint32_t a, uint32_t n) { return a - static_cast<uint32_t>(ppc_ops::Divw(a, n)) * n; }
// With 500 slots, 3 gives 4 - 0 x 500 = 4, and 499 gives 500 - 1 x 500 = 0, the first slot again.
uint32_t NextSlot(uint32_t a, uint32_t n) { return Wrap(a + 1, n); }

// fctiwz; stfiwx: the alpha toward zero.
uint32_t AlphaWord(double alpha) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(alpha))); }

// The two capacities the ring's division must not meet. TrailUpdate and UpdateTrails ask before
// their first write, so that declining leaves guest memory as it was.
bool NoRing(uint32_t n) { return n == tr::kNoCapacity || n == tr::kWrappedCapacity; }

// The length of (x, y, z) in the flushing mode; out of line so that no
// scalar step of the caller is scheduled inside the zone.
[[gnu::noinline]] double FlushedLength(double x, double y, double z) {
    double length;
    {
        // The zone lasts to the end of the block. The pins inside hold the inputs after its start
        // and the result before its end; a compiler does not take the float mode for a dependency
        // and could otherwise move the arithmetic across either edge.
        FlushZone zone;
        Pin(x);
        Pin(y);
        Pin(z);
        length = overlay_sprite_steps::LengthOf(overlay_sprite_steps::SquaredLength(x, y, z));
        Pin(length);
    }
    Pin(length);
    return length;
}

struct Lanes3 {
    float x, y, z;
};

// S = -(U x D), lane by lane in the flushing mode.
[[gnu::noinline]] Lanes3 SideOffset(TrailUp u, float dx, float dy, float dz) {
    using ppc_ops::VMul;
    using ppc_ops::VNeg;
    using ppc_ops::VSub;
    Lanes3 s;
    {
        FlushZone zone;
        Pin(u.x), Pin(u.y), Pin(u.z), Pin(dx), Pin(dy), Pin(dz);
        // The negation is a step of its own: swapping the operands instead would turn the -0 of
        // two equal products into +0. With U = (0, 1, 0) and D = (3, 0, 4), S is (-4, -0, 3):
        // level, at right angles to D, and 5 long.
        s.x = VNeg(VSub(VMul(u.y, dz), VMul(u.z, dy)));
        s.y = VNeg(VSub(VMul(u.z, dx), VMul(u.x, dz)));
        s.z = VNeg(VSub(VMul(u.x, dy), VMul(u.y, dx)));
        Pin(s.x), Pin(s.y), Pin(s.z);
    }
    Pin(s.x), Pin(s.y), Pin(s.z);
    return s;
}

// k S, lane by lane in the flushing mode.
[[gnu::noinline]] Lanes3 Scaled(float k, Lanes3 s) {
    using ppc_ops::VMul;
    Lanes3 o;
    {
        FlushZone zone;
        Pin(k), Pin(s.x), Pin(s.y), Pin(s.z);
        o.x = VMul(k, s.x);
        o.y = VMul(k, s.y);
        o.z = VMul(k, s.z);
        Pin(o.x), Pin(o.y), Pin(o.z);
    }
    Pin(o.x), Pin(o.y), Pin(o.z);
    return o;
}

// to := a + b as four lanes in the flushing mode, each address with its low
// four bits cleared (lvx; lvx; vaddfp; stvx).
[[gnu::noinline]] void AddFourLanes(uint8_t* base, uint32_t to, uint32_t a, uint32_t b) {
    // An address off a 16-byte boundary moves down to it, 0x1058 to 0x1050, so the sum lands on
    // the point the caller wrote only when that point is aligned.
    a &= ~15u;
    b &= ~15u;
    to &= ~15u;
    float x[4], y[4], sum[4];
    // All eight lanes are loaded before any is stored, which lets `to` be the same address as `a`,
    // as it is in UpdateTrails.
    for (uint32_t k = 0; k < 4; ++k) {
        x[k] = guest::load_be<float>(base, a + 4 * k);
        y[k] = guest::load_be<float>(base, b + 4 * k);
    }
    {
        FlushZone zone;
        for (uint32_t k = 0; k < 4; ++k) {
            Pin(x[k]);
            Pin(y[k]);
            sum[k] = ppc_ops::VAdd(x[k], y[k]);
            Pin(sum[k]);
        }
    }
    for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, to + 4 * k, sum[k]);
}

}  // namespace

// Leaves the head, tail, live count, capacity and settings unwritten, and of the slots' vectors
// sets just the w words. The capacity has to be in place before TrailReset, which takes its slot
// count from it.
void TrailConstruct(uint8_t* base, uint32_t trail) {
    OverlayConstruct(base, trail);
    // Has to follow OverlayConstruct, which stores the base table into an overlay's table word;
    // the other way round the trail would keep the base's table.
    SetWord(base, trail + tr::kTable, tr::kClassTable);
    const uint32_t one = Word(base, tmr::kOneWord);
    for (uint32_t k = 0; k < tr::kSlotCount; ++k)
        for (const uint32_t v : pt::kVectors) SetWord(base, SlotAt(trail, k) + v + tmr::kW, one);
    SetWord(base, trail + tr::kConstructExtraOne, one);
    guest::LogRunning(once::kTrailConstruct);
}

// Capacity and settings stay as they are. Slots past the capacity keep their old contents, and the
// capacity must not exceed the slots the record holds.
void TrailReset(uint8_t* base, uint32_t trail) {
    SetWord(base, trail + tr::kHead, 0);
    SetWord(base, trail + tr::kTail, 0);
    SetWord(base, trail + tr::kLive, 0);
    const uint32_t zero = Word(base, tmr::kZeroWord);
    const uint32_t one = Word(base, tmr::kOneWord);
    SetOriginWords(base, trail + tr::kLast, zero, one);
    const auto n = static_cast<int32_t>(Word(base, trail + tr::kCapacity));
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t s = SlotAt(trail, static_cast<uint32_t>(k));
        SetOriginWords(base, s + pt::kPosition, zero, one);
        SetOriginWords(base, s + pt::kPrevious, zero, one);
        SetWord(base, s + pt::kRed, 0);
        SetWord(base, s + pt::kGreen, 0);
        SetWord(base, s + pt::kBlue, 0);
        SetWord(base, s + pt::kAlpha, pt::kResetAlpha);
        SetWord(base, s + pt::kVisible, 0);
        SetWord(base, s + pt::kWidth, zero);
        SetWord(base, s + pt::kAlphaFloat, zero);
        SetWord(base, s + pt::kLife, 0);
        SetOriginWords(base, s + pt::kDirection, zero, one);
        SetOriginWords(base, s + pt::kEdgeA, zero, one);
        SetOriginWords(base, s + pt::kEdgeB, zero, one);
        // The same run word and visible word that TrailUpdate gives a point when it expires, so an
        // unused slot and an expired one read alike in both.
        SetWord(base, s + pt::kRun, pt::kNoRun);
        SetWord(base, s + pt::kBreak, 0);
        SetWord(base, s + pt::kCell, 0);
        SetWord(base, s + pt::kPeak, zero);
    }
    guest::LogRunning(once::kTrailReset);
}

// True means the tick is done, an empty ring included; false asks the caller to run the translated
// body instead.
bool TrailUpdate(uint8_t* base, uint32_t trail) {
    const uint32_t n = Word(base, trail + tr::kCapacity);
    if (NoRing(n)) return false;
    guest::LogRunning(once::kTrailUpdate);
    auto live = static_cast<int32_t>(Word(base, trail + tr::kLive));
    if (live == 0) return true;
    uint32_t head = Word(base, trail + tr::kHead);
    // Looks at the life the previous tick left, so a point that counted down to 0 stays in the
    // ring for that tick and goes at the start of the next. Testing the head alone is enough to
    // find the oldest point, as points are laid at the tail.
    if (static_cast<int32_t>(Word(base, SlotAt(trail, head) + pt::kLife)) <= 0) {
        const uint32_t s = SlotAt(trail, head);
        SetWord(base, s + pt::kRun, pt::kNoRun);
        SetWord(base, s + pt::kVisible, 0);
        head = NextSlot(head, n);
        SetWord(base, trail + tr::kHead, head);
        live -= 1;
        SetWord(base, trail + tr::kLive, static_cast<uint32_t>(live));
        if (live == 0) return true;
        // The point this one continued from has just left the ring, so it can no longer be joined
        // to anything before it.
        SetWord(base, SlotAt(trail, head) + pt::kRun, pt::kStartsRun);
    }
    const uint32_t settings = Word(base, trail + tr::kSettings);
    const double one = LoadF(base, tmr::kOneWord);
    const double zero = LoadF(base, tmr::kZeroWord);
    // From here head and live are the cursor and the countdown of the walk and are not stored
    // back; the ring's own words were settled above. The body runs before its test, which the
    // returns on a live count of 0 make right.
    do {
        const uint32_t s = SlotAt(trail, head);
        uint32_t life = Word(base, s + pt::kLife) - 1;
        // A point behind the head may already be at 0; 0 - 1 is 0xFFFFFFFF, negative when signed,
        // and is put back to 0 instead of starting a huge life.
        if (static_cast<int32_t>(life) < 0) life = 0;
        SetWord(base, s + pt::kLife, life);
        // Laid with a life of 10, a point has 9 after one tick (difference 1) and 8 after two
        // (difference 2, shown). The difference is unsigned: should the settings' life now be
        // below what is left, it wraps to a large number and the point shows at once. Nothing here
        // hides a point again while it lives.
        if (Word(base, settings + ts::kLife) - life >= 2) SetWord(base, s + pt::kVisible, 1);
        const double peak = LoadF(base, s + pt::kPeak);
        double alpha = peak;
        const uint32_t fade = Word(base, settings + ts::kFade);
        // With a fade of 4 and a life of 1 the share is 0.25, so a peak of 100 gives an alpha of
        // 25; a life of 4 or more keeps the peak. A fade of 0 is never above the life, so the
        // division is not reached with 0. Each step rounds to single, so the order of the factors
        // matters to the last bit.
        if (fade > life) {
            const double share = ppc_ops::Fdivs(one, ppc_ops::UnsignedWordToSingle(fade));
            alpha = ppc_ops::Fmuls(ppc_ops::Fmuls(ppc_ops::WordToSingle(life), share), peak);
        }
        // The peak is applied last and so wins over ZERO should it be negative. A NaN fails both
        // comparisons and passes through.
        if (zero > alpha) alpha = zero;
        if (alpha > peak) alpha = peak;
        StoreF(base, s + pt::kAlphaFloat, alpha);
        SetWord(base, s + pt::kAlpha, AlphaWord(alpha));
        head = NextSlot(head, n);
        live -= 1;
    } while (live > 0);
    return true;
}

// The direction runs from the trail's last position, not from the last laid point, and this
// function does not move that position: the caller does so afterwards with TrailSetLastPosition.
// Both refusals come before the first write to the trail.
uint32_t TrailAddPoint(uint8_t* base, uint32_t trail, uint32_t point, TrailUp up, uint32_t mode, uint32_t visible,
                       double speed, double width) {
    using ppc_ops::Fadds;
    using ppc_ops::Fmuls;
    using ppc_ops::Fsubs;
    guest::LogRunning(once::kTrailAddPoint);
    const uint32_t live = Word(base, trail + tr::kLive);
    if (static_cast<int32_t>(live) >= static_cast<int32_t>(Word(base, trail + tr::kCapacity))) return 0;
    const uint32_t last = trail + tr::kLast;
    const double dx = Fsubs(LoadF(base, point + 0), LoadF(base, last + 0));
    const double dy = Fsubs(LoadF(base, point + 4), LoadF(base, last + 4));
    const double dz = Fsubs(LoadF(base, point + 8), LoadF(base, last + 8));
    if (FlushedLength(dx, dy, dz) == LoadF(base, tmr::kZeroWord)) return 0;

    const uint32_t settings = Word(base, trail + tr::kSettings);
    const uint32_t tail = Word(base, trail + tr::kTail);
    const uint32_t s = SlotAt(trail, tail);
    for (uint32_t k = 0; k < 16; k += 4) SetWord(base, s + pt::kPosition + k, Word(base, point + k));
    for (uint32_t k = 0; k < 16; k += 4) SetWord(base, s + pt::kPrevious + k, Word(base, last + k));
    // Only x, y and z are written; the direction's w keeps the ONE that TrailConstruct and
    // TrailReset put there, and so do those of the two edges below.
    StoreF(base, s + pt::kDirection + 0, dx);
    StoreF(base, s + pt::kDirection + 4, dy);
    StoreF(base, s + pt::kDirection + 8, dz);
    StoreF(base, s + pt::kWidth, width);
    // `live` is the count before this point. On an empty ring there is nothing to continue, so
    // even a continuing mode starts a run.
    SetWord(base, s + pt::kRun,
            mode == tmr::kContinuesMark && live != 0 ? pt::kContinuesRun : pt::kStartsRun);

    // The peak alpha: speed x G + the settings' base, at most the cap.
    double peak = ppc_ops::Fmadds(speed, LoadF(base, tmr::words::kSpeedFactor), LoadF(base, settings + ts::kAlphaBase));
    // Only an upper bound: a negative or NaN peak is stored as it is.
    const double cap = LoadF(base, tmr::words::kPeakCap);
    if (cap < peak) peak = cap;
    StoreF(base, s + pt::kPeak, peak);
    StoreF(base, s + pt::kAlphaFloat, peak);
    SetWord(base, s + pt::kAlpha, AlphaWord(peak));
    SetWord(base, s + pt::kVisible, visible);
    // The life is copied at laying, so a later change of the settings does not alter what this
    // point has left.
    SetWord(base, s + pt::kLife, Word(base, settings + ts::kLife));
    SetWord(base, s + pt::kCell, 0);
    SetWord(base, s + pt::kRed, pt::kAddedColour);
    SetWord(base, s + pt::kGreen, pt::kAddedColour);
    SetWord(base, s + pt::kBlue, pt::kAddedColour);

    // The edges: the position -/+ H x (width / |S|) S, S = -(U x D).
    const Lanes3 side = SideOffset(up, static_cast<float>(LoadF(base, s + pt::kDirection + 0)),
                                   static_cast<float>(LoadF(base, s + pt::kDirection + 4)),
                                   static_cast<float>(LoadF(base, s + pt::kDirection + 8)));
    // Scaling by width / |S| makes the offset exactly as long as the width: S = (-4, 0, 3) with a
    // width of 10 gives k = 2 and the offset (-8, 0, 6). The edges then lie H times that to either
    // side of the position, 2 x H x width apart.
    const double k = ppc_ops::Fdivs(width, FlushedLength(side.x, side.y, side.z));
    const Lanes3 o = Scaled(static_cast<float>(k), side);
    const double h = LoadF(base, tmr::words::kEdgeFactor);
    const double offsets[3] = {o.x, o.y, o.z};
    for (uint32_t c = 0; c < 3; ++c) {
        const double q = LoadF(base, s + pt::kPosition + 4 * c);
        const double d = Fmuls(offsets[c], h);
        StoreF(base, s + pt::kEdgeB + 4 * c, Fadds(q, d));
        StoreF(base, s + pt::kEdgeA + 4 * c, Fsubs(q, d));
    }
    // When this point fills the ring the tail lands on the head; the live count then equals the
    // capacity and the next call returns 0 at its first test.
    SetWord(base, trail + tr::kTail, NextSlot(tail, Word(base, trail + tr::kCapacity)));
    SetWord(base, trail + tr::kLive, live + 1);
    return 1;
}

void TrailSetLastPosition(uint8_t* base, uint32_t trail, uint32_t point) {
    CopyFourWords(base, trail + tr::kLast, point);
    guest::LogRunning(once::kTrailSetLastPosition);
}

bool UpdateTrails(uint8_t* base, uint32_t car, uint32_t frame, double f1, TrailsEnd* end) {
    using ppc_ops::Fadds;
    using ppc_ops::Fmuls;
    // All wheels are checked before anything is written. Declining halfway would have the
    // translated step run again over wheels already done, counting their slip ticks twice. A
    // missing trail is no reason to decline; it is reported and skipped below.
    for (uint32_t wheel = 0; wheel < es::kWheels; ++wheel) {
        const uint32_t trail = Word(base, car + es::Trail(wheel));
        if (trail != 0 && NoRing(Word(base, trail + tr::kCapacity))) return false;
    }
    const uint32_t view = View(base, car, Word(base, car + co::kOwnView));
    const uint32_t params = Word(base, car + co::kParameters);
    const uint32_t shown = es::ShownAtOnce(Word(base, car + co::kCameraMode)) ? 1u : 0u;
    end->r3 = view;
    end->f1 = f1;
    const uint32_t point = frame + es::frames::kTrailPoint;
    const uint32_t up = frame + es::frames::kTrailUp;
    for (uint32_t wheel = 0; wheel < es::kWheels; ++wheel) {
        const uint32_t trail = Word(base, car + es::Trail(wheel));
        if (trail == 0) {
            ReportMissingStepChild(car, es::Trail(wheel), es::fn::kUpdateTrails);
            continue;
        }
        // OverlayView::AxleValue3384, in place.
        const uint32_t vehicle = Word(base, view + overlay_views::view::kVehicle);
        const double width_base = Fmuls(
            LoadF(base, vehicle + (wheel < 2 ? veh::kAxle3384Front : veh::kAxle3384Rear)),
            LoadF(base, overlay_views::kAxle3384Scale));
        end->f1 = width_base;
        bool marks = false;
        // The surface is asked about only for a wheel on the ground, and the slip only when that
        // surface takes marks; otherwise f1 keeps the width base.
        if (WheelOnGround(base, view, wheel) != 0 && WheelSurfaceMarks(base, view, wheel)) {
            const float slip = WheelSlip(base, view, wheel, LoadF(base, params + es::params::kTrailSlip));
            end->f1 = slip;
            // Written as a negated equality so that a NaN slip marks, as does a negative one.
            marks = !(static_cast<double>(slip) == LoadF(base, es::words::kZero));
        }
        const uint32_t ticks = car + es::WheelWord(wheel, es::kSlipTicks);
        bool add = false;
        if (marks) {
            const uint32_t n = Word(base, ticks);
            const uint32_t last = Word(base, params + es::params::kLastMarkTick);
            // Tested on the count before this tick's increment. With a first tick of 3 and a last
            // of 10, counts 0 to 2 lay nothing, 3 to 10 lay points and later ones nothing until
            // the wheel stops marking and the count returns to 0.
            add = n >= Word(base, params + es::params::kFirstMarkTick) && n <= last;
            const uint32_t most = last << 1;
            // Stops at twice the last tick: with 10, a count of 19 goes to 20 and stays there.
            // Held still, it cannot wrap round to 0 and enter the window again during one long
            // slide.
            SetWord(base, ticks, n + 1 >= most ? most : n + 1);
        } else {
            SetWord(base, ticks, 0);
        }
        const uint32_t contact = WheelContact(base, view, wheel);
        for (uint32_t k = 0; k < 3; ++k)
            StoreF(base, point + 4 * k, Fadds(LoadF(base, contact + 4 * k), LoadF(base, es::words::kWorldOffset + 4 * k)));
        SetWord(base, point + tmr::kW, Word(base, es::words::kOne));
        AddFourLanes(base, point, point, es::words::kTrailOffset);
        const uint32_t added = car + es::WheelWord(wheel, es::kAddedLast);
        if (add) {
            uint32_t unused = 0;
            const float speed = SpeedKmh(base, view, &unused);
            end->f1 = speed;
            const double width = Fmuls(width_base, LoadF(base, es::words::kWidthFactor));
            // A point continues the run only if the previous tick laid one. A tick refused by
            // TrailAddPoint or outside the window clears the word, so the next point starts a new
            // run.
            const uint32_t mode = Word(base, added) != 0 ? es::kContinuesMark : es::kStartsMark;
            // Rear points show at once; front ones do so only in some camera modes and otherwise
            // wait for TrailUpdate.
            const uint32_t visible = wheel >= 2 ? 1u : shown;
            SetWord(base, up + 0, es::kLiteralZero);
            SetWord(base, up + 4, es::kLiteralOne);
            SetWord(base, up + 8, es::kLiteralZero);
            SetWord(base, up + 12, es::kLiteralZero);
            const TrailUp u{std::bit_cast<float>(es::kLiteralZero), std::bit_cast<float>(es::kLiteralOne),
                            std::bit_cast<float>(es::kLiteralZero)};
            SetWord(base, added, TrailAddPoint(base, trail, point, u, mode, visible, speed, width) != 0 ? 1u : 0u);
        } else {
            SetWord(base, added, 0);
        }
        // Done on every tick, laid or not, so a new slide's first point takes its direction from
        // the tick before. It must follow TrailAddPoint: moved earlier, the distance would be zero
        // and no point would be laid.
        TrailSetLastPosition(base, trail, point);
        end->r3 = trail;
    }
    guest::LogRunning(once::kUpdateTrails);
    return true;
}

namespace {

// The translated step's frame as it leaves it: LR at -8, r31 to r27 from
// -16 down, f31 below them and the back chain at -224; the native runs on
// that frame. A decline leaves it all to the translation.
void AdaptUpdateTrails(PPCContext& ctx, uint8_t* base) {
    namespace fr = es::frames;
    guest::ClearFlushMode(ctx);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const uint32_t frame = r1 - fr::kTrails;
    TrailsEnd end{};
    if (!UpdateTrails(base, static_cast<uint32_t>(ctx.r3), frame, ctx.f1, &end)) {
        __imp__sub_82124EE0(ctx, base);
        return;
    }
    // UpdateTrails does not get the context, so lr, r31 to r27 and f31 still hold the caller's
    // values here. The five registers go to r1 - 16 down to r1 - 48, and f31 to r1 - 56.
    guest::store_be<uint32_t>(base, r1 - 8, static_cast<uint32_t>(ctx.lr));
    for (unsigned k = 0; k < fr::kTrailsSaved; ++k) guest::store_be<uint64_t>(base, r1 - 16 - 8 * k, ctx.gpr(31 - k));
    guest::store_be<uint64_t>(base, r1 - 16 - 8 * fr::kTrailsSaved, std::bit_cast<uint64_t>(ctx.f31));
    guest::store_be<uint32_t>(base, frame, r1);
    ctx.r3 = end.r3;
    ctx.f1 = end.f1;
}

}  // namespace

}  // namespace race_overlays

// The step's override: the native on the translated function's own frame.
QEL_OVERRIDE(sub_82124EE0, native_race_overlays, (&race_overlays::AdaptUpdateTrails))
