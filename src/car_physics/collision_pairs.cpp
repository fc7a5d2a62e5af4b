// The natives of the collision world's pairs and of the objects' groups,
// with the overrides under native_car_physics. RemovePair moves the last pair
// into the hole with a plain copy and declines, changing nothing, when the
// guest memory map does not allow one; the scans built on it pass the decline
// on, and the adapters of RemoveObject and RemoveGroups finish with the
// translated scan from slot 0.
#include "car_physics/collision_pairs.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

#include "base/log.h"
#include "c_runtime/guest_views.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "guest/register_words.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "vehicle_accessors/collision_members.h"

namespace car_physics {
namespace {

using namespace pair;
namespace va = vehicle_accessors;

// The guest address of the word that new pairs get as their next check; it is copied as bits, with
// no float conversion.
constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kPhysicalStart = 0xA0000000u;

using guest_singles::Word;
using guest_singles::PutWord;
// Gives 0 when there is no world. ObjectInWorld tests for that; the other users here go on to read
// through the result, so their callers must have a world.
uint32_t World(uint8_t* base) { return Word(base, world::kWorldGlobal); }
// The index is not checked. With the array at 0x1000, slot 3 is at 0x1000 + 3 * 32 = 0x1060.
uint32_t PairAt(uint8_t* base, uint32_t w, uint32_t index) { return Word(base, w + world::kPairs) + index * world::kPairSize; }

// X's next and previous links in pair Q.
uint32_t NextLink(uint8_t* base, uint32_t q, uint32_t x) { return Word(base, q + kObjectA) == x ? kNextA : kNextB; }
// An object can be A in one pair and B in the next, so the side is looked up afresh in each pair
// of a walk. An object that is in neither place is taken for B, so Q must be a pair of X.
uint32_t PreviousLink(uint8_t* base, uint32_t q, uint32_t x) {
    return Word(base, q + kObjectA) == x ? kPreviousA : kPreviousB;
}

// A scan of the whole array that accepts the two objects in either order. It is what keeps
// AddPairs from making a second pair for objects that already have one.
bool HasPair(uint8_t* base, uint32_t w, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_820B8C20 CollisionWorld::HasPair");
    const uint32_t count = Word(base, w + world::kPairCount);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t p = PairAt(base, w, i);
        const uint32_t pa = Word(base, p + kObjectA), pb = Word(base, p + kObjectB);
        if ((pa == a && pb == b) || (pa == b && pb == a)) return true;
    }
    return false;
}

// Walks X's list to its tail and hangs the pair there. The pair must not be in the list yet, and
// its next link for X must already be 0, because that 0 is what ends later walks.
// `previous_offset` names the side of the pair that X is on.
void AppendToList(uint8_t* base, uint32_t p, uint32_t x, uint32_t previous_offset) {
    uint32_t last = 0;
    for (uint32_t q = Word(base, x + kPairHead); q != 0; q = Word(base, q + NextLink(base, q, x))) last = q;
    PutWord(base, p + previous_offset, last);
    // No tail means an empty list, so the pair becomes the head; its previous link of 0 is how
    // UnlinkPair and MovePair later recognise a head.
    if (last == 0) va::CollisionObjectSetWord264(base, x, p);
    else PutWord(base, last + NextLink(base, last, x), p);
}

void LinkPair(uint8_t* base, uint32_t p, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_820BC068 CollisionWorld::LinkPair");
    PutWord(base, p + kNextCheck, Word(base, kZero));
    PutWord(base, p + kObjectB, b);
    PutWord(base, p + kObjectA, a);
    // A slot can still hold the links of a pair that was removed or moved away, so both next links
    // are cleared before the pair is reachable from either list.
    PutWord(base, p + kNextA, 0);
    PutWord(base, p + kNextB, 0);
    PutWord(base, p + kSeparatingFaces, 0);
    AppendToList(base, p, a, kPreviousA);
    AppendToList(base, p, b, kPreviousB);
}

// Takes the pair out of both objects' lists but leaves its own fields and the world's count alone.
// For a list P1, P2, P3, removing P2 sets P1's next to P3 and P3's previous to P1. Both lambdas
// write to neighbours or heads, so the pair's links stay readable through all four calls.
void UnlinkPair(uint8_t* base, uint32_t p) {
    QEL_LOG_ONCE("sub_820BBC40 CollisionWorld::UnlinkPair");
    const uint32_t a = Word(base, p + kObjectA), b = Word(base, p + kObjectB);
    const auto skip = [&](uint32_t x, uint32_t previous, uint32_t next) {
        const uint32_t q = Word(base, p + previous);
        if (q != 0) PutWord(base, q + NextLink(base, q, x), Word(base, p + next));
        else PutWord(base, x + kPairHead, Word(base, p + next));
    };
    const auto back = [&](uint32_t x, uint32_t previous, uint32_t next) {
        const uint32_t q = Word(base, p + next);
        if (q != 0) PutWord(base, q + PreviousLink(base, q, x), Word(base, p + previous));
    };
    skip(a, kPreviousA, kNextA);
    skip(b, kPreviousB, kNextB);
    back(a, kPreviousA, kNextA);
    back(b, kPreviousB, kNextB);
}

// The checks that let the 32-byte move be a host copy.
bool PlainMove(uint32_t source, uint32_t destination) {
    if (source >= kPhysicalStart || destination >= kPhysicalStart) return false;
    // Each 32-byte record must lie within a single view, or one host copy could not stand for the
    // guest's accesses. The last check rules out shared memory, which memcpy does not allow
    // between its two ranges.
    if (!c_runtime::InOneView(source, world::kPairSize) || !c_runtime::InOneView(destination, world::kPairSize))
        return false;
    return !c_runtime::MayShare(source, world::kPairSize, destination, world::kPairSize);
}

// Makes whatever pointed at S point at D, then copies the record with its own links unchanged. D
// must be unlinked first, or its old neighbours would find another pair's record there. S is not
// cleared; the caller drops it by lowering the count.
void MovePair(uint8_t* base, uint32_t s, uint32_t d) {
    QEL_LOG_ONCE("sub_820BBD30 CollisionWorld::MovePair");
    const uint32_t a = Word(base, s + kObjectA), b = Word(base, s + kObjectB);
    const auto redirect_next = [&](uint32_t x, uint32_t previous) {
        const uint32_t q = Word(base, s + previous);
        if (q != 0) PutWord(base, q + NextLink(base, q, x), d);
        else PutWord(base, x + kPairHead, d);
    };
    const auto redirect_previous = [&](uint32_t x, uint32_t next) {
        const uint32_t q = Word(base, s + next);
        if (q != 0) PutWord(base, q + PreviousLink(base, q, x), d);
    };
    redirect_next(a, kPreviousA);
    redirect_next(b, kPreviousB);
    redirect_previous(a, kNextA);
    redirect_previous(b, kNextB);
    std::memcpy(base + d, base + s, world::kPairSize);
}

// The pairs of slot i onwards that `removes` picks, as the scans do: a
// removed slot is tested again. false as soon as a removal declines.
template <typename Picks>
bool RemoveWhere(uint8_t* base, uint32_t w, uint32_t* r3, Picks removes) {
    // The count is read again each round because removals lower it. With P, Q, R, S and a test
    // that picks P and S, slot 0 loses P and receives S, loses S and receives R, and only then
    // does the scan step on; R, Q remain. Advancing after a removal would skip the pair just moved
    // in.
    for (uint32_t i = 0; i < Word(base, w + world::kPairCount);) {
        if (!removes(PairAt(base, w, i))) {
            ++i;
            continue;
        }
        if (!CollisionWorldRemovePair(base, i, r3)) return false;
    }
    return true;
}

// Guards the two counters and the report time below, which must change together.
std::mutex g_refusal_mutex;
uint64_t g_refused = 0;            // since the process started
uint64_t g_refused_unreported = 0;  // since the last line
std::chrono::steady_clock::time_point g_last_report{};

}  // namespace

