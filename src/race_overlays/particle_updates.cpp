// The native forms of list B's emission and tick and list C's tick
// (particle_updates.h). Every guest word is read where the translation
// reads it and written in its order, so that entries past the ring (a count
// above the title's) overlap the list's own words exactly as they do there.
// Scalar steps run in the caller's scalar mode; the lane steps inside a
// flushing zone, as the vector unit runs them.
#include "race_overlays/particle_updates.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "c_runtime/trig_functions.h"
#include "effect_length.h"
#include "guest/once_log.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/particle_lists.h"
#include "race_overlays/random_range.h"
#include "race_overlays/views.h"
#include "records/particle_lists.h"
#include "ring_remainders.h"
#include "vector_library/float_rules.h"

namespace race_overlays {
namespace {

namespace pl = particle_lists;
namespace lb = particle_lists::b;
namespace be = particle_lists::b::entry;
namespace lc = particle_lists::c;
namespace ce = particle_lists::c::entry;
namespace pp = particle_lists::params;
namespace pt = particle_lists::particle;

using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;
using ppc_ops::Lfs;
using ppc_ops::Stfs;
using ring_remainders::SignedRemainder;
using ring_remainders::UnsignedRemainder;

// A vector register's four lanes as lvx and stvx move them: the address's
// low four bits cleared.
using Lanes = std::array<float, 4>;
// An address ending in C reads from the 16-byte boundary below it, so for an unaligned vector
// these lanes are not the words that Lfs reads at the same address.
Lanes LoadLanes(const uint8_t* base, uint32_t at) {
    Lanes v;
    for (uint32_t k = 0; k < 4; ++k) v[k] = guest::load_be<float>(base, (at & ~15u) + 4 * k);
    return v;
}
void StoreLanes(uint8_t* base, uint32_t at, const Lanes& v) {
    for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, (at & ~15u) + 4 * k, v[k]);
}

// The four words at `from` to `to`, all read before any is written.
void CopyVector(uint8_t* base, uint32_t to, uint32_t from) {
    uint32_t words[4];
    for (uint32_t k = 0; k < 4; ++k) words[k] = Word(base, from + 4 * k);
    for (uint32_t k = 0; k < 4; ++k) SetWord(base, to + 4 * k, words[k]);
}

// The effects' length of the lanes at `at`, in the flushing mode.
float Length(uint8_t* base, uint32_t at) {
    // The zone lasts until the return, so load and length both run in flushing mode and the
    // caller's scalar mode is back afterwards. The fourth lane plays no part in the length.
    const vector_library::FlushZone zone;
    const Lanes v = LoadLanes(base, at);
    const float zero = static_cast<float>(Lfs(base, pl::kZeroWord));
    return effect_length::Length(v[0], v[1], v[2], zero);
}

// fctiwz; stfiwx: the value toward zero as a word.
void StoreTruncated(uint8_t* base, uint32_t at, double value) {
    ppc_ops::Stfiwx(base, at, ppc_ops::Fctiwz(value));
}

// rand() mod 3 by the guest's division.
uint32_t RandMod3(uint8_t* base) {
    // Subtracts the largest multiple of 3 that the signed division finds: a draw of 7 gives 7 - 2
    // x 3 = 1. Each call uses up one random number.
    const uint32_t r = Rand(base);
    return ppc_ops::U32(r - ppc_ops::Mullw(ppc_ops::Divw(r, 3), 3));
}

// The particle at p of the entry e, emitted: four draws.
void EmitParticle(uint8_t* base, uint32_t list, uint32_t e, uint32_t p) {
    const uint32_t motion = list + lb::kMotion;
    // The draws come in a fixed order: angle, radius, frame, turn. Reordering them, or skipping
    // one, would change every later value taken from the same random sequence.
    const double angle = RandomRange(base, Lfs(base, lb::kAngleLow), Lfs(base, lb::kAngleHigh), 0);
    const double radius = RandomRange(base, Lfs(base, lb::kRadiusLow), Lfs(base, lb::kRadiusHigh), 0);
    const double c = ppc_ops::Frsp(c_runtime::Cos(angle));
    const double s = ppc_ops::Frsp(c_runtime::Sin(angle));
    const double k = Lfs(base, pl::kOffsetFactor);
    // The particle starts on a circle around the emitted point in the x and z plane, y unchanged.
    // At angle 0 the whole offset, radius times k, falls on x.
    const double ox = Fmuls(Fmuls(c, radius), k);
    const double oz = Fmuls(Fmuls(s, radius), k);
    Stfs(base, p + pt::kPosition + 0, Fadds(Lfs(base, e + be::kEmitted + 0), ox));
    Stfs(base, p + pt::kPosition + 4, Lfs(base, e + be::kEmitted + 4));
    Stfs(base, p + pt::kPosition + 8, Fadds(oz, Lfs(base, e + be::kEmitted + 8)));
    {
        // Sets the particle back by one motion: an x of 12 with a motion of 2 starts at 10. EmitB
        // must have stored the new motion before this point. All four lanes are subtracted, so w
        // loses the motion's ONE as well.
        const vector_library::FlushZone zone;
        Lanes v = LoadLanes(base, p + pt::kPosition);
        const Lanes m = LoadLanes(base, motion);
        for (uint32_t l = 0; l < 4; ++l) v[l] = ppc_ops::VSub(v[l], m[l]);
        StoreLanes(base, p + pt::kPosition, v);
    }
    CopyVector(base, p + pt::kVelocity, motion);
    SetWord(base, p + pt::kFrame, RandMod3(base));
    SetWord(base, p + pt::kTurn, Rand(base) & 3u);
}

// The faded alpha of an entry with `life` ticks left (life < F, unsigned):
// (life x (ONE / F)) x start for list B, A x (life x (ONE / F)) for list C.
double FadeFactor(uint8_t* base, uint32_t life, uint32_t fade) {
    // Callers come here only when life is below fade, unsigned, so fade is at least 1 and the
    // division has a divisor. Life 5 with fade 20 gives 5 x 0.05 = 0.25. Dividing life by fade
    // directly could round differently.
    return Fmuls(ppc_ops::WordToSingle(life), Fdivs(Lfs(base, pl::kOneWord), ppc_ops::UnsignedWordToSingle(fade)));
}

// One live entry of list B aged.
void AgeEntryB(uint8_t* base, uint32_t list, uint32_t e, uint32_t prm) {
    uint32_t life = Word(base, e + be::kLife) - 1;
    // A life of 0 wraps to 0xFFFFFFFF, which is negative when signed, and is held at 0. The entry
    // is not retired here; TickB does that at the start of a later tick, when the entry is the
    // oldest.
    if (static_cast<int32_t>(life) < 0) life = 0;
    SetWord(base, e + be::kLife, life);
    const uint32_t total = Word(base, prm + pp::kLife);
    const double grown = ppc_ops::UnsignedWordToSingle(total - life);
    const double span = ppc_ops::UnsignedWordToSingle(total + total);
    // The size grows with age by at most a half: with a total of 40 and 30 left, 10 / 80 = 0.125
    // is added, and at life 0 the addition is 0.5.
    Stfs(base, e + be::kSize, Fadds(Fdivs(grown, span), Lfs(base, prm + pp::kSize)));
    const uint32_t fade = Word(base, prm + pp::kFade);
    const double start = Lfs(base, e + be::kStartAlpha);
    // Full start alpha until life falls below fade, then a linear fall. Start 128, fade 20 and
    // life 5 give 32. The clamps then hold the result between zero and the start value.
    double alpha = life < fade ? Fmuls(FadeFactor(base, life, fade), start) : start;
    const double zero = Lfs(base, pl::kZeroWord);
    if (alpha < zero) alpha = zero;
    if (alpha > start) alpha = start;
    Stfs(base, e + be::kAlpha, alpha);
    StoreTruncated(base, e + be::kAlphaWord, alpha);
    const uint32_t motion = list + lb::kMotion;
    // The particle number is read from the entry on each pass and compared signed, so zero or a
    // negative number moves nothing. EmitB sets it to 1.
    for (uint32_t j = 0; static_cast<int32_t>(j) < static_cast<int32_t>(Word(base, e + be::kParticles)); ++j) {
        const uint32_t p = e + be::kParticle + pt::kSize * j;
        const double length = Length(base, motion);
        double k = ppc_ops::Fmadds(Lfs(base, prm + pp::kSize), length, Lfs(base, lb::kDriftTerm));
        const double cap = Lfs(base, lb::kDriftCap);
        if (cap < k) k = cap;
        // The velocity is rebuilt each tick from the list's current motion and not accumulated, so
        // older entries drift with the newest emission, and the velocity EmitParticle stored is
        // replaced before it moves anything.
        for (uint32_t c = 0; c < pl::kW; c += 4) Stfs(base, p + pt::kVelocity + c, Fmuls(Lfs(base, motion + c), k));
        SetWord(base, p + pt::kVelocity + pl::kW, Word(base, pl::kOneWord));
        for (uint32_t c = 0; c < pl::kW; c += 4) {
            Stfs(base, p + pt::kPosition + c,
                 Fadds(Lfs(base, p + pt::kVelocity + c), Lfs(base, p + pt::kPosition + c)));
        }
    }
}

// One entry of list C visited by the age pass: its life, its end, the
// alpha (faded, clamped, times the speed's factor, plus rand() mod 3).
void AgeEntryC(uint8_t* base, uint32_t list, uint32_t e, uint32_t prm) {
    uint32_t life = Word(base, e + ce::kLife) - 1;
    if (static_cast<int32_t>(life) < 0) life = 0;
    SetWord(base, e + ce::kLife, life);
    // A finished entry leaves the ring at once, unlike list B's. The steps below still run for it,
    // so its random number is drawn all the same. Advancing first by one relies on entries ending
    // in the order they were emitted, which is the order TickC visits them.
    if (static_cast<int32_t>(life) <= 0) {
        SetWord(base, e + ce::kLiveFlag, 0);
        SetWord(base, list + lc::kFirst,
                UnsignedRemainder(Word(base, list + lc::kFirst) + 1, Word(base, list + lc::kCount)));
        SetWord(base, list + lc::kLive, Word(base, list + lc::kLive) - 1);
    }
    const uint32_t fade = Word(base, prm + pp::kFade);
    const double alpha = Lfs(base, prm + pp::kAlpha);
    const uint32_t at = e + ce::kAlpha;
    Stfs(base, at, life < fade ? Fmuls(alpha, FadeFactor(base, life, fade)) : alpha);
    const double zero = Lfs(base, pl::kZeroWord);
    if (Lfs(base, at) < zero) Stfs(base, at, zero);
    if (Lfs(base, at) > alpha) Stfs(base, at, alpha);
    // The factor rises with speed and stops at 1, so at speed 0 the alpha falls to zero before the
    // flicker is added.
    double m = Fmuls(Lfs(base, list + lc::kSpeed), Lfs(base, lc::kAlphaSpeedFactor));
    const double one = Lfs(base, pl::kOneWord);
    if (one < m) m = one;
    Stfs(base, at, Fmuls(Lfs(base, at), m));
    // The flicker of 0 to 2 comes after the clamps, so the result may pass the parameter alpha. An
    // alpha of 100 with factor 0.5 and a draw of 2 ends at 52; with factor 1 it ends at 102.
    const double flicker = ppc_ops::WordToSingle(RandMod3(base));
    const double value = Fadds(Lfs(base, at), flicker);
    Stfs(base, at, value);
    StoreTruncated(base, e + ce::kAlphaWord, value);
}

// The point of entry b pulled towards entry a's to the link length, unless
// the two coincide.
void PullLink(uint8_t* base, uint32_t list, uint32_t prm, uint32_t a, uint32_t b) {
    // From here a and b are the addresses of the two points, no longer of the entries.
    a += ce::kPoint;
    b += ce::kPoint;
    Lanes d;
    for (uint32_t k = 0; k < 3; ++k) {
        d[k] = std::bit_cast<float>(ppc_ops::DoubleToSingleBits(Fsubs(Lfs(base, a + 4 * k), Lfs(base, b + 4 * k))));
    }
    float length;
    {
        const vector_library::FlushZone zone;
        const float zero = static_cast<float>(Lfs(base, pl::kZeroWord));
        length = effect_length::Length(d[0], d[1], d[2], zero);
    }
    // Coinciding points have no direction and would divide by zero below, so b stays as it is, its
    // w included.
    if (static_cast<double>(length) == 0.0) return;
    // The link length is size times speed times the factor. With a at x 10, b at x 4 and a link of
    // 2, the scale is 2 / 6 and b moves to 8. A b nearer than the link is pushed out to it, and at
    // speed 0 b lands on a.
    const double reach = Fmuls(Lfs(base, list + lc::kSpeed), Lfs(base, lc::kLinkSpeedFactor));
    const double s = Fdivs(Fmuls(Lfs(base, prm + pp::kSize), reach), static_cast<double>(length));
    d[3] = std::bit_cast<float>(ppc_ops::DoubleToSingleBits(s));
    {
        const vector_library::FlushZone zone;
        const float scale = d[3];
        // The fourth lane ends as the scale squared and is not read again; only three lanes go
        // back to the point.
        for (uint32_t k = 0; k < 4; ++k) d[k] = ppc_ops::VMul(scale, d[k]);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        Stfs(base, b + 4 * k, Fsubs(Lfs(base, a + 4 * k), ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(d[k]))));
    }
    SetWord(base, b + pl::kW, Word(base, pl::kOneWord));
}

