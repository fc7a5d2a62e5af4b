// Translated functions: the game-mode platform notice, made once for each
// game mode the game systems' update creates.
#include <cstdint>
#include <iterator>

#include "guest_frames.h"
#include "kivo/pad_notice.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/platform_notice.h"

using namespace ppc_ops;
namespace pn = platform_notice;

// GameModes::NotifyPlatform (0x822934B8): r3 = the game mode id. Player 0's
// pad gets, by the id's switch table: nothing (1); the setting on (2, 3, 5,
// 9); the clearing notice, then the setting on (6, 7, 8, 12); the setting off
// (4, 10, 11 and every id outside 1-12). The setting-on branch is the one the
// title also enters at 0x82293504; nothing in the program branches there.
PPC_FUNC_IMPL(__imp__sub_822934B8) {
    guest_frames::Open(ctx, base, pn::frame::kSize, pn::frame::kSaved);
    ctx.r11 = U32(ctx.r3) - 1;                                                  // addi r11,r3,-1
    ctx.r31 = PPC_LOAD_U32(pn::kPlayerPad);                                     // lis; lwz r31,pad
    // cmplwi r11,11; bgt off; the switch table.
    const pn::Kind kind = U32(ctx.r11) < std::size(pn::kByMode) ? pn::kByMode[U32(ctx.r11)] : pn::Kind::kOff;
    if (kind != pn::Kind::kNone) {
        if (kind == pn::Kind::kClearThenOn) {
            ctx.r3 = ctx.r31;                                                   // mr r3,r31
            ctx.r4 = pn::kClearValue;                                           // li r4,0
            ctx.lr = 0x822934F8;
            __imp__PlatformPadClearNotice(ctx, base);                           // bl the clearing notice
        }
        ctx.r5 = kind == pn::Kind::kOff ? 0 : 1;                                // li r5,0 / li r5,1
        ctx.r4 = pn::kSetting;                                                  // li r4,0; ori r4,r4,0x8001
        ctx.r3 = ctx.r31;                                                       // mr r3,r31
        ctx.lr = 0x82293514;
        __imp__PlatformPadSetNotice(ctx, base);                                 // bl the setting notice
    }
    guest_frames::Close(ctx, base, pn::frame::kSize, pn::frame::kSaved);
}
