// Joining a newly added corner to the one before it, so that the ideal line
// flows from one corner into the next: by the gap between them and their
// turns, one of four joins sets the slopes that bend the line before the new
// corner's entry point or after the previous corner's apex point.
#include <bit>

#include "ai_drivers/corners.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Fsubs;
namespace co = corner;
namespace cp = corner_profile;

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}
// The gap word's arithmetic as the guest's 32-bit registers do it: wrapping.
int32_t Plus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Minus(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr uint32_t kStart = co::kCornerId + 2, kNext = co::kCornerId + 6;

// The two corners of a join with their profiles' words.
struct Pair {
    uint8_t* base;
    uint32_t next, previous;  // N and P
    uint32_t next_profile, previous_profile;
    // The ideal offset of point x of N's and of P's point array.
    double N(int32_t x) const { return Point(next, x); }
    double P(int32_t x) const { return Point(previous, x); }
    int32_t Length() const { return Half(base, previous_profile + cp::kPointCount); }  // L
    int32_t PreviousApex() const { return Half(base, previous_profile + cp::kApexPoint); }
    int32_t NextEntry() const { return Half(base, next_profile + cp::kEntryPoint); }
    double PreviousExitWeight() const { return Single(base, previous_profile + cp::kExitWeight); }
    double NextEntryWeight() const { return Single(base, next_profile + cp::kEntryWeight); }
    // P's points after its apex are written again with the new slope.
    void RewritePreviousExit() const {
        const int32_t next_point = Half(base, previous + kNext), apex = PreviousApex();
        PutHalf(base, previous + kNext, next_point < apex ? next_point : apex);
    }

private:
    double Point(uint32_t rec, int32_t x) const {
        const uint32_t points = Word(base, rec + co::kPoints);
        return Single(base, points + cp::kPointSize * static_cast<uint32_t>(x) + cp::kPointOffset);
    }
};

Pair PairOf(uint8_t* base, uint32_t next, uint32_t previous) {
    return {base, next, previous, Word(base, next + co::kProfile), Word(base, previous + co::kProfile)};
}

// The overlap o of two corners turning the same way: m = min(o, e), and u the
// point of P that meets N's point m.
struct Overlap {
    int32_t o, e, m, u;
};
Overlap OverlapOf(const Pair& pair, uint32_t gap_address) {
    Overlap v{};
    v.o = static_cast<int32_t>(Word(pair.base, gap_address));
    v.e = pair.NextEntry();
    v.m = v.o < v.e ? v.o : v.e;
    v.u = pair.Length() - 1;
    if (v.e < v.o) v.u = Minus(v.u, Minus(v.o, v.e));
    return v;
}

}  // namespace

// void AiPath::JoinCorners(AiPath*, AiCorner* next, AiCorner* previous, int*
// gap): overlapping corners that turn opposite ways. N starts no earlier than
// P's exit point; both slopes share the offset step between them.
void JoinCorners(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address) {
    LogRunning(kJoinCornersLabel);
    const Pair pair = PairOf(base, next, previous);
    const int32_t length = pair.Length();
    int32_t g = static_cast<int32_t>(Word(base, gap_address));
    int32_t h = 0;
    const int32_t earliest = Half(base, pair.previous_profile + cp::kExitPoint) - length;
    if (g < earliest) {
        h = Minus(earliest, g);
        g = earliest;
        PutWord(base, gap_address, static_cast<uint32_t>(g));
    }
    const double x = Fsubs(pair.N(h), pair.P(Plus(g, length - 1)));
    const double q = Fdivs(Single(base, corner_words::kOne), Fadds(pair.PreviousExitWeight(), pair.NextEntryWeight()));
    const double r = Fadds(ppc_ops::WordToSingle(pair.NextEntry()), ppc_ops::WordToSingle(Minus(Plus(g, length), pair.PreviousApex())));
    const double a = Fdivs(Single(base, corner_words::kOne), Fmuls(r, Single(base, corner_words::kHalf)));
    PutSingle(base, previous + co::kExitSlope, Fmuls(x, Fmuls(Fmuls(pair.PreviousExitWeight(), q), a)));
    PutSingle(base, next + co::kEntrySlope, Fmuls(a, Fmuls(Fneg(x), Fmuls(q, pair.NextEntryWeight()))));
    PutByte(base, previous + co::kExitJoined, 1);
    PutByte(base, next + co::kEntryJoined, 1);
    pair.RewritePreviousExit();
    PutHalf(base, next + kNext, h);
}

