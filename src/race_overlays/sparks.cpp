// The native forms of the sparks' operations (sparks.h). The float words
// are moved as words where the title copies them: ONE and ZERO as the image
// holds them.
#include "race_overlays/sparks.h"

#include <algorithm>
#include <bit>

#include "c_runtime/trig_functions.h"
#include "guest/once_log.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/random_range.h"
#include "race_overlays/views.h"
#include "records/sparks.h"
#include "vector_library/float_rules.h"

namespace race_overlays {
namespace {

namespace sp = ::sparks;
namespace se = ::sparks::entry;
namespace spp = ::sparks::params;

using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;
using vector_library::FlushZone;
using vector_library::Pin;

double F(uint8_t* base, uint32_t address) { return ppc_ops::Lfs(base, address); }
void SetF(uint8_t* base, uint32_t address, double value) { ppc_ops::Stfs(base, address, value); }
void Copy4(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < sp::kVecSize; k += 4) SetWord(base, to + k, Word(base, from + k));
}
void SetResetVector(uint8_t* base, uint32_t at, uint32_t zero, uint32_t one) {
    for (uint32_t k = 0; k < sp::kW; k += 4) SetWord(base, at + k, zero);
    SetWord(base, at + sp::kW, one);
}
// Entries are 144 bytes apart: index 3 lies 432 bytes past the first. The index is not checked
// here.
uint32_t EntryAt(uint32_t sparks, uint32_t index) { return sparks + sp::kEntries + se::kSizeOf * index; }
// value mod count by the guest's quotient (divw; mullw; subf).
uint32_t Remainder(uint32_t value, uint32_t count) {
    // The division is signed. 23 by 5 gives the quotient 4 and the remainder 3; 200 by 200 gives
    // 0, which is how a ring index wraps.
    return static_cast<uint32_t>(value - ppc_ops::Mullw(ppc_ops::Divw(value, count), count));
}
// Each call advances the random state shared with Draw, so adding, dropping or reordering either
// one changes every later number.
uint32_t RandMod(uint8_t* base, uint32_t divisor) { return Remainder(Rand(base), divisor); }
double Draw(uint8_t* base, double lo, double hi) { return RandomRange(base, lo, hi, 0); }

// The title's vector length of (x, y, z) in the vector unit's flushing mode.
float Length(uint8_t* base, float x, float y, float z) {
    // Takes the squared length d, estimates r = 1/sqrt(d), refines r with one Newton step and
    // multiplies by d. For (3, 4, 0): d = 25, r = 0.2, p = 0.04 x 12.5 = 0.5, the correction s is
    // 0 and the length is 0.2 x 25 = 5. The order of the operations fixes the rounding.
    const float zero = static_cast<float>(F(base, sp::kZeroWord));
    float length;
    {
        FlushZone zone;
        Pin(x);
        Pin(y);
        Pin(z);
        const float d = ppc_ops::VAdd(ppc_ops::VMul(z, z), ppc_ops::VAdd(ppc_ops::VMul(y, y), ppc_ops::VMul(x, x)));
        length = d;
        // A zero d is returned as it is: its reciprocal root would be infinite, and infinity times
        // zero is a NaN.
        if (!(d == zero)) {
            const float half = 0.5f;
            const float r = ppc_ops::VDiv(1.0f, ppc_ops::VSqrt(d));
            const float p = ppc_ops::VMul(ppc_ops::VMul(r, r), ppc_ops::VMul(d, half));
            const float s = ppc_ops::VMul(ppc_ops::VSub(p, half), r);
            length = ppc_ops::VMul(ppc_ops::VSub(r, s), d);
        }
        Pin(length);
    }
    return length;
}

// A single as its store leaves it (stfs; the lane's word).
float Single(double value) { return std::bit_cast<float>(ppc_ops::DoubleToSingleBits(value)); }
// Lane and SetLane move the bits without a float conversion, so the flushing happens only in the
// zone that does the arithmetic.
float Lane(uint8_t* base, uint32_t address) { return std::bit_cast<float>(Word(base, address)); }
void SetLane(uint8_t* base, uint32_t address, float value) { SetWord(base, address, std::bit_cast<uint32_t>(value)); }

// to := to + by in all four lanes, in the flushing mode.
void AddLanes(uint8_t* base, uint32_t to, uint32_t by) {
    // Sums are held in `out` until all lanes are read, so `to` and `by` may overlap. The w lane is
    // added too; DrawVelocity stores ZERO in the velocity's w, so adding a velocity does not move
    // an origin's w.
    float out[4];
    {
        FlushZone zone;
        for (uint32_t k = 0; k < 4; ++k) {
            float a = Lane(base, to + 4 * k), b = Lane(base, by + 4 * k);
            Pin(a);
            Pin(b);
            out[k] = ppc_ops::VAdd(a, b);
            Pin(out[k]);
        }
    }
    for (uint32_t k = 0; k < 4; ++k) SetLane(base, to + 4 * k, out[k]);
}

// Writes a - b for x, y and z and leaves w alone. The order of the operands sets the sign:
// emission and the tick pass position then origin, the streak update passes origin then position.
void StoreDifference(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    for (uint32_t k = 0; k < 12; k += 4) SetF(base, out + k, Fsubs(F(base, a + k), F(base, b + k)));
}

// The loose streak's push along the motion and its scatter.
void PushAndScatter(uint8_t* base, uint32_t s, uint32_t e, const double position[3]) {
    // The radius is drawn first although only the scatter below uses it; moving it would shift the
    // random sequence.
    const double radius = Draw(base, F(base, sp::kOneWord), F(base, sp::kTetherLow));
    float motion[4];
    for (uint32_t k = 0; k < 3; ++k) motion[k] = Single(Fsubs(F(base, s + sp::kLast + 4 * k), position[k]));
    motion[3] = Single(F(base, sp::kOneWord));
    const double length = Length(base, motion[0], motion[1], motion[2]);
    // A motion of no length has no direction and would divide by zero, so the push is skipped. The
    // scatter still follows and its draws are still made.
    if (!(length == F(base, sp::kZeroWord))) {
        // Scales the motion to the length of the push. A motion of (3, 4, 0) has length 5; with a
        // push of 10 the factor is 2 and the spark moves by (6, 8, 0).
        const float factor = Single(Fdivs(F(base, sp::kPush), length));
        const float zero = Lane(base, sp::kZeroWord);
        float out[4];
        {
            FlushZone zone;
            for (uint32_t k = 0; k < 4; ++k) {
                // The w lane gets a ZERO factor, so the push leaves the position's w as it was.
                float d = motion[k], f = k == 3 ? zero : factor, p = Lane(base, e + se::kPosition + 4 * k);
                Pin(d);
                Pin(f);
                Pin(p);
                out[k] = ppc_ops::VAdd(p, ppc_ops::VMul(d, f));
                Pin(out[k]);
            }
        }
        for (uint32_t k = 0; k < 4; ++k) SetLane(base, e + se::kPosition + 4 * k, out[k]);
    }
    // The angle is drawn before the signed distance m, which lies between -radius and radius. The
    // scatter is then added to the position already pushed.
    const double angle = Draw(base, F(base, sp::kAngleLow), F(base, sp::kAngleHigh));
    const double m = Draw(base, ppc_ops::Fneg(radius), radius);
    const double trig[3] = {ppc_ops::Frsp(c_runtime::Cos(angle)), ppc_ops::Frsp(c_runtime::Cos(angle)),
                            ppc_ops::Frsp(c_runtime::Sin(angle))};
    for (uint32_t k = 0; k < 3; ++k) {
        const double term = Fmuls(Fmuls(trig[k], m), F(base, sp::kSizeRatio));
        const uint32_t at = e + se::kPosition + 4 * k;
        SetF(base, at, Fadds(F(base, at), term));
    }
}

// Picks the bound by the side of the origin on which the position lies: position 2 and origin 5
// differ by -3 and take kBoundBelow. Equal values take kBoundAbove.
double AxisBound(uint8_t* base, const double position[3], uint32_t origin, uint32_t k) {
    const double d = Fsubs(position[k], F(base, origin + 4 * k));
    return d < F(base, sp::kZeroWord) ? F(base, sp::kBoundBelow) : F(base, sp::kBoundAbove);
}

// The velocity by kind; answers x as drawn.
double DrawVelocity(uint8_t* base, uint32_t e, uint32_t origin, const double position[3]) {
    // Reads the entry's kind and position, so both must be stored before this runs. The draws go
    // z, y, x in every case.
    const uint32_t kind = Word(base, e + se::kKind);
    const double xb = AxisBound(base, position, origin, 0);
    const double zb = AxisBound(base, position, origin, 2);
    double vx, vy, vz, drawn;
    if (kind == 1) {
        vz = Draw(base, F(base, sp::kZeroWord), zb);
        vy = Draw(base, F(base, sp::kBoundBelow), F(base, sp::kBoundAbove));
        vx = drawn = Draw(base, F(base, sp::kZeroWord), xb);
        // One draw in twenty boosts the spark by adding each axis's bound. `drawn` keeps x from
        // before the boost, as that is the value SparksEmit reports.
        if (RandMod(base, 20) == 0) {
            vx = Fadds(vx, xb);
            vy = Fadds(vy, F(base, sp::kBoundAbove));
            vz = Fadds(vz, zb);
        }
    } else {
        double yb = F(base, sp::kBoundAbove);
        // A spark placed below its origin gets a y bound from the fall constants, chosen by kind;
        // the others keep kBoundAbove.
        if (F(base, e + se::kPosition + 4) < F(base, origin + 4)) {
            yb = F(base, kind == 0 ? sp::kSquareFall : sp::kLooseFall);
        }
        vz = Draw(base, F(base, sp::kZeroWord), zb);
        vy = Draw(base, F(base, sp::kZeroWord), yb);
        vx = drawn = Draw(base, F(base, sp::kZeroWord), xb);
    }
    SetF(base, e + se::kVelocity + 0, vx);
    SetF(base, e + se::kVelocity + 4, vy);
    SetF(base, e + se::kVelocity + 8, vz);
    SetF(base, e + se::kVelocity + sp::kW, F(base, sp::kZeroWord));
    return drawn;
}

// Zero cannot divide, and 0xFFFFFFFF is -1, the divisor with which a signed division can overflow.
// The last test is signed, so 200 passes, 201 fails and other negative values pass; the callers
// must cope with those.
bool CapacityOutside(uint32_t capacity) {
    return capacity == 0 || capacity == 0xFFFFFFFFu || static_cast<int32_t>(capacity) > static_cast<int32_t>(sp::kEntryCount);
}

}  // namespace