// Refusals between lines are counted silently. If one comes at 0 s, three more by 3 s and another
// at 6 s, the first is logged at once and the last logs 4. The steady clock keeps the spacing
// right when the system time is changed.
void RefusePair(uint32_t capacity) {
    std::lock_guard lock{g_refusal_mutex};
    const auto now = std::chrono::steady_clock::now();
    ++g_refused;
    ++g_refused_unreported;
    if (g_refused == 1) {
        base::Log(base::LogLevel::kError,
                  "CollisionWorld::AddPairs: the pair array is full ({} pairs); the pair is not made", capacity);
    } else if (now - g_last_report >= std::chrono::seconds(5)) {
        base::Log(base::LogLevel::kError, "CollisionWorld::AddPairs: {} pairs refused for a full array ({} pairs)",
                  g_refused_unreported, capacity);
    } else {
        return;
    }
    // Reached only after a line was written; the early return above keeps the unreported count
    // growing and the 5 s measured from the last line.
    g_refused_unreported = 0;
    g_last_report = now;
}

uint64_t RefusedPairs() {
    std::lock_guard lock{g_refusal_mutex};
    return g_refused;
}

// Guards RemoveObject against an object that is already free: unlinking it again would damage the
// lists and lower the active count twice. Having no world ends in the same error line and false.
bool ObjectInWorld(uint8_t* base, uint32_t object) {
    const uint32_t w = World(base);
    if (w != 0) {
        // At most as many steps as the world has objects, so that a broken
        // list cannot hold the walk.
        const uint32_t limit = Word(base, w + world::kObjectCount);
        uint32_t o = Word(base, w + world::kActiveObjects);
        for (uint32_t k = 0; k < limit && o != 0; ++k, o = Word(base, o + world::kObjectNext))
            if (o == object) return true;
    }
    base::Log(base::LogLevel::kError,
              "CollisionWorld::RemoveObject: the object {:#010x} is not in the world's active list; nothing is removed",
              object);
    return false;
}

