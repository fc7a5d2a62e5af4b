// The length of a walk along a list of sections, natively, with its
// override (scratch = r1 - 288; f1 the length, r3 the route as on entry).
// The working words live in the frame at `scratch` as the translated
// function keeps them there: the current position at +80, the final walk's
// start at +84, previous - new at +96 (w the C1 word), the previous point at
// +112, the new point at +128 (w C1) and the squared length of the last
// forward, backward and crossing or final-walk step at +144, +160 and +176,
// each in all four words. Points are read back from the frame as the
// translated steps read them; each step's arithmetic is the guest
// instruction's helper of generated/default (fsubs, the vector unit's
// vmsum3fp128 with the flush bits set, fsqrt and frsp, fadds).
//
// Bounds (track_route/distance_bounds.h): the stepping loops and the final
// walk end on a position they held before, with one line; the path is read
// within the list bound; a link outside the route is no link.
#include <bit>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_route/distance_bounds.h"
#include "track_route/distances.h"
#include "track_route/flags.h"
#include "track_route/loop_guard.h"
#include "track_route/normalising.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"
#include "vector_library/float_rules.h"

namespace track_route {
namespace {

// The title's words: the starting total and the vectors' w.
constexpr uint32_t kStartingTotal = 0x82000A34u;
constexpr uint32_t kVectorW = 0x82000A30u;

// The frame's words.
constexpr uint32_t kCurrent = 80;
constexpr uint32_t kWalkStart = 84;
constexpr uint32_t kDifference = 96;
constexpr uint32_t kPrevious = 112;
constexpr uint32_t kNew = 128;
constexpr uint32_t kForwardSquare = 144;
constexpr uint32_t kBackSquare = 160;
constexpr uint32_t kCrossSquare = 176;
constexpr uint32_t kVectorWords = 4;

constexpr int kLinkCount = 12;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
double Single(const uint8_t* base, uint32_t address) { return ppc_ops::SingleBitsToDouble(Word(base, address)); }

// The vector unit's three-lane dot of (x, y, z, w) with itself under the
// flush bits: the four words of vmsum3fp128's result.
PPCVRegister SquaredLength(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    PPCVRegister v, square;
    ppc_ops::VSetWord(v, 0, x);
    ppc_ops::VSetWord(v, 1, y);
    ppc_ops::VSetWord(v, 2, z);
    ppc_ops::VSetWord(v, 3, w);
    vector_library::FlushZone zone;
    asm volatile("" : "+m"(v));  // the operands are read inside the zone
    ppc_ops::Vmsum3fp(square, v, v);
    asm volatile("" : "+m"(square));  // and the sum is formed there
    return square;
}

class PathWalk {
public:
    PathWalk(uint8_t* base, uint32_t route, uint32_t scratch) : base_(base), route_(route), scratch_(scratch) {}

    double total = 0;

    uint32_t At(uint32_t word) const { return scratch_ + word; }

    // The centre of the slice the position at frame word `position` names,
    // stored x, y, z at frame word `to`.
    void CentreTo(uint32_t position, uint32_t to) {
        const RoutePosition p = ReadPosition(base_, At(position));
        const uint32_t slice =
            SliceRecord(SectionRecord(base_, route_, static_cast<uint16_t>(p.section)), p.offset);
        for (uint32_t k = 0; k < 3; ++k) guest::store_be<uint32_t>(base_, At(to + 4 * k), Word(base_, slice + 4 * k));
    }

    // |previous - new| added to the total, its square at frame word `square`.
    void AddLength(uint32_t square) {
        uint32_t difference[3];
        for (uint32_t k = 0; k < 3; ++k) {
            const double d = ppc_ops::Fsubs(Single(base_, At(kPrevious + 4 * k)), Single(base_, At(kNew + 4 * k)));
            difference[k] = ppc_ops::DoubleToSingleBits(d);
            guest::store_be<uint32_t>(base_, At(kDifference + 4 * k), difference[k]);
        }
        const PPCVRegister squared =
            SquaredLength(difference[0], difference[1], difference[2], Word(base_, At(kDifference + 12)));
        for (uint32_t k = 0; k < kVectorWords; ++k)
            guest::store_be<uint32_t>(base_, At(square + 4 * k), ppc_ops::VWord(squared, static_cast<int>(k)));
        const double length = ppc_ops::Fsqrts(ppc_ops::SingleBitsToDouble(ppc_ops::VWord(squared, 0)));
        total = ppc_ops::Fadds(total, length);
    }

    // One step of the position at frame word `position`: the offset moved
    // by `delta` (16 bits), normalised without masks, the new point, its
    // length, previous = new (all four words).
    void Step(uint32_t position, int32_t delta, uint32_t square) {
        const RoutePosition p = ReadPosition(base_, At(position));
        guest::store_be<uint16_t>(base_, At(position + 2), static_cast<uint16_t>(int32_t{p.offset} + delta));
        Normalize(base_, route_, At(position), 0);
        CentreTo(position, kNew);
        AddLength(square);
        for (uint32_t k = 0; k < kVectorWords; ++k)
            guest::store_be<uint32_t>(base_, At(kPrevious + 4 * k), Word(base_, At(kNew + 4 * k)));
    }