// The class table is stored after the base construction, so the sparks' own table is the one that
// remains. Only w words are set here; SparksReset clears the rest and needs a capacity in place by
// then.
void SparksConstruct(uint8_t* base, uint32_t sparks) {
    OverlayConstruct(base, sparks);
    SetWord(base, sparks, sp::kClassTable);
    const uint32_t one = Word(base, sp::kOneWord);
    // Goes through the record's full 200 entries, whatever the capacity, unlike the reset.
    for (uint32_t i = 0; i < sp::kEntryCount; ++i) {
        for (const uint32_t v : se::kVectors) SetWord(base, EntryAt(sparks, i) + v + sp::kW, one);
    }
    for (const uint32_t v : {sp::kLast, sp::kPrevious, sp::kCurrent}) SetWord(base, sparks + v + sp::kW, one);
    for (uint32_t k = 0; k < sp::kRayCount; ++k) SetWord(base, sparks + sp::Ray(k) + sp::kW, one);
    guest::LogRunning(once::kSparksConstruct);
}

void SparksReset(uint8_t* base, uint32_t sparks) {
    for (const uint32_t w : {sp::kFirst, sp::kNext, sp::kLive, sp::kIdle}) SetWord(base, sparks + w, 0);
    const uint32_t zero = Word(base, sp::kZeroWord), one = Word(base, sp::kOneWord);
    for (const uint32_t v : {sp::kLast, sp::kPrevious, sp::kCurrent}) SetResetVector(base, sparks + v, zero, one);
    SetWord(base, sparks + sp::kActive, 0);
    for (uint32_t k = 0; k < sp::kRayCount; ++k) SetResetVector(base, sparks + sp::Ray(k), zero, one);
    // A capacity of zero or below clears no entry. The word is read anew on each pass because the
    // entry writes go to guest memory that could hold it.
    for (int32_t i = 0; i < static_cast<int32_t>(Word(base, sparks + sp::kCapacity)); ++i) {
        const uint32_t e = EntryAt(sparks, static_cast<uint32_t>(i));
        for (const sp::ResetRow& row : sp::kResetRows) {
            const uint32_t at = e + row.offset;
            // The row kinds differ in what they store: 'v' a vector of ZEROs with ONE in w, 'z'
            // the float ZERO word, '1' the integer 1 and the rest the integer 0.
            switch (row.kind) {
                case 'v': SetResetVector(base, at, zero, one); break;
                case 'z': SetWord(base, at, zero); break;
                case '1': SetWord(base, at, 1); break;
                default: SetWord(base, at, 0); break;
            }
        }
    }
    guest::LogRunning(once::kSparksReset);
}

