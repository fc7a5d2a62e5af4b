// Translated function: the leaderboards' per-tick step as the race and the
// online screens call it. Without a request object it answers 0 at once;
// with one it steps the request and, when a step completes, runs the
// handler of its request kind.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_results.h"

using namespace ppc_ops;

namespace {

inline constexpr uint32_t kTick = 0x82293460u;        // Leaderboards::Tick
inline constexpr uint32_t kStep = 0x82293358u;        // Leaderboards::Step (not built)
inline constexpr uint32_t kRunHandler = 0x82292828u;  // Leaderboards::RunHandler (not built)
inline constexpr uint32_t kRequest = race_results::statics::kLeaderboardRequest;
inline constexpr uint32_t kFrame = 96, kSaved = 1;
inline constexpr uint32_t kStepSite = kTick + 0x20, kRunHandlerSite = kTick + 0x34;
static_assert(Built(kRequest) == kRequest);

}  // namespace

// sub_82293460 Leaderboards::Tick() -> r3: 0 while there is no request
// object; else Leaderboards::Step(object), and when it answers non-zero
// Leaderboards::RunHandler(object) and 1, otherwise 0. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82293460) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r11 = Lis(kRequest);                                                  // lis r11,-32127
    ctx.r31 = PPC_LOAD_U32(Join(ctx.r11, Low(kRequest)));                     // lwz r31,28220(r11)
    if (U32(ctx.r31) == 0) {                                                  // cmplwi cr6,r31,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.lr = kStepSite + 4;
    PPC_CALL_UNBUILT(kStepSite, kStep);                                       // bl Leaderboards::Step
    if (U32(ctx.r3) == 0) {                                                   // cmpwi cr6,r3,0; beq cr6
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.lr = kRunHandlerSite + 4;
    PPC_CALL_UNBUILT(kRunHandlerSite, kRunHandler);                           // bl Leaderboards::RunHandler
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
