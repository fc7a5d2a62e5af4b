// Translated function: the play-time seconds condition. The save's play
// ticks (+6044, 30 a second) become a packed race time through
// RaceTime::FromTicks; its whole minutes and seconds, the milliseconds and
// the sign dropped, are the value tested against the arguments.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "progress_condition_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace cg = progress_conditions::groups;
namespace cs = condition_steps;

namespace {

// r30 the seconds, r31 the condition record.
inline constexpr uint32_t kFrame = 112, kSaved = 2;

}  // namespace

// sub_82140A48 ProgressConditions::SaveTicks6044SecondsAtLeast(r3 condition
// record): the whole seconds of the save's play ticks at least every
// non-negative argument (unsigned).
PPC_FUNC_IMPL(__imp__sub_82140A48) {
    constexpr uint32_t kSelf = 0x82140A48u;
    cs::Evaluator(ctx, base, kFrame, kSaved, [](PPCContext& c, uint8_t* base) {
        c.r3 = 0;                                                             // li r3,0
        Call(c, base, sub_82105620, kSelf + 0x18);                            // bl SaveData::Of
        c.r3 = PPC_LOAD_U32(U32(c.r3 + cg::kPlayTicks));                      // lwz r3,6044(r3)
        Call(c, base, sub_82101760, kSelf + 0x20);                            // bl RaceTime::FromTicks
        c.r11 = Rlwinm(c.r3, 16, 17, 31);                                     // rlwinm r11,r3,16,17,31 (minutes)
        c.r10 = Rlwinm(c.r3, 22, 26, 31);                                     // rlwinm r10,r3,22,26,31 (seconds)
        c.r11 = Mulli(c.r11, cg::kSecondsPerMinute);                          // mulli r11,r11,60
        c.r30 = U32(c.r11 + c.r10);                                           // add r30,r11,r10
        return cs::AtLeastEvery(c, base, U32(c.r30), true);
    });
}