void SetTextures108(uint8_t* base, uint32_t object, uint32_t value) {
    SetWord(base, object + sp::kTexture, value);
    guest::LogRunning(once::kSetTextures108);
}

// Emission reads this position for kinds 0 and 2. SparksUpdateStreak overwrites it with its
// anchor.
void SparksSetPosition(uint8_t* base, uint32_t sparks, uint32_t position) {
    Copy4(base, sparks + sp::kLast, position);
    guest::LogRunning(once::kSparksSetPosition);
}

// Fills the entry at the next index, then advances the ring. The random draws run in a fixed
// order: size, tether, kind, colour, then those for the position and the velocity.
bool SparksEmit(uint8_t* base, uint32_t s, uint32_t origin, double strength, const SparkVec& position,
                uint32_t* result, double* x_velocity) {
    const uint32_t capacity = Word(base, s + sp::kCapacity);
    if (CapacityOutside(capacity)) return false;
    const uint32_t live = Word(base, s + sp::kLive);
    // A full ring is a handled call, not a refusal: it returns true with a result of 0 and draws
    // nothing. The comparison is signed, so a negative capacity with no live entry also counts as
    // full.
    if (static_cast<int32_t>(live) >= static_cast<int32_t>(capacity)) {
        *result = 0;
        guest::LogRunning(once::kSparksEmit);
        return true;
    }
    const uint32_t next = Word(base, s + sp::kNext);
    // The unsigned comparison also turns down a negative index, before anything is written.
    if (next >= sp::kEntryCount) return false;
    guest::LogRunning(once::kSparksEmit);
    const uint32_t e = EntryAt(s, next), prm = Word(base, s + sp::kParams);
    const double p[3] = {ppc_ops::SingleBitsToDouble(position.x), ppc_ops::SingleBitsToDouble(position.y),
                         ppc_ops::SingleBitsToDouble(position.z)};
    const double size = F(base, prm + spp::kSize);
    SetF(base, e + se::kSize, Draw(base, Fmuls(size, F(base, sp::kSizeRatio)), size));
    SetWord(base, e + se::kFade, Word(base, prm + spp::kFade));
    SetWord(base, e + se::kLiveFlag, 1);
    SetWord(base, e + se::kWord132, 0);
    SetWord(base, e + se::kLife, Word(base, prm + spp::kLife));
    SetF(base, e + se::kTether, Draw(base, F(base, sp::kTetherLow), F(base, sp::kTetherHigh)));
    // The draw is made even when a positive strength replaces its answer, so strength does not
    // shift the numbers that follow. Otherwise a remainder of 0, one in five, gives kind 0 and the
    // rest give kind 1.
    uint32_t kind = RandMod(base, 5) == 0 ? 0u : 1u;
    if (strength > F(base, sp::kZeroWord)) kind = 2;
    SetWord(base, e + se::kKind, kind);
    // Of the five remainders, 0 takes the first colour, 1 and 3 the second, 2 and 4 the third.
    const uint32_t t = RandMod(base, 5);
    const sp::Colour colour = t == 0 ? sp::kColours[0] : (t == 1 || t == 3) ? sp::kColours[1] : sp::kColours[2];
    SetWord(base, e + se::kRed, colour.red);
    SetWord(base, e + se::kGreen, colour.green);
    SetWord(base, e + se::kBlue, colour.blue);
    // The alpha is stored as an integer cut toward zero: a fade of 127.9 gives 127.
    ppc_ops::Stfiwx(base, e + se::kAlphaWord, ppc_ops::Fctiwz(F(base, e + se::kFade)));
    if (kind == 0) {
        // Places the spark between the origin and the origin moved by the gap from `position` to
        // the last position. A last x of 10 and a position x of 4 give a dx between 0 and 6; y has
        // its own range.
        const double dx = Draw(base, F(base, sp::kZeroWord), Fsubs(F(base, s + sp::kLast + 0), p[0]));
        const double dy = Draw(base, F(base, sp::kSquareLow), F(base, sp::kSquareHigh));
        const double dz = Draw(base, F(base, sp::kZeroWord), Fsubs(F(base, s + sp::kLast + 8), p[2]));
        Copy4(base, e + se::kOrigin, origin);
        SetF(base, e + se::kPosition + 0, Fadds(F(base, origin + 0), dx));
        SetF(base, e + se::kPosition + 4, Fadds(F(base, origin + 4), dy));
        SetF(base, e + se::kPosition + 8, Fadds(F(base, origin + 8), dz));
    } else {
        Copy4(base, e + se::kOrigin, origin);
        // Kind 1 starts exactly on its origin, so its offset below is zero. Kind 2 starts there
        // too and is then pushed and scattered.
        Copy4(base, e + se::kPosition, origin);
        if (kind == 2) PushAndScatter(base, s, e, p);
    }
    // Must follow the last change to the position, which the velocity draw below also reads.
    StoreDifference(base, e + se::kOffset, e + se::kPosition, e + se::kOrigin);
    *x_velocity = DrawVelocity(base, e, origin, p);
    // The ring moves on only once the entry is complete. With a capacity of 200, index 199 goes to
    // 0.
    SetWord(base, s + sp::kNext, Remainder(Word(base, s + sp::kNext) + 1, Word(base, s + sp::kCapacity)));
    SetWord(base, s + sp::kLive, Word(base, s + sp::kLive) + 1);
    *result = 1;
    return true;
}

