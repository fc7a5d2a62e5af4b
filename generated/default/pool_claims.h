// The test every translated claiming routine makes right after its bl to
// ScenePools::ClaimA (sub_820C42C8) or ScenePools::ClaimB (sub_820C5AB0).
//
// qel-fix: the title never tests a claim. When a pool has no free record of
// the kind, the claim answers -1, and the list look-up of -1 that follows
// (GetA, GetB, CallClaimedA, CallClaimedB) reaches the first record of the
// kind's list, which another user holds: the title then sets up, and keeps
// writing into, that record's object. A claiming routine asks Claimed()
// instead; when it answers false the routine leaves its word for the object
// at 0 and skips the get, the set-up and every store into the object. A
// record without its object is absent: it counts as ready, binds and draws
// nothing, and each call through its zero word is skipped.
//
// The refusal writes one error line per pool and kind, for the first refusal
// of that kind only, so that a scene short of records does not log every
// frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "kivo/ppc_context.h"
#include "once_since_reset.h"

namespace pool_claims {

enum class Pool : uint8_t { kA, kB };

// Pool A holds the model-set objects of seven kinds, pool B (the scene
// record's) the per-car records of eight.
inline constexpr uint32_t kKindsA = 7;
inline constexpr uint32_t kKindsB = 8;

namespace detail {

// One latch per kind of each pool; the last of a row takes any kind out of
// range (no caller passes one: the kinds are constants of the code).
inline OnceSinceReset g_refused[2][kKindsB + 1];

[[gnu::noinline, gnu::cold]] inline void NoteRefused(Pool pool, uint32_t kind, std::string_view claimer) {
    const bool a = pool == Pool::kA;
    const uint32_t kinds = a ? kKindsA : kKindsB;
    if (!g_refused[a ? 0 : 1][kind < kinds ? kind : kKindsB].First()) return;
    base::Log(base::LogLevel::kError,
              "{}: pool {} has no free {} of kind {}; the claim is skipped and the record is left without one",
              claimer, a ? "A" : "B", a ? "object" : "record", kind);
}

}  // namespace detail

// r3 as the claim left it: true when it holds a claimed index. False for a
// refused claim (-1; no index of a pool is negative), after the line above.
inline bool Claimed(const PPCContext& ctx, Pool pool, uint32_t kind, std::string_view claimer) {
    if (static_cast<int32_t>(static_cast<uint32_t>(ctx.r3)) >= 0) [[likely]] return true;
    detail::NoteRefused(pool, kind, claimer);
    return false;
}

// Lets every kind's line through again (tests start from it).
inline void ResetForTesting() {
    for (auto& row : detail::g_refused)
        for (auto& latch : row) latch.Rearm();
}

}  // namespace pool_claims
