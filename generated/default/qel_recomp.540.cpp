// Translated function: the race object's active racer count.
#include "qel_pch.h"

namespace {

// lis r11,-32146: the high half of the race object's word 0x826D82F4, which
// the load reaches with the displacement -32012.
constexpr uint64_t kRaceWordHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceWord = -32012;
constexpr int32_t kActiveRacerCount = 2364;

}  // namespace

// sub_821705F8 Race::RacerCount(): r3 = the u32 at +2364 of the race object.
// lis r11,-32146; lwz r11,-32012(r11); lwz r3,2364(r11); blr.
PPC_FUNC_IMPL(__imp__sub_821705F8) {
    ctx.r11 = kRaceWordHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceWord);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kActiveRacerCount);
}