// Ages each live entry, frees the expired, sets the fade and moves the spark. All checks come
// before the first write.
bool SparksUpdate(uint8_t* base, uint32_t s) {
    const uint32_t capacity = Word(base, s + sp::kCapacity);
    const int32_t first = static_cast<int32_t>(Word(base, s + sp::kFirst));
    if (CapacityOutside(capacity) || first < 0) return false;
    const int64_t cap = static_cast<int32_t>(capacity);
    // The walk starts at `first` and then stays below |capacity|, so the larger of the two bounds
    // the entries reached. The sum is made in 64 bits so that it cannot wrap: a first of 5 and a
    // capacity of 200 give 200 x 144 = 28,800 bytes past the record.
    const uint64_t reach = std::max<uint64_t>(static_cast<uint64_t>(first), static_cast<uint64_t>(cap < 0 ? -cap : cap));
    if (uint64_t{s} + se::kSizeOf * reach > 0xFFFFFEF0u) return false;
    guest::LogRunning(once::kSparksUpdate);
    // The count is taken once. Entries that expire lower the live word but do not shorten this
    // pass: with 3 live and one expiring, all 3 are visited and 2 remain.
    int32_t n = static_cast<int32_t>(Word(base, s + sp::kLive));
    if (n <= 0) return true;
    const uint32_t prm = Word(base, s + sp::kParams);
    uint32_t index = static_cast<uint32_t>(first);
    do {
        const uint32_t e = EntryAt(s, index);
        int32_t life = static_cast<int32_t>(Word(base, e + se::kLife)) - 1;
        if (life < 0) life = 0;
        SetWord(base, e + se::kLife, static_cast<uint32_t>(life));
        if (life <= 0) {
            SetWord(base, e + se::kLiveFlag, 0);
            // The front of the ring advances by one whichever entry expired, so the ring relies on
            // entries expiring in the order they were emitted.
            SetWord(base, s + sp::kFirst, Remainder(Word(base, s + sp::kFirst) + 1, Word(base, s + sp::kCapacity)));
            SetWord(base, s + sp::kLive, Word(base, s + sp::kLive) - 1);
            life = static_cast<int32_t>(Word(base, e + se::kLife));
        }
        const uint32_t ticks = Word(base, prm + spp::kFadeTicks);
        const double top = F(base, prm + spp::kFade);
        double fade = top;
        // Over the last `ticks` ticks the fade falls in line with the life left. With top 200,
        // ticks 10 and life 4 it is 200 x (4 x 0.1) = 80, and at life 0 it is 0. Ticks of 0 cannot
        // exceed the life, so the division by zero is not reached.
        if (ticks > static_cast<uint32_t>(life)) {
            const double l = ppc_ops::WordToSingle(static_cast<uint32_t>(life));
            const double f = ppc_ops::UnsignedWordToSingle(ticks);
            fade = Fmuls(top, Fmuls(l, Fdivs(F(base, sp::kOneWord), f)));
        }
        const double zero = F(base, sp::kZeroWord);
        if (fade < zero) fade = zero;
        if (fade > top) fade = top;
        SetF(base, e + se::kFade, fade);
        ppc_ops::Stfiwx(base, e + se::kAlphaWord, ppc_ops::Fctiwz(fade));
        // Taken before the move below, so the stored offset belongs to the position at the start
        // of this tick.
        StoreDifference(base, e + se::kOffset, e + se::kPosition, e + se::kOrigin);
        for (uint32_t k = 0; k < 12; k += 4) {
            SetF(base, e + se::kPosition + k, Fadds(F(base, e + se::kPosition + k), F(base, e + se::kVelocity + k)));
        }
        index = Remainder(index + 1, Word(base, s + sp::kCapacity));
        --n;
    } while (n > 0);
    return true;
}

