// Translated functions: the in-race UI's glue. The pause menu ticks with the
// block's pause menu; the local player's name is narrowed into a buffer; the
// in-race menus' three blocks are released together; the finished sub-screen
// clears the hold and answers which screen comes next.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_gauges.h"

PPC_FUNC(sub_8209F658);  // Controls::ActiveIndexOf
PPC_FUNC(sub_82296720);  // WideCharToMultiByte
PPC_FUNC(sub_82295330);  // VirtualFree
PPC_FUNC(sub_8220FB10);  // PauseMenu::Update
PPC_FUNC(sub_8220BBB0);  // MenuList::FreeItems

namespace gl = race_hud_gauges::glue;
namespace fn = race_hud_gauges::fn;

using namespace ppc_ops;

namespace {

// r31 saved.
constexpr uint32_t kFrame = 112, kSaved = 1;

namespace sites {
inline constexpr uint32_t kActiveIndex = 0x1C, kConvert = 0x4C;
inline constexpr uint32_t kFreeItems = 0x18, kFirstFree = 0x2C, kFreeStride = 0x14;
}  // namespace sites

}  // namespace

// sub_82211D08 PauseMenu::Tick(r3 block): PauseMenu::Update with the block's
// +1012, as a tail call (b).
PPC_FUNC_IMPL(__imp__sub_82211D08) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + gl::kMenusBlock);                  // lwz r3,1012(r3)
    sub_8220FB10(ctx, base);                                                // b PauseMenu::Update
}

// sub_82213A70 RaceUi::LocalPlayerName(r3 ignored, r4 buffer) -> r3 the
// buffer: the wide name of player 0's active pad index i (0x826C767E + 32i)
// narrowed with code page 0, no flags, up to its zero, into 256 bytes, no
// default character.
PPC_FUNC_IMPL(__imp__sub_82213A70) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r4);                                                  // mr r31,r4
    ctx.r3 = 0;                                                             // li r3,0
    Call(ctx, base, &sub_8209F658, fn::kLocalPlayerName + sites::kActiveIndex);  // bl Controls::ActiveIndexOf
    ctx.r11 = Rlwinm(ctx.r3, 5, 0, 26);                                     // slwi r11,r3,5
    ctx.r10 = Lis(gl::kNames);                                              // lis r10,-32148
    ctx.r10 = U32(ctx.r10 + Low(gl::kNames));                               // addi r10,r10,30334
    ctx.r5 = U32(ctx.r11 + ctx.r10);                                        // add r5,r11,r10
    ctx.r3 = 0;                                                             // li r3,0
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r6 = ~uint64_t{0};                                                  // li r6,-1
    ctx.r7 = U32(ctx.r31);                                                  // mr r7,r31
    ctx.r8 = gl::kNameBuffer;                                               // li r8,256
    ctx.r9 = 0;                                                             // li r9,0
    ctx.r10 = 0;                                                            // li r10,0
    Call(ctx, base, &sub_82296720, fn::kLocalPlayerName + sites::kConvert);  // bl WideCharToMultiByte
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82217CD0 RaceMenus::ReleaseBlocks (RaceDialog::Release): the list's
// items freed, then the blocks at 0x826D84F8, 0x826D84F4 and 0x826D84FC
// released (VirtualFree 0, MEM_RELEASE) in that order and their words cleared.
PPC_FUNC_IMPL(__imp__sub_82217CD0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Lis(gl::kListBlock);                                          // lis r31,-32147
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + Low(gl::kListBlock)));              // lwz r3,-31500(r31)
    Call(ctx, base, &sub_8220BBB0, fn::kReleaseBlocks + sites::kFreeItems);  // bl MenuList::FreeItems
    uint32_t site = fn::kReleaseBlocks + sites::kFirstFree;
    for (uint32_t block : {gl::kFirstBlock, gl::kListBlock, gl::kSubScreen}) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + Low(block)));                   // lwz r3,lo(r31)
        ctx.r4 = 0;                                                         // li r4,0
        ctx.r5 = gl::kRelease;                                              // li r5,-32768; clrldi r5,r5,48
        Call(ctx, base, &sub_82295330, site);                               // bl VirtualFree
        site += sites::kFreeStride;
    }
    ctx.r11 = 0;                                                            // li r11,0
    for (uint32_t block : {gl::kFirstBlock, gl::kListBlock, gl::kSubScreen})
        PPC_STORE_U32(U32(ctx.r31 + Low(block)), U32(ctx.r11));             // stw r11,lo(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82217D40 RaceMenus::ResumeState (RaceDialog::FinishedScreen) -> r3: the
// sub-screen block's hold +32 cleared; 1 when its +0 is 1, else 2.
PPC_FUNC_IMPL(__imp__sub_82217D40) {
    ctx.r11 = Lis(gl::kSubScreen);                                          // lis r11,-32147
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(gl::kSubScreen)));             // lwz r11,-31492(r11)
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r11) + gl::kHoldBack, U32(ctx.r10));              // stw r10,32(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                   // lwz r10,0(r11)
    ctx.r3 = U32(ctx.r10) == 1 ? 1u : 2u;                                   // cmpwi r10,1; li r3,1 / li r3,2
}