// `groups` may be just part of the object's mask: AddGroups passes the newly gained bits, so only
// objects in those groups are visited. The result is that of the last candidate that got as far as
// HasPair: 1 if already paired, the other object if a pair was made, 0 if it was refused. With no
// such candidate it is the object itself.
uint32_t CollisionWorldAddPairs(uint8_t* base, uint32_t object, uint32_t groups) {
    QEL_LOG_ONCE("sub_820B94B0 CollisionWorld::AddPairs");
    const uint32_t w = World(base);
    uint32_t r3 = object;
    const uint32_t owner = Word(base, object + world::kObjectOwner);
    for (uint32_t y = Word(base, w + world::kActiveObjects); y != 0; y = Word(base, y + world::kObjectNext)) {
        if (y == object || (Word(base, y + kGroups) & groups) == 0) continue;
        // Objects that share an owner form no pair. An owner of 0 means none, so two ownerless
        // objects still do.
        if (owner == Word(base, y + world::kObjectOwner) && owner != 0) continue;
        r3 = HasPair(base, w, object, y) ? 1 : 0;
        if (r3 != 0) continue;
        const uint32_t n = Word(base, w + world::kPairCount);
        // qel-fix: a full array refuses the pair (the title writes past it).
        if (n >= Word(base, w + world::kPairCapacity)) {
            // The walk goes on after a refusal, so each further candidate that needs a slot is
            // refused and counted too.
            RefusePair(Word(base, w + world::kPairCapacity));
            continue;
        }
        const uint32_t p = Word(base, w + world::kPairs) + n * world::kPairSize;
        PutWord(base, p + kNextCheck, Word(base, kZero));
        PutWord(base, w + world::kPairCount, n + 1);
        // The entering object becomes side A and the one already in the list side B.
        LinkPair(base, p, object, y);
        r3 = y;
    }
    return r3;
}

uint32_t CollisionObjectAddGroups(uint8_t* base, uint32_t object, uint32_t bits) {
    QEL_LOG_ONCE("sub_820B7CC8 CollisionObject::AddGroups");
    const uint32_t mask = Word(base, object + kCollideMask);
    // Only the bits that are new: with mask 0x3 and bits 0x6, added is 0x4, the mask becomes 0x7
    // and pairs are sought for 0x4 alone. A gain in the top byte alone is stored and makes no
    // pairs.
    const uint32_t added = bits & ~mask;
    if (added == 0) return object;
    PutWord(base, object + kCollideMask, mask | bits);
    if ((added & kPairingBits) == 0) return object;
    return CollisionWorldAddPairs(base, object, added);
}

// The index must be below the count. The array is kept dense by filling the hole from the end:
// removing slot 1 of 5 copies slot 4 into slot 1 and leaves 4. Slot numbers and pair addresses
// held across a call may therefore name another pair.
bool CollisionWorldRemovePair(uint8_t* base, uint32_t index, uint32_t* r3) {
    QEL_LOG_ONCE("sub_820B8A88 CollisionWorld::RemovePair");
    const uint32_t w = World(base);
    const uint32_t hole = PairAt(base, w, index);
    const uint32_t last = Word(base, w + world::kPairCount) - 1;
    const bool move = index < last;
    // Asked before the first write, so a decline leaves the lists, the array and the count as they
    // were. The last slot needs no move and cannot decline.
    if (move && !PlainMove(PairAt(base, w, last), hole)) return false;
    UnlinkPair(base, hole);
    if (move) MovePair(base, PairAt(base, w, last), hole);
    PutWord(base, w + world::kPairCount, Word(base, w + world::kPairCount) - 1);
    *r3 = hole;
    return true;
}

bool CollisionWorldRemovePairsOf(uint8_t* base, uint32_t object, uint32_t* r3) {
    QEL_LOG_ONCE("sub_820B8BA8 CollisionWorld::RemovePairsOf");
    *r3 = object;
    return RemoveWhere(base, World(base), r3, [&](uint32_t p) {
        return Word(base, p + kObjectA) == object || Word(base, p + kObjectB) == object;
    });
}

