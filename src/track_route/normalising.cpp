// The route's normalisers and the overrides of Normalize and NormalizePath
// (r3 zero-extended). NormalizeBack and NormalizeForward are reached only
// from native callers; StepForwardMasked and NormalizeForwardPath run inside
// them and log their own labels the first time that part runs, as do the
// single steps they call.
#include "track_route/normalising.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_route/branch_mask.h"
#include "track_route/flags.h"
#include "track_route/list_bound.h"
#include "track_route/loop_guard.h"
#include "track_route/route_position.h"
#include "track_route/stepping.h"

namespace track_route {
namespace {

int16_t OffsetAt(const uint8_t* base, uint32_t position) {
    // The cast keeps the sign: a stored 0xFFFF reads as -1, which the tests for an offset below 0
    // depend on.
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, position + 2));
}
int16_t SectionAt(const uint8_t* base, uint32_t position) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, position));
}
uint32_t WordAt(const uint8_t* base, uint32_t position) { return guest::load_be<uint32_t>(base, position); }

// The slice count of the position's section (its number as an unsigned
// 16-bit index, as the guest reads it).
int32_t CountAt(const uint8_t* base, uint32_t route, uint32_t position) {
    return SliceCountOf(base, PositionSection(base, route, position));
}

// One 32-bit zero clears the section and the offset together, leaving {0, 0}.
void Reset(uint8_t* base, uint32_t position) { guest::store_be<uint32_t>(base, position, 0); }

bool SectionInRoute(const uint8_t* base, uint32_t route, uint32_t position) {
    const int16_t section = SectionAt(base, position);
    return section >= 0 && section < SectionCountOf(base, route);
}

// The section is tested first because CountAt looks the slice count up in the section table by
// that number. A section of 0 slices has no normal offset, so a position in it fails here whatever
// its offset.
bool IsNormal(const uint8_t* base, uint32_t route, uint32_t position) {
    if (!SectionInRoute(base, route, position)) return false;
    const int16_t offset = OffsetAt(base, position);
    return offset >= 0 && offset < CountAt(base, route, position);
}

// No next section: reset a position whose section is negative, else put it
// on the last slice, `count` - 1 (16 bits).
uint32_t ClampAtEnd(uint8_t* base, uint32_t position, int32_t count) {
    if (SectionAt(base, position) < 0) {
        Reset(base, position);
    } else {
        // Only the low half is written, so the section stays. A count of 50 gives offset 49; a
        // count of 0 stores 0xFFFF, read back as -1, which NormalizeWith then finds not normal and
        // resets.
        guest::store_be<uint16_t>(base, position + 2, static_cast<uint16_t>(count - 1));
    }
    // The constant 0 lets the forward loops return this call directly as their own "not
    // normalised" answer.
    return 0;
}

bool StepBackLogged(uint8_t* base, uint32_t route, uint32_t position) {
    QEL_LOG_ONCE("sub_820F8A58 TrackRoute::StepBack");
    return StepBack(base, route, position);
}

bool StepForwardWith(uint8_t* base, uint32_t route, uint32_t position, int32_t count) {
    QEL_LOG_ONCE("sub_820F8B48 TrackRoute::StepForward");
    return StepForward(base, route, position, count);
}

bool StepAlongPathWith(uint8_t* base, uint32_t route, uint32_t position, int32_t count, uint32_t path) {
    QEL_LOG_ONCE("sub_820F8C58 TrackRoute::StepAlongPath");
    return StepAlongPath(base, route, position, count, path);
}

// sub_820F93A0 TrackRoute::StepForwardMasked: the first mask of the list
// that selects an ahead link decides (its lowest selected link); with none,
// the default preference. The list is scanned within the list bound.
bool StepForwardMasked(uint8_t* base, uint32_t route, uint32_t position, int32_t count, uint32_t masks) {
    QEL_LOG_ONCE("sub_820F93A0 TrackRoute::StepForwardMasked");
    const uint32_t allowed = ListEntriesAllowed(masks, 4);
    uint32_t k = 0;
    for (; k < allowed; ++k) {
        const uint32_t mask = guest::load_be<uint32_t>(base, masks + 4 * k);
        if (mask == 0) break;
        const BranchMatch match = FirstBranchMatching(base, route, PositionSection(base, route, position), mask);
        // A mask that selects no ahead link passes the choice to the next mask, so the order of
        // the list is its priority.
        if (match.count == 0) continue;
        guest::store_be<uint16_t>(base, position, match.section);
        // The offset carries over as the distance past the end of the section being left: offset
        // 53 with a count of 50 becomes 3 in the new one. `count` must therefore be the old
        // section's, taken before the section half was overwritten.
        const auto moved = static_cast<uint32_t>(int32_t{OffsetAt(base, position)}) - static_cast<uint32_t>(count);
        guest::store_be<uint16_t>(base, position + 2, static_cast<uint16_t>(moved));
        return true;
    }
    // Reaching the bound means no 0 entry was met. The walk still goes on with the default step,
    // as it does for a list that ended without a match.
    if (k == allowed) ReportUnendedList("a branch mask list", masks, allowed);
    return StepForwardWith(base, route, position, count);
}