// The sum wraps at 32 bits. TickB checks its range in 64 bits before relying on these addresses.
uint32_t EntryB(uint32_t list, uint32_t index) { return list + lb::kEntries + lb::kEntrySize * index; }
uint32_t EntryC(uint32_t list, uint32_t index) { return list + lc::kEntries + lc::kEntrySize * index; }

uint32_t EmitB(uint8_t* base, uint32_t list, uint32_t position, double rate) {
    const uint32_t count = Word(base, list + lb::kCount);
    // These two values are a zero divisor and, read as signed, -1 for the remainder that advances
    // next. UpdateParticlesB tests for the same pair before it writes anything.
    if (count == 0 || count == 0xFFFFFFFFu) return 0;
    // Compared as signed, unlike list C's test, so a negative count admits no entry while live is
    // zero or more.
    if (static_cast<int32_t>(Word(base, list + lb::kLive)) >= static_cast<int32_t>(count)) return 0;
    const uint32_t e = EntryB(list, Word(base, list + lb::kNext));
    const uint32_t prm = Word(base, list + lb::kParams);
    const double scale = ppc_ops::Frsp(ppc_ops::Fmul(rate, Lfs(base, lb::kRateScale)));
    SetWord(base, e + be::kLiveFlag, 1);
    SetWord(base, e + be::kLife, Word(base, prm + pp::kLife));
    SetWord(base, e + be::kSize, Word(base, prm + pp::kSize));
    CopyVector(base, e + be::kEmitted, position);
    // The list's last position is still the previous one here, because the step stores the new one
    // only after this emission. The motion below is the difference between the two.
    CopyVector(base, e + be::kLastAt, list + lb::kLast);
    const double alpha = Fmuls(Lfs(base, prm + pp::kAlpha), scale);
    // The start alpha stays fixed as the base and upper limit of the fade, while kAlpha changes
    // with each tick.
    Stfs(base, e + be::kStartAlpha, alpha);
    Stfs(base, e + be::kAlpha, alpha);
    SetWord(base, e + be::kRed, lb::kColour);
    SetWord(base, e + be::kGreen, lb::kColour);
    SetWord(base, e + be::kBlue, lb::kColour);
    StoreTruncated(base, e + be::kAlphaWord, alpha);
    const uint32_t motion = list + lb::kMotion;
    for (uint32_t k = 0; k < pl::kW; k += 4) {
        Stfs(base, motion + k, Fsubs(Lfs(base, e + be::kEmitted + k), Lfs(base, e + be::kLastAt + k)));
    }
    Stfs(base, motion + pl::kW, Lfs(base, pl::kOneWord));
    // The number must be stored before the loop, which reads it back as its limit.
    SetWord(base, e + be::kParticles, 1);
    for (uint32_t j = 0; static_cast<int32_t>(j) < static_cast<int32_t>(Word(base, e + be::kParticles)); ++j) {
        EmitParticle(base, list, e, e + be::kParticle + pt::kSize * j);
    }
    SetWord(base, list + lb::kNext, SignedRemainder(Word(base, list + lb::kNext) + 1, Word(base, list + lb::kCount)));
    SetWord(base, list + lb::kLive, Word(base, list + lb::kLive) + 1);
    return 1;
}