    // Steps the current position by `delta` while its offset has not met
    // `target` from that side; a position held before ends the loop.
    void StepTowards(int32_t target, int32_t delta, uint32_t square) {
        LoopGuard guard;
        for (;;) {
            const int32_t offset = ReadPosition(base_, At(kCurrent)).offset;
            if (delta > 0 ? !(offset < target) : !(offset > target)) return;
            if (Repeats(guard, kCurrent, target)) return;
            Step(kCurrent, delta, square);
        }
    }

    bool Repeats(LoopGuard& guard, uint32_t position, int32_t target) {
        const uint32_t word = Word(base_, At(position));
        if (!guard.Repeats(word)) return false;
        ReportUnmetWalk(At(position), word, target);
        return true;
    }

    uint32_t SectionOf(int32_t number) const { return SectionRecord(base_, route_, static_cast<uint16_t>(number)); }

    // The first of a section record's links whose section is `target`; a
    // link outside the route matches nothing. Its record's address, or 0.
    uint32_t FirstLinkTo(uint32_t section, int32_t target) const {
        for (int k = 0; k < kLinkCount; ++k) {
            const int32_t linked = LinkSection(base_, section, static_cast<uint32_t>(k));
            if (LinkInRoute(base_, route_, linked) && linked == target) return LinkRecord(section, k);
        }
        return 0;
    }

    int16_t SliceAt(uint32_t link) const {
        return static_cast<int16_t>(guest::load_be<uint16_t>(base_, link + route_file::kLinkSlice));
    }

private:
    uint8_t* base_;
    uint32_t route_;
    uint32_t scratch_;
};

}  // namespace

float PathDistance(uint8_t* base, uint32_t route, uint32_t a, uint32_t b, uint32_t path, int count,
                   uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FA9D0 TrackRoute::PathDistance");
    PathWalk walk(base, route, scratch);
    walk.total = Single(base, kStartingTotal);
    const uint32_t w = Word(base, kVectorW);
    guest::store_be<uint32_t>(base, walk.At(kDifference + 12), w);
    guest::store_be<uint32_t>(base, walk.At(kNew + 12), w);
    const int32_t entries = PathEntriesRead(path, count);
    const auto entry = [&](int32_t i) {
        return static_cast<int16_t>(guest::load_be<uint16_t>(base, path + 2 * static_cast<uint32_t>(i)));
    };

    const RoutePosition end = FromRouteWord(b);
    int32_t last = 0;
    for (int32_t i = entries - 1; i >= 0; --i) {
        if (entry(i) == end.section) {
            last = i;
            break;
        }
    }

    WritePosition(base, walk.At(kCurrent), FromRouteWord(a));
    for (int32_t i = 1; i < entries; ++i) {
        const int16_t next = entry(i);
        const int16_t left = ReadPosition(base, walk.At(kCurrent)).section;
        walk.CentreTo(kCurrent, kPrevious);
        // Up to where next joins the section left, then across into next.
        if (const uint32_t join = walk.FirstLinkTo(walk.SectionOf(next), left); join != 0) {
            const int32_t j = walk.SliceAt(join);
            walk.StepTowards(j, 1, kForwardSquare);
            walk.StepTowards(j, -1, kBackSquare);
            if (const uint32_t across = walk.FirstLinkTo(walk.SectionOf(left), next); across != 0) {
                WritePosition(base, walk.At(kCurrent), {next, walk.SliceAt(across)});
                walk.CentreTo(kCurrent, kNew);
                walk.AddLength(kCrossSquare);  // previous stays
            }
        }
        if (ReadPosition(base, walk.At(kCurrent)).section == end.section && i == last) break;
    }

    // The final walk from the lower offset up to the higher; only the
    // offsets are compared.
    const RoutePosition current = ReadPosition(base, walk.At(kCurrent));
    const bool from_current = end.offset >= current.offset;
    const int32_t target = from_current ? end.offset : current.offset;
    WritePosition(base, walk.At(kWalkStart), from_current ? current : end);
    walk.CentreTo(kWalkStart, kPrevious);
    if (ReadPosition(base, walk.At(kWalkStart)).offset != target) {
        LoopGuard guard;
        do {
            if (walk.Repeats(guard, kWalkStart, target)) break;
            walk.Step(kWalkStart, 1, kCrossSquare);
        } while (ReadPosition(base, walk.At(kWalkStart)).offset != target);
    }
    return std::bit_cast<float>(ppc_ops::DoubleToSingleBits(walk.total));
}

namespace {

constexpr uint32_t kPathFrame = 288;

// f1 the length; r3 keeps the route, as the translated function leaves it.
void AdaptPathDistance(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const float length = PathDistance(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5),
                                      guest::Low(ctx.r6), static_cast<int32_t>(guest::Low(ctx.r7)),
                                      guest::Low(ctx.r1) - kPathFrame);
    ctx.f1 = ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(length));
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820FA9D0, native_track_route, (&track_route::AdaptPathDistance))