// Updates the streak's own points and rays first, then walks the live entries, whose tethers
// depend on the new anchor and active word. Entries are not aged here; SparksUpdate does that.
StreakDraws SparksUpdateStreak(uint8_t* base, uint32_t s, double speed, const SparkVec& anchor, uint32_t active,
                               uint32_t mode) {
    StreakDraws out;
    double spread = ppc_ops::Frsp(ppc_ops::Fmul(speed, F(base, sp::kSpreadPerSpeed)));
    const double low = F(base, sp::kSpreadLow);
    // Limits the spread to the low and high words: with limits of 1 and 4, 0.5 gives 1 and 9 gives
    // 4. A NaN fails both tests and stays.
    if (spread < low) {
        spread = low;
    } else {
        const double high = F(base, sp::kSpreadHigh);
        if (spread > high) spread = high;
    }
    SetF(base, s + sp::kSpread, spread);
    const uint32_t words[4] = {anchor.x, anchor.y, anchor.z, anchor.w};
    for (uint32_t k = 0; k < 4; ++k) SetWord(base, s + sp::kLast + 4 * k, words[k]);
    SetWord(base, s + sp::kActive, active);
    // Counts the calls since the last active one, which sets it back to 0 further down.
    SetWord(base, s + sp::kIdle, Word(base, s + sp::kIdle) + 1);
    if (active != 0) {
        // The old current point must be saved before the anchor replaces it.
        Copy4(base, s + sp::kPrevious, s + sp::kCurrent);
        for (uint32_t k = 0; k < 4; ++k) SetWord(base, s + sp::kCurrent + 4 * k, words[k]);
    }
    // Joins the two points on the third inactive call in a row. An active call after two or more
    // inactive ones lands here as well, with current already at the anchor, so the streak starts
    // afresh there instead of spanning the gap.
    if (static_cast<int32_t>(Word(base, s + sp::kIdle)) >= 3) Copy4(base, s + sp::kPrevious, s + sp::kCurrent);
    const double scale = F(base, mode == 1 ? sp::kModeOneScale : sp::kOneWord);
    if (Word(base, s + sp::kActive) == 0) {
        const uint32_t zero = Word(base, sp::kZeroWord), one = Word(base, sp::kOneWord);
        for (uint32_t k = 0; k < sp::kRayCount; ++k) SetResetVector(base, s + sp::Ray(k), zero, one);
    } else {
        SetWord(base, s + sp::kIdle, 0);
        for (uint32_t k = 0; k < sp::kRayCount; ++k) {
            for (uint32_t c = 0; c < 12; c += 4) {
                // Draws x, y and z for each ray in turn. The scale is applied after the draw, and
                // the caller is given the unscaled offset.
                const double offset = Draw(base, ppc_ops::Fneg(spread), spread);
                SetF(base, s + sp::Ray(k) + c, Fmuls(offset, scale));
                out.drew = true;
                out.last_offset = static_cast<float>(offset);
            }
        }
        // Recovers the last raw number from the state without drawing again: a state of 0x9ABC0000
        // gives 0x9ABC, and the mask leaves 0x1ABC.
        out.last_rand = (Word(base, kRandState) >> 16) & 0x7FFFu;
    }
    uint32_t index = Word(base, s + sp::kFirst);
    for (int32_t visited = 0; visited < static_cast<int32_t>(Word(base, s + sp::kLive)); ++visited) {
        const uint32_t e = EntryAt(s, index);
        // Stands before the kind 1 case, so an entry let loose below does not drift until the next
        // call. Kind 0 matches neither case and is left as it is.
        if (Word(base, e + se::kKind) == 2) AddLanes(base, e + se::kOrigin, e + se::kVelocity);
        if (Word(base, e + se::kKind) == 1) {
            // With the streak inactive a tethered spark's origin drifts by its velocity, but its
            // kind stays 1 and no number is drawn.
            if (Word(base, s + sp::kActive) == 0) {
                AddLanes(base, e + se::kOrigin, e + se::kVelocity);
            } else {
                float band[3];
                {
                    FlushZone zone;
                    for (uint32_t k = 0; k < 3; ++k) {
                        float a = Lane(base, e + se::kPosition + 4 * k), b = Lane(base, e + se::kOrigin + 4 * k);
                        Pin(a);
                        Pin(b);
                        band[k] = ppc_ops::VSub(a, b);
                        Pin(band[k]);
                    }
                }
                const double length = Length(base, band[0], band[1], band[2]);
                // A spark stretched past its tether goes loose and keeps its origin; one within it
                // has its origin moved to the anchor. A length of 5 breaks a tether of 4.
                if (length > F(base, e + se::kTether)) {
                    SetWord(base, e + se::kKind, 2);
                } else {
                    for (uint32_t k = 0; k < 4; ++k) SetWord(base, e + se::kOrigin + 4 * k, words[k]);
                }
                // Drawn for each tethered spark even if the length has just freed it, to keep the
                // sequence. One in ten goes loose this way, with its origin wherever the step
                // above left it.
                out.last_rand = Rand(base);
                if (Remainder(out.last_rand, 10) == 0) SetWord(base, e + se::kKind, 2);
                // Follows the origin's update so that the offset matches the new anchor.
                StoreDifference(base, e + se::kOffset, e + se::kOrigin, e + se::kPosition);
            }
        }
        ++index;
        // Wraps by comparison, so an index beyond the capacity also returns to 0 instead of being
        // reduced by a remainder.
        if (static_cast<int32_t>(index) >= static_cast<int32_t>(Word(base, s + sp::kCapacity))) index = 0;
    }
    guest::LogRunning(once::kSparksUpdateStreak);
    return out;
}

}  // namespace race_overlays