// Each false result comes before the first write, so the caller can still handle the whole tick by
// other means. An empty list is a success with nothing to do.
bool TickB(uint8_t* base, uint32_t list) {
    if (Word(base, list + lb::kLive) == 0) return true;
    const uint32_t first = Word(base, list + lb::kFirst);
    const uint32_t count = Word(base, list + lb::kCount);
    // First must allow adding 1 without leaving the signed range, and the count must be a usable
    // signed divisor.
    if (first >= 0x7FFFFFFFu || count == 0 || count == 0xFFFFFFFFu) return false;
    // Reach is the number of entries the pass may address: the current first, or any index a
    // remainder by the count can give. First 2 with count 8 gives 8. The entries must end within
    // the 32-bit address space.
    const uint64_t reach = std::max<uint64_t>(uint64_t{first} + 1, std::abs(static_cast<int64_t>(static_cast<int32_t>(count))));
    if (uint64_t{list} + lb::kEntries + lb::kEntrySize * reach > (uint64_t{1} << 32)) return false;

    const uint32_t oldest = EntryB(list, first);
    // At most one entry is retired per tick, the oldest, and before the ageing. An entry whose
    // life reaches 0 below therefore stays in the list until a later tick.
    if (static_cast<int32_t>(Word(base, oldest + be::kLife)) <= 0) {
        ParticlesBResetEntry(base, oldest);
        const uint32_t live = Word(base, list + lb::kLive) - 1;
        SetWord(base, list + lb::kLive, live);
        SetWord(base, list + lb::kFirst,
                SignedRemainder(Word(base, list + lb::kFirst) + 1, Word(base, list + lb::kCount)));
        if (live == 0) return true;
    }
    const uint32_t prm = Word(base, list + lb::kParams);
    uint32_t i = Word(base, list + lb::kFirst);
    // Starts at first and wraps: with count 4, first 3 and live 2 it ages slots 3 and 0.
    for (uint32_t n = Word(base, list + lb::kLive); static_cast<int32_t>(n) > 0; --n) {
        AgeEntryB(base, list, EntryB(list, i), prm);
        i = SignedRemainder(i + 1, Word(base, list + lb::kCount));
    }
    return true;
}