// Drops a pair when the other object is in a lost group and its own mask does not ask for this
// object. With object groups 0x1, lost 0x4 and the other's groups 0x4, a mask of 0x2 there removes
// the pair, while 0x1 keeps it.
bool CollisionWorldRemovePairsByGroups(uint8_t* base, uint32_t object, uint32_t groups, uint32_t* r3) {
    QEL_LOG_ONCE("sub_820B8AF8 CollisionWorld::RemovePairsByGroups");
    *r3 = object;
    return RemoveWhere(base, World(base), r3, [&](uint32_t p) {
        uint32_t y = 0, y_mask_holds = 0;
        if (Word(base, p + kObjectA) == object) {
            y = Word(base, p + kObjectB);
            y_mask_holds = Word(base, object + kGroups) & Word(base, y + kCollideMask);
        } else if (Word(base, p + kObjectB) == object) {
            y = Word(base, p + kObjectA);
            y_mask_holds = Word(base, y + kCollideMask) & Word(base, object + kGroups);
        } else {
            return false;
        }
        return (Word(base, y + kGroups) & groups) != 0 && y_mask_holds == 0;
    });
}

bool CollisionObjectRemoveGroups(uint8_t* base, uint32_t object, uint32_t bits, uint32_t* r4, uint32_t* r3) {
    QEL_LOG_ONCE("sub_820B7CF0 CollisionObject::RemoveGroups");
    *r3 = object;
    *r4 = bits;
    const uint32_t mask = Word(base, object + kCollideMask);
    const uint32_t lost = mask & bits;
    if (lost == 0) return true;
    // The mask is written before the scan, and a declined scan does not put it back. `r4`
    // therefore hands out the lost bits, which can no longer be worked out from the mask.
    PutWord(base, object + kCollideMask, mask & ~bits);
    if ((lost & kPairingBits) == 0) return true;
    *r4 = lost;
    return CollisionWorldRemovePairsByGroups(base, object, lost, r3);
}

bool CollisionWorldRemoveObject(uint8_t* base, uint32_t object, uint32_t* r3) {
    QEL_LOG_ONCE("sub_820B9448 CollisionWorld::RemoveObject");
    *r3 = object;
    // qel-fix: an object outside the active list is left alone (see the
    // translated form).
    if (!ObjectInWorld(base, object)) return true;
    const uint32_t w = World(base);
    va::CollisionObjectUnlink(base, object, w + world::kActiveObjects);
    va::CollisionObjectLink(base, object, w + world::kFreeObjects);
    // The lists and the count are settled before the pairs, so a decline leaves nothing but the
    // pair scan to finish.
    PutWord(base, w + world::kActiveCount, Word(base, w + world::kActiveCount) - 1);
    return CollisionWorldRemovePairsOf(base, object, r3);
}

namespace {

using guest::Low;

void AdaptAddPairs(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = CollisionWorldAddPairs(base, Low(ctx.r3), Low(ctx.r4));
}

void AdaptAddGroups(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = CollisionObjectAddGroups(base, Low(ctx.r3), Low(ctx.r4));
}

void AdaptRemoveObject(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t object = Low(ctx.r3);
    uint32_t r3 = 0;
    if (CollisionWorldRemoveObject(base, object, &r3)) {
        ctx.r3 = r3;
        return;
    }
    // The object is already in the free list and counted out: the
    // translated scan, in the frame the translated RemoveObject would have.
    ctx.r3 = object;
    // The translated scan expects its caller's frame below r1; the same amount is added back
    // afterwards so that the guest stack is balanced.
    ctx.r1 = Low(ctx.r1) - kFrame;
    __imp__sub_820B8BA8(ctx, base);
    ctx.r1 = Low(ctx.r1) + kFrame;
}

void AdaptRemoveGroups(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t object = Low(ctx.r3);
    uint32_t r4 = 0, r3 = 0;
    if (CollisionObjectRemoveGroups(base, object, Low(ctx.r4), &r4, &r3)) {
        ctx.r3 = r3;
        return;
    }
    ctx.r3 = object;
    ctx.r4 = r4;
    // Only the scan is run, with the lost bits in r4. Starting RemoveGroups over would find the
    // bits already gone from the mask and remove no pairs. r1 stays, as this function has no frame
    // of its own.
    __imp__sub_820B8AF8(ctx, base);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B94B0, native_car_physics, (&car_physics::AdaptAddPairs))
QEL_OVERRIDE(sub_820B7CC8, native_car_physics, (&car_physics::AdaptAddGroups))
QEL_OVERRIDE(sub_820B9448, native_car_physics, (&car_physics::AdaptRemoveObject))
QEL_OVERRIDE(sub_820B7CF0, native_car_physics, (&car_physics::AdaptRemoveGroups))