// void AiPath::JoinCornersShort(AiPath*, AiCorner* next, AiCorner* previous,
// int* gap): a short straight of g >= 0 entries between the corners.
void JoinCornersShort(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address) {
    LogRunning(kJoinCornersShortLabel);
    const Pair pair = PairOf(base, next, previous);
    const int32_t length = pair.Length();
    const int32_t g = static_cast<int32_t>(Word(base, gap_address));
    const double f = Fsubs(pair.N(0), pair.P(length - 1));
    const double w = Fdivs(Single(base, corner_words::kOne), Fadds(pair.NextEntryWeight(), pair.PreviousExitWeight()));
    PutSingle(
        base, previous + co::kExitSlope,
        Fdivs(Fmuls(f, Fmuls(pair.PreviousExitWeight(), w)), ppc_ops::WordToSingle(Minus(Plus(g, length), pair.PreviousApex()))));
    PutSingle(base, next + co::kEntrySlope,
              Fdivs(Fmuls(Fneg(f), Fmuls(w, pair.NextEntryWeight())), ppc_ops::WordToSingle(Plus(pair.NextEntry(), g))));
    PutByte(base, previous + co::kExitJoined, 1);
    PutByte(base, next + co::kEntryJoined, 1);
    pair.RewritePreviousExit();
    PutHalf(base, next + kNext, 0);
}

// void AiPath::JoinCornersByExit(AiPath*, AiCorner* next, AiCorner* previous,
// int* overlap): same turn, P's exit weight below the limit: N's entry bends
// to meet P's line.
void JoinCornersByExit(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address) {
    LogRunning(kJoinCornersByExitLabel);
    const Pair pair = PairOf(base, next, previous);
    const Overlap v = OverlapOf(pair, gap_address);
    // qel-fix: the title divides by e - o unguarded, so an overlap equal to
    // N's entry point stored an infinite or NaN slope that the line planning
    // cannot clamp; a zero divisor stores K(0x82000A34) instead.
    if (Minus(v.e, v.o) == 0)
        MoveWord(base, next + co::kEntrySlope, corner_words::kZero);
    else
        PutSingle(base, next + co::kEntrySlope, Fdivs(Fsubs(pair.P(v.u), pair.N(v.m)), ppc_ops::WordToSingle(Minus(v.e, v.o))));
    PutHalf(base, next + kNext, v.m);
    PutByte(base, next + co::kEntryJoined, 1);
}

// void AiPath::JoinCornersByEntry(AiPath*, AiCorner* next, AiCorner*
// previous, int* overlap): same turn, P's exit weight at or above the limit:
// P's exit bends to meet N's line.
void JoinCornersByEntry(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address) {
    LogRunning(kJoinCornersByEntryLabel);
    const Pair pair = PairOf(base, next, previous);
    const Overlap v = OverlapOf(pair, gap_address);
    const int32_t divisor = Minus(v.u, pair.PreviousApex());
    // qel-fix: the title divides by u - apex unguarded, so a meeting point on
    // P's apex stored an infinite or NaN slope; a zero divisor stores
    // K(0x82000A34) instead.
    if (divisor == 0)
        MoveWord(base, previous + co::kExitSlope, corner_words::kZero);
    else
        PutSingle(base, previous + co::kExitSlope, Fdivs(Fsubs(pair.N(v.m), pair.P(v.u)), ppc_ops::WordToSingle(divisor)));
    PutByte(base, previous + co::kExitJoined, 1);
    pair.RewritePreviousExit();
    PutHalf(base, next + kNext, v.m);
}

// void AiPath::JoinCornerPair(AiPath* path, AiCorner* next, AiCorner*
// previous): the gap from P's last point to N's first (negative: they
// overlap) in the frame's word +80, then the join it calls for.
void JoinCornerPair(uint8_t* base, uint32_t p, uint32_t next, uint32_t previous, uint32_t frame) {
    (void)p;
    LogRunning(kJoinCornerPairLabel);
    if (Word(base, previous + co::kProfile) == 0 || Word(base, previous + co::kPoints) == 0 ||
        Word(base, next + co::kProfile) == 0 || Word(base, next + co::kPoints) == 0)
        return;
    const Pair pair = PairOf(base, next, previous);
    const uint32_t gap_address = frame + corner_frames::kGapWord;
    const int32_t gap = Half(base, next + kStart) - pair.Length() - Half(base, previous + kStart);
    PutWord(base, gap_address, static_cast<uint32_t>(gap));
    if (gap < 0) {
        if (!(Single(base, next + co::kTurnSign) == Single(base, previous + co::kTurnSign))) {
            JoinCorners(base, next, previous, gap_address);
            return;
        }
        PutWord(base, gap_address, static_cast<uint32_t>(-gap));
        if (pair.PreviousExitWeight() < Single(base, corner_words::kJoinLimit))
            JoinCornersByExit(base, next, previous, gap_address);
        else
            JoinCornersByEntry(base, next, previous, gap_address);
        return;
    }
    const double step = Single(base, Word(base, kRouteWord) + kRouteStep);
    if (Fmuls(step, ppc_ops::WordToSingle(gap)) > Single(base, corner_words::kJoinLimit)) return;
    JoinCornersShort(base, next, previous, gap_address);
}

}  // namespace ai_drivers