bool TickC(uint8_t* base, uint32_t list) {
    if (Word(base, list + lc::kLive) == 0) return true;
    if (Word(base, list + lc::kCount) == 0) return false;
    const uint32_t prm = Word(base, list + lc::kParams);
    uint32_t i = Word(base, list + lc::kFirst);
    // The number of passes is fixed before the loop. AgeEntryC may lower live and move first on
    // the way, and neither must shorten the walk or shift i.
    for (uint32_t n = Word(base, list + lc::kLive); static_cast<int32_t>(n) > 0; --n) {
        AgeEntryC(base, list, EntryC(list, i), prm);
        i = UnsignedRemainder(i + 1, Word(base, list + lc::kCount));
    }
    const uint32_t count = Word(base, list + lc::kCount);
    // The newest entry is the one before next. Adding the count first keeps the sum from going
    // below zero: next 0 with count 8 gives 7.
    uint32_t a = UnsignedRemainder(Word(base, list + lc::kNext) + count - 1, count);
    // The newest point is pinned to the list's position, and the links then draw the older points
    // after it.
    CopyVector(base, EntryC(list, a) + ce::kPoint, list + lc::kPosition);
    // Live is read again because the ageing may have lowered it. If it is now 0, n is -1, and only
    // the signed test stops the loop. Walking from newest to oldest lets each point follow a
    // neighbour that has already moved.
    for (uint32_t n = Word(base, list + lc::kLive) - 1; static_cast<int32_t>(n) > 0; --n) {
        const uint32_t c = Word(base, list + lc::kCount);
        const uint32_t b = UnsignedRemainder(a + c - 1, c);
        PullLink(base, list, prm, EntryC(list, a), EntryC(list, b));
        a = b;
    }
    return true;
}

}  // namespace

// The call is logged even when the ring was full or the count refused; the result, 1 or 0, tells
// whether an entry was filled.
uint32_t ParticlesBEmit(uint8_t* base, uint32_t list, uint32_t position, double rate) {
    const uint32_t filled = EmitB(base, list, position, rate);
    guest::LogRunning(once::kParticlesBEmit);
    return filled;
}

bool ParticlesBUpdate(uint8_t* base, uint32_t list) {
    if (!TickB(base, list)) return false;
    guest::LogRunning(once::kParticlesBUpdate);
    return true;
}

// False comes only from live entries with a count of 0, before anything is written or logged.
bool ParticlesCUpdate(uint8_t* base, uint32_t list) {
    if (!TickC(base, list)) return false;
    guest::LogRunning(once::kParticlesCUpdate);
    return true;
}

}  // namespace race_overlays