// sub_820F9F58 TrackRoute::NormalizeForwardPath.
uint32_t NormalizeForwardPath(uint8_t* base, uint32_t route, uint32_t position, uint32_t path, uint32_t masks) {
    QEL_LOG_ONCE("sub_820F9F58 TrackRoute::NormalizeForwardPath");
    if (path != 0) {
        LoopGuard guard;
        for (;;) {
            const int32_t count = CountAt(base, route, position);
            if (OffsetAt(base, position) < count) return 1;
            if (guard.Repeats(WordAt(base, position))) {
                ReportRouteCycle("TrackRoute::NormalizeForwardPath", position, WordAt(base, position));
                return ClampAtEnd(base, position, count);
            }
            // The path has first say and the default step is tried only when it gives none.
            // `masks` plays no part in this loop.
            if (StepAlongPathWith(base, route, position, count, path)) continue;
            if (StepForwardWith(base, route, position, count)) continue;
            break;
        }
    }
    // Reached with no path, or when neither step could move the position. NormalizeForward then
    // tries once more with the masks and, failing that, does the clamping; it starts a LoopGuard
    // of its own.
    return NormalizeForward(base, route, position, masks);
}

// Normalize's steps with `forward` going ahead.
template <class Forward>
uint32_t NormalizeWith(uint8_t* base, uint32_t route, uint32_t position, Forward forward) {
    // A position that is already normal returns without a write.
    if (IsNormal(base, route, position)) return 1;
    if (!SectionInRoute(base, route, position)) {
        Reset(base, position);
        return 0;
    }
    // Back has to come first: NormalizeForward tests only the upper end and would accept a
    // negative offset as done. If going back fails, `forward` is not called and the answer is 0.
    if (NormalizeBack(base, route, position) != 0 && forward() != 0) return 1;
    // A clamped position can still be outside its section: with 0 slices, going back leaves offset
    // 0 and going ahead leaves -1, and neither is below the count and at least 0. Such a position
    // becomes {0, 0}. One clamped to a real slice is kept, so an answer of 0 does not mean the
    // position is unusable.
    if (!IsNormal(base, route, position)) Reset(base, position);
    return 0;
}

}  // namespace

// An answer of 1 says only that the offset is no longer negative. It may still be at or past the
// slice count, which is left to the forward pass.
uint32_t NormalizeBack(uint8_t* base, uint32_t route, uint32_t position) {
    QEL_LOG_ONCE("sub_820F9320 TrackRoute::NormalizeBack");
    LoopGuard guard;
    while (OffsetAt(base, position) < 0) {
        const bool repeats = guard.Repeats(WordAt(base, position));
        if (repeats) ReportRouteCycle("TrackRoute::NormalizeBack", position, WordAt(base, position));
        // A repeated position is handled like a failed step, and the short circuit keeps it from
        // being stepped again.
        if (repeats || !StepBackLogged(base, route, position)) {
            if (SectionAt(base, position) < 0) {
                Reset(base, position);
            } else {
                guest::store_be<uint16_t>(base, position + 2, 0);
            }
            return 0;
        }
    }
    return 1;
}

uint32_t NormalizeForward(uint8_t* base, uint32_t route, uint32_t position, uint32_t masks) {
    QEL_LOG_ONCE("sub_820F9EA8 TrackRoute::NormalizeForward");
    LoopGuard guard;
    for (;;) {
        // Read anew on each turn, since a step changes the section and with it the count that the
        // test, the step and the clamp all use.
        const int32_t count = CountAt(base, route, position);
        if (OffsetAt(base, position) < count) return 1;
        // The guard is given the whole word, section and offset, so coming back to a section with
        // a smaller offset is progress and not a repeat. A masked step round sections of 0 slices
        // subtracts nothing, so there the same word does return.
        if (guard.Repeats(WordAt(base, position))) {
            ReportRouteCycle("TrackRoute::NormalizeForward", position, WordAt(base, position));
            return ClampAtEnd(base, position, count);
        }
        const bool stepped = masks == 0 ? StepForwardWith(base, route, position, count)
                                        : StepForwardMasked(base, route, position, count, masks);
        if (!stepped) return ClampAtEnd(base, position, count);
    }
}

uint32_t Normalize(uint8_t* base, uint32_t route, uint32_t position, uint32_t masks) {
    QEL_LOG_ONCE("sub_820F9FE8 TrackRoute::Normalize");
    return NormalizeWith(base, route, position, [&] { return NormalizeForward(base, route, position, masks); });
}

// With `path` 0 this does the same as Normalize, because NormalizeForwardPath then goes straight
// to NormalizeForward.
uint32_t NormalizePath(uint8_t* base, uint32_t route, uint32_t position, uint32_t path, uint32_t masks) {
    QEL_LOG_ONCE("sub_820FA0F8 TrackRoute::NormalizePath");
    return NormalizeWith(base, route, position,
                         [&] { return NormalizeForwardPath(base, route, position, path, masks); });
}

}  // namespace track_route

QEL_OVERRIDE(sub_820F9FE8, native_track_route, (guest::Adapt<&track_route::Normalize>))
QEL_OVERRIDE(sub_820FA0F8, native_track_route, (guest::Adapt<&track_route::NormalizePath>))
